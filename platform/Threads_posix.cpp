#include "platform/Threads.h"

#include "platform/FaultSeam.h"

#include <cerrno>
#include <ctime>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform
{
void yieldThread() noexcept
{
    sched_yield();
}

void sleepMilliseconds (std::uint32_t milliseconds) noexcept
{
    if (faults::sleepTakenByHook (milliseconds))
        return;

    timespec remaining { static_cast<time_t> (milliseconds / 1000),
                         static_cast<long> (milliseconds % 1000) * 1000000L };

    // A signal cuts the sleep short; the rest is slept again.
    while (nanosleep (&remaining, &remaining) != 0)
        if (errno != EINTR)
            return;
}

void lowerCurrentThreadPriority() noexcept
{
    // On Linux a thread's nice value is its own; 19 is the lowest priority.
    constexpr int lowestPriority = 19;
    const auto thread = (id_t) syscall (SYS_gettid);
    [[maybe_unused]] const auto refused = setpriority (PRIO_PROCESS, thread, lowestPriority);
}
} // namespace platform
