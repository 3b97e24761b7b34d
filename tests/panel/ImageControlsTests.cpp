/*
 * Checks the panel's picture-based controls in two ways. Pure helpers such as shapeFor,
 * pictureName, labelColour, pictureTransform and dotColour are checked against tables of cases.
 * Painted output is checked by snapshotting a sized component and comparing it pixel for pixel
 * with a picture the test draws itself from the same embedded images, transforms and fonts. The
 * resize corner's lines are hard to read back from pixels, so they are checked as operations
 * logged by a recording graphics context. The power lamp and presets plate tests also drive
 * parameter changes and asynchronous clicks.
 */
#include "RecordingContext.h"
#include "assets/EmbeddedImages.h"
#include "engine/DorvanAudioProcessor.h"
#include "panel/AccessibleText.h"
#include "panel/DorvanAudioProcessorEditor.h"
#include "panel/HwPlateButton.h"
#include "panel/HwToggleComponent.h"
#include "panel/MenuDots.h"
#include "panel/PanelDrawing.h"
#include "ui_kit/UiFont.h"

#include <gtest/gtest.h>

using dorvan::hw::HwPlateButton;
using dorvan::hw::HwToggleComponent;
using dorvan::hw::MenuDots;
using Shape = HwPlateButton::Shape;

namespace
{
// Looks the resource up by name and decodes it through JUCE's image cache. lookupEmbeddedResource
// reports the byte count through size, which starts at 0 so it holds a defined value before the
// call fills it.
juce::Image embedded (const char* name)
{
    int size = 0;
    const auto* data = dorvan::hw::lookupEmbeddedResource (name, size);
    return juce::ImageCache::getFromMemory (data, size);
}

// Renders at scale 1 over the component's own bounds, so the result is exactly width × height
// pixels and lines up with the image expectedPicture makes for the same component.
juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** An empty picture of a component's size with something drawn into it. */
template <typename Draw>
juce::Image expectedPicture (juce::Component& component, Draw&& draw)
{
    // Cleared to transparent (last argument true), so pixels that neither side paints compare
    // equal.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// The comparison is exact: a size mismatch or any one pixel differing in any channel fails. The
// control must therefore paint with the same resampling quality, transform and font as the
// expected picture.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The on-state label colour, the value labelColour gives for an on plate whether highlighted or
// not.
const juce::Colour onLabel { 0xFFFFE6DF };
} // namespace

// A plate is narrow while its width is at most three times its height. 90 × 30 and 102 × 34 sit
// exactly at 3 and stay narrow, one pixel wider turns wide, and a zero-sized plate counts as
// narrow.
TEST (PlateButton, ThePlateIsNarrowUpToThreeTimesAsWideAsHigh)
{
    const struct
    {
        int width, height;
        Shape shape;
    } cases[] = { { 90, 30, Shape::narrow }, { 91, 30, Shape::wide }, { 102, 34, Shape::narrow }, { 103, 34, Shape::wide }, { 60, 34, Shape::narrow }, { 130, 34, Shape::wide }, { 0, 0, Shape::narrow } };

    for (const auto& c : cases)
        EXPECT_EQ (HwPlateButton::shapeFor (c.width, c.height), c.shape) << c.width << " x " << c.height;
}

// Each shape has its own picture set, and a held-down plate shows its down picture whether on or
// not. Only the narrow shape has a separate lit picture; the wide one shows its down picture when
// on.
TEST (PlateButton, PictureForEachShapeAndState)
{
    const struct
    {
        Shape shape;
        bool down, on;
        const char* picture;
    } cases[] = { { Shape::narrow, false, false, "button_solo_up_png" },
                  { Shape::narrow, false, true, "button_solo_lit_png" },
                  { Shape::narrow, true, false, "button_solo_down_png" },
                  { Shape::narrow, true, true, "button_solo_down_png" }, // held down wins over on
                  { Shape::wide, false, false, "button_presets_up_png" },
                  { Shape::wide, false, true, "button_presets_down_png" }, // on looks pressed
                  { Shape::wide, true, false, "button_presets_down_png" },
                  { Shape::wide, true, true, "button_presets_down_png" } };

    for (const auto& c : cases)
        EXPECT_STREQ (HwPlateButton::pictureName (c.shape, c.down, c.on), c.picture) << (c.shape == Shape::wide ? "wide" : "narrow") << " down " << c.down << " on " << c.on;
}

// An on plate keeps one opaque label colour whether highlighted or not. An off plate uses a second
// colour whose alpha is 0xFF when highlighted and 0xE6 otherwise.
TEST (PlateButton, LabelColourForEachState)
{
    const struct
    {
        bool on, highlighted;
        juce::uint32 argb;
    } cases[] = { { true, false, 0xFFFFE6DF }, { true, true, 0xFFFFE6DF }, { false, true, 0xFFD6D3CC }, { false, false, 0xE6D6D3CC } };

    for (const auto& c : cases)
        EXPECT_EQ (HwPlateButton::labelColour (c.on, c.highlighted).getARGB(), c.argb) << "on " << c.on << " highlighted " << c.highlighted;
}

TEST (PlateButton, ThePlatesCentreLandsOnTheButtonsCentreScaledToFit)
{
    const struct
    {
        Shape shape;
        float width, height;
        float pictureCentreX; // the middle of the plate's footprint in its picture
        float scale; // 100 picture rows fill 16/17 of the height, unless the width is short
    } cases[] = { { Shape::wide, 130.0f, 34.0f, 390.0f, 32.0f / 100.0f },
                  { Shape::narrow, 60.0f, 34.0f, 180.0f, 32.0f / 100.0f },
                  { Shape::wide, 110.0f, 34.0f, 390.0f, 108.0f / 386.0f }, // narrower than its height allows
                  { Shape::narrow, 51.0f, 34.0f, 180.0f, 49.0f / 180.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // The picture's point (pictureCentreX, 82) must land on the button's centre. At 34 high
        // the scale 32/100 puts 100 picture rows over 32 pixels. In the 110- and 51-wide cases the
        // expected scale drops below 0.32, to 108/386 ≈ 0.280 and 49/180 ≈ 0.272, because the
        // width is the limit.
        const auto t = HwPlateButton::pictureTransform (c.shape, c.width, c.height);
        auto x = c.pictureCentreX, y = 82.0f;
        t.transformPoint (x, y);
        EXPECT_NEAR (x, c.width / 2.0f, 1.0e-4f);
        EXPECT_NEAR (y, c.height / 2.0f, 1.0e-4f);
        // Both diagonal entries carry the same scale, so the picture is scaled uniformly without
        // stretching.
        EXPECT_NEAR (t.mat00, c.scale, 1.0e-6f);
        EXPECT_NEAR (t.mat11, c.scale, 1.0e-6f);

        // The face is the picture's label rectangle, centred on the button.
        const auto face = HwPlateButton::faceArea (c.shape, c.width, c.height);
        // The face is 48 picture rows tall and starts 12 rows above row 82, so its middle sits 12
        // scaled rows below the button's centre. At 130 × 34 that gives a face 15.36 high starting
        // at y = 13.16.
        EXPECT_NEAR (face.getCentreX(), c.width / 2.0f, 1.0e-4f);
        EXPECT_NEAR (face.getHeight(), 48.0f * c.scale, 1.0e-4f);
        EXPECT_NEAR (face.getY(), c.height / 2.0f - 12.0f * c.scale, 1.0e-4f);
    }
}

TEST (PlateButton, PaintsThePictureOfItsStateWhereTheFrameSays)
{
    const struct
    {
        int width;
        bool on;
        juce::Button::ButtonState state;
    } cases[] = { { 60, false, juce::Button::buttonNormal }, { 60, true, juce::Button::buttonNormal }, { 60, true, juce::Button::buttonDown }, { 60, false, juce::Button::buttonDown }, { 130, false, juce::Button::buttonNormal }, { 130, true, juce::Button::buttonNormal }, { 130, false, juce::Button::buttonDown } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + (c.on ? " on" : " off") + " state " + juce::String ((int) c.state));
        HwPlateButton plate;
        plate.setSize (c.width, 34);
        plate.setToggleState (c.on, juce::dontSendNotification);
        // setState forces the visual state directly, so the down cases need no mouse input.
        plate.setState (c.state);

        // The expected picture is built from the same choices the plate makes: the shape from its
        // size, the picture from buttonDown and the toggle state, and placement by
        // pictureTransform with high-quality resampling. Any difference in these choices changes
        // pixels and fails samePixels.
        const auto shape = HwPlateButton::shapeFor (c.width, 34);
        const auto expected = expectedPicture (plate, [&] (juce::Graphics& g)
                                               {
                                                   g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                                                   g.drawImageTransformed (embedded (HwPlateButton::pictureName (shape, c.state == juce::Button::buttonDown, c.on)),
                                                                           HwPlateButton::pictureTransform (shape, (float) c.width, 34.0f)); });
        EXPECT_TRUE (samePixels (snapshot (plate), expected));
    }
}

TEST (PlateButton, AnOnPlateHeldDownShowsThePressedPictureWithTheOnLabel)
{
    HwPlateButton plate;
    plate.setButtonText ("SOLO");
    plate.setSize (60, 34);
    plate.setToggleState (true, juce::dontSendNotification);
    plate.setState (juce::Button::buttonDown);

    // Held down while on, the plate shows the down picture but keeps the on label colour. The
    // label is drawn at 34 × 6/17 = 12 high with 0.06 extra kerning, centred in faceArea, and
    // shortened with an ellipsis if it does not fit.
    const auto expected = expectedPicture (plate, [&] (juce::Graphics& g)
                                           {
                                               g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                                               g.drawImageTransformed (embedded ("button_solo_down_png"), HwPlateButton::pictureTransform (Shape::narrow, 60.0f, 34.0f));
                                               g.setColour (onLabel);
                                               g.setFont (tamble4::glass::uiFont (34.0f * 6.0f / 17.0f, false).withExtraKerningFactor (0.06f));
                                               g.drawText ("SOLO", HwPlateButton::faceArea (Shape::narrow, 60.0f, 34.0f), juce::Justification::centred, true); });
    EXPECT_TRUE (samePixels (snapshot (plate), expected));
}

TEST (ToggleSwitch, PaintsTheLeverUpWhenOnAndDownWhenOff)
{
    for (const auto on : { true, false })
    {
        HwToggleComponent toggle;
        toggle.setSize (40, 64);
        toggle.setToggleState (on, juce::dontSendNotification);
        EXPECT_STREQ (HwToggleComponent::pictureName (on), on ? "toggle_up_png" : "toggle_down_png");

        // 0.3859 of the picture's width spans 3/4 of the toggle, the base's centre on (20, 32).
        const auto expected = expectedPicture (toggle, [&] (juce::Graphics& g)
                                               {
                                                   // 0.3859 × 512 ≈ 197.6 picture pixels map onto 30, a
                                                   // scale of about 0.152. The point at half the
                                                   // picture's width and 0.46512 of its height lands on
                                                   // (20, 32).
                                                   const auto picture = embedded (on ? "toggle_up_png" : "toggle_down_png");
                                                   dorvan::hw::drawImageCentred (g, picture, { 20.0f, 32.0f }, 0.3859f * 512.0f, 30.0f, 0.5f, 0.46512f); });
        EXPECT_TRUE (samePixels (snapshot (toggle), expected)) << (on ? "on" : "off");
    }
}

TEST (MenuDots, ThreeDotsInTheDimLabelColourBrighterWhenTouched)
{
    MenuDots dots;
    EXPECT_EQ (dots.getName(), "options");

    const struct
    {
        bool highlighted, down;
        juce::uint8 alpha;
    } cases[] = { { false, false, 204 }, { true, false, 242 }, { false, true, 255 }, { true, true, 255 } };
    // Alpha rises from 204 at rest to 242 when highlighted and 255 when down, with down winning
    // over highlight; the RGB stays 0x9B9891 throughout.
    for (const auto& c : cases)
        EXPECT_EQ (MenuDots::dotColour (c.highlighted, c.down), juce::Colour (0xFF9B9891).withAlpha (c.alpha));

    // Dots of radius 0.085 H, 3.4 radii apart, about the centre; nothing between them.
    dots.setSize (68, 52);
    const auto image = snapshot (dots);
    // At 68 × 52 the radius is 4.42, so the dots centre on x ≈ 18.97, 34 and 49.03 at y = 26. The
    // (int) casts read pixels 18, 34 and 49, each well inside its dot.
    const auto r = 0.085f * 52.0f;
    for (const auto i : { -1, 0, 1 })
    {
        // Stored premultiplied, a colour comes back within a step of what was drawn.
        const auto drawn = image.getPixelAt ((int) (34.0f + 3.4f * r * (float) i), 26), wanted = MenuDots::dotColour (false, false);
        EXPECT_EQ (drawn.getAlpha(), wanted.getAlpha()) << i;
        EXPECT_LE (std::abs (drawn.getRed() - wanted.getRed()) + std::abs (drawn.getGreen() - wanted.getGreen()) + std::abs (drawn.getBlue() - wanted.getBlue()), 2) << i;
    }
    // 1.7 radii right of centre, x ≈ 41.5, lies halfway between two dots, and 1.5 radii below
    // centre, y ≈ 32.6, lies past the middle dot's edge. Both must stay untouched, with alpha 0.
    EXPECT_EQ (image.getPixelAt ((int) (34.0f + 1.7f * r), 26).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (34, (int) (26.0f + 1.5f * r)).getAlpha(), 0);
}

namespace
{
struct PowerParameter
{
    // Gives the lamp a float parameter over 0–1 with default 1 without building a processor.
    juce::AudioParameterFloat parameter { juce::ParameterID { "power", 1 }, "Power", 0.0f, 1.0f, 1.0f };
};
} // namespace

TEST (PowerLamp, LitAboveHalfAndDarkAtHalf)
{
    PowerParameter power;
    DorvanAudioProcessorEditor::Jewel lamp (power.parameter);
    EXPECT_TRUE (lamp.isLit()) << "lit until the first update";

    power.parameter.setValueNotifyingHost (0.0f);
    lamp.sendInitialUpdate();
    EXPECT_FALSE (lamp.isLit());

    const struct
    {
        float value;
        bool lit;
    } cases[] = { { 0.51f, true }, { 0.5f, false }, { 1.0f, true }, { 0.49f, false } };
    // Each setValueNotifyingHost is checked immediately with no message loop run, so the lamp must
    // follow the parameter during the call. 0.5 itself is dark while 0.51 is lit, so lighting
    // needs a value strictly above half.
    for (const auto& c : cases)
    {
        power.parameter.setValueNotifyingHost (c.value);
        EXPECT_EQ (lamp.isLit(), c.lit) << c.value;
    }
}

TEST (PowerLamp, FollowsTheProcessorsPowerSwitchAndIgnoresTheMouse)
{
    DorvanAudioProcessor processor;
    auto& power = *processor.parameters.getParameter ("power");
    DorvanAudioProcessorEditor::Jewel lamp (power);
    lamp.setSize (54, 54);

    power.setValueNotifyingHost (0.0f);
    lamp.sendInitialUpdate();
    EXPECT_FALSE (lamp.isLit());
    power.setValueNotifyingHost (1.0f);
    EXPECT_TRUE (lamp.isLit());

    // Both flags start true, so the checks pass only if getInterceptsMouseClicks writes false to
    // each.
    bool interceptsClicks = true, childrenIntercept = true;
    lamp.getInterceptsMouseClicks (interceptsClicks, childrenIntercept);
    EXPECT_FALSE (interceptsClicks);
    EXPECT_FALSE (childrenIntercept);

    for (const auto lit : { true, false })
    {
        power.setValueNotifyingHost (lit ? 1.0f : 0.0f);
        // The bezel, 0.615 of the picture's width, spans 0.62 of the lamp, centred.
        const auto expected = expectedPicture (lamp, [&] (juce::Graphics& g)
                                               { dorvan::hw::drawImageCentred (g, embedded (lit ? "jewel_lit_png" : "jewel_off_png"), { 27.0f, 27.0f }, 0.615f * 384.0f, 0.62f * 54.0f, 0.5f, 0.5f); });
        EXPECT_TRUE (samePixels (snapshot (lamp), expected)) << (lit ? "lit" : "dark");
    }
}

TEST (PresetsPlate, AClickOpensTheMenuOnceAndLeavesThePlateUnlit)
{
    DorvanAudioProcessorEditor::PresetButton plate;
    std::vector<bool> stateWhenOpened;
    plate.onOpenMenu = [&]
    { stateWhenOpened.push_back (plate.getToggleState()); };

    // triggerClick is delivered asynchronously, so the dispatch loop runs for 50 ms before
    // checking. The handler must see the toggle state false when the menu opens, and the plate
    // must stay unlit afterwards.
    plate.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (stateWhenOpened, std::vector<bool> { false });
    EXPECT_FALSE (plate.getToggleState());

    // With no handler, a click must still leave the plate unlit and record no further entry.
    plate.onOpenMenu = nullptr;
    plate.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (plate.getToggleState());
    EXPECT_EQ (stateWhenOpened.size(), 1u);
}

TEST (ResizeCorner, ThreeEngravedDiagonals)
{
    DorvanAudioProcessorEditor::CornerResizerLnF look;
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    // The context renders into image and also logs each operation. The inner block ends the
    // Graphics before the log is read.
    testsupport::RecordingContext context (image);
    {
        juce::Graphics g (context);
        look.drawCornerResizer (g, 20, 20, true, true);
    }

    const auto lines = context.operationsOfKind (testsupport::RecordingContext::Operation::Kind::fillPath);
    ASSERT_EQ (lines.size(), 6u);
    const juce::Colour dark (0x59000000), light (0x0FFFFFFF);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // i / 2 picks the pair, so d is 4, 8 and 12, and each odd, light line is shifted one pixel
        // toward the corner. For i = 5, d = 12 and shift 1 put the centre at 20 − 11/2 = 14.5 on
        // both axes.
        const auto d = 4.0f * (float) (i / 2 + 1);
        const auto shift = i % 2 == 0 ? 0.0f : 1.0f;
        EXPECT_EQ (lines[i].fill.colour, i % 2 == 0 ? dark : light) << i;
        // A line of thickness 1 from (w - d + shift, h) to (w, h - d + shift).
        EXPECT_NEAR (lines[i].bounds.getCentreX(), 20.0f - (d - shift) / 2.0f, 0.01f) << i;
        EXPECT_NEAR (lines[i].bounds.getCentreY(), 20.0f - (d - shift) / 2.0f, 0.01f) << i;
    }
}

TEST (AccessibleText, SetsTheTitleAndOnlyANonEmptyDescription)
{
    juce::Component control;
    control.setDescription ("kept");
    // An empty description leaves the one already set in place, while the title is replaced either
    // way.
    dorvan::hw::setAccessibleText (control, "Engage manual override", "");
    EXPECT_EQ (control.getTitle(), "Engage manual override");
    EXPECT_EQ (control.getDescription(), "kept");

    dorvan::hw::setAccessibleText (control, "Options", "Tooltips and the keyboard shortcut guide");
    EXPECT_EQ (control.getTitle(), "Options");
    EXPECT_EQ (control.getDescription(), "Tooltips and the keyboard shortcut guide");
}
