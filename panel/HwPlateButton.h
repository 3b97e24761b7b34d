#pragma once

#include "panel/KeyboardFocusComponent.h"

namespace dorvan::hw
{
/** The panel's photographic push plate with an engraved label (SOLO, and the base of the
    PRESETS plate). Its label is the button text, written on the plate's face. A plate more
    than three times as wide as high uses the wide pictures. */
class HwPlateButton : public KeyboardFocusComponent<juce::ToggleButton>
{
public:
    enum class Shape
    {
        narrow,
        wide
    };

    static Shape shapeFor (int width, int height) noexcept { return width > 3 * height ? Shape::wide : Shape::narrow; }

    /** The embedded picture shown: pressed while held down, else lit or released by the toggle
        state; the wide plate shows one picture for pressed and on. */
    static const char* pictureName (Shape shape, bool down, bool on);

    /** The label's colour: warm white while on (held down or not), else a light grey, fully
        opaque only under the mouse. */
    static juce::Colour labelColour (bool on, bool highlighted);

    /** How the picture is placed on a plate of the given size: scaled to the height (or the
        width, when narrower), its centre on the plate's centre. */
    static juce::AffineTransform pictureTransform (Shape shape, float width, float height);

    /** The face of the picture, where the label goes, on a plate of the given size. */
    static juce::Rectangle<float> faceArea (Shape shape, float width, float height);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
} // namespace dorvan::hw
