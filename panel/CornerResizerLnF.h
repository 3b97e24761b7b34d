#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorvan::hw
{
/** The look of the window's resize corner: three fine engraved diagonals. */
class CornerResizerLnF : public juce::LookAndFeel_V4
{
public:
    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
};
} // namespace dorvan::hw
