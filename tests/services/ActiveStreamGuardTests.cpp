/*
 * Tests that ActiveStreamGuard puts a stream into a shared slot under the slot's lock for the
 * guard's scope, and clears the slot again on every way out of that scope, by normal exit or by
 * exception.
 */
#include "services/updates/ActiveStreamGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

using quarle::updates::ActiveStreamGuard;

// The streams here never connect: constructing one touches no network.

namespace
{
// The lock and pointer a guard is given; the pointer starts empty.
struct StreamSlot
{
    juce::CriticalSection lock;
    juce::WebInputStream* stream = nullptr;
};
} // namespace

TEST (ActiveStreamGuard, RegistersTheStreamForItsScope)
{
    StreamSlot slot;
    juce::WebInputStream stream (juce::URL ("http://127.0.0.1/"), false);

    {
        const ActiveStreamGuard guard (slot.lock, slot.stream, stream);
        EXPECT_EQ (slot.stream, &stream);
    }

    // Cleared by the guard's destructor at the end of the inner scope.
    EXPECT_EQ (slot.stream, nullptr);
}

TEST (ActiveStreamGuard, ClearsTheSlotWhenTheScopeEndsByAnException)
{
    StreamSlot slot;
    juce::WebInputStream stream (juce::URL ("http://127.0.0.1/"), false);

    EXPECT_THROW (
        {
            const ActiveStreamGuard guard (slot.lock, slot.stream, stream);
            throw std::runtime_error ("request failed");
        },
        std::runtime_error);

    EXPECT_EQ (slot.stream, nullptr);
}
