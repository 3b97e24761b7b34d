#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tamble4::ui
{
/** An overlay over a whole editor that dims it and shows a centred glass card of keyboard and
    mouse shortcuts in sections: the keys as small key caps, then what they do. Escape or a
    click outside the card hides it.

    Its rows are built with Content; the owner also uses rows that carry key presses and an
    action as its table of key commands. The sheet itself only shows them. Message thread only. */
class ShortcutSheet : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    /** One line of the sheet. */
    struct Row
    {
        juce::String keys; // words separated by single spaces
        juce::String description;
        juce::String section; // the heading the row belongs to
        juce::Array<juce::KeyPress> keyPresses; // keys that run action in the owner; may be empty
        std::function<void()> action; // the owner's command; may be empty
    };

    /** The rows under construction. Rows of one section must be added together: a section that
        comes back after another gets a second heading. */
    struct Content
    {
        juce::String section; // given to the rows added next
        std::vector<Row> rows;

        Content& add (juce::Array<juce::KeyPress> keyPresses, juce::String keys, juce::String description, std::function<void()> action);

        /** A row for one key press, with the key text spelled by keyTextOf. */
        Content& addKey (const juce::KeyPress& key, juce::String description, std::function<void()> action);

        /** The kit's "CONTROLS" section: how every control answers drags, wheel, clicks and
            arrows, spelled with the modifier keys of the running host. */
        void addControlsSection();
    };

    /** The scrolled list of rows inside the card. */
    class ListComponent : public juce::Component
    {
    public:
        ~ListComponent() override;

        /** The height of all rows with their headings. */
        int getContentHeight() const;

        void paint (juce::Graphics&) override;

        std::vector<Row> rows;
        int keyColumnWidth = 150;
    };

    /** The key text of a key press: "CTRL", "ALT", "SHIFT" as held, then the key's name, joined
        with single spaces (Ctrl+Shift+S gives "CTRL SHIFT S"). */
    static juce::String keyTextOf (const juce::KeyPress& key);

    /** Whether a word of a row's key text is drawn as a key cap: any word but the empty one,
        "+", and words holding a lower-case ASCII letter (those are plain text). */
    static bool isKeyCap (const juce::String& word);

    ShortcutSheet();
    ~ShortcutSheet() override;

    /** Shows these rows; laid out at once when the sheet already has a size. */
    void setRows (const std::vector<Row>& rows);

    /** Hides the sheet, then calls onClose. */
    void dismiss();

    juce::Rectangle<int> getCard() const noexcept { return card; }
    const juce::Viewport& getViewport() const noexcept { return viewport; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    const ListComponent& getList() const noexcept { return list; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void parentSizeChanged() override;

    std::function<void()> onClose;

private:
    juce::Rectangle<int> card;
    juce::Viewport viewport;
    ListComponent list;

    int keyColumnWidthFor (const std::vector<Row>&) const;

    JUCE_DECLARE_NON_COPYABLE (ShortcutSheet)
};
} // namespace tamble4::ui
