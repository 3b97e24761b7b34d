/*
 * Creates the default font at base height 14, resizes it to the requested height, then sets the
 * Bold or Regular style.
 */
#include "ui_kit/UiFont.h"

#include "platform/JuceCompat.h"

namespace tamble4::glass
{
namespace
{
constexpr float baseHeight = 14.0f;
}

juce::Font uiFont (float height, bool bold)
{
    return compat::withStyle (compat::defaultFont (baseHeight).withHeight (height), bold ? "Bold" : "Regular");
}
} // namespace tamble4::glass
