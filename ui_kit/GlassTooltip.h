#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamble4::ui
{
/** The look of a glass tooltip: a dark rounded box beside the pointer, away from the nearer
    edges of the parent area, holding the tip as a bold title and a regular body when the tip
    reads "Title — body". */
class GlassTooltipLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~GlassTooltipLookAndFeel() override;

    /** Splits a tip at its first " — " (spaces around an em dash): a title of 1 to 47
        characters before it is bold and bright, the rest (the dash included) regular. Any other
        tip is all regular. */
    juce::TextLayout layoutTooltipText (const juce::String& text, float maxWidth) const;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> mousePosition, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
};

/** A tooltip window that always draws with the glass tooltip look. Given a parent it lives inside
    that component, so its tips are drawn within it. */
class GlassTooltipWindow : public juce::TooltipWindow
{
public:
    GlassTooltipWindow (juce::Component* parent, int delayMs);
    ~GlassTooltipWindow() override;

private:
    GlassTooltipLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (GlassTooltipWindow)
};
} // namespace tamble4::ui
