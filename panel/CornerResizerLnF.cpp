#include "panel/CornerResizerLnF.h"

namespace dorvan::hw
{
void CornerResizerLnF::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const auto width = (float) w, height = (float) h;
    for (const auto d : { 4.0f, 8.0f, 12.0f })
    {
        // A dark groove with a faint light edge just below it.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
        g.drawLine (width - d, height, width, height - d, 1.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
        g.drawLine (width - d + 1.0f, height, width, height - d + 1.0f, 1.0f);
    }
}
} // namespace dorvan::hw
