#pragma once

#include <cstdint>

namespace platform
{
/** A millisecond counter for idle timers and timestamps (the system's multimedia timer on
    Windows). It wraps around after about 49.7 days; compare readings by their difference. */
uint32_t millisecondCounter() noexcept;
} // namespace platform
