#include "panel/Jewel.h"

#include "panel/EmbeddedPicture.h"
#include "panel/PanelDrawing.h"

namespace dorvan::hw
{
Jewel::Jewel (juce::RangedAudioParameter& power) :
    attachment (power, [this] (float value)
                {
                    lit = value > 0.5f;
                    repaint(); })
{
    setInterceptsMouseClicks (false, false);
}

void Jewel::paint (juce::Graphics& g)
{
    // The bezel fills 0.615 of the picture's width; it is drawn 0.62 of the lamp's width.
    constexpr float pictureSpan = 0.615f, lampSpan = 0.62f;
    const auto picture = embeddedPicture (pictureName (lit));
    const juce::Point<float> centre ((float) (getWidth() / 2), (float) (getHeight() / 2));
    drawImageCentred (g, picture, centre, pictureSpan * (float) picture.getWidth(), lampSpan * (float) getWidth(), 0.5f, 0.5f);
}
} // namespace dorvan::hw
