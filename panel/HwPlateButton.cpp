/*
 * Paints the photographic push plate. It picks a picture by shape and state, then places it with
 * one scale-and-translate transform. The button text goes on the picture's face rectangle, mapped
 * through that same transform, so the label follows the picture at any size. Under keyboard focus,
 * a ring is drawn around the face.
 */
#include "panel/HwPlateButton.h"

#include "panel/ControlFocusRing.h"
#include "panel/EmbeddedPicture.h"
#include "ui_kit/UiFont.h"

namespace dorvan::hw
{
namespace
{
/** Where the plate lies in its pictures, in picture pixels. */
struct PlateFraming
{
    float footprintWidth; // the body with its shadow...
    float footprintLeft; // ...starting here...
    // The face where the label is written, in picture pixels, as x, y, width and height.
    juce::Rectangle<float> face;
};

// ...and 100 pixels high about row 82.
constexpr float footprintHeight = 100.0f, bodyCentreRow = 82.0f;
// The label's font is 6/17 of the plate's height, so a 34-pixel plate gets a 12-pixel font.
constexpr float labelHeightShare = 6.0f / 17.0f, labelKerning = 0.06f;
const juce::Colour litLabel { 0xFFFFE6DF }, unlitLabel { 0xFFD6D3CC };

PlateFraming framingOf (HwPlateButton::Shape shape)
{
    // The footprint's centre column is footprintLeft plus half its width: 390 for the wide
    // pictures and 180 for the narrow ones.
    return shape == HwPlateButton::Shape::wide ? PlateFraming { 386.0f, 197.0f, { 211.0f, 70.0f, 358.0f, 48.0f } }
                                               : PlateFraming { 180.0f, 90.0f, { 104.0f, 70.0f, 152.0f, 48.0f } };
}
} // namespace

const char* HwPlateButton::pictureName (Shape shape, bool down, bool on)
{
    if (shape == Shape::wide)
        return down || on ? "button_presets_down_png" : "button_presets_up_png";
    if (down)
        return "button_solo_down_png";
    return on ? "button_solo_lit_png" : "button_solo_up_png";
}

juce::Colour HwPlateButton::labelColour (bool on, bool highlighted)
{
    if (on)
        return litLabel;
    return unlitLabel.withAlpha ((juce::uint8) (highlighted ? 255 : 230));
}

juce::AffineTransform HwPlateButton::pictureTransform (Shape shape, float width, float height)
{
    // A margin of 1/17 of the height keeps the plate's shadow inside the bounds.
    const auto framing = framingOf (shape);
    const auto margin = height / 17.0f;
    // The scale fits the footprint inside the bounds less the margin, and the clamp keeps it from
    // going negative on tiny plates. For example, a 68 × 34 narrow plate has a margin of 2, which
    // gives min(32/100, 66/180) = 0.32.
    const auto k = std::min (std::max (0.0f, height - margin) / footprintHeight, std::max (0.0f, width - margin) / framing.footprintWidth);
    const auto tx = width / 2.0f - (framing.footprintWidth / 2.0f + framing.footprintLeft) * k;
    // Continuing the 68 × 34 example: tx = 34 − 180 × 0.32 = −23.6 and ty = 17 − 82 × 0.32 =
    // −9.24.
    const auto ty = height / 2.0f - bodyCentreRow * k;
    return juce::AffineTransform::scale (k).translated (tx, ty);
}

juce::Rectangle<float> HwPlateButton::faceArea (Shape shape, float width, float height)
{
    // In the 68 × 34 example, the narrow face maps to about (9.68, 13.16, 48.64, 15.36).
    return framingOf (shape).face.transformedBy (pictureTransform (shape, width, height));
}

void HwPlateButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto width = (float) getWidth(), height = (float) getHeight();
    // The shape is worked out again on every paint, so resizing past 3:1 switches the pictures.
    const auto shape = shapeFor (getWidth(), getHeight());
    const auto on = getToggleState();

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (embeddedPicture (pictureName (shape, shouldDrawButtonAsDown, on)), pictureTransform (shape, width, height));

    const auto face = faceArea (shape, width, height);
    g.setColour (labelColour (on, shouldDrawButtonAsHighlighted));
    g.setFont (tamble4::glass::uiFont (labelHeightShare * height, false).withExtraKerningFactor (labelKerning));
    g.drawText (getButtonText(), face, juce::Justification::centred, true);

    if (shouldDrawFocusRing())
    {
        // The ring is one p thick, with a 2p corner radius. It reaches 2p beyond the face sideways
        // and p above and below, so on a 34-pixel plate p = 1.
        const auto p = height / 34.0f;
        const auto ring = juce::Rectangle<float> (face.getX() - 2.0f * p, face.getY() - p, std::max (0.0f, face.getWidth() + 4.0f * p), std::max (0.0f, face.getHeight() + 2.0f * p));
        g.setColour (focusRingColour);
        g.drawRoundedRectangle (ring, 2.0f * p, p);
    }
}
} // namespace dorvan::hw
