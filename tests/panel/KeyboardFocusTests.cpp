// The focus ring in real windows, driven by synthetic input through the window's peer, so that
// focus moves, clicks and keys take the same road as a user's.
#include "panel/HwPlateButton.h"
#include "panel/HwToggleComponent.h"
#include "panel/MenuDots.h"
#include "tests/support/GuiTestHarness.h"
#include "ui_kit/FeelSlider.h"

#include <gtest/gtest.h>

using dorvan::hw::KeyboardFocusComponent;
using testsupport::pumpUntil;
using testsupport::SyntheticInput;
using testsupport::TestWindow;

namespace
{
const juce::KeyPress tabKey { juce::KeyPress::tabKey };
const juce::KeyPress returnKey { juce::KeyPress::returnKey };
const juce::KeyPress rightKey { juce::KeyPress::rightKey };

bool spaceHeld() { return true; }
bool spaceUp() { return false; }

/** A plain focusable area, like the chip strip and the screen. */
struct FocusArea : KeyboardFocusComponent<juce::Component>
{
    FocusArea() { setWantsKeyboardFocus (true); }
};

/** The area's parent, counting the wheel events passed on to it. */
struct WheelCatcher : juce::Component
{
    int wheels = 0;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
};

/** A knob's base without the knob. */
struct FocusKnob : KeyboardFocusComponent<tamble4::ui::FeelSlider>
{
    FocusKnob()
    {
        setWantsKeyboardFocus (true);
        setSliderStyle (juce::Slider::RotaryVerticalDrag);
        setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        setRange (0.0, 1.0);
        setValue (0.5, juce::dontSendNotification);
        setDoubleClickReturnValue (true, 0.25);
    }
};

/** A row of the panel's focusable controls in a window; with their tops level, Tab takes them
    from left to right. */
struct Panel
{
    Panel()
    {
        window.add (toggle, { 10, 10, 40, 64 });
        window.add (plate, { 60, 10, 60, 34 });
        window.add (dots, { 130, 10, 34, 26 });
        window.add (catcher, { 180, 10, 80, 60 });
        catcher.addAndMakeVisible (area);
        area.setBounds (10, 10, 60, 40);
        window.add (knob, { 270, 10, 60, 60 });
        plate.setButtonText ("SOLO");
    }

    static juce::Point<float> middle (const juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); }

    TestWindow window { 400, 120 };
    SyntheticInput input { window };
    dorvan::hw::HwToggleComponent toggle;
    dorvan::hw::HwPlateButton plate;
    dorvan::hw::MenuDots dots;
    WheelCatcher catcher;
    FocusArea area;
    FocusKnob knob;
};

/** Whether the toggle's picture shows its ring: the ring's line runs one pixel inside the
    left edge, where the picture itself is empty. */
bool ringPainted (juce::Component& control)
{
    const auto image = control.createComponentSnapshot (control.getLocalBounds(), true, 1.0f);
    return image.getPixelAt (1, control.getHeight() / 2).getAlpha() > 100;
}
} // namespace

TEST (FocusRing, TabShowsItAClickHidesItAndAnArrowKeyShowsItAgain)
{
    Panel panel;
    panel.dots.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&]
                            { return panel.dots.hasKeyboardFocus (false); }));
    EXPECT_FALSE (panel.dots.isFocusRingShown()) << "focus given by code shows no ring";

    // Tab goes back to the toggle with Shift, on to the area without.
    panel.input.key (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    panel.input.key (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    ASSERT_TRUE (panel.toggle.hasKeyboardFocus (false));
    EXPECT_TRUE (panel.toggle.isFocusRingShown());
    EXPECT_TRUE (ringPainted (panel.toggle));

    panel.input.click (panel.toggle, Panel::middle (panel.toggle));
    EXPECT_TRUE (panel.toggle.hasKeyboardFocus (false));
    EXPECT_FALSE (panel.toggle.isFocusRingShown());
    EXPECT_FALSE (ringPainted (panel.toggle));

    panel.input.key (rightKey);
    EXPECT_TRUE (panel.toggle.isFocusRingShown());
    EXPECT_TRUE (ringPainted (panel.toggle));
}

TEST (FocusRing, AClickGivesFocusWithoutARingAndHoldingSpaceShowsIt)
{
    Panel panel;
    panel.input.click (panel.plate, Panel::middle (panel.plate));
    ASSERT_TRUE (panel.plate.hasKeyboardFocus (false));
    EXPECT_FALSE (panel.plate.isFocusRingShown());
    const auto stateAfterClick = panel.plate.getToggleState();

    // A key going down while Space is not held, or a key coming up, is not keyboard use.
    panel.plate.isSpaceKeyDown = spaceUp;
    EXPECT_FALSE (panel.window.peer().handleKeyUpOrDown (true));
    EXPECT_FALSE (panel.plate.isFocusRingShown());

    panel.plate.isSpaceKeyDown = spaceHeld;
    EXPECT_FALSE (panel.window.peer().handleKeyUpOrDown (false));
    EXPECT_FALSE (panel.plate.isFocusRingShown());

    // Space held: the ring shows, and the event still goes on; the button does not click.
    EXPECT_FALSE (panel.window.peer().handleKeyUpOrDown (true));
    EXPECT_TRUE (panel.plate.isFocusRingShown());
    panel.window.peer().handleKeyUpOrDown (false);
    testsupport::pumpMessages (30);
    EXPECT_EQ (panel.plate.getToggleState(), stateAfterClick);

    // Not down at rest: the platform's own reading of the key.
    EXPECT_FALSE (platform::isSpaceKeyDown());
}

TEST (FocusRing, ReturnClicksTheFocusedButtonWhateverTheModifiers)
{
    Panel panel;
    int toggleClicks = 0, plateClicks = 0, dotsClicks = 0;
    panel.toggle.onClick = [&]
    { ++toggleClicks; };
    panel.plate.onClick = [&]
    { ++plateClicks; };
    panel.dots.onClick = [&]
    { ++dotsClicks; };

    panel.toggle.grabKeyboardFocus();
    EXPECT_TRUE (panel.input.key (returnKey));
    ASSERT_TRUE (pumpUntil ([&]
                            { return toggleClicks == 1; }));
    EXPECT_TRUE (panel.toggle.getToggleState());
    EXPECT_TRUE (panel.toggle.isFocusRingShown());

    panel.plate.grabKeyboardFocus();
    EXPECT_TRUE (panel.input.key (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_TRUE (pumpUntil ([&]
                            { return plateClicks == 1; }));
    EXPECT_TRUE (panel.plate.getToggleState());

    panel.dots.grabKeyboardFocus();
    EXPECT_TRUE (panel.input.key (returnKey));
    ASSERT_TRUE (pumpUntil ([&]
                            { return dotsClicks == 1; }));

    // Other keys are not the button's.
    EXPECT_FALSE (panel.dots.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (panel.dots.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    testsupport::pumpMessages (30);
    EXPECT_EQ (dotsClicks, 1);
}

TEST (FocusRing, ReturnOnADisabledButtonIsNotConsumed)
{
    Panel panel;
    int clicks = 0;
    panel.toggle.onClick = [&]
    { ++clicks; };
    panel.dots.onClick = [&]
    { ++clicks; };

    panel.toggle.setEnabled (false);
    EXPECT_FALSE (panel.toggle.keyPressed (returnKey));

    // Disabled through its parent.
    juce::Component holder;
    dorvan::hw::MenuDots inner;
    inner.onClick = [&]
    { ++clicks; };
    holder.addAndMakeVisible (inner);
    holder.setEnabled (false);
    EXPECT_FALSE (inner.keyPressed (returnKey));

    testsupport::pumpMessages (30);
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (panel.toggle.getToggleState());
}

TEST (FocusRing, LosingFocusHidesItAndTheNextControlShowsItOnlyAfterTab)
{
    Panel panel;
    panel.toggle.grabKeyboardFocus();
    panel.input.key (tabKey);
    ASSERT_TRUE (panel.plate.hasKeyboardFocus (false));
    EXPECT_TRUE (panel.plate.isFocusRingShown());
    EXPECT_FALSE (panel.toggle.isFocusRingShown());

    panel.dots.grabKeyboardFocus();
    EXPECT_FALSE (panel.plate.isFocusRingShown()) << "lost focus";
    EXPECT_FALSE (panel.dots.isFocusRingShown()) << "focus came by code";

    panel.input.key (tabKey);
    ASSERT_TRUE (panel.area.hasKeyboardFocus (false));
    EXPECT_FALSE (panel.dots.isFocusRingShown());
    EXPECT_TRUE (panel.area.isFocusRingShown());
}

TEST (FocusRing, TheWheelHidesItOnAPlainControlAndGoesOnToTheParent)
{
    Panel panel;
    panel.dots.grabKeyboardFocus();
    panel.input.key (tabKey);
    ASSERT_TRUE (panel.area.isFocusRingShown());

    panel.input.wheel (panel.area, Panel::middle (panel.area), SyntheticInput::notch (0.5f));
    EXPECT_FALSE (panel.area.isFocusRingShown());
    EXPECT_EQ (panel.catcher.wheels, 1);

    // A key shows it again; a click or a double-click hides it.
    panel.input.key (juce::KeyPress ('x'));
    EXPECT_TRUE (panel.area.isFocusRingShown());
    panel.input.click (panel.area, Panel::middle (panel.area));
    EXPECT_FALSE (panel.area.isFocusRingShown());
    panel.input.key (rightKey);
    ASSERT_TRUE (panel.area.isFocusRingShown());
    const juce::MouseEvent doubleClick (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &panel.area, &panel.area, juce::Time(), {}, juce::Time(), 2, false);
    panel.area.mouseDoubleClick (doubleClick);
    EXPECT_FALSE (panel.area.isFocusRingShown());
}

TEST (FocusRing, OnAFeelSliderTheSliderStillHandlesItsKeysWheelAndDoubleClick)
{
    Panel panel;
    panel.area.grabKeyboardFocus();
    panel.input.key (tabKey);
    ASSERT_TRUE (panel.knob.hasKeyboardFocus (false));
    EXPECT_TRUE (panel.knob.isFocusRingShown());

    // The wheel hides the ring and turns the knob.
    panel.input.wheel (panel.knob, Panel::middle (panel.knob), SyntheticInput::notch (0.5f));
    EXPECT_FALSE (panel.knob.isFocusRingShown());
    EXPECT_GT (panel.knob.getValue(), 0.5);
    panel.knob.endNudge();

    // An arrow key shows it and steps the knob.
    const auto before = panel.knob.getValue();
    panel.input.key (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_TRUE (panel.knob.isFocusRingShown());
    EXPECT_GT (panel.knob.getValue(), before);
    panel.knob.endNudge();

    // Presses are the knob's own business; a double-click hides the ring and resets the knob.
    panel.input.click (panel.knob, Panel::middle (panel.knob));
    EXPECT_TRUE (panel.knob.isFocusRingShown());
    panel.input.click (panel.knob, Panel::middle (panel.knob));
    EXPECT_FALSE (panel.knob.isFocusRingShown());
    EXPECT_DOUBLE_EQ (panel.knob.getValue(), 0.25);
}
