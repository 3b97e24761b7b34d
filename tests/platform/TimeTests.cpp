#include "platform/Time.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (Time, MillisecondCounterFollowsTheClock)
{
    constexpr uint32_t pause = 50;
    const auto before = platform::millisecondCounter();
    juce::Thread::sleep ((int) pause);
    const auto elapsed = (uint32_t) (platform::millisecondCounter() - before);

    // The Windows multimedia timer may tick in steps of a few milliseconds; the upper bound only
    // catches a counter in the wrong unit, on a busy machine.
    EXPECT_GE (elapsed, pause - 5);
    EXPECT_LT (elapsed, 5000u);
}
