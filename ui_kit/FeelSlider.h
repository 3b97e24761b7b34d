#pragma once

#include "ui_kit/ControlFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace tamble4::ui
{
/** A slider that answers as its FeelSpec says: drags become finer with the host's fine
    modifier, a click with the host's reset modifier returns to the double-click value, wheel
    notches and arrow keys step along the feel's grid, and drags snap to a grid and a detent.
    A burst of nudges is one slider drag (so a parameter attachment sends one gesture), closed
    400 ms after the last nudge. onInteractionStart runs before the user starts any change, so
    that the owner can finish the edits of other controls on the same parameter. Every handler
    stops touching the slider once a callback, a value notification or the end of a drag has
    deleted it. Message thread only. */
class FeelSlider : public juce::Slider,
                   private juce::Timer
{
public:
    FeelSlider();
    ~FeelSlider() override;

    std::function<void()> onInteractionStart;
    FeelSpec feel;

    /** Moves the value by steps grid steps inside the drag held open across nudges. */
    void nudge (int32_t steps, bool fine);

    /** Ends the nudge drag, if one is open, and so the attachment's gesture. */
    void endNudge();

    /** Runs onInteractionStart, first ending an open nudge drag when asked; false when the
        callback is already running, or has deleted or disabled the slider. */
    bool beginInteraction (bool endPendingNudge);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void startedDragging() override;
    double snapValue (double attemptedValue, DragMode) override;

private:
    /** JUCE's drag notification, ended only if the slider still exists: a listener of the start
        of the drag or of a value may delete the slider, and JUCE's notification would then end
        the drag on freed memory. */
    class DragNotification
    {
    public:
        explicit DragNotification (juce::Slider&);
        ~DragNotification();

        bool sliderExists() const noexcept { return slider != nullptr; }

    private:
        juce::Slider::ScopedDragNotification& notification() noexcept;

        juce::Component::SafePointer<juce::Slider> slider;
        alignas (juce::Slider::ScopedDragNotification) unsigned char storage[sizeof (juce::Slider::ScopedDragNotification)];

        JUCE_DECLARE_NON_COPYABLE (DragNotification)
    };

    /** Marks a change the slider starts itself, for as long as the slider exists. */
    class ScopedBusy
    {
    public:
        explicit ScopedBusy (FeelSlider&);
        ~ScopedBusy();

    private:
        juce::Component::SafePointer<FeelSlider> slider;
        const bool previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedBusy)
    };

    void timerCallback() override;

    bool isResetClick (const juce::MouseEvent&) const;
    bool canReturnOnDoubleClick() const;
    void returnToDoubleClickValue();
    bool openDrag (std::unique_ptr<DragNotification>& holder);
    double stepped (double value, int32_t steps, bool fine);

    WheelAccumulator wheel;
    juce::Point<float> virtualMousePos;
    juce::Point<float> lastMousePos;
    bool fineDragActive = false;
    std::unique_ptr<DragNotification> nudgeDrag;
    std::unique_ptr<DragNotification> returnDrag; // a reset or double-click return in progress
    bool openingNudge = false;
    bool inInteractionCallback = false;
    bool busy = false;
    bool swallowingResetPress = false; // the rest of a reset click's press is not a drag
    uint32_t lastNudgeMs = 0;
    static constexpr uint32_t nudgeIdleMs = 400;
    int64_t lastWheelEventTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeelSlider)
};
} // namespace tamble4::ui
