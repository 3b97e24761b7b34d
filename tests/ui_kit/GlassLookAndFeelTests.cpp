/*
 * Tests GlassLookAndFeel by drawing sliders, buttons, labels and a combo box into a recording
 * Canvas and matching the logged operations by kind, colour and bounds. It also reads the knob
 * image cache for the diameter, scale and colour key of the cached knob bodies. The GlassLook
 * fixture shares one look-and-feel and one rotary slider, and tests that need an empty cache make
 * a fresh GlassLookAndFeel. GlassFocus places real controls in a TestWindow driven by
 * SyntheticInput, so focus and hover come from JUCE's own state. Expected geometry is traced from
 * the component size: a 112 px rotary, for example, has a 100 px knob area and a 45.5 px arc
 * radius.
 */
#include "ui_kit/GlassLookAndFeel.h"
#include "ui_kit/UiFont.h"

#include "RecordingGraphics.h"
#include "tests/support/GuiTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using tamble4::glass::GlassLookAndFeel;
using tamble4::glass::uiFont;

namespace
{
const juce::Colour accent { 0xFFFF4A2B };
const juce::Colour accent2 { 0xFFFF7861 };
const juce::Colour tick { 0xFF4E555F };
// A 270 degree sweep. With JUCE's angle convention, 0 straight up and growing clockwise, position
// 0 lies down-left at 1.25 pi, 0.5 straight up at 2 pi and 1 down-right at 2.75 pi.
constexpr float startAngle = juce::MathConstants<float>::pi * 1.25f;
constexpr float endAngle = juce::MathConstants<float>::pi * 2.75f;

void expectNear (juce::Point<float> actual, juce::Point<float> expected, float tolerance = 0.01f)
{
    EXPECT_NEAR (actual.x, expected.x, tolerance);
    EXPECT_NEAR (actual.y, expected.y, tolerance);
}

class GlassLook : public ::testing::Test
{
protected:
    GlassLookAndFeel lookAndFeel;
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

    void drawRotary (Canvas& canvas, int size, float position)
    {
        lookAndFeel.drawRotarySlider (canvas.g, 0, 0, size, size, position, startAngle, endAngle, slider);
    }

    // The style is set on the slider and also passed to the call, so the two agree; the minimum
    // and maximum positions are passed as 0.
    void drawLinear (Canvas& canvas, int width, int height, float position, juce::Slider::SliderStyle style)
    {
        slider.setSliderStyle (style);
        lookAndFeel.drawLinearSlider (canvas.g, 0, 0, width, height, position, 0.0f, 0.0f, style, slider);
    }

    std::vector<uint32_t> cachedDiameters() const
    {
        std::vector<uint32_t> diameters;

        for (const auto& entry : lookAndFeel.getKnobImageCache().getEntries())
            if (entry.diameter != 0)
                diameters.push_back (entry.diameter);

        return diameters;
    }
};
} // namespace

// A disabled control, whether disabled directly or through a parent, must be drawn in full inside
// one transparency layer at 0.38 opacity rather than with altered colours.
TEST_F (GlassLook, DisabledSlidersAndButtonsAreDrawnWholeAtThirtyEightPercent)
{
    juce::TextButton button ("ON");
    button.setSize (90, 28);
    button.setToggleState (true, juce::dontSendNotification);

    const struct
    {
        const char* name;
        juce::Component* component;
        std::function<void (juce::Graphics&)> draw;
    } cases[] = {
        { "rotary", &slider, [&] (juce::Graphics& g)
          { lookAndFeel.drawRotarySlider (g, 0, 0, 100, 100, 0.6f, startAngle, endAngle, slider); } },
        { "linear", &slider, [&] (juce::Graphics& g)
          { lookAndFeel.drawLinearSlider (g, 0, 0, 100, 24, 60.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider); } },
        { "button", &button, [&] (juce::Graphics& g)
          { lookAndFeel.drawButtonBackground (g, button, {}, false, false); } },
        { "button text", &button, [&] (juce::Graphics& g)
          { lookAndFeel.drawButtonText (g, button, false, false); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.component->setEnabled (true);
        Canvas enabled (100, 100);
        c.draw (enabled.g);

        // Disabled through a parent counts too.
        juce::Component parent;
        parent.addChildComponent (c.component);
        parent.setEnabled (false);
        Canvas disabled (100, 100);
        c.draw (disabled.g);
        parent.removeChildComponent (c.component);

        // Enabled draws open no layer; the disabled draw opens exactly one, and every operation
        // lands inside it at depth 1.
        EXPECT_TRUE (enabled.renderer.layerOpacities.empty());
        ASSERT_EQ (disabled.renderer.layerOpacities.size(), 1u);
        EXPECT_FLOAT_EQ (disabled.renderer.layerOpacities[0], 0.38f);

        for (const auto& operation : disabled.renderer.operations)
            EXPECT_EQ (operation.layerDepth, 1);

        // Pixels are compared as premultiplied ARGB, so all four channels of the disabled image
        // should be 0.38 of the enabled ones; an enabled channel of 200, for example, should read
        // about 76. Requiring over 50 drawn pixels stops the check from passing on an empty image.
        int drawnPixels = 0, mismatches = 0;

        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
            {
                const auto full = enabled.image.getPixelAt (x, y).getPixelARGB();
                const auto dim = disabled.image.getPixelAt (x, y).getPixelARGB();
                drawnPixels += full.getAlpha() > 0 ? 1 : 0;

                // JUCE blends in 8-bit steps, which costs up to about 2 levels.
                const auto off = [] (juce::uint8 dimmed, juce::uint8 original)
                { return std::abs ((float) dimmed - 0.38f * (float) original) > 3.0f; };

                if (off (dim.getAlpha(), full.getAlpha()) || off (dim.getRed(), full.getRed()) || off (dim.getGreen(), full.getGreen()) || off (dim.getBlue(), full.getBlue()))
                    ++mismatches;
            }

        EXPECT_GT (drawnPixels, 50);
        EXPECT_EQ (mismatches, 0);
    }
}

// The value arc and its glow appear only for positions above 0.004, while the end dot, a 9 px halo
// around a 4.2 px core, is drawn at every position on the 45.5 px circle.
TEST_F (GlassLook, ValueArcOnlyAbovePointFourPerMilleButTheEndDotAlways)
{
    // 112 px: the knob area is 100 px, centre (56, 56), arc radius 50 - 4.5 = 45.5.
    const auto glow = accent.withAlpha ((juce::uint8) 41);
    const auto halo = accent2.withAlpha ((juce::uint8) 89);

    const struct
    {
        float position;
        size_t valueArcs;
        juce::Point<float> dot;
    } cases[] = {
        { 0.0f, 0, { 56.0f - 45.5f * std::sqrt (0.5f), 56.0f + 45.5f * std::sqrt (0.5f) } },
        { 0.004f, 0, juce::Point<float> (56.0f, 56.0f).getPointOnCircumference (45.5f, startAngle + 0.004f * (endAngle - startAngle)) },
        { 0.005f, 1, juce::Point<float> (56.0f, 56.0f).getPointOnCircumference (45.5f, startAngle + 0.005f * (endAngle - startAngle)) },
        { 0.5f, 1, { 56.0f, 56.0f - 45.5f } },
        { 1.0f, 1, { 56.0f + 45.5f * std::sqrt (0.5f), 56.0f + 45.5f * std::sqrt (0.5f) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        Canvas canvas (112, 112);
        drawRotary (canvas, 112, c.position);

        EXPECT_EQ (canvas.renderer.fillsIn (glow).size(), c.valueArcs);
        EXPECT_EQ (canvas.renderer.gradientsFrom (accent).size(), c.valueArcs);

        const auto dots = canvas.renderer.fillsIn (halo);
        ASSERT_EQ (dots.size(), 1u);
        EXPECT_NEAR (dots[0].bounds.getWidth(), 9.0f, 0.01f);
        expectNear (dots[0].bounds.getCentre(), c.dot);

        const auto cores = canvas.renderer.fillsIn (accent2);
        ASSERT_EQ (cores.size(), 1u);
        EXPECT_NEAR (cores[0].bounds.getWidth(), 4.2f, 0.01f);
    }
}

// Ticks are all or nothing: from 83 px up all 5 major and 16 minor ticks are drawn, and at 82 px,
// with slightly less room, none are.
TEST_F (GlassLook, TicksOnlyWhereTheyFitBetweenKnobAndArc)
{
    // The room is 0.34 of the arc radius: 83 px gives 10.54, 82 px gives 10.37.
    const struct
    {
        int size;
        size_t major, minor;
    } cases[] = { { 82, 0, 0 }, { 83, 5, 16 }, { 200, 5, 16 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        Canvas canvas (c.size, c.size);
        drawRotary (canvas, c.size, 0.3f);

        EXPECT_EQ (canvas.renderer.fillsIn (tick.withAlpha (0.55f)).size(), c.major);
        EXPECT_EQ (canvas.renderer.fillsIn (tick.withAlpha (0.32f)).size(), c.minor);
    }
}

// A fresh look-and-feel per row makes entries[0] this knob's body and leaves entries[1] with
// diameter 0; the body is drawn as one image centred in the square.
TEST_F (GlassLook, RotaryKnobBodyIsTwoThirdsOfTheArcAndNeverBelowTen)
{
    const struct
    {
        int size;
        uint32_t diameter;
    } cases[] = {
        { 20, 10 }, // no room at all: the arc radius is negative
        { 60, 26 }, // arc radius 19.5, body 2 * 12.87
        { 112, 60 }, // arc radius 45.5, body 2 * 30.03
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        GlassLookAndFeel fresh;
        Canvas canvas (c.size, c.size);
        fresh.drawRotarySlider (canvas.g, 0, 0, c.size, c.size, 0.5f, startAngle, endAngle, slider);

        const auto& entries = fresh.getKnobImageCache().getEntries();
        EXPECT_EQ (entries[0].diameter, c.diameter);
        EXPECT_EQ (entries[1].diameter, 0u);

        const auto images = canvas.renderer.matching ([] (const auto& o)
                                                      { return o.kind == RecordingRenderer::Kind::image; });
        ASSERT_EQ (images.size(), 1u);
        expectNear (images[0].bounds.getCentre(), { (float) c.size / 2.0f, (float) c.size / 2.0f });
    }
}

// At scale 2 the cache stores the 60 px body of a 112 px knob plus 18 px on each side, 96 logical
// units, as an image 192 pixels wide.
TEST_F (GlassLook, KnobImagesFollowThePhysicalPixelScale)
{
    Canvas canvas (112, 112, 2.0f);
    drawRotary (canvas, 112, 0.5f);

    const auto& entry = lookAndFeel.getKnobImageCache().getEntries()[0];
    EXPECT_FLOAT_EQ (entry.scale, 2.0f);
    EXPECT_EQ (entry.image.getWidth(), 2 * (60 + 2 * 18));

    // Drawn back at its logical size: 96 units, 192 pixels.
    const auto images = canvas.renderer.matching ([] (const auto& o)
                                                  { return o.kind == RecordingRenderer::Kind::image; });
    ASSERT_EQ (images.size(), 1u);
    EXPECT_NEAR (images[0].bounds.getWidth(), 192.0f, 0.01f);
}

// Fill and glow are drawn only when the filled length from the track start at x = 4 is over one
// pixel: 5.0 gives 1.0 and draws neither, 5.5 gives 1.5 and draws both, and -30 lies before the
// track.
TEST_F (GlassLook, LinearFillAndGlowOnlyWhenLongerThanOnePixel)
{
    // 100 x 20 horizontal: the track runs from x = 4 to 96, y = 7.5 to 12.5.
    const auto glow = accent.withAlpha ((juce::uint8) 51);

    for (const auto& [position, filled] : { std::pair { 5.0f, false }, { 5.5f, true }, { -30.0f, false }, { 60.0f, true } })
    {
        SCOPED_TRACE (position);
        Canvas canvas (100, 20);
        drawLinear (canvas, 100, 20, position, juce::Slider::LinearHorizontal);

        EXPECT_EQ (canvas.renderer.fillsIn (glow).size(), filled ? 1u : 0u);
        EXPECT_EQ (canvas.renderer.gradientsFrom (accent).size(), filled ? 1u : 0u);
    }

    Canvas canvas (100, 20);
    drawLinear (canvas, 100, 20, 5.5f, juce::Slider::LinearHorizontal);
    const auto glows = canvas.renderer.fillsIn (glow);
    ASSERT_EQ (glows.size(), 1u);
    // The glow is the filled part, x 4 to 5.5 and y 7.5 to 12.5, grown by 2 px on every side: x 2,
    // width 5.5, y 5.5, height 9.
    EXPECT_EQ (glows[0].bounds, juce::Rectangle<float> (2.0f, 5.5f, 5.5f, 9.0f));
}

// The fill runs from the position at y = 50 down to the track bottom at 96, 46 px high. Its
// gradient starts in accent at the bottom-left and ends in accent2 at the top-right.
TEST_F (GlassLook, VerticalFillRisesFromTheBottomWithTheAccentGradient)
{
    // 20 x 100 vertical: the track runs from y = 4 to 96, x = 7.5 to 12.5.
    Canvas canvas (20, 100);
    drawLinear (canvas, 20, 100, 50.0f, juce::Slider::LinearVertical);

    const auto fills = canvas.renderer.gradientsFrom (accent);
    ASSERT_EQ (fills.size(), 1u);
    EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (7.5f, 50.0f, 5.0f, 46.0f));
    EXPECT_EQ (fills[0].fill.gradient->point1, juce::Point<float> (7.5f, 96.0f));
    EXPECT_EQ (fills[0].fill.gradient->point2, juce::Point<float> (12.5f, 50.0f));
    EXPECT_EQ (fills[0].fill.gradient->getColour (1), accent2);
}

// The thumb is a cached knob body whose diameter stays within 12 to 20 px as the cross size
// changes: 10 gives 12, 20 gives 16, and 30 or 60 give 20. Its centre sits mid-way across and is
// held to the track ends at 4 and 96 however far outside them the position lies.
TEST_F (GlassLook, LinearThumbIsClampedToTheTrackAndItsSizeToTwelveToTwenty)
{
    const struct
    {
        juce::Slider::SliderStyle style;
        int width, height;
        float position;
        uint32_t thumb;
        juce::Point<float> centre;
    } cases[] = {
        { juce::Slider::LinearVertical, 10, 100, 50.0f, 12, { 5.0f, 50.0f } },
        { juce::Slider::LinearVertical, 20, 100, -5.0f, 16, { 10.0f, 4.0f } },
        { juce::Slider::LinearVertical, 30, 100, 200.0f, 20, { 15.0f, 96.0f } },
        { juce::Slider::LinearHorizontal, 100, 10, 500.0f, 12, { 96.0f, 5.0f } },
        { juce::Slider::LinearHorizontal, 100, 60, 0.0f, 20, { 4.0f, 30.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        GlassLookAndFeel fresh;
        Canvas canvas (c.width, c.height);
        slider.setSliderStyle (c.style);
        fresh.drawLinearSlider (canvas.g, 0, 0, c.width, c.height, c.position, 0.0f, 0.0f, c.style, slider);

        EXPECT_EQ (fresh.getKnobImageCache().getEntries()[0].diameter, c.thumb);

        const auto images = canvas.renderer.matching ([] (const auto& o)
                                                      { return o.kind == RecordingRenderer::Kind::image; });
        ASSERT_EQ (images.size(), 1u);
        expectNear (images[0].bounds.getCentre(), c.centre);
    }
}

// Bar and two-value styles go to the base look, so none of the glass track fills is recorded and
// no thumb body is cached.
TEST_F (GlassLook, BarAndTwoValueStylesAreLeftToTheBaseLook)
{
    for (const auto style : { juce::Slider::LinearBar, juce::Slider::LinearBarVertical, juce::Slider::TwoValueHorizontal })
    {
        GlassLookAndFeel fresh;
        Canvas canvas (100, 24);
        slider.setSliderStyle (style);
        fresh.drawLinearSlider (canvas.g, 0, 0, 100, 24, 50.0f, 20.0f, 80.0f, style, slider);

        EXPECT_TRUE (canvas.renderer.fillsIn (juce::Colour (0xFF10141A)).empty());
        EXPECT_EQ (fresh.getKnobImageCache().getEntries()[0].diameter, 0u);
    }
}

// Lit text is drawn twice per glyph, a dark accent shadow 1 px lower and then the ink, giving 5 of
// each for "POWER"; unlit, the 5 glyphs use the light text colour instead.
TEST_F (GlassLook, LitButtonTextHasAShadowOnePixelBelowTheInk)
{
    juce::TextButton button ("POWER");
    button.setSize (90, 28);

    const auto glyphsIn = [] (const Canvas& canvas, juce::Colour colour)
    {
        return canvas.renderer.matching ([colour] (const auto& o)
                                         { return o.kind == RecordingRenderer::Kind::glyph && o.fill.colour == colour; });
    };

    button.setToggleState (true, juce::dontSendNotification);
    Canvas lit (90, 28);
    lookAndFeel.drawButtonText (lit.g, button, false, false);

    const auto shadow = glyphsIn (lit, accent.darker (0.55f).withAlpha ((juce::uint8) 140));
    const auto ink = glyphsIn (lit, juce::Colour (0xFF0B0D11));
    ASSERT_EQ (shadow.size(), 5u);
    ASSERT_EQ (ink.size(), 5u);
    expectNear (shadow[0].bounds.getPosition(), ink[0].bounds.getPosition() + juce::Point<float> (0.0f, 1.0f));

    button.setToggleState (false, juce::dontSendNotification);
    Canvas unlit (90, 28);
    lookAndFeel.drawButtonText (unlit.g, button, true, false);
    EXPECT_EQ (glyphsIn (unlit, juce::Colour (0xFFF2F5F8)).size(), 5u);
}

// The toggle state picks the drawing: on draws the lit plate with its accent glow, and off draws
// the bezel with its black shadow.
TEST_F (GlassLook, ButtonsAreLitPlatesWhenOnAndBezelsWhenOff)
{
    juce::TextButton button;
    button.setSize (80, 24);
    const auto plateGlow = accent.withAlpha (0.22f);
    const auto bezelShadow = juce::Colours::black.withAlpha ((juce::uint8) 66);

    for (const bool on : { true, false })
    {
        button.setToggleState (on, juce::dontSendNotification);
        Canvas canvas (80, 24);
        lookAndFeel.drawButtonBackground (canvas.g, button, juce::Colours::green, false, false);

        EXPECT_EQ (canvas.renderer.fillsIn (plateGlow).size(), on ? 1u : 0u);
        EXPECT_EQ (canvas.renderer.fillsIn (bezelShadow).size(), on ? 0u : 1u);
    }
}

TEST (UiFont, BoldAndRegularDifferOnlyInTheStyleName)
{
    const auto bold = uiFont (13.0f, true);
    const auto regular = uiFont (13.0f, false);

    EXPECT_EQ (bold.getTypefaceStyle(), "Bold");
    EXPECT_EQ (regular.getTypefaceStyle(), "Regular");
    EXPECT_EQ (bold.getTypefaceName(), regular.getTypefaceName());
    EXPECT_FLOAT_EQ (bold.getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (regular.getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (bold.getExtraKerningFactor(), regular.getExtraKerningFactor());
}

TEST_F (GlassLook, FontsOfButtonsBoxesMenusAndValueLabels)
{
    juce::TextButton button;
    juce::ComboBox box;

    const struct
    {
        const char* name;
        juce::Font font;
        float height, kerning;
        const char* style;
    } cases[] = {
        { "button", lookAndFeel.getTextButtonFont (button, 30), 10.5f, 0.08f, "Bold" },
        { "combo box", lookAndFeel.getComboBoxFont (box), 10.5f, 0.06f, "Bold" },
        { "menu", lookAndFeel.getPopupMenuFont(), 13.0f, 0.0f, "Regular" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), c.kerning);
        EXPECT_EQ (c.font.getTypefaceStyle(), c.style);
    }

    // A value label's size follows its parent slider: 13.5 normally, and 10.5 once the slider has
    // the t4TightValue property; a label with no slider parent keeps its own 21 px font.
    std::unique_ptr<juce::Label> valueLabel (lookAndFeel.createSliderTextBox (slider));
    slider.addChildComponent (*valueLabel);
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (*valueLabel).getHeight(), 13.5f);
    EXPECT_EQ (lookAndFeel.getLabelFont (*valueLabel).getTypefaceStyle(), "Bold");

    slider.getProperties().set ("t4TightValue", true);
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (*valueLabel).getHeight(), 10.5f);
    slider.removeChildComponent (valueLabel.get());

    juce::Label plain;
    plain.setFont (juce::Font (21.0f));
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (plain).getHeight(), 21.0f);
}

// The text box draws only its text, with a transparent background and outline, until it is edited,
// when a dark background and an accent outline at alpha 153 appear.
TEST_F (GlassLook, SliderValueBoxIsCentredBrightTextOnNothing)
{
    std::unique_ptr<juce::Label> label (lookAndFeel.createSliderTextBox (slider));

    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xFFF2F5F8));
    EXPECT_EQ (label->findColour (juce::Label::backgroundColourId).getAlpha(), 0);
    EXPECT_EQ (label->findColour (juce::Label::outlineColourId).getAlpha(), 0);
    EXPECT_EQ (label->findColour (juce::Label::backgroundWhenEditingColourId), juce::Colour (0xFF1B1F26));
    EXPECT_EQ (label->findColour (juce::Label::outlineWhenEditingColourId), accent.withAlpha ((juce::uint8) 153));
}

// "-6.0" draws 4 glyphs. Disabled, they keep the text colour at alpha 102, and while the editor is
// open drawLabel draws nothing at all.
TEST_F (GlassLook, ValueLabelDimsWhenDisabledAndHidesWhileEdited)
{
    std::unique_ptr<juce::Label> label (lookAndFeel.createSliderTextBox (slider));
    slider.addAndMakeVisible (*label);
    label->setBounds (0, 0, 60, 20);
    label->setText ("-6.0", juce::dontSendNotification);

    const auto glyphs = [] (const Canvas& canvas, juce::Colour colour)
    {
        return canvas.renderer.matching ([colour] (const auto& o)
                                         { return o.kind == RecordingRenderer::Kind::glyph && o.fill.colour == colour; })
            .size();
    };

    Canvas enabled (60, 20);
    lookAndFeel.drawLabel (enabled.g, *label);
    EXPECT_EQ (glyphs (enabled, juce::Colour (0xFFF2F5F8)), 4u);

    label->setEnabled (false);
    Canvas disabled (60, 20);
    lookAndFeel.drawLabel (disabled.g, *label);
    EXPECT_EQ (glyphs (disabled, juce::Colour (0xFFF2F5F8).withAlpha ((juce::uint8) 102)), 4u);

    label->setEnabled (true);
    label->showEditor();
    ASSERT_TRUE (label->isBeingEdited());
    Canvas edited (60, 20);
    lookAndFeel.drawLabel (edited.g, *label);
    EXPECT_TRUE (edited.renderer.operations.empty());
    label->hideEditor (true);
    slider.removeChildComponent (label.get());
}

// setAccentColours retints the menu highlight, text selection and caret with the first accent and
// the knob's end-dot core with the second. The cached knob body's colour key is then knobColourKey
// of the first accent.
TEST_F (GlassLook, AccentsTintMenuHighlightAndTextSelection)
{
    const juce::Colour blue (0xFF2B7BFF), cyan (0xFF61D4FF);
    lookAndFeel.setAccentColours (blue, cyan);

    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), blue.withAlpha ((juce::uint8) 230));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xFF0B0D11));
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::highlightColourId), blue.withAlpha ((juce::uint8) 89));
    EXPECT_EQ (lookAndFeel.findColour (juce::CaretComponent::caretColourId), blue);

    Canvas canvas (112, 112);
    drawRotary (canvas, 112, 0.0f);
    EXPECT_EQ (canvas.renderer.fillsIn (cyan).size(), 1u);
    EXPECT_EQ (lookAndFeel.getKnobImageCache().getEntries()[0].colourKey, tamble4::glass::knobColourKey (blue));
}

namespace
{
/** Controls in a real window, so that keyboard focus and the pointer behave as for a user. */
class GlassFocus : public ::testing::Test
{
protected:
    // Every control takes keyboard focus, so focus can be moved to each in turn; child is a small
    // focusable component that each case puts inside a control.
    GlassFocus()
    {
        for (auto* control : std::initializer_list<juce::Component*> { &button, &rotary, &linear, &box })
            control->setWantsKeyboardFocus (true);

        window.add (button, { 10, 10, 100, 30 });
        window.add (rotary, { 10, 50, 100, 100 });
        window.add (linear, { 120, 50, 200, 30 });
        window.add (box, { 10, 160, 160, 30 });

        child.setWantsKeyboardFocus (true);
        child.setBounds (0, 0, 4, 4);

        // The window itself holds the focus between cases.
        window.content().setWantsKeyboardFocus (true);
        focus (window.content());
    }

    // Pumps messages for up to 1000 ms until the target itself holds focus; a failed ASSERT only
    // returns from this helper, so the test goes on and later checks also report.
    void focus (juce::Component& target)
    {
        target.grabKeyboardFocus();
        ASSERT_TRUE (testsupport::pumpUntil ([&target]
                                             { return target.hasKeyboardFocus (false); },
                                             1000));
    }

    // Draws the control with the routine for its kind, picked by address with the combo box as the
    // fallback, and counts the fills in the ring colour.
    size_t ringsOf (juce::Component& control, juce::Colour ring)
    {
        Canvas canvas (control.getWidth(), control.getHeight());

        if (&control == &button)
            lookAndFeel.drawButtonBackground (canvas.g, button, {}, false, false);
        else if (&control == &rotary)
            lookAndFeel.drawRotarySlider (canvas.g, 0, 0, 100, 100, 0.5f, startAngle, endAngle, rotary);
        else if (&control == &linear)
            lookAndFeel.drawLinearSlider (canvas.g, 0, 0, 200, 30, 100.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, linear);
        else
            lookAndFeel.drawComboBox (canvas.g, 160, 30, false, 0, 0, 0, 0, box);

        return canvas.renderer.fillsIn (ring).size();
    }

    GlassLookAndFeel lookAndFeel;
    testsupport::TestWindow window { 400, 300 };
    testsupport::SyntheticInput input { window };
    juce::Component child;
    juce::TextButton button { "MODE" };
    juce::Slider rotary { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    juce::Slider linear { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::ComboBox box;
};
} // namespace

// The button shows its ring only while it holds focus itself, whereas the sliders and the combo
// box keep theirs while a child inside them is focused.
TEST_F (GlassFocus, ButtonRingOnlyForTheButtonItselfOtherRingsAlsoForAChild)
{
    const auto accentRing = accent.withAlpha ((juce::uint8) 166);
    const auto rotaryRing = juce::Colour (0xFFF2F5F8).withAlpha (0.65f);
    const auto linearRing = juce::Colour (0xFFF2F5F8).withAlpha ((juce::uint8) 166);

    const struct
    {
        const char* name;
        juce::Component& control;
        juce::Colour ring;
        bool ringWhenChildFocused;
    } cases[] = {
        { "button", button, accentRing, false },
        { "rotary", rotary, rotaryRing, true },
        { "linear", linear, linearRing, true },
        { "combo box", box, accentRing, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (ringsOf (c.control, c.ring), 0u);

        focus (c.control);
        EXPECT_EQ (ringsOf (c.control, c.ring), 1u);

        c.control.addAndMakeVisible (child);
        focus (child);
        EXPECT_EQ (ringsOf (c.control, c.ring), c.ringWhenChildFocused ? 1u : 0u);
        c.control.removeChildComponent (&child);
        // Focus goes back to the window so the next control starts unfocused.
        focus (window.content());
    }
}

// Moving the synthetic pointer to the rotary's centre makes isMouseOverOrDragging true, and that
// alone, with no focus, brings a faint ring at alpha 0.25.
TEST_F (GlassFocus, RotaryShowsAFaintRingWhileThePointerIsOverIt)
{
    const auto hoverRing = juce::Colour (0xFFF2F5F8).withAlpha (0.25f);
    EXPECT_EQ (ringsOf (rotary, hoverRing), 0u);

    input.moveTo (rotary, { 50.0f, 50.0f });
    ASSERT_TRUE (rotary.isMouseOverOrDragging());
    EXPECT_EQ (ringsOf (rotary, hoverRing), 1u);
}
