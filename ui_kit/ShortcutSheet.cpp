/*
 * Draws a dimmed backdrop with a centred rounded card that holds a title, a scrolling list of
 * shortcut rows grouped under section headings, and a footer. Rows are collected through Content
 * and passed to setRows, which copies them into the list component that a viewport scrolls inside
 * the card. resized sizes the card from the list's content height and recomputes the key column
 * width from the rows' key words, so the layout depends on resized running after the last setRows.
 * Height counting and painting walk the rows with the same heading rule, which keeps the scrolled
 * height in step with what is drawn. Escape or a press outside the card hides the overlay and
 * calls onClose.
 */
#include "ui_kit/ShortcutSheet.h"

#include "ui_kit/ControlFeel.h"
#include "ui_kit/GlassPalette.h"
#include "ui_kit/UiFont.h"

#include <cmath>

namespace tamble4::ui
{
namespace palette = glass::palette;

namespace
{
// Colour of the hairline that runs from each heading's text to the list's right edge.
const juce::Colour headingRule { 0xFF1A1E25 };

// Fonts are rebuilt on each call, and the widths measured with them must match the fonts paint
// draws with.
juce::Font titleFont() { return glass::uiFont (11.0f, true).withExtraKerningFactor (0.22f); }
juce::Font footerFont() { return glass::uiFont (9.5f, true).withExtraKerningFactor (0.1f); }
juce::Font headingFont() { return glass::uiFont (9.5f, true).withExtraKerningFactor (0.18f); }
juce::Font keyCapFont() { return glass::uiFont (9.5f, true).withExtraKerningFactor (0.08f); }
juce::Font plainKeyFont() { return glass::uiFont (11.5f, false); }
juce::Font descriptionFont() { return glass::uiFont (13.0f, false); }

// Row geometry of the list.
constexpr int headingHeight = 24;
// Extra space above every heading except one at the very top of the list.
constexpr int headingGap = 10;
constexpr int rowHeight = 25;
constexpr int listBottomMargin = 4;
// Added after each word of the key text, the last word included, both when drawing and when
// measuring the key column.
constexpr float wordGap = 4.0f;
// Added to a key cap's text width, leaving 6 px on each side of the centred text.
constexpr float keyCapPadding = 12.0f;
constexpr int descriptionIndent = 14;

// Card geometry of the sheet.
constexpr int cardSideMargin = 22;
// resized subtracts both bands from the card height, so the viewport is 72 px shorter than the
// card.
constexpr int titleBand = 40;
constexpr int footerBand = 32;
constexpr int scrollBarThickness = 8;

juce::StringArray wordsOf (const juce::String& keys)
{
    // Split at single spaces, empty words kept.
    return juce::StringArray::fromTokens (keys, " ", "");
}

// Key caps get padding for their frame and plain words only their text width, so an empty word
// measures 0 and only its gap remains.
float wordWidth (const juce::String& word)
{
    return ShortcutSheet::isKeyCap (word) ? keyCapFont().getStringWidthFloat (word) + keyCapPadding
                                          : plainKeyFont().getStringWidthFloat (word);
}

/** Walks the rows in order, telling for each whether it starts a new heading: a row whose
    section differs from the one before (the first row's, from the empty section). */
template <typename Visit>
void forEachRow (const std::vector<ShortcutSheet::Row>& rows, Visit&& visit)
{
    // Starts empty, so a first row with an empty section gets no heading, and rows in sections A,
    // A, B get headings at the first and third rows.
    juce::String current;

    for (const auto& row : rows)
    {
        const auto startsHeading = row.section != current;
        current = row.section;
        visit (row, startsHeading);
    }
}

// The check is exact equality, so any other value, combined flags included, reads CMD.
juce::String modifierWord (int32_t modifier)
{
    if (modifier == juce::ModifierKeys::shiftModifier)
        return "SHIFT";
    if (modifier == juce::ModifierKeys::altModifier)
        return "ALT";
    return "CMD";
}

juce::String keyName (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const struct
    {
        int keyCode;
        const char* word;
    } named[] = {
        { juce::KeyPress::escapeKey, "ESC" },
        { juce::KeyPress::returnKey, "ENTER" },
        { juce::KeyPress::tabKey, "TAB" },
        { juce::KeyPress::spaceKey, "SPACE" },
        { juce::KeyPress::deleteKey, "DELETE" },
        { juce::KeyPress::backspaceKey, "DELETE" },
        { juce::KeyPress::leftKey, "LEFT" },
        { juce::KeyPress::rightKey, "RIGHT" },
        { juce::KeyPress::upKey, "UP" },
        { juce::KeyPress::downKey, "DOWN" },
    };

    // Named keys are checked first, so both delete and backspace read DELETE whatever character
    // they carry.
    for (const auto& entry : named)
        if (code == entry.keyCode)
            return entry.word;

    // Next comes any character above space that the press types, upper-cased, so a press typing a
    // reads A.
    if (const auto character = key.getTextCharacter(); character > ' ')
        return juce::String::charToString (character).toUpperCase();

    // Failing that, a key code in the printable ASCII range is shown as its own character.
    if (code >= '!' && code <= '~')
        return juce::String::charToString ((juce::juce_wchar) code).toUpperCase();

    // The bare key's description: the modifiers are already spelled out.
    return juce::KeyPress (code).getTextDescription().toUpperCase();
}

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Font font, juce::Colour colour, juce::Rectangle<int> area)
{
    g.setFont (font);
    g.setColour (colour);
    // The final true lets text that does not fit end in an ellipsis.
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
} // namespace

//==============================================================================
ShortcutSheet::Content& ShortcutSheet::Content::add (juce::Array<juce::KeyPress> keyPresses, juce::String keys, juce::String description, std::function<void()> action)
{
    // The row takes the section in force at this call, so changing section later does not move
    // rows already added.
    rows.push_back ({ std::move (keys), std::move (description), section, std::move (keyPresses), std::move (action) });
    return *this;
}

ShortcutSheet::Content& ShortcutSheet::Content::addKey (const juce::KeyPress& key, juce::String description, std::function<void()> action)
{
    return add ({ key }, keyTextOf (key), std::move (description), std::move (action));
}

void ShortcutSheet::Content::addControlsSection()
{
    const auto scheme = currentModifierScheme();
    // section stays CONTROLS afterwards, so rows added next join this section unless the caller
    // sets a new one.
    section = "CONTROLS";

    // These rows carry no key presses and no action; they only describe gestures.
    const auto inform = [this] (juce::String keys, juce::String description)
    { add ({}, std::move (keys), std::move (description), {}); };

    inform ("Drag", "Adjust");
    // If fineAdjust is the shift flag this reads "SHIFT + drag", drawn as a SHIFT cap followed by
    // a plain + and a plain drag.
    inform (modifierWord (scheme.fineAdjust) + " + drag", "Fine adjust, 10x finer");
    inform ("Wheel", "Step on the parameter grid");
    inform ("SHIFT + wheel", "Fine steps");
    inform ("Double-click", "Reset to default; value box: type an exact value");
    inform (modifierWord (scheme.resetToDefault) + " + click", "Reset to default");
    inform ("ARROWS", "Nudge one grid step; SHIFT = fine");
}

//==============================================================================
juce::String ShortcutSheet::keyTextOf (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    juce::StringArray words;

    // Ctrl and Command both spell CTRL, and the words always come in the order CTRL, ALT, SHIFT,
    // so Alt+Shift+Left reads "ALT SHIFT LEFT".
    if (modifiers.isCtrlDown() || modifiers.isCommandDown())
        words.add ("CTRL");
    if (modifiers.isAltDown())
        words.add ("ALT");
    if (modifiers.isShiftDown())
        words.add ("SHIFT");

    words.add (keyName (key));
    return words.joinIntoString (" ");
}

bool ShortcutSheet::isKeyCap (const juce::String& word)
{
    // SHIFT, ESC and 1 become caps; Drag, drag and + stay plain.
    return word.isNotEmpty() && word != "+" && ! word.containsAnyOf ("abcdefghijklmnopqrstuvwxyz");
}

//==============================================================================
ShortcutSheet::ListComponent::~ListComponent() = default;

int ShortcutSheet::ListComponent::getContentHeight() const
{
    // One section of three rows gives 24 + 3 × 25 + 4 = 103; two sections of two rows each give 24
    // + 50 + 10 + 24 + 50 + 4 = 162; no rows give just the 4 px margin.
    int height = 0;

    forEachRow (rows,
                [&height] (const Row&, bool startsHeading)
                {
                    if (startsHeading)
                        height += height == 0 ? headingHeight : headingGap + headingHeight;

                    height += rowHeight;
                });

    return height + listBottomMargin;
}

void ShortcutSheet::ListComponent::paint (juce::Graphics& g)
{
    const auto m = (float) getWidth();
    float y = 0.0f;

    forEachRow (rows,
                [&] (const Row& row, bool startsHeading)
                {
                    if (startsHeading)
                    {
                        if (y >= 1.0f)
                            y += (float) headingGap;

                        const auto heading = row.section.toUpperCase();
                        // The heading is capped at the list width, and the rule takes what is left
                        // after an 8 px gap; it is drawn only if more than 1 px remains.
                        const auto tw = juce::jmin (m, headingFont().getStringWidthFloat (heading) + 2.0f);
                        g.setFont (headingFont());
                        g.setColour (palette::muted);
                        g.drawText (heading, juce::Rectangle<float> (0.0f, y, tw, (float) headingHeight), juce::Justification::centredLeft, true);

                        auto rest = m - tw;
                        const auto gap = juce::jmin (rest, 8.0f);
                        rest -= gap;

                        if (rest > 1.0f)
                        {
                            g.setColour (headingRule);
                            // At y + 11.5 the 1 px rule's centre lands 12 px down, the middle of
                            // the 24 px heading band.
                            g.fillRect (juce::Rectangle<float> (tw + gap, y + 11.5f, rest, 1.0f));
                        }

                        y += (float) headingHeight;
                    }

                    float x = 0.0f;

                    for (const auto& word : wordsOf (row.keys))
                    {
                        const auto w = wordWidth (word);

                        if (isKeyCap (word))
                        {
                            // The 17 px cap sits 3.5 px below the row top, and its border is inset
                            // half a pixel so the 1 px stroke stays within the fill.
                            const juce::Rectangle<float> cap (x, y + 3.5f, w, 17.0f);
                            g.setColour (palette::panel);
                            g.fillRoundedRectangle (cap, 4.0f);
                            g.setColour (palette::rim);
                            g.drawRoundedRectangle ({ x + 0.5f, y + 4.0f, juce::jmax (w - 1.0f, 0.0f), 16.0f }, 4.0f, 1.0f);
                            g.setFont (keyCapFont());
                            g.setColour (palette::text);
                            g.drawText (word, cap, juce::Justification::centred, true);
                        }
                        else
                        {
                            g.setFont (plainKeyFont());
                            g.setColour (palette::muted);
                            // The 2 px of slack over the measured width keeps rounding from
                            // cutting the word with an ellipsis.
                            g.drawText (word, juce::Rectangle<float> (x, y, w + 2.0f, (float) rowHeight), juce::Justification::centredLeft, true);
                        }

                        x += w + wordGap;
                    }

                    // Every description starts at the same x, keyColumnWidth plus 14, and resized
                    // sets keyColumnWidth.
                    const auto descriptionX = (float) (keyColumnWidth + descriptionIndent);
                    g.setFont (descriptionFont());
                    g.setColour (palette::text);
                    g.drawText (row.description, juce::Rectangle<float> (descriptionX, y, juce::jmax (0.0f, m - descriptionX), (float) rowHeight), juce::Justification::centredLeft, true);

                    y += (float) rowHeight;
                });
}

//==============================================================================
ShortcutSheet::ShortcutSheet()
{
    setTitle ("Keyboard shortcuts");
    setDescription ("The plugin's shortcut and gesture guide");
    // Focus lets keyPressed receive Escape.
    setWantsKeyboardFocus (true);
    setTooltip (juce::String::fromUTF8 ("KEYBOARD SHORTCUTS \xe2\x80\x94 gesture and key guide; Esc or click outside closes"));

    addAndMakeVisible (viewport);
    // false: the viewport does not own the list, which is a member of this sheet.
    viewport.setViewedComponent (&list, false);
    // Vertical bar only, because resized sizes the list to the viewport's width.
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (scrollBarThickness);

    auto& scrollBar = viewport.getVerticalScrollBar();
    scrollBar.setColour (juce::ScrollBar::thumbColourId, palette::tick);
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    scrollBar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
}

ShortcutSheet::~ShortcutSheet()
{
    // Detached before the members go, because list is declared after viewport and is destroyed
    // first.
    viewport.setViewedComponent (nullptr, false);
}

void ShortcutSheet::setRows (const std::vector<Row>& rows)
{
    list.rows = rows;

    // Without a size, layout waits for the resized that setting bounds brings, which is the only
    // place keyColumnWidth and the list size are computed.
    if (getWidth() > 0)
        resized();

    list.repaint();
}

void ShortcutSheet::dismiss()
{
    setVisible (false);

    if (onClose)
        onClose();
}

void ShortcutSheet::mouseDown (const juce::MouseEvent& e)
{
    // The card's right and bottom edges are outside it.
    if (! card.toFloat().contains (e.position))
        dismiss();
}

bool ShortcutSheet::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        dismiss();
        return true;
    }

    // Other keys are left for parent components.
    return false;
}

int ShortcutSheet::keyColumnWidthFor (const std::vector<Row>& rows) const
{
    // Each row sums its word widths plus a gap after every word, and the widest row, rounded up,
    // is clamped: 95 px gives 110 and 300 px gives 240.
    constexpr int narrowest = 110, widest = 240;
    float widestRow = 0.0f;

    for (const auto& row : rows)
    {
        float rowWidth = 0.0f;

        for (const auto& word : wordsOf (row.keys))
            rowWidth += wordWidth (word) + wordGap;

        widestRow = juce::jmax (widestRow, rowWidth);
    }

    return juce::jlimit (narrowest, widest, (int) std::ceil (widestRow));
}

void ShortcutSheet::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The component width minus 60 is clamped, so 800 gives 620 and 400 gives 340, while below 340
    // the card stays 280 even when wider than the sheet.
    const auto cw = juce::jlimit (280, 620, w - 60);
    // The card fits title, list and footer within 80% of the height and is never under 97: at h =
    // 500, content 103 gives 175, and content 600 gives 400, so the list scrolls.
    const auto ch = juce::jmax (97, juce::jmin ((int) (h * 0.8), list.getContentHeight() + titleBand + footerBand));
    card = { (w - cw) / 2, (h - ch) / 2, cw, ch };

    viewport.setBounds (card.getX() + cardSideMargin,
                        card.getY() + titleBand,
                        juce::jmax (0, cw - 2 * cardSideMargin),
                        ch - titleBand - footerBand);

    list.keyColumnWidth = keyColumnWidthFor (list.rows);
    // The list keeps its full content height so the viewport scrolls it; its width leaves room for
    // the 8 px bar plus 2 px and is never under 50.
    list.setSize (juce::jmax (viewport.getWidth() - scrollBarThickness - 2, 50), list.getContentHeight());
}

void ShortcutSheet::parentSizeChanged()
{
    // The sheet fills the parent so the dimming covers all of it, and resized then recentres the
    // card.
    if (auto* parent = getParentComponent())
        setBounds (0, 0, parent->getWidth(), parent->getHeight());
}

void ShortcutSheet::paint (juce::Graphics& g)
{
    // Dims everything behind the card with black at alpha 140 of 255.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 140));

    const auto cardArea = card.toFloat();
    juce::Path outline;
    outline.addRoundedRectangle (cardArea, 10.0f);

    // The shadow is drawn before the fill, so the card covers its inner part and a soft edge
    // shows, shifted 8 px down.
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 128), 22, { 0, 8 }).drawForPath (g, outline);

    g.setGradientFill (juce::ColourGradient::vertical (palette::cardTop, cardArea.getY(), palette::cardBottom, cardArea.getBottom()));
    g.fillPath (outline);

    {
        // The highlight is clipped to the rounded outline so it does not show past the corners,
        // and the saved state drops that clip before the rim and captions are drawn.
        const juce::Graphics::ScopedSaveState insideCard (g);
        g.reduceClipRegion (outline);
        g.setColour (palette::cardHighlight);
        g.fillRect (juce::Rectangle<float> (cardArea.getX() + 6.0f, cardArea.getY() + 0.8f, cardArea.getWidth() - 12.0f, 1.0f));
    }

    g.setColour (palette::rim);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    const auto cw = card.getWidth(), ch = card.getHeight();
    const auto captionWidth = juce::jmax (0, cw - 2 * cardSideMargin);
    const auto titleTop = card.getY() + 14;
    // Caption heights are the band capped at the card height, minus 14 and clamped at 0, so a
    // short card never yields a negative area.
    drawCaption (g, "KEYBOARD SHORTCUTS", titleFont(), palette::muted, { card.getX() + cardSideMargin, titleTop, captionWidth, juce::jmax (0, juce::jmin (ch, titleBand) - 14) });

    // The footer band sits at the card's bottom, so on the smallest card, 97 tall, it starts 65 px
    // down.
    const auto footerTop = card.getY() + ch - juce::jmin (ch, footerBand);
    drawCaption (g, "ESC OR CLICK OUTSIDE TO CLOSE", footerFont(), palette::tick, { card.getX() + cardSideMargin, footerTop, captionWidth, juce::jmax (0, juce::jmin (ch, footerBand) - 14) });
}
} // namespace tamble4::ui
