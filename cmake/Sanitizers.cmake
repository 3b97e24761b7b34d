# Sanitizer builds apply to everything compiled, JUCE included, so that its containers and
# threads are instrumented along with the system's own code.

if (DORVAN_SANITIZER STREQUAL "address")
    set (sanitizer_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif (DORVAN_SANITIZER STREQUAL "thread")
    set (sanitizer_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif (NOT DORVAN_SANITIZER STREQUAL "")
    message (FATAL_ERROR "DORVAN_SANITIZER must be empty, 'address' or 'thread', not '${DORVAN_SANITIZER}'")
endif()

if (sanitizer_flags)
    add_compile_options (${sanitizer_flags})
    add_link_options (${sanitizer_flags})
endif()
