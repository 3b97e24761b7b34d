/*
 * Tests for the shortcut sheet, an overlay that lays out a centred card holding a scrolling list
 * of key and description rows grouped under section headings. The layout tests check the card,
 * viewport and list sizes that follow from the sizes of the rows and the parent. The key tests
 * check how key presses are spelled and which words are drawn as key caps. The content tests check
 * how rows are built, including the controls section that changes with the host's modifier scheme.
 * The rest paint a list into a recording canvas, or show the sheet in a real window to check
 * closing by Escape and by a click outside the card.
 */
#include "ui_kit/ControlFeel.h"
#include "ui_kit/ShortcutSheet.h"
#include "ui_kit/UiFont.h"

#include "RecordingGraphics.h"
#include "tests/support/GuiTestHarness.h"

#include <gtest/gtest.h>

using tamble4::ui::ShortcutSheet;
using Row = ShortcutSheet::Row;

namespace
{
// Builds content holding only the controls section, which several tests use as a typical set of
// seven rows.
ShortcutSheet::Content controlsOnly()
{
    ShortcutSheet::Content content;
    content.addControlsSection();
    return content;
}

// Makes a row with the given keys and section, a fixed description, no key presses and no action;
// only the keys text and section matter to the layout.
Row informing (juce::String keys, juce::String section = "SECTION")
{
    return { std::move (keys), "what it does", std::move (section), {}, {} };
}

/** Resets the host the modifier scheme answers for when a test is done with it. */
struct ProToolsHost
{
    // Construction makes the modifier scheme answer as under Pro Tools, and destruction restores
    // the real host, so the override lasts only for the scope of the test that holds it.
    ProToolsHost() { tamble4::ui::overrideModifierSchemeHostForTesting (juce::PluginHostType::AvidProTools); }
    ~ProToolsHost() { tamble4::ui::overrideModifierSchemeHostForTesting (std::nullopt); }
};
} // namespace

// With seven rows the card height is 203 + 72 = 275, and it is centred: x = (1160 - 620) / 2 = 270
// and y = (640 - 275) / 2 = 182.5, which is expected as 182. The viewport is inset by 22 px at
// each side (576 = 620 - 44) and starts 40 px below the card top. The list is 2 px narrower than
// the viewport minus its 8 px scroll bar.
TEST (ShortcutSheetLayout, CardAndViewportOfTheControlsSectionAt1160By640)
{
    ShortcutSheet sheet;
    sheet.setSize (1160, 640);
    sheet.setRows (controlsOnly().rows);

    // 24 for the heading, 7 rows of 25, 4 below.
    EXPECT_EQ (sheet.getList().getContentHeight(), 203);
    EXPECT_EQ (sheet.getCard(), juce::Rectangle<int> (270, 182, 620, 275));
    EXPECT_EQ (sheet.getViewport().getBounds(), juce::Rectangle<int> (292, 222, 576, 203));
    EXPECT_EQ (sheet.getList().getWidth(), 576 - 8 - 2);
    EXPECT_EQ (sheet.getList().getHeight(), 203);
}

// The expected cards match a width of 620 that falls to a floor of 280, and a height of the list's
// content plus 72, held between 97 and 80 % of the parent. For example, at 300 x 100 the card is
// 280 wide, so x = (300 - 280) / 2 = 10. Seven rows would need 275, which is capped to 80 and then
// raised to 97, so y = (100 - 97) / 2 = 1.5, expected as 1.
TEST (ShortcutSheetLayout, CardIsNeverNarrowerThan280NorLowerThan97)
{
    const struct
    {
        int width, height, rows;
        juce::Rectangle<int> card;
    } cases[] = {
        { 300, 100, 7, { 10, 1, 280, 97 } }, // narrower than 340: the card reaches past the edges
        { 200, 60, 0, { -40, -18, 280, 97 } },
        { 800, 600, 0, { 90, 251, 620, 97 } }, // no rows: 4 + 72 is less than 97
        { 1500, 1000, 40, { 440, 100, 620, 800 } }, // many rows: 80 % of the height
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        ShortcutSheet sheet;
        // Rows are set before the size, the reverse of the order in the previous test, so the
        // layout must also be redone when the sheet is resized.
        sheet.setRows (std::vector<Row> ((size_t) c.rows, informing ("A")));
        sheet.setSize (c.width, c.height);
        EXPECT_EQ (sheet.getCard(), c.card);
        // The viewport always takes the card height minus the 72 px around it, even when the card
        // is held at its 97 px floor.
        EXPECT_EQ (sheet.getViewport().getHeight(), c.card.getHeight() - 72);
    }
}

// A heading is counted each time a row's section differs from the row before it. The first heading
// is 24 px, each later one adds a 10 px gap for 34, each row is 25 and 4 px go below the last row.
// The comparison is case-sensitive, so "one" after "ONE" starts a new heading: 24 + 50 + 3 × 59 +
// 4 = 255.
TEST (ShortcutSheetLayout, HeadingsStartWhereTheSectionChanges)
{
    ShortcutSheet::ListComponent list;
    list.rows = { informing ("A", "ONE"), informing ("B", "ONE"), informing ("C", "TWO"), informing ("D", "ONE"), informing ("E", "one") };

    // Heading ONE at the top with no gap, then TWO, ONE again and a differently cased "one".
    EXPECT_EQ (list.getContentHeight(), 24 + 2 * 25 + 3 * (34 + 25) + 4);

    list.rows.clear();
    // With no rows only the 4 px bottom margin is left.
    EXPECT_EQ (list.getContentHeight(), 4);
}

TEST (ShortcutSheetLayout, KeyColumnFitsTheWidestKeysBetween110And240)
{
    // Width of one key cap: its text in the bold 9.5 px font with extra kerning, plus 12 px of
    // padding.
    const auto capWidth = [] (const juce::String& word)
    { return tamble4::glass::uiFont (9.5f, true).withExtraKerningFactor (0.08f).getStringWidthFloat (word) + 12.0f; };
    // Width of a plain word, in the regular 11.5 px font with no padding.
    const auto plainWidth = [] (const juce::String& word)
    { return tamble4::glass::uiFont (11.5f, false).getStringWidthFloat (word); };

    const auto widest = juce::String ("CTRL ALT SHIFT DOWN");
    // Four caps, plus 4 px for each of the four words.
    const auto widestWidth = capWidth ("CTRL") + capWidth ("ALT") + capWidth ("SHIFT") + capWidth ("DOWN") + 4.0f * 4.0f;
    // These guards make sure the "widest row wins" case lands inside the limits, so that it tests
    // the measurement and not the clamp.
    ASSERT_GT (widestWidth, 110.0f);
    ASSERT_LT (widestWidth, 240.0f);

    const struct
    {
        const char* name;
        std::vector<Row> rows;
        int expected;
    } cases[] = {
        { "no rows", {}, 110 },
        { "short keys", { informing ("A"), informing ("Drag") }, 110 },
        { "widest row wins", { informing ("SHIFT + drag"), informing (widest), informing ("ESC") }, (int) std::ceil (widestWidth) },
        { "very long keys", { informing ("CTRL ALT SHIFT PAGE DOWN OR PAGE UP OR HOME") }, 240 },
        { "double spaces keep an empty word", { informing ("Drag  drag  drag  drag  drag  drag  drag") }, juce::jlimit (110, 240, (int) std::ceil (plainWidth ("Drag") + 6.0f * plainWidth ("drag") + 13.0f * 4.0f)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ShortcutSheet sheet;
        // The column width depends on the rows, not on the sheet size; a fixed size keeps the
        // layout step the same in every case.
        sheet.setSize (1160, 640);
        sheet.setRows (c.rows);
        EXPECT_EQ (sheet.getList().keyColumnWidth, c.expected);
    }
}

// Modifiers are always spelled in the order CTRL, ALT, SHIFT, whatever order the flags were
// combined in. The key itself is upper-cased. A text character, when there is one, is preferred
// over the key code, so shift with '/' typing '?' reads "SHIFT ?". Backspace and delete share
// "DELETE".
TEST (ShortcutSheetKeys, KeyTextSpellsModifiersThenTheKey)
{
    using KP = juce::KeyPress;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;

    const struct
    {
        KP key;
        const char* text;
    } cases[] = {
        { KP ('s', juce::ModifierKeys (ctrl | shift), 0), "CTRL SHIFT S" },
        { KP ('s', juce::ModifierKeys (shift | ctrl), 'S'), "CTRL SHIFT S" },
        { KP (KP::leftKey, juce::ModifierKeys (shift | alt | ctrl), 0), "CTRL ALT SHIFT LEFT" },
        { KP (KP::backspaceKey), "DELETE" },
        { KP (KP::deleteKey), "DELETE" },
        { KP (KP::spaceKey), "SPACE" },
        { KP (KP::escapeKey), "ESC" },
        { KP (KP::returnKey), "ENTER" },
        { KP (KP::tabKey), "TAB" },
        { KP (KP::upKey), "UP" },
        { KP (KP::downKey), "DOWN" },
        { KP (KP::rightKey), "RIGHT" },
        { KP ('/', juce::ModifierKeys (shift), '?'), "SHIFT ?" },
        { KP ('a', {}, 'a'), "A" },
        { KP ('['), "[" },
        { KP (KP::F5Key, juce::ModifierKeys (ctrl), 0), "CTRL F5" },
        { KP (KP::pageUpKey), "PAGE UP" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (ShortcutSheet::keyTextOf (c.key), c.text);
    }
}

// A word is a key cap when it is not empty and holds no lower-case letter, so symbols and names
// such as F5 or CMD count. "+" and the empty word are plain even though they have no lower case.
TEST (ShortcutSheetKeys, WordsWithoutLowerCaseLettersAreKeyCaps)
{
    for (const auto* word : { "SHIFT", "?", "[", "/", "F5", "ESC", "ARROWS", "CMD" })
        EXPECT_TRUE (ShortcutSheet::isKeyCap (word)) << word;

    for (const auto* word : { "", "+", "drag", "Double-click", "Wheel", "x" })
        EXPECT_FALSE (ShortcutSheet::isKeyCap (word)) << word;

    // Only ASCII lower case makes a word plain.
    EXPECT_TRUE (ShortcutSheet::isKeyCap (juce::String::fromUTF8 ("\xc3\xa9")));
}

// Each row takes the section current when it is added, so changing the section afterwards affects
// only later rows. addKey spells its keys text from the key press and returns the content, so a
// call to add can be chained onto it.
TEST (ShortcutSheetContent, RowsTakeTheCurrentSectionAndChain)
{
    int ran = 0;
    ShortcutSheet::Content content;
    content.section = "PANEL";
    content.addKey (juce::KeyPress ('?', juce::ModifierKeys::shiftModifier, '?'), "Show this guide", [&ran]
                    { ++ran; })
        .add ({ juce::KeyPress ('['), juce::KeyPress (']') }, "[ ]", "Previous or next preset", {});
    content.section = "MORE";
    content.add ({}, "Drag", "Move", {});

    ASSERT_EQ (content.rows.size(), 3u);
    EXPECT_EQ (content.rows[0].keys, "SHIFT ?");
    EXPECT_EQ (content.rows[0].section, "PANEL");
    EXPECT_EQ (content.rows[0].keyPresses.size(), 1);
    // The action stored with the row is the callback passed to addKey.
    content.rows[0].action();
    EXPECT_EQ (ran, 1);
    EXPECT_EQ (content.rows[1].keyPresses.size(), 2);
    EXPECT_EQ (content.rows[1].section, "PANEL");
    EXPECT_EQ (content.rows[2].section, "MORE");
}

// Every controls row is text only: no key presses and no action. Only the modifiers in the texts
// change with the host.
TEST (ShortcutSheetContent, ControlsSectionFollowsTheHostsModifierScheme)
{
    const auto texts = [] (const ShortcutSheet::Content& content)
    {
        juce::StringArray lines;
        for (const auto& row : content.rows)
        {
            EXPECT_EQ (row.section, "CONTROLS");
            EXPECT_TRUE (row.keyPresses.isEmpty());
            EXPECT_FALSE (row.action);
            lines.add (row.keys + " | " + row.description);
        }
        return lines;
    };

    const auto standalone = controlsOnly();
    EXPECT_EQ (standalone.section, "CONTROLS");
    EXPECT_EQ (texts (standalone),
               juce::StringArray ({ "Drag | Adjust",
                                    "SHIFT + drag | Fine adjust, 10x finer",
                                    "Wheel | Step on the parameter grid",
                                    "SHIFT + wheel | Fine steps",
                                    "Double-click | Reset to default; value box: type an exact value",
                                    "CMD + click | Reset to default",
                                    "ARROWS | Nudge one grid step; SHIFT = fine" }));

    // From here to the end of the test the scheme answers as under Pro Tools: fine drag uses CMD
    // and reset uses ALT + click, while the wheel keeps SHIFT.
    const ProToolsHost proTools;
    const auto underProTools = texts (controlsOnly());
    EXPECT_EQ (underProTools[1], "CMD + drag | Fine adjust, 10x finer");
    EXPECT_EQ (underProTools[5], "ALT + click | Reset to default");
    EXPECT_EQ (underProTools[3], "SHIFT + wheel | Fine steps");
}

// Paints a three-row list with two headings and sorts the recorded drawing by colour: cap plates,
// plain glyphs, heading rules and description glyphs.
TEST (ShortcutSheetPainting, KeyCapsPlainWordsAndHeadingsOfTheList)
{
    ShortcutSheet::ListComponent list;
    list.rows = { informing ("SHIFT + drag", "Controls"), informing ("Double-click", "Controls"), informing ("? [ /", "Panel") };
    list.keyColumnWidth = 120;
    list.setSize (500, list.getContentHeight());

    Canvas canvas (500, list.getHeight());
    list.paint (canvas.g);
    const auto& r = canvas.renderer;

    // Key caps: SHIFT in the first row, ?, [ and / in the third.
    const auto plates = r.fillsIn (juce::Colour (0xFF1B1F26));
    // Only words with no lower case get a plate, so "+", "drag" and "Double-click" draw none.
    ASSERT_EQ (plates.size(), 4u);
    EXPECT_FLOAT_EQ (plates[0].bounds.getX(), 0.0f);
    EXPECT_FLOAT_EQ (plates[0].bounds.getY(), 24.0f + 3.5f);
    EXPECT_FLOAT_EQ (plates[0].bounds.getHeight(), 17.0f);
    // The second plate lies in the third row, below the first heading (24), two rows (50), the 10
    // px gap and the second heading (24), and like the first it sits 3.5 px below the top of its
    // row.
    EXPECT_FLOAT_EQ (plates[1].bounds.getY(), 24.0f + 25.0f + 25.0f + 10.0f + 24.0f + 3.5f);

    const auto glyphsIn = [&r] (juce::Colour colour)
    { return r.matching ([colour] (const auto& o)
                         { return o.kind == RecordingRenderer::Kind::glyph && o.fill.colour == colour; }); };

    // Plain words: "+", "drag" and "Double-click"; the two headings, upper-cased.
    EXPECT_EQ (glyphsIn (juce::Colour (0xFF79818C)).size(), 1u + 4u + 12u + 8u + 5u);

    // The rule after each heading; the second heading has the 10 px gap above it.
    const auto rules = r.fillsIn (juce::Colour (0xFF1A1E25));
    ASSERT_EQ (rules.size(), 2u);
    EXPECT_FLOAT_EQ (rules[0].bounds.getY(), 11.5f);
    EXPECT_FLOAT_EQ (rules[1].bounds.getY(), 24.0f + 50.0f + 10.0f + 11.5f);
    EXPECT_FLOAT_EQ (rules[0].bounds.getRight(), 500.0f);

    // Descriptions start after the key column.
    const auto descriptions = glyphsIn (juce::Colour (0xFFC4CAD3));
    const auto firstDescription = std::find_if (descriptions.begin(), descriptions.end(), [] (const auto& o)
                                                { return o.bounds.getX() >= 120.0f; });
    ASSERT_NE (firstDescription, descriptions.end());
    // Descriptions begin at least 14 px past the 120 px key column.
    EXPECT_GE (firstDescription->bounds.getX(), 134.0f);
}

namespace
{
/** A sheet over a real editor-sized window on the desktop, shown as its owner shows it. */
class ShownSheet : public ::testing::Test
{
protected:
    // The sheet is added hidden and is only made visible once its bounds and rows are set, as its
    // owner shows it. onClose counts the closes so that tests can tell closing from merely being
    // hidden.
    ShownSheet()
    {
        auto& editor = window.content();
        editor.addChildComponent (sheet);
        sheet.onClose = [this]
        { ++closed; };
        sheet.setBounds (editor.getLocalBounds());
        sheet.setRows (controlsOnly().rows);
        sheet.setVisible (true);
        sheet.toFront (true);
    }

    testsupport::TestWindow window { 1160, 640 };
    testsupport::SyntheticInput input { window };
    ShortcutSheet sheet;
    int closed = 0;
};
} // namespace

TEST_F (ShownSheet, PlainEscapeClosesItAndOtherKeysPassToTheParent)
{
    using KP = juce::KeyPress;

    // Escape with a modifier is not treated as a close, and other keys return false, so the parent
    // can still handle them.
    EXPECT_FALSE (sheet.keyPressed (KP (KP::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (sheet.keyPressed (KP ('?', juce::ModifierKeys::shiftModifier, '?')));
    EXPECT_TRUE (sheet.isVisible());
    EXPECT_EQ (closed, 0);

    EXPECT_TRUE (sheet.keyPressed (KP (KP::escapeKey)));
    EXPECT_FALSE (sheet.isVisible());
    EXPECT_EQ (closed, 1);
}

// The card's right and bottom edges are exclusive: 270 + 620 = 890 and 182 + 275 = 457 already
// count as outside.
TEST_F (ShownSheet, AClickOutsideTheCardClosesItAndOneOnTheCardDoesNot)
{
    // The card is (270, 182, 620, 275); its list covers (292, 222) to (868, 425).
    const struct
    {
        juce::Point<float> position;
        bool closes;
    } cases[] = {
        { { 280.0f, 200.0f }, false }, // on the card beside the title
        { { 270.0f, 182.0f }, false }, // its top left corner
        { { 889.5f, 456.5f }, false }, // just inside the right and bottom edges
        { { 500.0f, 300.0f }, false }, // on the list
        { { 890.0f, 300.0f }, true }, // exactly on the right edge
        { { 500.0f, 457.0f }, true }, // exactly on the bottom edge
        { { 269.5f, 300.0f }, true },
        { { 20.0f, 20.0f }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position.toString());
        // Each case shows the sheet again, because the previous case may have closed it.
        sheet.setVisible (true);
        closed = 0;

        input.click (window.content(), c.position);

        EXPECT_EQ (sheet.isVisible(), ! c.closes);
        EXPECT_EQ (closed, c.closes ? 1 : 0);
    }
}

TEST_F (ShownSheet, FollowsTheSizeOfItsParent)
{
    window.content().setSize (800, 500);

    // The sheet keeps the parent's full bounds, and the card is centred again: (800 - 620) / 2 =
    // 90 and (500 - 275) / 2 = 112.5, expected as 112.
    EXPECT_EQ (sheet.getBounds(), juce::Rectangle<int> (0, 0, 800, 500));
    EXPECT_EQ (sheet.getCard(), juce::Rectangle<int> (90, 112, 620, 275));
}

TEST (ShortcutSheetSetup, AccessibleTitleTooltipAndScrollBar)
{
    ShortcutSheet sheet;

    EXPECT_EQ (sheet.getTitle(), "Keyboard shortcuts");
    EXPECT_EQ (sheet.getDescription(), "The plugin's shortcut and gesture guide");
    EXPECT_EQ (sheet.getTooltip(), juce::String::fromUTF8 ("KEYBOARD SHORTCUTS \xe2\x80\x94 gesture and key guide; Esc or click outside closes"));
    EXPECT_TRUE (sheet.getWantsKeyboardFocus());

    auto& viewport = sheet.getViewport();
    EXPECT_EQ (viewport.getViewedComponent(), &sheet.getList());
    EXPECT_EQ (viewport.getScrollBarThickness(), 8);
    EXPECT_TRUE (viewport.isVerticalScrollBarShown());
    EXPECT_FALSE (viewport.isHorizontalScrollBarShown());
    EXPECT_EQ (viewport.getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId), juce::Colour (0xFF4E555F));
    // The track is fully transparent, so only the thumb is drawn.
    EXPECT_EQ (viewport.getVerticalScrollBar().findColour (juce::ScrollBar::trackColourId).getAlpha(), 0);
}

TEST_F (ShownSheet, EscapeFromTheKeyboardReachesTheFocusedSheet)
{
    // Focus arrives asynchronously on a real window, so the test pumps messages until the sheet
    // reports focus, up to the given limit.
    sheet.grabKeyboardFocus();
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return sheet.hasKeyboardFocus (false); },
                                         1000));

    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (sheet.isVisible());
    EXPECT_EQ (closed, 1);
}
