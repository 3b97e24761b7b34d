#pragma once

#include "ui_kit/KnobImageCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamble4::glass
{
/** The kit's dark glass look for rotary and linear sliders, text buttons, combo boxes, slider
    value labels and popup menus, tinted by a pair of accent colours. Every text is drawn in
    uiFont. A disabled slider or button is drawn whole at reduced opacity.

    JUCE's popup menus take the look-and-feel of the menu (or its parent component), not of
    the button that opens them: a menu that must look like glass needs this look set on it. */
class GlassLookAndFeel : public juce::LookAndFeel_V4
{
public:
    GlassLookAndFeel();
    ~GlassLookAndFeel() override;

    /** Sets the primary and secondary accents and the colours derived from the primary one.
        Knob images rendered afterwards use the new primary accent. */
    void setAccentColours (juce::Colour newAccent, juce::Colour newAccent2);

    juce::Colour getAccent() const noexcept { return accent; }
    juce::Colour getAccent2() const noexcept { return accent2; }

    /** The height of a slider's value text: tight (10.5) when the slider's component property
        "t4TightValue" is true, else 13.5. */
    static float valueTextHeight (const juce::Slider&);

    /** The glass knob body of the diameter at the physical pixel scale, in the current accent,
        from the cache. It stays valid until its cache slot is reused. */
    const juce::Image& getKnobImage (int diameter, float scale);

    const KnobImageCache& getKnobImageCache() const noexcept { return knobImageCache; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle, float endAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    KnobImageCache knobImageCache;
    juce::Colour accent, accent2;

    void drawKnobImage (juce::Graphics&, int diameter, juce::Point<float> centre);

    JUCE_DECLARE_NON_COPYABLE (GlassLookAndFeel)
};
} // namespace tamble4::glass
