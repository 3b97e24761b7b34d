#include "platform/Threads.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <thread>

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

    std::thread worker ([&]
                        {
                            platform::lowerCurrentThreadPriority();
                            priorityThere = currentThreadPriority(); });
    worker.join();

    EXPECT_EQ (priorityThere, lowestPriority);
    EXPECT_EQ (currentThreadPriority(), priorityHere);
}
