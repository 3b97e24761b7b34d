/*
 * Counts, per thread, the memory allocations, frees and lock calls made between
 * beginCountingRealtimeViolations and endCountingRealtimeViolations. Under an address or thread
 * sanitizer the counts come from the sanitizer's malloc and free hooks; otherwise the C allocation
 * functions and every form of operator new and delete are replaced and forward to glibc's internal
 * allocator entry points. Lock, semaphore and condition-wait functions are interposed in every
 * build: each counts, then calls the next definition, looked up once and cached. Outside a counted
 * span each call costs one thread-local flag read.
 */
#include "RealtimeViolations.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <semaphore.h>

namespace
{
// Plain thread-local values in the program's own static TLS block: reading them allocates
// nothing and calls nothing, which matters inside malloc.
__attribute__ ((tls_model ("initial-exec"))) thread_local bool counting = false;
// Counts are thread-local, so work on other threads never shows in the calling thread's result.
__attribute__ ((tls_model ("initial-exec"))) thread_local testSupport::RealtimeViolations counts;

void countAllocation() noexcept
{
    // Calls made while counting is off, including any during static initialisation, leave the
    // counts untouched.
    if (counting)
        ++counts.allocations;
}

void countDeallocation() noexcept
{
    if (counting)
        ++counts.deallocations;
}

void countLock() noexcept
{
    if (counting)
        ++counts.locks;
}
} // namespace

namespace testSupport
{
void beginCountingRealtimeViolations() noexcept
{
    // The counts are cleared before counting starts, so the span begins at zero.
    counts = {};
    counting = true;
}

RealtimeViolations endCountingRealtimeViolations() noexcept
{
    // Counting stops before the counts are returned by value, so the end of the span adds nothing.
    counting = false;
    return counts;
}
} // namespace testSupport

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// Under a sanitizer its runtime owns the allocator; it reports every allocation and free
// (malloc and operator new alike) through its hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t), void (*) (const volatile void*));

namespace
{
// Initialising a namespace-scope value installs the hooks during static initialisation; the int
// only keeps the result.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks ([] (const volatile void*, size_t)
                                                                      { countAllocation(); },
                                                                      [] (const volatile void* pointer)
                                                                      {
                                                                          // Freeing a null pointer is not counted, as in the
                                                                          // replaced free below.
                                                                          if (pointer != nullptr)
                                                                              countDeallocation();
                                                                      });
} // namespace

#else

// The C allocation functions, replaced as glibc allows, forwarding to glibc's own allocator.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void __libc_free (void*);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        // realloc counts as one allocation whatever it does, even when shrinking or given a null
        // pointer.
        countAllocation();
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer)
    {
        // free of a null pointer does nothing in C, so it is not counted as a deallocation.
        if (pointer != nullptr)
            countDeallocation();

        __libc_free (pointer);
    }

    void* memalign (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        // The call counts as an allocation even when it returns EINVAL below.
        countAllocation();

        // Alignments must be powers of two of at least pointer size: 16 & 15 is 0 and passes,
        // while 24 & 23 is 16 and fails.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        *result = __libc_memalign (alignment, size);
        // A size of 0 may yield a null pointer, which is still success here.
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }
}

namespace
{
void* allocateOrThrow (size_t size)
{
    // operator new must return a distinct non-null pointer even for size 0, so 1 byte is asked
    // for; going through the replaced malloc counts it exactly once.
    if (auto* pointer = malloc (size == 0 ? 1 : size))
        return pointer;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (size_t size, std::align_val_t alignment)
{
    // Alignments below pointer size are raised to sizeof (void*), which memalign accepts.
    const auto bytes = (size_t) alignment;

    if (auto* pointer = memalign (bytes < sizeof (void*) ? sizeof (void*) : bytes, size == 0 ? 1 : size))
        return pointer;

    throw std::bad_alloc();
}
} // namespace

void* operator new (size_t size) { return allocateOrThrow (size); }
void* operator new[] (size_t size) { return allocateOrThrow (size); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
// The nothrow forms return a null pointer on failure instead of throwing.
void* operator new (size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }

void* operator new (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return memalign ((size_t) alignment, size == 0 ? 1 : size);
}

void* operator new[] (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return memalign ((size_t) alignment, size == 0 ? 1 : size);
}

// Every form of delete ends in the replaced free, so each release is counted once, whether the
// block came from malloc or memalign.
void operator delete (void* pointer) noexcept { free (pointer); }
void operator delete[] (void* pointer) noexcept { free (pointer); }
void operator delete (void* pointer, size_t) noexcept { free (pointer); }
void operator delete[] (void* pointer, size_t) noexcept { free (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { free (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { free (pointer); }
void operator delete (void* pointer, size_t, std::align_val_t) noexcept { free (pointer); }
void operator delete[] (void* pointer, size_t, std::align_val_t) noexcept { free (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { free (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { free (pointer); }
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { free (pointer); }
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { free (pointer); }

#endif

// The lock functions, interposed: each counts, then calls the next definition in the lookup
// order (the C library's, or a sanitizer's). The condition-variable functions are versioned in
// glibc; the current version is the one that matches the caller's condition variables.
namespace
{
// RTLD_NEXT finds the definition after this object in lookup order, so the interposed function
// never calls itself. The result is cached per function; relaxed ordering is enough because racing
// threads store the same pointer.
template <typename Function>
Function nextDefinition (std::atomic<Function>& cache, const char* name, const char* version = nullptr) noexcept
{
    auto function = cache.load (std::memory_order_relaxed);

    if (function == nullptr)
    {
        auto* symbol = version != nullptr ? dlvsym (RTLD_NEXT, name, version) : dlsym (RTLD_NEXT, name);
        function = reinterpret_cast<Function> (symbol);
        cache.store (function, std::memory_order_relaxed);
    }

    return function;
}
} // namespace

// Defines one extern "C" function per lock call with its own cached next pointer; it counts before
// forwarding, so a call counts even if it fails or times out.
#define DORVAN_INTERPOSE_LOCK(name, version, parameters, arguments) \
    extern "C" int name parameters                                  \
    {                                                               \
        using Function = int (*) parameters;                        \
        static std::atomic<Function> next { nullptr };              \
        countLock();                                                \
        return nextDefinition (next, #name, version) arguments;     \
    }

// Try and timed forms are counted like plain locks, whether or not they take the lock.
DORVAN_INTERPOSE_LOCK (pthread_mutex_lock, nullptr, (pthread_mutex_t * mutex), (mutex))
DORVAN_INTERPOSE_LOCK (pthread_mutex_trylock, nullptr, (pthread_mutex_t * mutex), (mutex))
DORVAN_INTERPOSE_LOCK (pthread_mutex_timedlock, nullptr, (pthread_mutex_t * mutex, const struct timespec* deadline), (mutex, deadline))
DORVAN_INTERPOSE_LOCK (pthread_rwlock_rdlock, nullptr, (pthread_rwlock_t * lock), (lock))
DORVAN_INTERPOSE_LOCK (pthread_rwlock_wrlock, nullptr, (pthread_rwlock_t * lock), (lock))
DORVAN_INTERPOSE_LOCK (pthread_rwlock_tryrdlock, nullptr, (pthread_rwlock_t * lock), (lock))
DORVAN_INTERPOSE_LOCK (pthread_rwlock_trywrlock, nullptr, (pthread_rwlock_t * lock), (lock))
DORVAN_INTERPOSE_LOCK (pthread_rwlock_timedrdlock, nullptr, (pthread_rwlock_t * lock, const struct timespec* deadline), (lock, deadline))
DORVAN_INTERPOSE_LOCK (pthread_rwlock_timedwrlock, nullptr, (pthread_rwlock_t * lock, const struct timespec* deadline), (lock, deadline))
DORVAN_INTERPOSE_LOCK (pthread_spin_lock, nullptr, (pthread_spinlock_t * lock), (lock))
DORVAN_INTERPOSE_LOCK (pthread_spin_trylock, nullptr, (pthread_spinlock_t * lock), (lock))
DORVAN_INTERPOSE_LOCK (sem_wait, nullptr, (sem_t * semaphore), (semaphore))
DORVAN_INTERPOSE_LOCK (sem_trywait, nullptr, (sem_t * semaphore), (semaphore))
DORVAN_INTERPOSE_LOCK (sem_timedwait, nullptr, (sem_t * semaphore, const struct timespec* deadline), (semaphore, deadline))
DORVAN_INTERPOSE_LOCK (pthread_cond_wait, "GLIBC_2.3.2", (pthread_cond_t * condition, pthread_mutex_t* mutex), (condition, mutex))
DORVAN_INTERPOSE_LOCK (pthread_cond_timedwait, "GLIBC_2.3.2", (pthread_cond_t * condition, pthread_mutex_t* mutex, const struct timespec* deadline), (condition, mutex, deadline))
