#include "TestSignals.h"

#include "engine/PitchTracker.h"
#include "engine/SubharmonicEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const auto plan48k = DecimationPlan::forSampleRate (48000.0);
constexpr int firstAnalysisPush = 240 + PitchTracker::analysisLength; // maxLag + 512 at 48 kHz

/** A sine at the tracker's own rate that keeps its phase across frequency changes. */
class DecimatedTone
{
public:
    float next (double frequency, double amplitude = 0.5)
    {
        phase = std::fmod (phase + testSignals::twoPi * frequency / plan48k.internalRate, testSignals::twoPi);
        return (float) (amplitude * std::sin (phase));
    }

private:
    double phase = 0.0;
};

/** Two trackers on the same tone: the one under test, and a probe that hears it 2^-20 as loud.
    The normalised difference ignores scale (exactly, for a power of two), while the probe's
    level stays below the silence threshold, so its held pitch is forgotten after every push and
    each analysis reports the pitch it measured. */
struct TrackerWithProbe
{
    PitchTracker tracker, probe;
    DecimatedTone tone;

    TrackerWithProbe()
    {
        tracker.prepare (plan48k);
        probe.prepare (plan48k);
    }

    void push (double frequency, int count)
    {
        for (int i = 0; i < count; ++i)
            pushSample (tone.next (frequency));
    }

    void pushSample (float x)
    {
        tracker.push (x);
        tracker.applySilenceRule();
        probe.push (std::ldexp (x, -20));
        probe.applySilenceRule();
    }

    float measured() const { return probe.getResults()[0].pitch; }
    float held() const { return tracker.getHeldPitch(); }
};

std::vector<float> engineInput (double frequency, int numSamples)
{
    return testSignals::sine (frequency, 48000.0, numSamples);
}
} // namespace

TEST (PitchTracker, TracksASteady55HzSineAtFullConfidenceWithNoFurtherPitches)
{
    SubharmonicEngine engine;
    engine.prepare (48000.0, 512);
    const auto input = engineInput (55.0, 94 * 512);
    juce::AudioBuffer<float> buffer (1, 512);

    for (size_t start = 0; start < input.size(); start += 512)
    {
        buffer.copyFrom (0, 0, input.data() + start, 512);
        engine.process (buffer);
    }

    const auto& results = engine.getTracker().getResults();
    EXPECT_NEAR (results[0].pitch, 55.0f, 0.3f);
    EXPECT_GT (results[0].confidence, 0.97f);

    // The lag near 218 (twice the period) is a subharmonic of the main pitch and is dropped.
    EXPECT_EQ (results[1].confidence, 0.0f);
    EXPECT_EQ (results[2].confidence, 0.0f);
}

TEST (PitchTracker, FirstAnalysisComesWhenTheRingHoldsAFullWindow)
{
    TrackerWithProbe t;
    t.push (55.0, firstAnalysisPush - 1);
    EXPECT_EQ (t.tracker.getResults()[0].confidence, 0.0f);

    t.push (55.0, 1);
    EXPECT_NEAR (t.tracker.getResults()[0].pitch, 55.0f, 0.3f);

    // Then one analysis every 64 pushes: a jump to 70 Hz shows first when the next one runs.
    t.push (70.0, PitchTracker::analysisInterval - 1);
    EXPECT_NEAR (t.measured(), 55.0f, 0.3f);
}

TEST (PitchTracker, HoldsAnOctaveJumpForFiveAnalysesAndTakesItAtTheSixth)
{
    TrackerWithProbe t;
    t.push (55.0, firstAnalysisPush + 10 * PitchTracker::analysisInterval);
    ASSERT_NEAR (t.held(), 55.0f, 0.3f);

    // From the switch on, collect what each analysis measured and what the tracker held.
    std::vector<float> measured, held;

    for (int analysis = 0; analysis < 30; ++analysis)
    {
        t.push (110.0, PitchTracker::analysisInterval);
        measured.push_back (t.measured());
        held.push_back (t.held());
    }

    const auto isOctave = [] (float pitch)
    { return std::abs (pitch - 110.0f) < 2.0f; };
    const auto first = (size_t) (std::find_if (measured.begin(), measured.end(), isOctave) - measured.begin());
    ASSERT_LT (first + 6, measured.size());

    for (size_t i = 0; i < first; ++i)
        ASSERT_NEAR (measured[i], 55.0f, 1.0f) << "analysis " << i << " measured neither pitch";

    for (size_t i = first; i < measured.size(); ++i)
        ASSERT_TRUE (isOctave (measured[i])) << "analysis " << i;

    // While the window fills with the new tone the measurement wanders a little around 55 Hz, and
    // the held pitch follows; the octave is held off for five analyses.
    for (size_t i = 0; i < first + 5; ++i)
        EXPECT_NEAR (held[i], 55.0f, 2.0f) << "analysis " << i;

    EXPECT_EQ (held[first + 5], measured[first + 5]);
    EXPECT_TRUE (isOctave (held.back()));
}

TEST (PitchTracker, SlewsAnyOtherChangeByAtMostSixPercentPerAnalysis)
{
    TrackerWithProbe t;
    t.push (55.0, firstAnalysisPush + 10 * PitchTracker::analysisInterval);
    ASSERT_NEAR (t.held(), 55.0f, 0.3f);

    auto previous = t.held();
    auto limitedSteps = 0;

    for (int analysis = 0; analysis < 30; ++analysis)
    {
        t.push (80.0, PitchTracker::analysisInterval);
        const auto held = t.held();
        const auto wanted = t.measured() - previous;
        SCOPED_TRACE (analysis);

        if (std::abs (wanted) > 0.06f * previous)
        {
            EXPECT_FLOAT_EQ (held, previous * (wanted > 0 ? 1.06f : 0.94f));
            ++limitedSteps;
        }
        else
        {
            EXPECT_FLOAT_EQ (held, t.measured());
        }

        previous = held;
    }

    // 55 to 80 Hz is 45 %: at least five limited steps, and then it arrives.
    EXPECT_GE (limitedSteps, 5);
    EXPECT_NEAR (t.held(), 80.0f, 0.3f);
}

TEST (PitchTracker, SilenceForgetsTheHeldPitchOnceTheLevelFallsBelowAThousandth)
{
    TrackerWithProbe t;
    t.push (55.0, firstAnalysisPush + 4 * PitchTracker::analysisInterval);
    ASSERT_NEAR (t.held(), 55.0f, 0.3f);

    auto pushes = 0;
    auto lastPitch = 0.0f;

    while (t.tracker.getLevel() >= 0.001f)
    {
        ASSERT_GT (t.held(), 0.0f) << "the held pitch went before the level";
        lastPitch = t.tracker.getResults()[0].pitch;
        t.pushSample (0.0f);
        ++pushes;
        ASSERT_LT (pushes, 10000);
    }

    // The release of 0.0015 per push brings a level near 0.5 below 0.001 in about 4000 pushes.
    EXPECT_GT (pushes, 3000);

    for (const auto& result : t.tracker.getResults())
        EXPECT_EQ (result.confidence, 0.0f);

    EXPECT_EQ (t.held(), 0.0f);
    EXPECT_EQ (t.tracker.getResults()[0].pitch, lastPitch) << "the result pitches stay";

    // The next sound is a fresh main pitch, taken at once rather than slewed from 55 Hz.
    for (int i = 0; i < 4 * firstAnalysisPush && ! (t.held() > 0.0f); ++i)
        t.push (90.0, 1);

    ASSERT_GT (t.held(), 0.0f);
    EXPECT_EQ (t.held(), t.measured());
}

TEST (PitchTracker, NoiseEmptiesTheConfidencesButKeepsThePitches)
{
    TrackerWithProbe t;
    t.push (55.0, firstAnalysisPush + 4 * PitchTracker::analysisInterval);
    ASSERT_NEAR (t.held(), 55.0f, 0.3f);

    juce::Random random (42);

    for (int i = 0; i < 3 * firstAnalysisPush; ++i)
        t.pushSample (random.nextFloat() - 0.5f);

    for (const auto& result : t.tracker.getResults())
        EXPECT_EQ (result.confidence, 0.0f);

    // What was measured while the noise came in may have moved the pitch a little; it stays.
    EXPECT_NEAR (t.held(), 55.0f, 3.0f);
    EXPECT_EQ (t.tracker.getResults()[0].pitch, t.held());
}

TEST (PitchTracker, FurtherPitchesAreNoHarmonicsOfTheMainPitchNorOfEachOther)
{
    PitchTracker tracker;
    tracker.prepare (plan48k);
    DecimatedTone low, high;

    for (int i = 0; i < firstAnalysisPush + 8 * PitchTracker::analysisInterval; ++i)
    {
        tracker.push (low.next (50.0, 0.4) + high.next (186.0, 0.4));
        tracker.applySilenceRule();
    }

    const auto& results = tracker.getResults();

    for (const auto& result : results)
        ASSERT_GT (result.confidence, 0.0f);

    EXPECT_GE (results[1].confidence, results[2].confidence);

    const auto main = results[0].pitch;

    for (const auto index : { 1, 2 })
    {
        const auto ratio = std::max (results[(size_t) index].pitch, main) / std::min (results[(size_t) index].pitch, main);
        EXPECT_GT (std::abs (ratio - std::round (ratio)), 0.06f * std::round (ratio)) << index;
    }

    EXPECT_GT (std::abs (results[1].pitch - results[2].pitch), 0.05f * std::min (results[1].pitch, results[2].pitch));
}
