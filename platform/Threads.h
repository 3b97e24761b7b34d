#pragma once

namespace platform
{
/** Gives the rest of the calling thread's time slice to any other ready thread. */
void yieldThread() noexcept;

/** Lowers the calling thread to the lowest scheduling priority; a refusal is ignored. */
void lowerCurrentThreadPriority() noexcept;
} // namespace platform
