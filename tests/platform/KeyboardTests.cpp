#include "platform/Keyboard.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
    #include <windows.h>

namespace
{
void sendSpace (bool down)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_SPACE;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ (SendInput (1, &input, sizeof (input)), 1u);
}
} // namespace

// The key's state as the keyboard gives it, whichever window has the focus: the input is sent
// as a keyboard would send it, so this test presses Space on the desktop it runs on.
TEST (Keyboard, FollowsTheSpaceKeyUpAndDown)
{
    EXPECT_FALSE (platform::isSpaceKeyDown());
    sendSpace (true);
    EXPECT_TRUE (platform::isSpaceKeyDown());
    sendSpace (false);
    EXPECT_FALSE (platform::isSpaceKeyDown());
}
#endif
