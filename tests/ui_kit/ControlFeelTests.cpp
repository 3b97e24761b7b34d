/*
 * Checks the control-feel arithmetic through tables of cases. The tables cover stepIndex moving a
 * grid position, stepValue stepping a value on linear or ratio grids inside bounds given in either
 * order, FeelSpec's defaults, WheelAccumulator turning wheel deltas into whole steps with a kept
 * remainder, and the modifier scheme chosen for the host. Each row runs under SCOPED_TRACE, so a
 * failure names its case. The modifier tests override the host and clear the override in TearDown.
 */
#include "ui_kit/ControlFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tamble4::ui::FeelSpec;

namespace
{
// x is a position measured in grid steps. The rows set the grid tolerance at 0.001: a position
// that close to a whole number counts as on the grid and moves a full step, while one further off
// moves only to the neighbouring grid point.
struct StepIndexCase
{
    double x;
    int direction;
    double expected;
};

const StepIndexCase stepIndexCases[] = {
    { 2.0005, +1, 3.0 }, // within the grid tolerance: a whole step
    { 2.3, +1, 3.0 }, // off the grid: to the next grid point only
    { 2.3, -1, 2.0 },
    { 2.0, -1, 1.0 },
    { 1.9995, +1, 3.0 },
    { 2.0009, -1, 1.0 }, // just inside the tolerance
    { 2.0011, -1, 2.0 }, // just outside it
    { -0.0005, +1, 1.0 },
    { -2.5, +1, -2.0 }, // a half rounds away from zero, so -2.5 lies between grid points
    { -2.5, -1, -3.0 },
};

// Grid points lie at origin plus whole multiples of the step. Each case's fine flag chooses
// between coarse and fine.
FeelSpec linearFeel (double coarse, double fine, double origin)
{
    FeelSpec spec;
    spec.mode = FeelSpec::linearGrid;
    spec.coarseStep = coarse;
    spec.fineStep = fine;
    spec.gridOrigin = origin;
    return spec;
}

// Coarse and fine share one ratio, so the fine flag makes no difference in these rows.
FeelSpec ratioFeel (double step, double origin)
{
    FeelSpec spec;
    spec.mode = FeelSpec::ratioGrid;
    spec.coarseStep = step;
    spec.fineStep = step;
    spec.gridOrigin = origin;
    return spec;
}

// The test runs each row with lower and upper in both orders, so either bound may be the larger.
struct StepValueCase
{
    const char* name;
    FeelSpec spec;
    double value;
    int direction;
    bool fine;
    double lower, upper;
    double expected;
};

// The pitch grid's neighbours of 350 Hz, counted from 440 Hz: a coarse step from 350 lands on one
// of these, not on 350 times a semitone.
const double semitoneBelow350 = 369.994; // 440 * 2^(-3/12)
const double fourSemitonesBelowA = 349.228; // 440 * 2^(-4/12)

// Traces: fine up from 350 goes to 349.228 × 2^(1/120) = 351.251. From 495, the next semitone is
// 523.25, so the result is clamped to 500. -11.9996 is 0.0004 dB, or 0.0008 steps of 0.5, from
// -12, which is on the grid, so it steps to -12.5. -11.9994 is 0.0012 steps away, so it only
// reaches -12. With ratio origin 0, the grid runs from 1: 4 steps to 8 or 2.
const StepValueCase stepValueCases[] = {
    { "pitch 350 up", FeelSpec::pitch (350), 350.0, +1, false, 100, 500, semitoneBelow350 },
    { "pitch 350 down", FeelSpec::pitch (350), 350.0, -1, false, 100, 500, fourSemitonesBelowA },
    { "pitch 350 fine up", FeelSpec::pitch (350), 350.0, +1, true, 100, 500, 351.251 },
    { "pitch 350 fine down", FeelSpec::pitch (350), 350.0, -1, true, 100, 500, fourSemitonesBelowA },
    { "pitch 55 up", FeelSpec::pitch (55), 55.0, +1, false, 20, 120, 58.270 },
    { "pitch 55 down", FeelSpec::pitch (55), 55.0, -1, false, 20, 120, 51.913 },
    { "pitch near the top", FeelSpec::pitch (350), 495.0, +1, false, 100, 500, 500.0 },
    { "linear dB up", linearFeel (0.5, 0.1, 0), -11.8, +1, false, -24, 12, -11.5 },
    { "linear dB down", linearFeel (0.5, 0.1, 0), -11.8, -1, false, -24, 12, -12.0 },
    { "linear fine up", linearFeel (0.5, 0.1, 0), -11.8, +1, true, -24, 12, -11.7 },
    { "linear on the grid within tolerance", linearFeel (0.5, 0.1, 0), -11.9996, -1, false, -24, 12, -12.5 },
    { "linear just off the grid", linearFeel (0.5, 0.1, 0), -11.9994, -1, false, -24, 12, -12.0 },
    { "linear with an origin", linearFeel (0.5, 0.1, 0.25), 0.25, +1, false, -1, 1, 0.75 },
    { "linear up at the top stays at the top", linearFeel (0.5, 0.1, 0), 12.0, +1, false, -12, 12, 12.0 },
    { "linear grid point above the top", linearFeel (0.5, 0.1, 0), 11.8, +1, false, -12, 11.8, 11.8 },
    { "linear grid point below the bottom", linearFeel (0.5, 0.1, 0), -11.8, -1, false, -11.8, 12, -11.8 },
    { "linear step 0 leaves the value", linearFeel (0.0, 0.0, 0), 0.33, +1, false, 0, 1, 0.33 },
    { "ratio origin 0 uses 1", ratioFeel (2.0, 0.0), 4.0, +1, false, 0, 100, 8.0 },
    { "ratio origin 0 down", ratioFeel (2.0, 0.0), 4.0, -1, false, 0, 100, 2.0 },
    { "ratio step 1 leaves the value", ratioFeel (1.0, 1.0), 5.0, +1, false, 0, 10, 5.0 },
    { "ratio step 1 is still clamped", ratioFeel (1.0, 1.0), 5.0, +1, false, 0, 3, 3.0 },
    { "fraction of range is not stepped here", FeelSpec {}, 0.4, +1, false, 0, 1, 0.4 },
};
} // namespace

// EXPECT_EQ compares doubles exactly, so each result must be a whole number with no rounding
// error.
TEST (StepIndex, MovesToTheNextGridPoint)
{
    for (const auto& c : stepIndexCases)
    {
        SCOPED_TRACE (testing::Message() << "x " << c.x << " direction " << c.direction);
        EXPECT_EQ (tamble4::ui::stepIndex (c.x, c.direction), c.expected);
    }
}

// A tolerance of 0.0005 matches the three decimals of the table's expected values.
TEST (StepValue, StepsAlongTheGridInsideEitherOrderOfBounds)
{
    for (const auto& c : stepValueCases)
    {
        SCOPED_TRACE (c.name);
        const auto tolerance = 0.0005;
        EXPECT_NEAR (tamble4::ui::stepValue (c.value, c.direction, c.spec, c.fine, c.lower, c.upper), c.expected, tolerance);
        EXPECT_NEAR (tamble4::ui::stepValue (c.value, c.direction, c.spec, c.fine, c.upper, c.lower), c.expected, tolerance);
    }
}

// Exact comparisons (within 4 ulps) show that grid points are computed from 440 Hz and not by
// multiplying the starting value. The wide bounds of 20 to 2000 keep clamping out.
TEST (StepValue, PitchGridPointsAreExactSemitonesOfA440)
{
    const auto spec = FeelSpec::pitch (350);
    EXPECT_DOUBLE_EQ (tamble4::ui::stepValue (350.0, +1, spec, false, 20, 2000), 440.0 * std::pow (2.0, -3.0 / 12.0));
    EXPECT_DOUBLE_EQ (tamble4::ui::stepValue (440.0, +1, spec, false, 20, 2000), 440.0 * std::pow (2.0, 1.0 / 12.0));
    EXPECT_DOUBLE_EQ (tamble4::ui::stepValue (440.0, -1, spec, true, 20, 2000), 440.0 * std::pow (2.0, -1.0 / 120.0));
}

TEST (StepValue, RatioGridTakesValuesAtOrBelowZeroAsAMillionth)
{
    // 1e-6 lies on the decade grid, so one step up gives 1e-5.
    for (const auto value : { 0.0, -3.0, 1.0e-6 })
    {
        SCOPED_TRACE (value);
        // All three inputs must land on 1e-5, one decade above 1e-6 on the grid from origin 1. The
        // bounds of 0 to 100 contain it, so clamping plays no part.
        EXPECT_NEAR (tamble4::ui::stepValue (value, +1, ratioFeel (10.0, 1.0), false, 0, 100), 1.0e-5, 1.0e-12);
    }
}

// Pins every default, so any change to FeelSpec's defaults fails here. pitch(55) keeps the same
// drag, snap and reset defaults but switches to a ratio grid from 440 Hz and stores 55 as its
// default value.
TEST (FeelSpec, DefaultAndPitchRecords)
{
    const FeelSpec plain;
    EXPECT_EQ (plain.mode, FeelSpec::fractionOfRange);
    EXPECT_EQ (plain.coarseStep, 0.05);
    EXPECT_EQ (plain.fineStep, 0.01);
    EXPECT_EQ (plain.gridOrigin, 0.0);
    EXPECT_EQ (plain.fineDragScale, 0.1);
    EXPECT_EQ (plain.snapStep, 0.0);
    EXPECT_EQ (plain.snapTolerance, 0.15);
    EXPECT_EQ (plain.detentValue, 0.0);
    EXPECT_EQ (plain.detentTolerance, 0.0);
    EXPECT_TRUE (plain.resetOnDoubleClick);
    EXPECT_EQ (plain.defaultValue, 0.0);

    const auto pitch = FeelSpec::pitch (55);
    EXPECT_EQ (pitch.mode, FeelSpec::ratioGrid);
    // The steps are checked through their powers, within 1e-12: twelve coarse steps or 120 fine
    // steps make one octave.
    EXPECT_NEAR (std::pow (pitch.coarseStep, 12.0), 2.0, 1.0e-12);
    EXPECT_NEAR (std::pow (pitch.fineStep, 120.0), 2.0, 1.0e-12);
    EXPECT_EQ (pitch.gridOrigin, 440.0);
    EXPECT_EQ (pitch.fineDragScale, 0.1);
    EXPECT_EQ (pitch.snapStep, 0.0);
    EXPECT_EQ (pitch.detentTolerance, 0.0);
    EXPECT_TRUE (pitch.resetOnDoubleClick);
    EXPECT_EQ (pitch.defaultValue, 55.0);
}

namespace
{
// isInertial is set false, so none of these cases involve inertial scrolling.
juce::MouseWheelDetails wheelOf (float deltaX, float deltaY, bool smooth, bool reversed = false)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = deltaX;
    wheel.deltaY = deltaY;
    wheel.isSmooth = smooth;
    wheel.isReversed = reversed;
    wheel.isInertial = false;
    return wheel;
}

// expected is the signed step count that a fresh accumulator returns for one event at time 1000.
struct SingleWheelCase
{
    const char* name;
    juce::MouseWheelDetails wheel;
    int expected;
};

const SingleWheelCase singleWheelCases[] = {
    { "a small notch is still one step", wheelOf (0, 0.21f, false), 1 },
    { "one notch", wheelOf (0, 0.42f, false), 1 },
    // 0.63f / 0.42f is 1.5 in single precision and rounds up; the float delta divided by a
    // double 0.42 lies just below 1.5 and would round down.
    { "one and a half notches round up", wheelOf (0, 0.63f, false), 2 },
    { "a large negative delta", wheelOf (0, -1.0f, false), -2 },
    { "a tiny negative delta", wheelOf (0, -0.01f, false), -1 },
    { "reversed", wheelOf (0, 0.21f, false, true), -1 },
    { "scrolling right steps down", wheelOf (0.5f, 0.1f, false), -1 },
    { "scrolling left steps up", wheelOf (-0.5f, 0.1f, false), 1 },
    { "vertical dominates", wheelOf (0.1f, -0.5f, false), -1 },
    { "equal axes take the vertical", wheelOf (0.42f, -0.42f, false), -1 },
    { "smooth: below one step", wheelOf (0, 0.05f, true), 0 },
    { "smooth: several steps", wheelOf (0, 0.2f, true), 3 },
    { "smooth: several steps down", wheelOf (0, -0.13f, true), -2 },
    { "no delta", wheelOf (0, 0, false), 0 },
};

// expectedRemainder is the accumulator's smooth leftover after the event, in wheel-delta units.
struct WheelEvent
{
    juce::MouseWheelDetails wheel;
    int64_t timeMs;
    int expectedSteps;
    float expectedRemainder;
};

struct WheelSequence
{
    const char* name;
    std::vector<WheelEvent> events;
};

// Traced with the 0.06 smooth step: 0.05 and 0.05 make 0.10, which is one step with 0.04 left, and
// the reversed -0.05 discards that 0.04 instead of cancelling it. The 500 ms window is inclusive:
// an event at 1500 keeps the leftover, one at 1501 loses it. The zero-delta event at 1400 leaves
// the time at 1000, so the event at 1900 comes 900 ms later and starts afresh.
const WheelSequence wheelSequences[] = {
    { "smooth travel accumulates, a direction change drops the leftover",
      { { wheelOf (0, 0.05f, true), 1000, 0, 0.05f },
        { wheelOf (0, 0.05f, true), 1010, 1, 0.04f },
        { wheelOf (0, -0.05f, true), 1020, 0, -0.05f } } },
    { "a pause of more than 500 ms starts afresh",
      { { wheelOf (0, 0.05f, true), 1000, 0, 0.05f },
        { wheelOf (0, 0.05f, true), 1501, 0, 0.05f } } },
    { "a pause of exactly 500 ms keeps the leftover",
      { { wheelOf (0, 0.05f, true), 1000, 0, 0.05f },
        { wheelOf (0, 0.05f, true), 1500, 1, 0.04f } } },
    { "an event without delta neither counts nor renews the time",
      { { wheelOf (0, 0.05f, true), 1000, 0, 0.05f },
        { wheelOf (0, 0, true), 1400, 0, 0.05f },
        { wheelOf (0, 0.02f, true), 1900, 0, 0.02f } } },
    { "a notched event clears smooth leftovers",
      { { wheelOf (0, 0.05f, true), 1000, 0, 0.05f },
        { wheelOf (0, 0.42f, false), 1010, 1, 0.0f },
        { wheelOf (0, 0.05f, true), 1020, 0, 0.05f } } },
    { "notches in a row",
      { { wheelOf (0, 0.42f, false), 1000, 1, 0.0f },
        { wheelOf (0, 0.42f, false), 1100, 1, 0.0f },
        { wheelOf (0, -0.84f, false), 1200, -2, 0.0f } } },
};
} // namespace

// A fresh accumulator for each row, so no leftover or time from an earlier row carries over.
TEST (WheelAccumulator, SingleEvents)
{
    for (const auto& c : singleWheelCases)
    {
        SCOPED_TRACE (c.name);
        tamble4::ui::WheelAccumulator accumulator;
        EXPECT_EQ (accumulator.consume (c.wheel, 1000), c.expected);
    }
}

// One accumulator runs through each sequence, and its remainder is read after every event, within
// 1e-6 for float rounding.
TEST (WheelAccumulator, Sequences)
{
    for (const auto& sequence : wheelSequences)
    {
        SCOPED_TRACE (sequence.name);
        tamble4::ui::WheelAccumulator accumulator;

        for (size_t i = 0; i < sequence.events.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << "event " << i);
            const auto& event = sequence.events[i];
            EXPECT_EQ (accumulator.consume (event.wheel, event.timeMs), event.expectedSteps);
            EXPECT_NEAR (accumulator.remainder, event.expectedRemainder, 1.0e-6f);
        }
    }
}

// Reads both fields directly: lastEventMs must stay at 1000, not 1400.
TEST (WheelAccumulator, AnEventWithoutDeltaLeavesBothFields)
{
    tamble4::ui::WheelAccumulator accumulator;
    accumulator.consume (wheelOf (0, 0.05f, true), 1000);
    EXPECT_EQ (accumulator.consume (wheelOf (0, 0, true), 1400), 0);
    EXPECT_EQ (accumulator.lastEventMs, 1000);
    EXPECT_FLOAT_EQ (accumulator.remainder, 0.05f);
}

// TearDown clears the override even when an assertion ends a test early, so later tests see the
// detected host again.
class ModifierSchemeTest : public testing::Test
{
protected:
    void TearDown() override { tamble4::ui::overrideModifierSchemeHostForTesting (std::nullopt); }
};

// The values are JUCE's modifier flags: 1 is shift, 2 is ctrl and 4 is alt. The first check
// expects the running test program not to be detected as the Avid host.
TEST_F (ModifierSchemeTest, ShiftIsFineAndCtrlResetsOutsideTheAvidHost)
{
    const auto scheme = tamble4::ui::currentModifierScheme();
    EXPECT_EQ (scheme.fineAdjust, 1);
    EXPECT_EQ (scheme.resetToDefault, 2);

    tamble4::ui::overrideModifierSchemeHostForTesting (juce::PluginHostType::Ardour);
    EXPECT_EQ (tamble4::ui::currentModifierScheme().fineAdjust, 1);
    EXPECT_EQ (tamble4::ui::currentModifierScheme().resetToDefault, 2);
}

TEST_F (ModifierSchemeTest, CtrlIsFineAndAltResetsUnderTheAvidHost)
{
    tamble4::ui::overrideModifierSchemeHostForTesting (juce::PluginHostType::AvidProTools);
    const auto scheme = tamble4::ui::currentModifierScheme();
    EXPECT_EQ (scheme.fineAdjust, 2);
    EXPECT_EQ (scheme.resetToDefault, 4);

    // Clearing the override inside the test shows that it takes effect at once, without waiting
    // for TearDown.
    tamble4::ui::overrideModifierSchemeHostForTesting (std::nullopt);
    EXPECT_EQ (tamble4::ui::currentModifierScheme().fineAdjust, 1);
}
