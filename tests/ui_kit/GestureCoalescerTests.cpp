/*
 * Checks that GestureCoalescer folds a run of nudges on its bound parameter into one host gesture:
 * one begin, one set per nudge and a single end. The end comes from an idle timer, a flush,
 * rebinding or destruction. The fixture's ManualClock is advanced by hand. Its GestureRecorder
 * logs each begin, set and end the processor's parameters report, with a timestamp, so logs
 * compare as strings from describe and values from valuesSet. Recorder hooks and the begin hook
 * call back into the coalescer from inside host calls, to show it survives being flushed, rebound,
 * nudged or deleted there.
 */
#include "ui_kit/GestureCoalescer.h"

#include "tests/support/GestureRecorder.h"
#include "tests/support/GuiTestHarness.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <memory>

using tamble4::ui::FeelSpec;
using tamble4::ui::GestureCoalescer;
using testsupport::GestureEvent;

namespace
{
// A linearGrid feel moves a plain value by coarse per normal step and by fine per fine step, so
// linearFeel (0.5, 0.1) takes gain from 0.0 to 0.5 in one step, or to -0.2 in two fine steps down.
FeelSpec linearFeel (double coarse, double fine)
{
    FeelSpec feel;
    feel.mode = FeelSpec::linearGrid;
    feel.coarseStep = coarse;
    feel.fineStep = fine;
    return feel;
}

// Sets the start value through AudioProcessorParameter::setValue, which takes a normalised value
// and does not call the host listeners, so the recorder logs nothing for it.
void setQuietly (juce::RangedAudioParameter& parameter, float plainValue)
{
    static_cast<juce::AudioProcessorParameter&> (parameter).setValue (parameter.convertTo0to1 (plainValue));
}

class GestureCoalescerTest : public testing::Test
{
protected:
    void SetUp() override { coalescer->setParameter (&processor.mix); }

    // The coalescer is destroyed first so any gesture it still holds is ended before the
    // recorder's first fault, if there is one, fails the test.
    void TearDown() override
    {
        coalescer.reset();
        EXPECT_EQ (recorder.firstFault(), "");
    }

    bool ended() const { return recorder.describe (processor.mix).find ("end") != std::string::npos; }

    testsupport::ManualClock clock;
    testsupport::TestProcessor processor;
    testsupport::GestureRecorder recorder { processor };
    std::unique_ptr<GestureCoalescer> coalescer = std::make_unique<GestureCoalescer>();
    const FeelSpec twentieths = linearFeel (0.05, 0.01);
};
} // namespace

// Nudges 100 ms apart each come before the idle time runs out, so only the first sends a begin and
// mix climbs from 0.55 to 0.75 in steps of 0.05.
TEST_F (GestureCoalescerTest, FiveNotchesMakeOneGestureThatEndsAfterTheIdleTime)
{
    for (int i = 0; i < 5; ++i)
    {
        if (i > 0)
            clock.advance (100);

        coalescer->nudge (+1, twentieths, false);
    }

    EXPECT_EQ (recorder.describe (processor.mix), "begin set set set set set");
    EXPECT_TRUE (coalescer->isGestureOpen());

    ASSERT_TRUE (clock.advanceUntil ([this]
                                     { return ended(); },
                                     1000));

    const auto& log = recorder.events();
    // The gap from the last set to the end must lie between 400 and 460 ms; the end comes from a
    // periodic timer check, so it can land some way past the idle time itself.
    const auto idle = log.back().timeMs - log[log.size() - 2].timeMs;
    EXPECT_GE (idle, 400u);
    EXPECT_LE (idle, 460u);
    EXPECT_EQ (recorder.describe (processor.mix), "begin set set set set set end");
    EXPECT_FALSE (coalescer->isGestureOpen());

    const std::vector<float> expected { 0.55f, 0.6f, 0.65f, 0.7f, 0.75f };
    const auto values = recorder.valuesSet (processor.mix);
    ASSERT_EQ (values.size(), expected.size());

    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (values[i], expected[i], 1.0e-4f);
}

// Subtracting the current time and 200 from zero moves the unsigned counter to 200 ms short of
// wrapping, e.g. from 1000 by 0u - 1200, so the set is stamped just before the wrap and the end
// well after it.
TEST_F (GestureCoalescerTest, TheIdleTimeSurvivesTheClockWrappingAround)
{
    // The counter wraps between the nudge and the end of the gesture.
    clock.advance (0u - clock.nowMs() - 200u);
    coalescer->nudge (+1, twentieths, false);

    // Another timer phase: the checks fall 25 ms after whole periods.
    clock.advance (25);
    ASSERT_TRUE (clock.advanceUntil ([this]
                                     { return ended(); },
                                     1000));

    const auto& log = recorder.events();
    const auto idle = log.back().timeMs - log[log.size() - 2].timeMs;
    EXPECT_EQ (idle, 445u);
}

// Zero steps, and a coalescer that never had setParameter called, must both send nothing and leave
// no gesture open.
TEST_F (GestureCoalescerTest, ANudgeOfNoStepsOrWithoutAParameterSendsNothing)
{
    coalescer->nudge (0, twentieths, false);

    GestureCoalescer unbound;
    unbound.nudge (+1, twentieths, false);

    EXPECT_TRUE (recorder.events().empty());
    EXPECT_FALSE (coalescer->isGestureOpen());
    EXPECT_FALSE (unbound.isGestureOpen());
}

namespace
{
// One table row: a function that picks the parameter out of the fixture's processor (the processor
// does not yet exist when the table is built), the feel, the plain start value, the signed step
// count, the fine flag and the single plain value expected.
struct NudgeCase
{
    const char* name;
    juce::RangedAudioParameter& (*parameter) (testsupport::TestProcessor&);
    FeelSpec feel;
    float start;
    int steps;
    bool fine;
    float expected;
};

juce::RangedAudioParameter& mixOf (testsupport::TestProcessor& p) { return p.mix; }
juce::RangedAudioParameter& gainOf (testsupport::TestProcessor& p) { return p.gain; }
juce::RangedAudioParameter& frequencyOf (testsupport::TestProcessor& p) { return p.frequency; }

// A default FeelSpec moves by a fraction of the normalised travel, 0.05 coarse and 0.01 fine on
// mix. A linear grid stops at the range end and snaps an off-grid start to the next grid point in
// the step's direction, so -11.8 dB down one 0.5 step gives -12.0, not -12.3.
const NudgeCase nudgeCases[] = {
    { "fraction of a plain range", mixOf, FeelSpec {}, 0.5f, +1, false, 0.55f },
    { "fine fraction", mixOf, FeelSpec {}, 0.5f, +1, true, 0.51f },
    { "three steps down", mixOf, linearFeel (0.05, 0.01), 0.5f, -3, false, 0.35f },
    { "up against the top", mixOf, linearFeel (0.05, 0.01), 1.0f, +2, false, 1.0f },
    { "decibel grid", gainOf, linearFeel (0.5, 0.1), 0.0f, +1, false, 0.5f },
    { "fine decibel grid", gainOf, linearFeel (0.5, 0.1), 0.0f, -2, true, -0.2f },
    { "off-grid decibels to the next grid point", gainOf, linearFeel (0.5, 0.1), -11.8f, -1, false, -12.0f },
    // 350 Hz is at 0.7906 of a square-root travel; twentieths of it lie at 356 and 325 Hz.
    { "fraction of a skewed range up", frequencyOf, FeelSpec {}, 350.0f, +1, false, 356.0f },
    { "fraction of a skewed range down", frequencyOf, FeelSpec {}, 350.0f, -1, false, 325.0f },
    // Semitones of A = 440 Hz, snapped to the parameter's 0.1 Hz interval.
    { "pitch grid up", frequencyOf, FeelSpec::pitch (350), 350.0f, +1, false, 370.0f },
    { "pitch grid down", frequencyOf, FeelSpec::pitch (350), 350.0f, -1, false, 349.2f },
    { "pitch grid two up", frequencyOf, FeelSpec::pitch (350), 350.0f, +2, false, 392.0f },
    // The grid point next to the value rounds back to it on the interval (369.994 to 370,
    // 103.826 to 103.8): the nudge goes on to the grid point after it.
    { "fine pitch down past a point the interval rounds back", frequencyOf, FeelSpec::pitch (350), 370.0f, -1, true, 367.9f },
    { "pitch up past a point the interval rounds back", frequencyOf, FeelSpec::pitch (350), 103.8f, +1, false, 110.0f },
};
} // namespace

// Each row starts from a quietly set value, a cleared log and its own coalescer, so exactly one
// begin and one set appear, and flush must add exactly one end.
TEST_F (GestureCoalescerTest, ANudgeMovesAlongTheFeelAndSendsOneValue)
{
    for (const auto& c : nudgeCases)
    {
        SCOPED_TRACE (c.name);
        auto& parameter = c.parameter (processor);
        setQuietly (parameter, c.start);
        recorder.clear();

        GestureCoalescer local;
        local.setParameter (&parameter);
        local.nudge (c.steps, c.feel, c.fine);

        EXPECT_EQ (recorder.describe (parameter), "begin set");
        const auto values = recorder.valuesSet (parameter);
        ASSERT_EQ (values.size(), 1u);
        EXPECT_NEAR (values[0], c.expected, 1.0e-3f);

        local.flush();
        EXPECT_EQ (recorder.describe (parameter), "begin set end");
    }

    recorder.clear();
}

// A nudge that cannot move past 1.0 still resends 1.0, and that resend holds the gesture open, so
// three nudges 300 ms apart give one begin, three sets and no end.
TEST_F (GestureCoalescerTest, AtTheTopTheTopValueIsResentAndKeepsTheGestureOpen)
{
    setQuietly (processor.mix, 1.0f);

    for (int i = 0; i < 3; ++i)
    {
        coalescer->nudge (+1, twentieths, false);
        clock.advance (300);
    }

    EXPECT_EQ (recorder.describe (processor.mix), "begin set set set");
    EXPECT_EQ (recorder.valuesSet (processor.mix), (std::vector<float> { 1.0f, 1.0f, 1.0f }));
    EXPECT_TRUE (coalescer->isGestureOpen());
}

TEST_F (GestureCoalescerTest, TheSameParameterKeepsTheGestureAnotherEndsIt)
{
    coalescer->nudge (+1, twentieths, false);
    coalescer->setParameter (&processor.mix);
    EXPECT_TRUE (coalescer->isGestureOpen());

    coalescer->setParameter (&processor.gain);
    EXPECT_FALSE (coalescer->isGestureOpen());
    EXPECT_EQ (recorder.describe (processor.mix), "begin set end");

    coalescer->nudge (+1, twentieths, false);
    EXPECT_EQ (recorder.describe (processor.gain), "begin set");
}

TEST_F (GestureCoalescerTest, FlushEndsAnOpenGestureAndOtherwiseSendsNothing)
{
    coalescer->flush();
    EXPECT_TRUE (recorder.events().empty());

    coalescer->nudge (+1, twentieths, false);
    coalescer->flush();
    EXPECT_EQ (recorder.describe (processor.mix), "begin set end");

    // The timer stopped with the flush: time passing sends nothing more.
    clock.advance (1000);
    testsupport::pumpMessages (150);
    EXPECT_EQ (recorder.describe (processor.mix), "begin set end");
}

// keepAlive restarts the idle time: with the set at t and keepAlive at t + 300, the end comes 700
// to 760 ms after the set in log[1], 300 ms later than without it.
TEST_F (GestureCoalescerTest, KeepAliveHoldsTheGestureOpen)
{
    coalescer->keepAlive(); // nothing open: nothing to keep
    EXPECT_TRUE (recorder.events().empty());

    coalescer->nudge (+1, twentieths, false);
    clock.advance (300);
    coalescer->keepAlive();

    ASSERT_TRUE (clock.advanceUntil ([this]
                                     { return ended(); },
                                     1000));
    const auto& log = recorder.events();
    EXPECT_GE (log.back().timeMs - log[1].timeMs, 700u);
    EXPECT_LE (log.back().timeMs - log[1].timeMs, 760u);
}

TEST_F (GestureCoalescerTest, DeletingTheOwnerEndsItsOpenGesture)
{
    coalescer->nudge (+1, twentieths, false);
    coalescer.reset();
    EXPECT_EQ (recorder.describe (processor.mix), "begin set end");
}

namespace
{
// The event kind at which the recorder hook deletes the coalescer, and the full mix log expected
// afterwards; deleted inside the begin, it sends no set but still ends the gesture.
struct HostDeletionCase
{
    GestureEvent::Kind deletedAt;
    const char* expectedLog;
};

const HostDeletionCase hostDeletionCases[] = {
    { GestureEvent::begin, "begin end" },
    { GestureEvent::set, "begin set end" },
    { GestureEvent::end, "begin set end" },
};
} // namespace

// After the deletion nothing more may arrive: a further 1000 ms of clock and 150 ms of messages
// must leave the log unchanged, and TearDown later resets a pointer that is already empty.
TEST_F (GestureCoalescerTest, DeletedFromInsideAHostCallItTouchesNothingAfterwards)
{
    for (const auto& c : hostDeletionCases)
    {
        SCOPED_TRACE (c.expectedLog);
        recorder.clear();
        coalescer = std::make_unique<GestureCoalescer>();
        coalescer->setParameter (&processor.mix);
        recorder.onEvent = [&] (const GestureEvent& event)
        {
            if (event.kind == c.deletedAt)
                coalescer.reset();
        };

        coalescer->nudge (+1, twentieths, false);

        // An end is left to the idle timer, whose callback then deletes the owner.
        if (c.deletedAt == GestureEvent::end)
        {
            ASSERT_TRUE (clock.advanceUntil ([this]
                                             { return coalescer == nullptr; },
                                             1000));
        }

        EXPECT_TRUE (coalescer == nullptr);
        clock.advance (1000);
        testsupport::pumpMessages (150);
        EXPECT_EQ (recorder.describe (processor.mix), c.expectedLog);
        recorder.onEvent = nullptr;
    }
}

// A flush requested from inside the host's set must not send the end while that set is still
// running; the end follows once the set returns.
TEST_F (GestureCoalescerTest, AFlushFromInsideASetEndsTheGestureRightAfterTheSet)
{
    std::string logAfterFlush;
    recorder.onEvent = [&] (const GestureEvent& event)
    {
        if (event.kind != GestureEvent::set)
            return;

        coalescer->flush();
        logAfterFlush = recorder.describe (processor.mix);
    };

    coalescer->nudge (+1, twentieths, false);

    EXPECT_EQ (logAfterFlush, "begin set"); // not nested inside the set
    EXPECT_EQ (recorder.describe (processor.mix), "begin set end");
    EXPECT_FALSE (coalescer->isGestureOpen());
}

// A nudge made from inside the begin is ignored, so only the outer +1 reaches the host, as 0.55,
// with no second set and no move by 5.
TEST_F (GestureCoalescerTest, ANudgeFromInsideAHostCallIsDropped)
{
    recorder.onEvent = [&] (const GestureEvent& event)
    {
        if (event.kind == GestureEvent::begin)
            coalescer->nudge (+5, twentieths, false);
    };

    coalescer->nudge (+1, twentieths, false);

    EXPECT_EQ (recorder.describe (processor.mix), "begin set");
    EXPECT_EQ (recorder.valuesSet (processor.mix).size(), 1u);
    EXPECT_NEAR (recorder.valuesSet (processor.mix)[0], 0.55f, 1.0e-4f);
}

namespace
{
struct BeginHookCase
{
    const char* name;
    void (*hook) (std::unique_ptr<GestureCoalescer>&, testsupport::TestProcessor&);
    const char* expectedLog;
};

// The begin hook runs before anything reaches the host. A hook that flushes, rebinds to gain or
// deletes the coalescer leaves both the mix and gain logs empty, while a hook that does nothing
// lets the begin and the set through.
const BeginHookCase beginHookCases[] = {
    { "a hook that does nothing", [] (std::unique_ptr<GestureCoalescer>&, testsupport::TestProcessor&) {}, "begin set" },
    { "a hook that flushes", [] (std::unique_ptr<GestureCoalescer>& c, testsupport::TestProcessor&)
      { c->flush(); },
      "" },
    { "a hook that changes the parameter", [] (std::unique_ptr<GestureCoalescer>& c, testsupport::TestProcessor& p)
      { c->setParameter (&p.gain); },
      "" },
    { "a hook that deletes the owner", [] (std::unique_ptr<GestureCoalescer>& c, testsupport::TestProcessor&)
      { c.reset(); },
      "" },
};
} // namespace

TEST_F (GestureCoalescerTest, TheBeginHookMayEndTheNudgeBeforeAnythingIsSent)
{
    for (const auto& c : beginHookCases)
    {
        SCOPED_TRACE (c.name);
        recorder.clear();
        // Each row builds a new coalescer because one row deletes it; a coalescer that survives
        // its row is flushed so its gesture does not carry into the next row.
        coalescer = std::make_unique<GestureCoalescer>();
        coalescer->setParameter (&processor.mix);
        coalescer->setOnBeginGesture ([&]
                                      { c.hook (coalescer, processor); });

        coalescer->nudge (+1, twentieths, false);

        EXPECT_EQ (recorder.describe (processor.mix), c.expectedLog);
        EXPECT_TRUE (recorder.eventsFor (processor.gain).empty());

        if (coalescer != nullptr)
            coalescer->flush();
    }

    recorder.clear();
}
