#pragma once

#include <cstdint>

// Counting of what an audio thread must never do: allocate or free memory, or take or wait on a
// lock. A test program that links this support has its allocation functions replaced and its
// lock functions interposed; counting happens only on a thread that asked for it, only while it
// runs the work it hands over.
namespace testSupport
{
struct RealtimeViolations
{
    uint64_t allocations = 0; // operator new, malloc, calloc, realloc and the aligned forms
    uint64_t deallocations = 0; // operator delete and free
    uint64_t locks = 0; // mutexes, read-write locks, spin locks, semaphores, condition waits

    bool any() const noexcept { return allocations + deallocations + locks > 0; }
};

void beginCountingRealtimeViolations() noexcept;
RealtimeViolations endCountingRealtimeViolations() noexcept;

/** Runs the work on the calling thread and returns what it did that a real-time thread must not. */
template <typename Work>
RealtimeViolations countRealtimeViolations (Work&& work)
{
    beginCountingRealtimeViolations();
    work();
    return endCountingRealtimeViolations();
}
} // namespace testSupport
