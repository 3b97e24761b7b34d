#include "platform/Keyboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace platform
{
bool isSpaceKeyDown()
{
    // JUCE follows the key's state from the key events of its own windows.
    return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey);
}
} // namespace platform
