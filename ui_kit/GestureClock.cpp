/*
 * Routes gestureClockMs through one process-wide function slot, which setGestureClockForTesting
 * fills or empties.
 */
#include "ui_kit/GestureClock.h"

#include "platform/Time.h"

namespace tamble4::ui
{
namespace
{
std::function<uint32_t()>& testClock()
{
    static std::function<uint32_t()> source;
    return source;
}
} // namespace

uint32_t gestureClockMs()
{
    const auto& source = testClock();
    // An empty slot, as before any test installs one, reads the platform counter.
    return source ? source() : platform::millisecondCounter();
}

void setGestureClockForTesting (std::function<uint32_t()> source)
{
    testClock() = std::move (source);
}
} // namespace tamble4::ui
