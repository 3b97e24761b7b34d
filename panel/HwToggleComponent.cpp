#include "panel/HwToggleComponent.h"

#include "panel/ControlFocusRing.h"
#include "panel/EmbeddedPicture.h"
#include "panel/PanelDrawing.h"

namespace dorvan::hw
{
namespace
{
// The switch's framing in its pictures: this share of the picture's width fills 3/4 of
// the toggle's width, with the base's centre on the toggle's centre.
constexpr float pictureSpan = 0.3859f, toggleSpan = 0.75f;
constexpr float baseCentreX = 0.5f, baseCentreY = 0.46512f;
} // namespace

const char* HwToggleComponent::pictureName (bool on) { return on ? "toggle_up_png" : "toggle_down_png"; }

void HwToggleComponent::paintButton (juce::Graphics& g, bool, bool)
{
    const auto picture = embeddedPicture (pictureName (getToggleState()));
    const juce::Point<float> centre ((float) (getWidth() / 2), (float) (getHeight() / 2));
    drawImageCentred (g, picture, centre, pictureSpan * (float) picture.getWidth(), toggleSpan * (float) getWidth(), baseCentreX, baseCentreY);

    if (shouldDrawFocusRing())
        drawControlFocusRing (g, getLocalBounds());
}
} // namespace dorvan::hw
