/*
 * Drives JUCE interface code in tests as a user would. pumpMessages and pumpUntil run the message
 * loop; ManualClock replaces the kit's gesture clock with a hand-stepped value and counts its
 * reads; TestWindow puts a real component on the desktop; SyntheticInput sends mouse, wheel and
 * key events through that window's peer. Each input call sets JUCE's current modifiers for its
 * event, leaves only the held buttons afterwards, then pumps messages briefly so that posted
 * replies arrive before the next call. A ManualClock given to a SyntheticInput must outlive it,
 * and since its destructor clears the global clock hook, two clocks at once would leave none
 * installed.
 */
#include "tests/support/GuiTestHarness.h"

#include "ui_kit/GestureClock.h"

namespace testsupport
{
void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (uint32_t) timeoutMs;

    while (! condition())
    {
        // The unsigned difference, read as signed, stays right when the 32-bit counter wraps: a
        // deadline of 4 and a counter of 0xFFFFFFFE leave 6 ms.
        if ((int32_t) (deadline - juce::Time::getMillisecondCounter()) <= 0)
            return condition();

        pumpMessages (5);
    }

    return true;
}

ManualClock::ManualClock (uint32_t startMs) :
    now (startMs),
    start (startMs)
{
    // The hook captures this, so the clock must stay in place while installed; each read bumps
    // readCount, which advanceUntil takes as proof that a timer ticked.
    tamble4::ui::setGestureClockForTesting ([this]
                                            {
                                                ++readCount;
                                                return now; });
}

ManualClock::~ManualClock()
{
    tamble4::ui::setGestureClockForTesting ({});
}

int64_t ManualClock::eventTimeMs() const noexcept
{
    // The advance is taken in 32 bits before widening, so it stays correct when now wraps: start
    // 1000000 and now 1000250 give the wall clock plus 250.
    return juce::Time::currentTimeMillis() + (int64_t) (uint32_t) (now - start);
}

bool ManualClock::advanceUntil (const std::function<bool()>& condition, uint32_t maxMs, uint32_t periodMs)
{
    // With maxMs 200 and a period of 60, steps start at 0, 60, 120 and 180, so at most 240 ms are
    // advanced.
    for (uint32_t advanced = 0; ! condition() && advanced < maxMs; advanced += periodMs)
    {
        advance (periodMs);
        // Reads are counted from after the step, so only a timer tick that saw the new time ends
        // the wait.
        const auto readsBefore = readCount;

        // When no read comes within a second, advancing further cannot change anything, so the
        // condition is returned at once.
        if (! pumpUntil ([&]
                         { return readCount != readsBefore; },
                         1000))
            return condition(); // no timer is running
    }

    return condition();
}

TestWindow::TestWindow (int width, int height)
{
    // Away from the centre of the screen, where Xvfb leaves the real pointer.
    root.setBounds (40, 40, width, height);
    root.setOpaque (true);
    // Style flags of 0 give a bare window without a title bar.
    root.addToDesktop (0);
    root.setVisible (true);
    root.toFront (true);
    // The peer appears asynchronously; waiting until the root shows lets peer() find one
    // afterwards.
    pumpUntil ([this]
               { return root.isShowing(); });
}

TestWindow::~TestWindow()
{
    // Removing the window from the desktop destroys its peer before root itself is destroyed.
    root.removeFromDesktop();
}

void TestWindow::add (juce::Component& component, juce::Rectangle<int> bounds)
{
    root.addAndMakeVisible (component);
    component.setBounds (bounds);

    // JUCE finds the component under a resting pointer again with an asynchronous fake move.
    pumpMessages (10);
}

juce::ComponentPeer& TestWindow::peer() const
{
    auto* peer = root.getPeer();
    // The assertion only checks in debug builds; elsewhere a missing peer is dereferenced.
    jassert (peer != nullptr);
    return *peer;
}

SyntheticInput::SyntheticInput (TestWindow& w, const ManualClock* c) :
    window (w), clock (c)
{
}

juce::MouseWheelDetails SyntheticInput::notch (float deltaY)
{
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    return details;
}

juce::MouseWheelDetails SyntheticInput::smooth (float deltaY)
{
    auto details = notch (deltaY);
    // The same delta marked smooth, as a trackpad reports it rather than a notched wheel.
    details.isSmooth = true;
    return details;
}

int64_t SyntheticInput::eventTime()
{
    // Every event has a time of its own, as a user's do: JUCE drops a wheel event whose time
    // repeats the last one's.
    const auto now = clock != nullptr ? clock->eventTimeMs() : juce::Time::currentTimeMillis();
    // Two events in the same millisecond at 5000 get 5000 and 5001, so time only rises.
    lastEventTime = std::max<int64_t> (now, lastEventTime + 1);
    return lastEventTime;
}

void SyntheticInput::deliverPostedMessages()
{
    // Components answer some input through posted messages (a text editor's Return, Escape,
    // text changes and focus loss), which a user's next event would find delivered.
    pumpMessages (5);
}

juce::Point<float> SyntheticInput::toWindow (juce::Component& target, juce::Point<float> position) const
{
    return window.content().getLocalPoint (&target, position);
}

void SyntheticInput::send (juce::Point<float> positionInWindow, juce::ModifierKeys keys, juce::ModifierKeys buttonsNow)
{
    // Mouse events take their keyboard modifiers from JUCE's current modifier state.
    const auto mods = keys.withoutMouseButtons().withFlags (buttonsNow.getRawFlags());
    juce::ModifierKeys::currentModifiers = mods;
    lastPosition = positionInWindow;
    window.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    positionInWindow,
                                    mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation,
                                    eventTime());
    // Afterwards only the buttons remain, so keyboard modifiers last for this one event.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys().withFlags (buttonsNow.getRawFlags());
}

void SyntheticInput::moveTo (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys)
{
    send (toWindow (target, position), keys, buttonsHeld);
    deliverPostedMessages();
}

void SyntheticInput::press (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys, juce::ModifierKeys buttons)
{
    const auto where = toWindow (target, position);
    // The first send uses the buttons held before, usually none; the second, at the same point, is
    // the press.
    send (where, keys, buttonsHeld); // the pointer arrives before the button goes down
    // withOnlyMouseButtons drops any keyboard flags passed among the buttons.
    buttonsHeld = buttons.withOnlyMouseButtons();
    send (where, keys, buttonsHeld);
    deliverPostedMessages();
}

void SyntheticInput::dragTo (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys)
{
    send (toWindow (target, position), keys, buttonsHeld);
    deliverPostedMessages();
}

void SyntheticInput::release (juce::ModifierKeys keys)
{
    buttonsHeld = {};
    // Release takes no target, so it is sent where the pointer last was.
    send (lastPosition, keys, buttonsHeld);
    deliverPostedMessages();
}

void SyntheticInput::click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys, juce::ModifierKeys buttons)
{
    press (target, position, keys, buttons);
    release (keys);
}

void SyntheticInput::wheel (juce::Component& target, juce::Point<float> position, const juce::MouseWheelDetails& details, juce::ModifierKeys keys, std::optional<int64_t> eventTimeMs)
{
    const auto mods = keys.withoutMouseButtons().withFlags (buttonsHeld.getRawFlags());
    juce::ModifierKeys::currentModifiers = mods;
    lastPosition = toWindow (target, position);
    // A given time bypasses eventTime and leaves lastEventTime unchanged, so a repeated time
    // reaches JUCE as a repeated event.
    window.peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                    lastPosition,
                                    eventTimeMs.has_value() ? *eventTimeMs : eventTime(),
                                    details);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys().withFlags (buttonsHeld.getRawFlags());
    deliverPostedMessages();
}

bool SyntheticInput::key (const juce::KeyPress& key)
{
    // The key's own modifiers are combined with the held buttons for the time of this press only.
    juce::ModifierKeys::currentModifiers = key.getModifiers().withFlags (buttonsHeld.getRawFlags());
    const auto consumed = window.peer().handleKeyPress (key);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys().withFlags (buttonsHeld.getRawFlags());
    deliverPostedMessages();
    return consumed;
}
} // namespace testsupport
