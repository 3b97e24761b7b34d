#include "platform/Threads.h"

#include "platform/FaultSeam.h"

#include <windows.h>

namespace platform
{
void yieldThread() noexcept
{
    // Sleep (0) gives up the rest of the time slice to any ready thread of equal priority.
    Sleep (0);
}

void sleepMilliseconds (std::uint32_t milliseconds) noexcept
{
    if (faults::sleepTakenByHook (milliseconds))
        return;

    Sleep (milliseconds);
}

void lowerCurrentThreadPriority() noexcept
{
    [[maybe_unused]] const auto lowered = SetThreadPriority (GetCurrentThread(), THREAD_PRIORITY_LOWEST);
}
} // namespace platform
