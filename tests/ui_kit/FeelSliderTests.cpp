/*
 * Drives a FeelSlider with synthetic mouse, wheel and key input on a test window and checks the
 * gesture log that the recorder keeps for the bound parameter, made of the words begin, set and
 * end. Time comes from a ManualClock the test advances, which controls the idle end of nudges,
 * double-click windows and event timestamps. The fixture builds a rotary knob attached to mix,
 * where 250 pixels cover 0 to 1, so each pixel of drag is worth 0.004. TearDown ends any open
 * nudge, destroys the attachment before the slider, and fails the test if the recorder noted a
 * fault.
 */
#include "ui_kit/FeelSlider.h"

#include "tests/support/GestureRecorder.h"
#include "tests/support/GuiTestHarness.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <memory>

using tamble4::ui::FeelSlider;
using tamble4::ui::FeelSpec;
using testsupport::SyntheticInput;

namespace
{
// ctrlShift checks that an extra modifier turns a reset click back into a plain press.
const juce::ModifierKeys noKeys;
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
const juce::ModifierKeys ctrlShift (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

// A rotary slider moves its whole range over 250 pixels of vertical drag.
constexpr float fullDragPixels = 250.0f;

/** The feel of a decibel knob: half-decibel steps, drags snapped to whole decibels and caught
    at 0 dB. */
FeelSpec decibelFeel()
{
    FeelSpec feel;
    feel.mode = FeelSpec::linearGrid;
    feel.coarseStep = 0.5;
    feel.fineStep = 0.1;
    feel.snapStep = 1.0;
    feel.snapTolerance = 0.15;
    feel.detentValue = 0.0;
    // With these tolerances, a drag to 0.3 dB is caught at 0 and one to 0.9 dB snaps to 1, as
    // snapCases expects.
    feel.detentTolerance = 0.35;
    return feel;
}

/** A slider set up as a knob would be: no text box, and no modifier turns a drag into JUCE's
    velocity mode. */
std::unique_ptr<FeelSlider> makeKnob (testsupport::TestWindow& window)
{
    auto slider = std::make_unique<FeelSlider>();
    slider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider->setVelocityModeParameters (1.0, 1, 0.0, false);
    // Needed so the arrow-key tests can give the slider focus.
    slider->setWantsKeyboardFocus (true);
    window.add (*slider, { 20, 20, 100, 100 });
    return slider;
}

class FeelSliderTest : public testing::Test
{
protected:
    // The constructor body runs after every member, the slider included, has been built, so attach
    // has a slider to bind to.
    FeelSliderTest() { attach (processor.mix); }

    // Ends any open nudge while the slider is still attached, then removes the attachment before
    // the slider it refers to, and clears the host override for later tests.
    void TearDown() override
    {
        if (slider != nullptr)
            slider->endNudge();

        attachment.reset();
        slider.reset();
        tamble4::ui::overrideModifierSchemeHostForTesting (std::nullopt);
        EXPECT_EQ (recorder.firstFault(), "");
    }

    // The old attachment goes first, so only one attachment drives the slider, and the log is
    // cleared so a test's log starts with its own input.
    void attach (juce::RangedAudioParameter& parameter)
    {
        attachment.reset();
        attachment = std::make_unique<juce::SliderParameterAttachment> (parameter, *slider);
        bound = &parameter;
        recorder.clear();
    }

    /** The host moves the parameter, outside the log. */
    void setFromHost (float plainValue)
    {
        // Works in normalised values: 0.2 on mix's 0 to 1 range is also 0.2.
        bound->setValueNotifyingHost (bound->convertTo0to1 (plainValue));
        recorder.clear();
    }

    float value() const { return bound->convertFrom0to1 (bound->getValue()); }
    std::string log() const { return recorder.describe (*bound); }
    // A nudge counts as ended once the word end appears anywhere in the log.
    bool ended() const { return log().find ("end") != std::string::npos; }

    // Under the default fraction-of-range feel, one notch moves mix by its coarse step of 0.05, so
    // three notches from 0.5 give 0.65.
    void wheelNotch (float delta = 0.42f, juce::ModifierKeys keys = {})
    {
        input.wheel (*slider, centre, SyntheticInput::notch (delta), keys);
    }

    /** A separate press, drag and release: not part of a double-click with an earlier press. */
    void dragBy (float upPixels, juce::ModifierKeys keys = {})
    {
        // Advancing a second first keeps this press out of the double-click window of any earlier
        // press.
        clock.advance (1000);
        input.press (*slider, centre, keys);
        input.dragTo (*slider, centre.translated (0, -upPixels), keys);
        input.release (keys);
    }

    testsupport::ManualClock clock;
    testsupport::TestProcessor processor;
    testsupport::GestureRecorder recorder { processor };
    testsupport::TestWindow window;
    SyntheticInput input { window, &clock };
    std::unique_ptr<FeelSlider> slider = makeKnob (window);
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    juce::RangedAudioParameter* bound = nullptr;
    const juce::Point<float> centre { 50.0f, 50.0f };
};
} // namespace

// Notches 100 ms apart stay in one gesture. The end must come 400 to 460 ms after the last set,
// measured on the recorder's timestamps.
TEST_F (FeelSliderTest, ThreeWheelNotchesMakeOneGestureThatEndsAfterTheIdleTime)
{
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            clock.advance (100);

        wheelNotch();
    }

    EXPECT_EQ (log(), "begin set set set");
    ASSERT_TRUE (clock.advanceUntil ([this]
                                     { return ended(); },
                                     1000));

    const auto events = recorder.eventsFor (*bound);
    const auto idle = events.back().timeMs - events[events.size() - 2].timeMs;
    EXPECT_GE (idle, 400u);
    EXPECT_LE (idle, 460u);
    EXPECT_EQ (log(), "begin set set set end");
    EXPECT_NEAR (value(), 0.65f, 1.0e-4f);
}

// A smooth 0.01 delta makes no step but still counts as activity, so the end comes at least 700 ms
// after the first set: 300 ms plus the idle time.
TEST_F (FeelSliderTest, AWheelEventWithoutAStepKeepsTheNudgeOpen)
{
    wheelNotch();
    clock.advance (300);
    input.wheel (*slider, centre, SyntheticInput::smooth (0.01f)); // too small for a step

    ASSERT_TRUE (clock.advanceUntil ([this]
                                     { return ended(); },
                                     1000));
    const auto events = recorder.eventsFor (*bound);
    EXPECT_GE (events.back().timeMs - events[1].timeMs, 700u);
    EXPECT_EQ (log(), "begin set end");
}

// The press ends the open nudge before it begins its own gesture, so the two never overlap. The
// 25-pixel drag then adds 0.1 to 0.55.
TEST_F (FeelSliderTest, ThePressDuringAnOpenNudgeEndsItBeforeItsOwnDrag)
{
    wheelNotch();
    EXPECT_EQ (log(), "begin set");

    input.press (*slider, centre);
    EXPECT_EQ (log(), "begin set end begin");

    input.dragTo (*slider, centre.translated (0, -25));
    input.release();
    EXPECT_EQ (log(), "begin set end begin set end");
    EXPECT_NEAR (value(), 0.65f, 1.0e-4f);
}

// onInteractionStart fires once for two notches in the same burst and once more for the press of a
// drag.
TEST_F (FeelSliderTest, InteractionStartRunsOncePerNudgeBurstAndPerPress)
{
    int starts = 0;
    slider->onInteractionStart = [&]
    { ++starts; };

    wheelNotch();
    wheelNotch (-0.42f);
    EXPECT_EQ (starts, 1);

    dragBy (10);
    EXPECT_EQ (starts, 2);
}

// A ctrl-shift click logs begin and end with no set and leaves 0.2. After a second's pause, so the
// two clicks don't form a double-click, ctrl alone resets to mix's default of 0.5 in one gesture.
TEST_F (FeelSliderTest, ACtrlClickResetsInOneGestureAndCtrlShiftClickIsAPress)
{
    setFromHost (0.2f);

    input.click (*slider, centre, ctrlShift);
    EXPECT_EQ (log(), "begin end");
    EXPECT_NEAR (value(), 0.2f, 1.0e-4f);

    clock.advance (1000);
    recorder.clear();
    input.click (*slider, centre, ctrl);
    EXPECT_EQ (log(), "begin set end");
    EXPECT_NEAR (value(), 0.5f, 1.0e-4f);
}

// Reset needs the double-click return to be on; with it off, a ctrl click acts as a plain press
// and leaves 0.2.
TEST_F (FeelSliderTest, WithoutADoubleClickReturnTheResetModifierMakesAPlainPress)
{
    setFromHost (0.2f);
    slider->setDoubleClickReturnValue (false, 0.5);

    input.click (*slider, centre, ctrl);
    EXPECT_EQ (log(), "begin end");
    EXPECT_NEAR (value(), 0.2f, 1.0e-4f);
}

// 50 pixels up from 0.5 give 0.7. The ctrl press resets to 0.5, and its drag moves nothing even
// after ctrl is let go. The next 25-pixel drag gives 0.6, so no old drag start is left behind.
TEST_F (FeelSliderTest, AResetPressSwallowsItsDragAndRelease)
{
    // An ordinary drag first leaves JUCE's own drag state behind.
    dragBy (50);
    EXPECT_NEAR (value(), 0.7f, 1.0e-4f);
    recorder.clear();

    clock.advance (1000);
    input.press (*slider, centre, ctrl);
    input.dragTo (*slider, centre.translated (0, -50), ctrl);
    input.dragTo (*slider, centre.translated (0, -80));
    input.release();
    EXPECT_EQ (log(), "begin set end");
    EXPECT_NEAR (value(), 0.5f, 1.0e-4f);

    // The next drag starts from where the value now is.
    recorder.clear();
    dragBy (25);
    EXPECT_EQ (log(), "begin set end");
    EXPECT_NEAR (value(), 0.6f, 1.0e-4f);
}

// With shift, 50 pixels count as 5, adding 0.02. Releasing shift mid-drag carries on from the
// current value at full scale: the next 50 pixels add 0.2, for 55 pixels' worth, 0.72.
TEST_F (FeelSliderTest, ShiftDragsAtTheFineScaleAndChangesSpeedWithoutAJump)
{
    input.press (*slider, centre, shift);
    input.dragTo (*slider, centre.translated (0, -50), shift);
    EXPECT_NEAR (value(), 0.5f + 5.0f / fullDragPixels, 1.0e-4f);

    input.dragTo (*slider, centre.translated (0, -100));
    input.release();
    EXPECT_NEAR (value(), 0.5f + 55.0f / fullDragPixels, 1.0e-4f);
    EXPECT_EQ (log(), "begin set set end");
}

// Under the Avid host, alt resets, ctrl drags at a tenth of the scale and shift drags at full
// scale. From 0.52, 50 shifted pixels add 0.2.
TEST_F (FeelSliderTest, UnderTheAvidHostAltClickResetsAndCtrlDragIsFine)
{
    tamble4::ui::overrideModifierSchemeHostForTesting (juce::PluginHostType::AvidProTools);
    setFromHost (0.2f);

    input.click (*slider, centre, alt);
    EXPECT_EQ (log(), "begin set end");
    EXPECT_NEAR (value(), 0.5f, 1.0e-4f);

    dragBy (50, ctrl);
    EXPECT_NEAR (value(), 0.5f + 5.0f / fullDragPixels, 1.0e-4f);

    dragBy (50, shift);
    EXPECT_NEAR (value(), 0.5f + 55.0f / fullDragPixels, 1.0e-4f);

    // Ctrl alone is no reset here.
    clock.advance (1000);
    recorder.clear();
    input.click (*slider, centre, ctrl);
    EXPECT_EQ (log(), "begin end");
}

namespace
{
struct SnapCase
{
    double attempted;
    double expected;
};

// With decibelFeel, a value within 0.35 dB of 0 is caught by the detent, one within 0.15 of a
// whole decibel snaps to it, and any other value stands.
const SnapCase snapCases[] = {
    { 0.3, 0.0 }, // caught by the detent
    { -0.34, 0.0 },
    { 0.9, 1.0 }, // snapped to the grid
    { 2.86, 3.0 },
    { 1.2, 1.2 }, // too far from both
    { 0.5, 0.5 },
};
} // namespace

// Snapping applies only while dragging: notDragging must return the attempted value unchanged.
TEST_F (FeelSliderTest, DragsSnapToTheGridAndTheDetent)
{
    slider->feel = decibelFeel();
    slider->feel.detentValue = 0.0;

    for (const auto& c : snapCases)
    {
        SCOPED_TRACE (c.attempted);
        EXPECT_DOUBLE_EQ (slider->snapValue (c.attempted, juce::Slider::absoluteDrag), c.expected);
        EXPECT_DOUBLE_EQ (slider->snapValue (c.attempted, juce::Slider::notDragging), c.attempted);
    }

    slider->feel.snapStep = 0.0; // also turns the detent off
    EXPECT_DOUBLE_EQ (slider->snapValue (0.3, juce::Slider::absoluteDrag), 0.3);
    EXPECT_DOUBLE_EQ (slider->snapValue (2.86, juce::Slider::absoluteDrag), 2.86);
}

TEST_F (FeelSliderTest, RealDragsSnapButFineDragsDoNot)
{
    attach (processor.gain);
    slider->feel = decibelFeel();
    // 36 dB over 250 pixels is 0.144 dB a pixel. Two pixels give 0.288 dB and seven give 1.008 dB;
    // a shift drag moves a tenth of that.
    const auto decibelsPerPixel = 36.0f / fullDragPixels;

    dragBy (2); // 0.29 dB: caught at 0 dB
    EXPECT_EQ (value(), 0.0f);

    dragBy (7); // 1.01 dB: snapped to 1 dB
    EXPECT_NEAR (value(), 1.0f, 1.0e-4f);

    setFromHost (0.0f);
    dragBy (7, shift); // 0.1 dB, neither caught nor snapped
    // The 0.006 tolerance allows for the parameter's 0.01 dB interval. The second check shows the
    // value was not caught at 0.
    EXPECT_NEAR (value(), 0.7f * decibelsPerPixel, 0.006f);
    EXPECT_GT (value(), 0.05f);
}

// Two wheel events with the same timestamp count once: one begin, one set, and mix at 0.55.
TEST_F (FeelSliderTest, TheSameWheelEventDeliveredTwiceMovesOnce)
{
    const auto time = clock.eventTimeMs();
    input.wheel (*slider, centre, SyntheticInput::notch (0.42f), {}, time);
    input.wheel (*slider, centre, SyntheticInput::notch (0.42f), {}, time);

    EXPECT_EQ (log(), "begin set");
    EXPECT_NEAR (value(), 0.55f, 1.0e-4f);
}

// A wheel event while the button is held leaves 0.5 and adds nothing between the press's begin and
// end.
TEST_F (FeelSliderTest, AWheelEventWhileAButtonIsHeldIsIgnored)
{
    input.press (*slider, centre);
    wheelNotch();
    input.release();

    EXPECT_EQ (log(), "begin end");
    EXPECT_NEAR (value(), 0.5f, 1.0e-4f);
}

// frequency has a 0.1 Hz interval, so each result is rounded by the parameter, and the next step
// starts from the rounded value.
TEST_F (FeelSliderTest, WheelStepsFollowThePitchGrid)
{
    attach (processor.frequency);
    slider->feel = FeelSpec::pitch (350);

    wheelNotch(); // a semitone of A = 440 Hz (369.994), on the parameter's 0.1 Hz interval
    EXPECT_NEAR (value(), 370.0f, 1.0e-3f);

    // The next tenth of a semitone down (369.994) rounds back to 370 Hz: the step goes on to
    // the one after it.
    wheelNotch (-0.42f, shift);
    // From 370, the fine points below are 369.994, which would round back to 370, and then 369.994
    // × 2^(-1/120) = 367.86, which rounds to 367.9.
    EXPECT_NEAR (value(), 367.9f, 1.0e-3f);

    // From 367.9, the next fine point up is 369.994, which rounds to 370. All three notches share
    // one nudge.
    wheelNotch (0.42f, shift);
    EXPECT_NEAR (value(), 370.0f, 1.0e-3f);
    EXPECT_EQ (log(), "begin set set set");
}

// Plain up is a coarse step, 0.5 to 0.55, and shift-left a fine step down to 0.54. Ctrl and alt
// arrows return false and change nothing, and the key nudge stays open until its idle end, which
// the last assertion waits for.
TEST_F (FeelSliderTest, ArrowKeysNudgeAndModifiedArrowsAreLeftToTheParent)
{
    slider->grabKeyboardFocus();
    ASSERT_TRUE (slider->hasKeyboardFocus (false));

    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_NEAR (value(), 0.55f, 1.0e-4f);

    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::leftKey, shift, 0)));
    EXPECT_NEAR (value(), 0.54f, 1.0e-4f);

    EXPECT_FALSE (input.key (juce::KeyPress (juce::KeyPress::upKey, ctrl, 0)));
    EXPECT_FALSE (input.key (juce::KeyPress (juce::KeyPress::downKey, alt, 0)));
    EXPECT_NEAR (value(), 0.54f, 1.0e-4f);
    EXPECT_EQ (log(), "begin set set");

    ASSERT_TRUE (clock.advanceUntil ([this]
                                     { return ended(); },
                                     1000));
}

// endNudge closes the gesture at once instead of waiting for the idle time.
TEST_F (FeelSliderTest, EndNudgeEndsTheOpenNudgeAtOnce)
{
    wheelNotch();
    slider->endNudge();
    EXPECT_EQ (log(), "begin set end");
}

namespace
{
/** The slider's own notifications, as a listener sees them. */
struct SliderLog : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { add ("value"); }
    void sliderDragStarted (juce::Slider*) override { add ("start"); }
    void sliderDragEnded (juce::Slider*) override { add ("end"); }

    // onEvent runs after the word is logged, so the deletion test can delete the slider from
    // inside the slider's own callback.
    void add (const std::string& what)
    {
        text += (text.empty() ? "" : " ") + what;

        if (onEvent)
            onEvent (what);
    }

    std::string text;
    std::function<void (const std::string&)> onEvent;
};

enum class Action
{
    resetClick,
    doubleClick,
    wheelNudge
};

// deletedAt names the SliderLog word at which the slider is deleted; "none" deletes it after the
// action. expectedLog is everything the listener saw.
struct DeletionCase
{
    const char* name;
    Action action;
    const char* deletedAt;
    const char* expectedLog;
};

// From the rows: deletion at start leaves only start, and deletion at value still logs the end. A
// double-click first logs a start and end for each click before its reset.
const DeletionCase deletionCases[] = {
    { "reset click, deleted at its value", Action::resetClick, "value", "start value end" },
    { "reset click, deleted at its start", Action::resetClick, "start", "start" },
    { "double-click, deleted at its value", Action::doubleClick, "value", "start end start end start value end" },
    { "nudge, deleted at its value", Action::wheelNudge, "value", "start value end" },
    { "nudge, deleted at its start", Action::wheelNudge, "start", "start" },
    { "nudge, deleted at its end", Action::wheelNudge, "end", "start value end" },
    { "nudge, then the slider deleted", Action::wheelNudge, "none", "start value end" },
};
} // namespace

TEST_F (FeelSliderTest, ASliderDeletedInsideItsDragIsNotTouchedAgain)
{
    // Without the attachment, the slider works on its own 0 to 1 range.
    attachment.reset();

    for (const auto& c : deletionCases)
    {
        SCOPED_TRACE (c.name);

        // Each earlier case deleted the slider, so a fresh knob is made for this one.
        if (slider == nullptr)
            slider = makeKnob (window);

        slider->setRange (0.0, 1.0);
        slider->setValue (0.2, juce::dontSendNotification);
        slider->setDoubleClickReturnValue (true, 0.5);

        SliderLog sliderLog;
        slider->addListener (&sliderLog);
        sliderLog.onEvent = [&] (const std::string& what)
        {
            if (what == c.deletedAt)
                slider.reset();
        };

        switch (c.action)
        {
            case Action::resetClick:
                // Input goes to the window's content at (70, 70), the slider's centre offset by
                // its 20-pixel position, so the events still have a target after the slider is
                // gone.
                input.click (window.content(), centre.translated (20, 20), ctrl);
                break;
            case Action::doubleClick:
                input.click (window.content(), centre.translated (20, 20));
                clock.advance (50);
                input.click (window.content(), centre.translated (20, 20));
                break;
            case Action::wheelNudge:
                input.wheel (window.content(), centre.translated (20, 20), SyntheticInput::notch (0.42f));

                // The end case can only delete when the idle end arrives, so time is advanced
                // until then.
                if (std::string (c.deletedAt) == "end")
                    clock.advanceUntil ([&]
                                        { return slider == nullptr; },
                                        1000);

                break;
        }

        if (std::string (c.deletedAt) == "none")
            slider.reset(); // its destructor ends the open nudge

        EXPECT_TRUE (slider == nullptr);
        // Advancing time and pumping messages lets anything still queued for the deleted slider
        // run before the log is compared.
        clock.advance (1000);
        testsupport::pumpMessages (100);
        EXPECT_EQ (sliderLog.text, c.expectedLog);
    }
}

// The key is consumed but moves nothing during the drag: the value stays at the 10-pixel point,
// 0.54. The log holds one begin and one end around the two drag sets.
TEST_F (FeelSliderTest, AnArrowKeyDuringAMouseDragOpensNoSecondGesture)
{
    slider->grabKeyboardFocus();
    input.press (*slider, centre);
    input.dragTo (*slider, centre.translated (0, -10));

    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_NEAR (value(), 0.5f + 10.0f / fullDragPixels, 1.0e-4f);

    input.dragTo (*slider, centre.translated (0, -20));
    input.release();
    EXPECT_EQ (log(), "begin set set end");
}
