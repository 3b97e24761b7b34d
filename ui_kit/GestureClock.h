#pragma once

#include <cstdint>
#include <functional>

namespace tamble4::ui
{
/** Milliseconds for the idle rules of nudge gestures: the platform's millisecond counter unless
    a test has installed a clock of its own. The reading wraps around; compare two readings by
    their unsigned 32-bit difference. Message thread only. */
uint32_t gestureClockMs();

/** Makes gestureClockMs read the given source, or the platform's counter again when given an
    empty function. For tests, which step time by hand instead of waiting for it. */
void setGestureClockForTesting (std::function<uint32_t()> source);
} // namespace tamble4::ui
