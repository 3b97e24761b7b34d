#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>

/** Helpers for tests of interface code: JUCE's message loop, a real window, a hand-stepped clock
    and synthetic mouse, wheel and key input sent through the window's peer, so that events take
    the same road as a user's. Tests that open windows run under Xvfb. */
namespace testsupport
{
/** Runs JUCE's message loop for the given time: timers, asynchronous updates and repaints run. */
void pumpMessages (int milliseconds);

/** Runs the message loop until the condition holds or the time is up; returns the condition. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000);

/** A clock that moves only when the test advances it. While it exists, the kit's gesture idle
    rules read it, and the synthetic input that is given it stamps its events with it. */
class ManualClock
{
public:
    explicit ManualClock (uint32_t startMs = 1000000);
    ~ManualClock();

    uint32_t nowMs() const noexcept { return now; }
    void advance (uint32_t milliseconds) noexcept { now += milliseconds; }

    /** The event time that a user event would carry now, in milliseconds since the epoch: the
        wall-clock time plus all the time advanced. It never lies behind the wall clock, with
        which JUCE stamps its own fake mouse moves, and advancing the clock always moves it on
        (two clicks count as one double-click only when their times are close). */
    int64_t eventTimeMs() const noexcept;

    /** Times the kit's code has read the clock; a running idle timer reads it on every tick. */
    int reads() const noexcept { return readCount; }

    /** Simulates time passing for a timer of the given period: advances the clock by one period,
        then runs the message loop until a timer has read the clock, and repeats until the
        condition holds or maxMs have been advanced. Returns the condition. */
    bool advanceUntil (const std::function<bool()>& condition, uint32_t maxMs, uint32_t periodMs = 60);

private:
    uint32_t now;
    int readCount = 0;
    const uint32_t start;

    JUCE_DECLARE_NON_COPYABLE (ManualClock)
};

/** A real top-level window on the desktop holding the components under test. */
class TestWindow
{
public:
    explicit TestWindow (int width = 400, int height = 300);
    ~TestWindow();

    /** Makes the component a visible child of the window at the given bounds. */
    void add (juce::Component& component, juce::Rectangle<int> bounds);

    juce::Component& content() noexcept { return root; }
    juce::ComponentPeer& peer() const;

private:
    juce::Component root;

    JUCE_DECLARE_NON_COPYABLE (TestWindow)
};

/** Synthetic user input delivered through a window's peer, each event followed by the messages
    it posted. Positions are in the coordinates of the component named; keyboard modifiers are
    passed per event and held only for that event.
    Two clicks count as a double-click when their event times are close, as for a user: advance
    the clock between clicks that are meant to be separate. */
class SyntheticInput
{
public:
    /** Events carry the manual clock's event time when one is given, else the wall-clock time. */
    explicit SyntheticInput (TestWindow& window, const ManualClock* clock = nullptr);

    void moveTo (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys = {});
    void press (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys = {}, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void dragTo (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys = {});
    void release (juce::ModifierKeys keys = {});
    void click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys = {}, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

    /** One wheel event; the event time may be given to deliver the same event twice. */
    void wheel (juce::Component& target, juce::Point<float> position, const juce::MouseWheelDetails& details, juce::ModifierKeys keys = {}, std::optional<int64_t> eventTimeMs = {});

    /** A key press sent to the component with keyboard focus; returns whether it was consumed. */
    bool key (const juce::KeyPress& key);

    static juce::MouseWheelDetails notch (float deltaY);
    static juce::MouseWheelDetails smooth (float deltaY);

private:
    void send (juce::Point<float> positionInWindow, juce::ModifierKeys keys, juce::ModifierKeys buttonsNow);
    juce::Point<float> toWindow (juce::Component& target, juce::Point<float> position) const;
    int64_t eventTime();
    void deliverPostedMessages();

    TestWindow& window;
    const ManualClock* clock;
    juce::Point<float> lastPosition;
    juce::ModifierKeys buttonsHeld;
    int64_t lastEventTime = 0;
};
} // namespace testsupport
