#include "ui_kit/FeelSlider.h"

#include "platform/JuceCompat.h"
#include "ui_kit/GestureClock.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace tamble4::ui
{
namespace
{
constexpr int idleCheckPeriodMs = 60;
constexpr int32_t maxExtraSteps = 16;

bool holdsAnyOf (const juce::ModifierKeys& mods, int32_t keys)
{
    return (mods.getRawFlags() & keys) != 0;
}

bool isLeftPressOnly (const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown() && ! e.mods.isRightButtonDown();
}
} // namespace

FeelSlider::DragNotification::DragNotification (juce::Slider& s) :
    slider (&s)
{
    ::new (storage) juce::Slider::ScopedDragNotification (s);
}

FeelSlider::DragNotification::~DragNotification()
{
    // The notification holds only a reference to the slider: when the slider is gone, its
    // storage is simply given up.
    if (slider != nullptr)
        notification().~ScopedDragNotification();
}

juce::Slider::ScopedDragNotification& FeelSlider::DragNotification::notification() noexcept
{
    return *std::launder (reinterpret_cast<juce::Slider::ScopedDragNotification*> (storage));
}

FeelSlider::ScopedBusy::ScopedBusy (FeelSlider& s) :
    slider (&s), previous (s.busy)
{
    s.busy = true;
}

FeelSlider::ScopedBusy::~ScopedBusy()
{
    if (slider != nullptr)
        slider->busy = previous;
}

FeelSlider::FeelSlider() = default;

FeelSlider::~FeelSlider()
{
    stopTimer();

    // The host receives the end of a drag still open, also when a listener deletes the slider
    // from inside it.
    returnDrag.reset();
    nudgeDrag.reset();
    onInteractionStart = nullptr;
}

bool FeelSlider::beginInteraction (bool endPendingNudge)
{
    if (inInteractionCallback)
        return false;

    const SafePointer<FeelSlider> self (this);
    inInteractionCallback = true;

    if (endPendingNudge)
        endNudge();

    if (self != nullptr && onInteractionStart)
    {
        const auto callback = onInteractionStart;
        callback();
    }

    if (self == nullptr)
        return false;

    inInteractionCallback = false;
    return isEnabled();
}

void FeelSlider::endNudge()
{
    stopTimer();
    nudgeDrag.reset(); // last: ending the drag may delete the slider
}

bool FeelSlider::isResetClick (const juce::MouseEvent& e) const
{
    return isDoubleClickReturnEnabled()
           && e.mods.withoutMouseButtons().getRawFlags() == currentModifierScheme().resetToDefault;
}

bool FeelSlider::canReturnOnDoubleClick() const
{
    const auto target = getDoubleClickReturnValue();
    return isDoubleClickReturnEnabled() && getSliderStyle() != IncDecButtons
           && getMinimum() <= target && target <= getMaximum();
}

void FeelSlider::returnToDoubleClickValue()
{
    // One begin, one value and one end for the host. The slider holds the drag, so that a
    // listener that deletes the slider during the value still ends it from the destructor.
    const SafePointer<FeelSlider> self (this);

    if (! openDrag (returnDrag))
        return;

    setValue (getDoubleClickReturnValue(), juce::sendNotificationSync);

    if (self != nullptr)
        returnDrag.reset();
}

void FeelSlider::mouseDown (const juce::MouseEvent& e)
{
    if (inInteractionCallback)
        return;

    swallowingResetPress = false;
    const SafePointer<FeelSlider> self (this);

    if (! isLeftPressOnly (e))
    {
        endNudge();

        if (self != nullptr)
            juce::Slider::mouseDown (e);

        return;
    }

    if (! beginInteraction (true))
        return;

    const ScopedBusy busyWhilePressing (*this);

    if (isResetClick (e))
    {
        // JUCE's own press does not run, so its drag state is stale: the drag and release of
        // this press must not reach it, or they would move the value outside any gesture.
        swallowingResetPress = true;
        returnToDoubleClickValue();
        return;
    }

    lastMousePos = virtualMousePos = e.position;
    fineDragActive = holdsAnyOf (e.mods, currentModifierScheme().fineAdjust);
    juce::Slider::mouseDown (e);
}

void FeelSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (swallowingResetPress)
        return;

    fineDragActive = holdsAnyOf (e.mods, currentModifierScheme().fineAdjust);
    const auto movement = e.position - lastMousePos;
    lastMousePos = e.position;

    // The base slider follows a virtual pointer, so changing the fine key mid-drag changes the
    // speed without a jump.
    virtualMousePos += movement * (fineDragActive ? (float) feel.fineDragScale : 1.0f);
    juce::Slider::mouseDrag (e.withNewPosition (virtualMousePos));
}

void FeelSlider::mouseUp (const juce::MouseEvent& e)
{
    if (swallowingResetPress)
    {
        swallowingResetPress = false;
        return;
    }

    const SafePointer<FeelSlider> self (this);
    juce::Slider::mouseUp (e.withNewPosition (virtualMousePos));

    if (self != nullptr)
        fineDragActive = false;
}

void FeelSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (inInteractionCallback)
        return;

    if (isLeftPressOnly (e))
    {
        if (! beginInteraction (true))
            return;

        const ScopedBusy busyWhileReturning (*this);

        if (canReturnOnDoubleClick())
            returnToDoubleClickValue();
    }
    else if (isEnabled() && canReturnOnDoubleClick())
    {
        returnToDoubleClickValue();
    }
}

void FeelSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    if (! isEnabled() || ! isScrollWheelEnabled() || isTwoValue() || isThreeValue())
    {
        juce::Slider::mouseWheelMove (e, details);
        return;
    }

    // The same event delivered twice moves the value once.
    const auto eventTime = e.eventTime.toMilliseconds();

    if (eventTime == lastWheelEventTime)
        return;

    lastWheelEventTime = eventTime;

    if (e.mods.isAnyMouseButtonDown() || getMinimum() >= getMaximum())
        return;

    const auto steps = wheel.consume (details, eventTime);

    if (steps == 0)
    {
        if (nudgeDrag != nullptr)
            lastNudgeMs = gestureClockMs();

        return;
    }

    // Keeps what was typed into the slider's own text box. (JUCE 7 names this hideTextBox.)
    const SafePointer<FeelSlider> self (this);
    hideTextBox (false);

    // Wheel steps are fine with Shift, whatever the host's drag modifier.
    if (self != nullptr)
        nudge (steps, e.mods.isShiftDown());
}

bool FeelSlider::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto mods = key.getModifiers().withoutMouseButtons();
    const auto direction = arrowKeyDirection (key);

    if (direction != 0 && (mods == juce::ModifierKeys() || mods == juce::ModifierKeys (juce::ModifierKeys::shiftModifier)))
    {
        nudge (direction, mods.isShiftDown());
        return true;
    }

    // Modified keys belong to the parent's key commands.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    return juce::Slider::keyPressed (key);
}

bool FeelSlider::openDrag (std::unique_ptr<DragNotification>& holder)
{
    auto drag = std::make_unique<DragNotification> (*this);

    if (! drag->sliderExists())
        return false; // deleted by a listener of the drag's start: nothing of it may be touched

    holder = std::move (drag);
    return true;
}

void FeelSlider::nudge (int32_t steps, bool fine)
{
    // While the mouse drags the slider, its gesture is open: a nudge then would open a second
    // one on the same parameter, so it is dropped, as the wheel is while a button is held.
    if (inInteractionCallback || ! isEnabled() || getThumbBeingDragged() >= 0)
        return;

    // A running nudge drag is not ended by its own next nudge.
    if (nudgeDrag == nullptr && ! beginInteraction (false))
        return;

    const ScopedBusy busyWhileNudging (*this);
    lastNudgeMs = gestureClockMs();

    if (nudgeDrag == nullptr)
    {
        openingNudge = true;

        if (! openDrag (nudgeDrag))
            return;

        openingNudge = false;
    }

    if (! isTimerRunning())
        startTimer (idleCheckPeriodMs);

    const SafePointer<FeelSlider> self (this);
    const auto direction = steps > 0 ? 1 : -1;
    const auto start = getValue();
    auto target = stepped (start, steps, fine);
    setValue (target, juce::sendNotificationSync);

    // When the slider's interval rounds the grid point back to the starting value (which sends
    // nothing), the nudge goes on to the next grid point: every nudge away from a bound moves.
    for (int32_t extra = 1; extra <= maxExtraSteps; ++extra)
    {
        if (self == nullptr || ! (target > getMinimum() && target < getMaximum()) || ! compat::exactlyEqual (getValue(), start))
            return;

        target = stepped (start, steps + direction * extra, fine);
        setValue (target, juce::sendNotificationSync);
    }
}

double FeelSlider::stepped (double value, int32_t steps, bool fine)
{
    const auto direction = steps > 0 ? 1 : -1;

    for (auto remaining = std::abs ((int64_t) steps); remaining > 0; --remaining)
    {
        if (feel.mode == FeelSpec::linearGrid || feel.mode == FeelSpec::ratioGrid)
        {
            value = stepValue (value, direction, feel, fine, getMinimum(), getMaximum());
            continue;
        }

        // A fraction of the slider's own proportional travel, skew included.
        const auto step = fine ? feel.fineStep : feel.coarseStep;

        if (step <= 0.0)
            break;

        const auto proportion = juce::jlimit (0.0, 1.0, stepIndex (valueToProportionOfLength (value) / step, direction) * step);
        value = proportionOfLengthToValue (proportion);
    }

    return value;
}

void FeelSlider::timerCallback()
{
    if (gestureClockMs() - lastNudgeMs >= nudgeIdleMs)
        endNudge();
}

void FeelSlider::startedDragging()
{
    // The slider's own press, double-click or nudge has already run the interaction start.
    if (busy)
        return;

    const SafePointer<FeelSlider> self (this);

    if (! openingNudge)
        endNudge();

    if (self != nullptr && onInteractionStart)
    {
        const auto callback = onInteractionStart;
        callback();
    }
}

double FeelSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // Fine drags never snap; a snap step of 0 or less also turns the detent off.
    if (dragMode == notDragging || fineDragActive || feel.snapStep <= 0.0)
        return attemptedValue;

    if (feel.detentTolerance > 0.0 && std::abs (attemptedValue - feel.detentValue) <= feel.detentTolerance)
        return feel.detentValue;

    const auto snapped = std::round (attemptedValue / feel.snapStep) * feel.snapStep;
    return std::abs (attemptedValue - snapped) <= feel.snapTolerance ? snapped : attemptedValue;
}
} // namespace tamble4::ui
