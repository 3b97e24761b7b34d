#include "platform/Threads.h"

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

void lowerCurrentThreadPriority() noexcept
{
    // On Linux a thread's nice value is its own; 19 is the lowest priority.
    constexpr int lowestPriority = 19;
    const auto thread = (id_t) syscall (SYS_gettid);
    [[maybe_unused]] const auto refused = setpriority (PRIO_PROCESS, thread, lowestPriority);
}
} // namespace platform
