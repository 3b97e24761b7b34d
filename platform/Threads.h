#pragma once

#include <cstdint>

namespace platform
{
/** Gives the rest of the calling thread's time slice to any other ready thread. */
void yieldThread() noexcept;

/** Suspends the calling thread for at least the given time (Sleep on Windows). A test may
    stand in for it through platform/FaultSeam.h. */
void sleepMilliseconds (std::uint32_t milliseconds) noexcept;

/** Lowers the calling thread to the lowest scheduling priority; a refusal is ignored. */
void lowerCurrentThreadPriority() noexcept;
} // namespace platform
