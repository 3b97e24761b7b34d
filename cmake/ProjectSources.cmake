# Adds the system's own sources to a target and holds them to JUCE's recommended warnings,
# as errors. JUCE's module code, compiled into the same target, keeps its own flags.

get_target_property (DORVAN_WARNING_FLAGS juce::juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
list (APPEND DORVAN_WARNING_FLAGS -Werror)

function (dorvan_add_sources target)
    target_sources (${target} PRIVATE ${ARGN})
    set_source_files_properties (${ARGN}
        TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "${DORVAN_WARNING_FLAGS}")
endfunction()

# A test or tool that links the shared code sees JUCE's module headers with the same settings.
function (dorvan_link_shared_code target)
    target_link_libraries (${target} PRIVATE Dorvan)
    target_include_directories (${target} PRIVATE $<TARGET_PROPERTY:Dorvan,INCLUDE_DIRECTORIES>)
    target_compile_definitions (${target} PRIVATE JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
endfunction()
