/*
 * Tests the thread helpers: lowering the priority of only the calling thread, sleeping for at
 * least the time asked, and sending sleeps to the fault seam's hook so that no real wait happens.
 * Priorities are read straight from the operating system.
 */
#include "platform/Threads.h"

#include "platform/FaultSeam.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <thread>
#include <vector>

#if JUCE_WINDOWS
    #include <windows.h>
#else
    #include <sys/resource.h>
    #include <sys/syscall.h>
    #include <unistd.h>
#endif

namespace
{
// The calling thread's scheduling priority as the operating system reports it.
int currentThreadPriority()
{
#if JUCE_WINDOWS
    return GetThreadPriority (GetCurrentThread());
#else
    // With PRIO_PROCESS and a thread id from SYS_gettid, getpriority reads that one thread's nice
    // value.
    return getpriority (PRIO_PROCESS, (id_t) syscall (SYS_gettid));
#endif
}

#if JUCE_WINDOWS
constexpr int lowestPriority = THREAD_PRIORITY_LOWEST;
#else
constexpr int lowestPriority = 19; // the highest nice value
#endif
} // namespace

TEST (Threads, LoweringAffectsOnlyTheCallingThread)
{
    const auto priorityHere = currentThreadPriority();
    int priorityThere = 0;

    // The lowering happens on a fresh thread, so the test thread keeps its priority for later
    // tests.
    std::thread worker ([&]
                        {
                            platform::lowerCurrentThreadPriority();
                            priorityThere = currentThreadPriority(); });
    worker.join();

    // The worker's result is read only after join, which makes its write visible here.
    EXPECT_EQ (priorityThere, lowestPriority);
    EXPECT_EQ (currentThreadPriority(), priorityHere);
}

TEST (Threads, SleepLastsAtLeastTheTimeAsked)
{
    constexpr std::uint32_t pause = 30;
    const auto started = std::chrono::steady_clock::now();
    platform::sleepMilliseconds (pause);
    // steady_clock never goes backwards, so the elapsed time cannot come out short because of a
    // clock change.
    EXPECT_GE (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (pause));
}

TEST (Threads, AHookTakesThePlaceOfSleeping)
{
    std::vector<std::uint32_t> sleeps;
    // The file-call hook is left empty, so only sleeps are intercepted.
    const platform::faults::ScopedHooks hooks ({}, [&] (std::uint32_t milliseconds)
                                               { sleeps.push_back (milliseconds); });

    const auto started = std::chrono::steady_clock::now();
    platform::sleepMilliseconds (60'000);
    // Thirty seconds is half the time asked, so a real sleep would fail this check.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (30));
    EXPECT_EQ (sleeps, std::vector<std::uint32_t> { 60'000 });
}
