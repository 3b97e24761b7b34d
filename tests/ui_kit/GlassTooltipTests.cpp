/*
 * Tests for the glass tooltip look and window: how tip text splits into a bold title and a regular
 * body, where the box is placed around the pointer and kept inside its parent, what drawing
 * operations and pixels a painted tip produces, and how the window sits hidden inside its parent.
 * Layout and placement tests call GlassTooltipLookAndFeel directly. Painting tests draw onto a
 * Canvas, whose recorded operations and image pixels are then queried by colour, kind and bounds.
 * boldTitleLength checks the font and colour of every run of a layout while it counts the title
 * characters.
 */
#include "ui_kit/GlassTooltip.h"

#include "RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cmath>

using tamble4::ui::GlassTooltipLookAndFeel;
using tamble4::ui::GlassTooltipWindow;

namespace
{
// Expected run colours for the title and body text; each run's colour is compared exactly against
// one of these two.
const juce::Colour titleColour { 0xFFF2F5F8 };
const juce::Colour bodyColour { 0xFFC4CAD3 };

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Shared tip whose title "Options" has seven characters, so a correct layout gives seven bold
// characters and seven title glyphs.
const auto optionsTip = utf8 ("Options \xe2\x80\x94 tooltips and the keyboard shortcut guide.");

/** The number of characters laid out bold in the title colour, and checks that every other
    character is regular in the body colour. */
int boldTitleLength (const juce::TextLayout& layout)
{
    // Sum of the lengths of the bold runs; each bold run must start where the previous one ended,
    // so the title has to be one unbroken span starting at index 0.
    int bold = 0;

    for (const auto& line : layout)
        for (const auto* run : line.runs)
        {
            // A run counts as title or body by its typeface style name alone, and every run, of
            // either kind, must be 13 px high.
            const auto isTitle = run->font.getTypefaceStyle() == "Bold";
            EXPECT_EQ (run->colour, isTitle ? titleColour : bodyColour);
            EXPECT_EQ (run->font.getTypefaceStyle(), isTitle ? "Bold" : "Regular");
            EXPECT_FLOAT_EQ (run->font.getHeight(), 13.0f);

            if (isTitle)
            {
                EXPECT_EQ (run->stringRange.getStart(), bold) << "the title comes first";
                bold += run->stringRange.getLength();
            }
        }

    return bold;
}
} // namespace

// The cases pin the split rule: a title needs the separator written as space, dash, space, with a
// non-empty title of at most 47 characters, so 47 T's give 47 bold and 48 give none; a leading
// separator, a hyphen, or a dash missing either space gives none, and with two separators only the
// first splits, making just "A" bold.
TEST (GlassTooltipText, TitleBeforeTheDashIsBoldAndTheRestRegular)
{
    GlassTooltipLookAndFeel look;
    const auto title47 = juce::String::repeatedString ("T", 47);
    const auto title48 = juce::String::repeatedString ("T", 48);
    const auto dash = utf8 (" \xe2\x80\x94 ");

    const struct
    {
        juce::String tip;
        int boldLength;
    } cases[] = {
        { optionsTip, 7 },
        { title47 + dash + "body", 47 },
        { title48 + dash + "body", 0 },
        { dash + "starts with the separator", 0 },
        { "No separator at all", 0 },
        { "Hyphen - is not a separator", 0 },
        { utf8 ("Em\xe2\x80\x94"
                "dash without spaces"),
          0 },
        { utf8 ("Em \xe2\x80\x94"
                "dash with one space"),
          0 },
        { "A" + dash + "B" + dash + "C", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tip);
        // 316 px is the wrap width handed to the layout.
        EXPECT_EQ (boldTitleLength (look.layoutTooltipText (c.tip, 316.0f)), c.boldLength);
    }
}

TEST (GlassTooltipBounds, BoxSitsBesideThePointerTowardsTheRoomierSide)
{
    GlassTooltipLookAndFeel look;
    const juce::Rectangle<int> editor (0, 0, 1160, 640);
    // The box is measured at one pointer position with its origin zeroed, so every later box can
    // be compared by size alone.
    const auto size = look.getTooltipBounds (optionsTip, { 100, 100 }, editor).withZeroOrigin();

    // One line of 13 px text fits in 316 px with room for the padding of 24 x 18.
    const auto layout = look.layoutTooltipText (optionsTip, 316.0f);
    EXPECT_EQ (size.getWidth(), (int) std::ceil (layout.getWidth()) + 24);
    EXPECT_EQ (size.getHeight(), (int) std::ceil (layout.getHeight()) + 18);
    EXPECT_EQ (layout.getNumLines(), 1);

    // Placement rule: the box starts at x + 18 unless the pointer is right of the parent's centre,
    // when its right edge is x - 12; it starts at y + 22 unless the pointer is below the centre,
    // when its bottom is y - 8. For 1160 x 640 the centre lines are 580 and 320: a pointer exactly
    // on them keeps right and below, and 581, 321 flips both.
    const struct
    {
        const char* quadrant;
        juce::Point<int> mouse;
        bool boxLeft, boxAbove;
    } cases[] = {
        { "top left", { 200, 150 }, false, false },
        { "top right", { 900, 150 }, true, false },
        { "bottom left", { 200, 500 }, false, true },
        { "bottom right", { 900, 500 }, true, true },
        { "on the centre lines", { 580, 320 }, false, false },
        { "just past them", { 581, 321 }, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.quadrant);
        const auto box = look.getTooltipBounds (optionsTip, c.mouse, editor);

        EXPECT_EQ (box.withZeroOrigin(), size);
        if (c.boxLeft)
            EXPECT_EQ (box.getRight(), c.mouse.x - 12);
        else
            EXPECT_EQ (box.getX(), c.mouse.x + 18);

        if (c.boxAbove)
            EXPECT_EQ (box.getBottom(), c.mouse.y - 8);
        else
            EXPECT_EQ (box.getY(), c.mouse.y + 22);
    }
}

TEST (GlassTooltipBounds, BoxIsKeptInsideTheParentArea)
{
    GlassTooltipLookAndFeel look;
    // Long enough to wrap and to overflow the small parents below.
    const auto longTip = utf8 ("Detect \xe2\x80\x94 ") + juce::String::repeatedString ("a long explanation ", 12);

    const struct
    {
        juce::Rectangle<int> parent;
        juce::Point<int> mouse;
    } cases[] = {
        { { 0, 0, 1160, 640 }, { 1159, 639 } },
        { { 0, 0, 400, 140 }, { 150, 60 } }, // would run off the right and the bottom edges
        { { 0, 0, 400, 140 }, { 250, 80 } }, // would run off the left and the top edges
        { { 0, 0, 300, 80 }, { 10, 10 } }, // tip larger than the parent: shrunk to it
        { { 100, 50, 400, 300 }, { 290, 60 } }, // offset parent, left of its centre at x = 300
        { { 100, 50, 400, 300 }, { 490, 340 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parent.toString() + " at " + c.mouse.toString());
        const auto box = look.getTooltipBounds (longTip, c.mouse, c.parent);
        // Whatever the pointer, the box ends up shifted or shrunk into the parent and never empty.
        EXPECT_TRUE (c.parent.contains (box));
        EXPECT_FALSE (box.isEmpty());
    }

    // Left of the offset parent's centre the box starts right of the pointer.
    EXPECT_EQ (look.getTooltipBounds ("Gain", { 290, 60 }, { 100, 50, 400, 300 }).getX(), 308);
    // The parent spans x 100 to 500 with its centre at 300, so a pointer at 301 puts the right
    // edge at 301 - 12 = 289, while the one above at 290 starts at 290 + 18 = 308.
    EXPECT_EQ (look.getTooltipBounds ("Gain", { 301, 60 }, { 100, 50, 400, 300 }).getRight(), 289);
    // When the tip cannot fit, the box becomes the whole parent.
    EXPECT_EQ (look.getTooltipBounds (longTip, { 10, 10 }, { 0, 0, 300, 80 }), juce::Rectangle<int> (0, 0, 300, 80));
}

TEST (GlassTooltipPainting, GlassBoxWithAHighlightLineAndTwoToneText)
{
    GlassTooltipLookAndFeel look;
    // The renderer records each drawing operation for the queries below, and the image holds the
    // resulting pixels.
    Canvas canvas (240, 40);
    look.drawTooltip (canvas.g, optionsTip, 240, 40);
    const auto& r = canvas.renderer;

    // Exactly one gradient starts at this colour; it covers the 240 x 40 box inset by half a
    // pixel, giving 0.5, 0.5, 239 x 39, and ends at y 39.5.
    const auto fills = r.gradientsFrom (juce::Colour (0xFB1F2126));
    ASSERT_EQ (fills.size(), 1u);
    EXPECT_EQ (fills[0].fill.gradient->getColour (1), juce::Colour (0xFB0B0D11));
    EXPECT_FLOAT_EQ (fills[0].fill.gradient->point2.y, 39.5f);
    EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0.5f, 0.5f, 239.0f, 39.0f));

    // The highlight is a single 1 px line at y 1.3, inset a further 4.2 px on each side of the
    // body, hence the width 239 - 8.4.
    const auto highlight = r.fillsIn (juce::Colour (0x0EF2F5F8));
    ASSERT_EQ (highlight.size(), 1u);
    EXPECT_EQ (highlight[0].bounds, juce::Rectangle<float> (4.7f, 1.3f, 239.0f - 8.4f, 1.0f));
    EXPECT_EQ (r.fillsIn (juce::Colour (0xFF272C35)).size(), 1u);

    const auto glyphsIn = [&r] (juce::Colour colour)
    { return r.matching ([colour] (const auto& o)
                         { return o.kind == RecordingRenderer::Kind::glyph && o.fill.colour == colour; }); };

    const auto title = glyphsIn (titleColour);
    // One title glyph for each letter of "Options"; the body must draw more than 30.
    EXPECT_EQ (title.size(), 7u);
    EXPECT_GT (glyphsIn (bodyColour).size(), 30u);
    ASSERT_FALSE (title.empty());
    // The title starts just past 12 px, half of the 24 px horizontal padding.
    EXPECT_GE (title[0].bounds.getX(), 12.5f);
    EXPECT_LT (title[0].bounds.getX(), 14.0f);

    // The box is see-through at its rounded corners.
    EXPECT_EQ (canvas.image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (canvas.image.getPixelAt (120, 30).getAlpha(), 240);
}

TEST (GlassTooltipWindowTest, LivesHiddenInsideItsParentWithTheGlassLook)
{
    juce::Component editor;
    editor.setSize (400, 300);

    {
        // Constructed with its parent, the window is at once a hidden, non-opaque child of the
        // editor that uses the glass look.
        GlassTooltipWindow window (&editor, 700);
        EXPECT_EQ (window.getParentComponent(), &editor);
        EXPECT_FALSE (window.isVisible());
        EXPECT_FALSE (window.isOpaque());
        EXPECT_NE (dynamic_cast<GlassTooltipLookAndFeel*> (&window.getLookAndFeel()), nullptr);

        // Shown by hand it is placed with the glass look inside the editor.
        window.displayTip (editor.localPointToGlobal (juce::Point<int> (350, 250)), optionsTip);
        EXPECT_TRUE (editor.getLocalBounds().contains (window.getBounds()));
        EXPECT_EQ (window.getBottom(), 250 - 8);
        window.hideTip();
    }

    // Destroying the window at the end of the scope leaves the editor with no children.
    EXPECT_EQ (editor.getNumChildComponents(), 0);
}

// A box sized from the measured layout must not make the drawn text wrap.
TEST (GlassTooltipPainting, ATipMeasuredForOneLineIsDrawnOnOneLineInsideTheBox)
{
    GlassTooltipLookAndFeel look;
    const auto box = look.getTooltipBounds (optionsTip, { 100, 100 }, { 0, 0, 1160, 640 });
    Canvas canvas (box.getWidth(), box.getHeight());
    look.drawTooltip (canvas.g, optionsTip, box.getWidth(), box.getHeight());

    const auto glyphs = canvas.renderer.matching ([] (const auto& o)
                                                  { return o.kind == RecordingRenderer::Kind::glyph; });
    ASSERT_GT (glyphs.size(), 40u);

    for (const auto& glyph : glyphs)
    {
        // All glyphs share the first glyph's y, so the text is on one line, and each one sits
        // above height - 9, the bottom half of the 18 px vertical padding.
        EXPECT_FLOAT_EQ (glyph.bounds.getY(), glyphs.front().bounds.getY());
        EXPECT_LT (glyph.bounds.getY(), (float) box.getHeight() - 9.0f);
    }
}
