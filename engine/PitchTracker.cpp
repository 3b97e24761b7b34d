#include "engine/PitchTracker.h"

#include "engine/EnvelopeFollower.h"
#include "engine/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The decimated path runs near 6 kHz and looks for pitches between 25 and 400 Hz.
constexpr double trackerRateHz = 6000.0;
constexpr double highestTrackedPitchHz = 400.0;
constexpr double lowestTrackedPitchHz = 25.0;

// Level follower of the pushed samples, and the level below which the input counts as silent.
constexpr float levelRise = 0.2f;
constexpr float levelFall = 0.0015f;
constexpr float silenceLevel = 0.001f;

// The difference function compares every second sample of the newest 512.
constexpr int differenceStride = 2;

// A lag is a candidate when its normalised difference is a local minimum below this; the first
// candidate below the confident threshold wins outright.
constexpr float candidateThreshold = 0.35f;
constexpr float confidentThreshold = 0.15f;
constexpr double flatMinimumCurvature = 1e-12;

// Stabilisation of the main pitch: an octave jump must be confirmed by six analyses in a row
// that agree within 4 %; any other change is slewed by at most 6 % per analysis.
constexpr float octaveRatio = 2.0f;
constexpr float octaveTolerance = 0.12f;
constexpr float pendingAgreement = 0.04f;
constexpr int32_t confirmationsForOctaveJump = 6;
constexpr float maximumSlewPerAnalysis = 0.06f;

// Further pitches: dropped when they are a harmonic or subharmonic of the main pitch, or lie
// within 5 % of a further pitch already listed.
constexpr double harmonicTolerance = 0.06;
constexpr float duplicateTolerance = 0.05f;

float confidenceOf (float normalisedDifference) noexcept
{
    return std::max (0.0f, 1.0f - normalisedDifference);
}

} // namespace

double PitchTracker::refineLag (const DifferenceTable& table, int lag) noexcept
{
    const auto dL = (double) table[(size_t) lag - 1];
    const auto dM = (double) table[(size_t) lag];
    const auto dR = (double) table[(size_t) lag + 1];
    const auto den = dL - 2.0 * dM + dR;
    return std::abs (den) > flatMinimumCurvature ? lag + 0.5 * (dL - dR) / den : (double) lag;
}

DecimationPlan DecimationPlan::forSampleRate (double sampleRate) noexcept
{
    DecimationPlan plan;
    plan.decimation = std::max (1, (int) std::lround (sampleRate / trackerRateHz));
    plan.internalRate = sampleRate / plan.decimation;
    plan.minLag = (int) (plan.internalRate / highestTrackedPitchHz);
    plan.maxLag = std::min (PitchTracker::lagCap, (int) (plan.internalRate / lowestTrackedPitchHz));
    return plan;
}

PitchTracker::PitchTracker()
{
    prepare (DecimationPlan {});
}

void PitchTracker::prepare (const DecimationPlan& plan) noexcept
{
    vectorUnit = widestVectorUnit();
    internalRate = plan.internalRate;
    minLag = plan.minLag;
    maxLag = plan.maxLag;
    reset();
}

void PitchTracker::reset() noexcept
{
    ring.fill (0.0f);
    writeIndex = 0;
    fill = 0;
    pushCounter = 0;
    level = 0.0f;
    heldPitch = 0.0f;
    results.fill ({});
    pendingPitch = 0.0f;
    pendingCount = 0;
}

void PitchTracker::push (float x) noexcept
{
    level = followEnvelope (level, std::abs (x), levelRise, levelFall);

    ring[(size_t) writeIndex] = x;
    writeIndex = (writeIndex + 1) % ringSize;
    fill = std::min (fill + 1, ringSize);

    // The counter keeps running until an analysis resets it, so the first analysis after a
    // reset comes as soon as the ring holds a full window.
    ++pushCounter;

    if (pushCounter >= analysisInterval && fill >= maxLag + analysisLength)
    {
        pushCounter = 0;
        analyse();
    }
}

void PitchTracker::applySilenceRule() noexcept
{
    if (level >= silenceLevel)
        return;

    for (auto& result : results)
        result.confidence = 0.0f;

    heldPitch = 0.0f;
    pendingCount = 0;
}

void PitchTracker::analyse() noexcept
{
    copyWindow (maxLag + analysisLength);

    DifferenceTable table {};
    computeNormalisedDifference (table);

    const auto candidates = findCandidates (table);
    const auto chosen = chooseCandidate (candidates, table);

    if (chosen < 0)
    {
        // Nothing periodic: the results go quiet but keep their pitches.
        for (auto& result : results)
            result.confidence = 0.0f;

        return;
    }

    const auto chosenLag = refineLag (table, candidates.lags[(size_t) chosen]);
    const auto confidence = confidenceOf (table[(size_t) candidates.lags[(size_t) chosen]]);
    stabilise ((float) (internalRate / chosenLag));

    results[0] = { heldPitch, confidence };
    results[1] = {};
    results[2] = {};

    addFurtherPitches (candidates, chosen, chosenLag, table);
}

void PitchTracker::copyWindow (int length) noexcept
{
    // Newest first: window[i] is the sample i pushes before the newest. Stored this way, the
    // samples that consecutive lags compare with one sample lie side by side.
    const auto newest = (size_t) (writeIndex + ringSize - 1);

    for (size_t i = 0; i < (size_t) length; ++i)
        window[i] = ring[(newest - i) & (ringSize - 1)];
}

void PitchTracker::computeNormalisedDifference (DifferenceTable& table) const noexcept
{
    std::array<float, lagCap + mostLagsPerPass> differences;
    computeDifferences (differences.data());

    auto runningSum = 0.0f;

    for (int lag = 1; lag <= maxLag; ++lag)
    {
        const auto difference = differences[(size_t) lag];
        runningSum += difference;
        table[(size_t) lag] = runningSum > 0.0f ? (float) lag * difference / runningSum : 1.0f;
    }
}

namespace
{
/** d (lag) sums the squared differences between every second one of the newest 512 samples and
    the sample lag pushes before it, oldest first. The window holds the newest sample first, so
    consecutive lags lie side by side: several vectors of lags run at once, and each
    lag's sum is built in exactly the order of one lag at a time. */
template <typename Lanes, size_t vectorsPerPass>
inline __attribute__ ((always_inline)) void sumSquaredDifferences (const float* window, int maxLag, float* differences) noexcept
{
    constexpr int width = sizeof (Lanes) / sizeof (float);

    for (int firstLag = 1; firstLag <= maxLag; firstLag += (int) vectorsPerPass * width)
    {
        Lanes sums[vectorsPerPass] {};

        for (int i = PitchTracker::analysisLength - 1; i > 0; i -= differenceStride)
        {
            for (size_t v = 0; v < vectorsPerPass; ++v)
            {
                Lanes past;
                std::memcpy (&past, window + i + firstLag + (int) v * width, sizeof (past));
                const Lanes delta = window[i] - past;
                sums[v] = sums[v] + delta * delta;
            }
        }

        for (size_t v = 0; v < vectorsPerPass; ++v)
            std::memcpy (differences + firstLag + (int) v * width, &sums[v], sizeof (Lanes));
    }
}

void sumSquaredDifferencesWithSse2 (const float* window, int maxLag, float* differences) noexcept
{
    // Four sums in flight: SSE2's sixteen registers hold no more with the values they use.
    sumSquaredDifferences<lanes::Float4, 4> (window, maxLag, differences);
}

__attribute__ ((target ("avx"))) void sumSquaredDifferencesWithAvx (const float* window, int maxLag, float* differences) noexcept
{
    // Eight sums in flight keep the adder busy while each waits for its last add.
    sumSquaredDifferences<lanes::Float8, 8> (window, maxLag, differences);
}

__attribute__ ((target ("avx512f"))) void sumSquaredDifferencesWithAvx512 (const float* window, int maxLag, float* differences) noexcept
{
    sumSquaredDifferences<lanes::Float16, 8> (window, maxLag, differences);
}
} // namespace

void PitchTracker::computeDifferences (float* differences) const noexcept
{
    switch (vectorUnit)
    {
        case VectorUnit::avx512:
            sumSquaredDifferencesWithAvx512 (window.data(), maxLag, differences);
            break;
        case VectorUnit::avx:
            sumSquaredDifferencesWithAvx (window.data(), maxLag, differences);
            break;
        case VectorUnit::sse2:
            sumSquaredDifferencesWithSse2 (window.data(), maxLag, differences);
            break;
    }
}

PitchTracker::Candidates PitchTracker::findCandidates (const DifferenceTable& table) const noexcept
{
    Candidates candidates;

    for (int lag = minLag + 1; lag < maxLag && candidates.count < maxCandidates; ++lag)
    {
        const auto d = table[(size_t) lag];

        if (d < candidateThreshold && table[(size_t) lag - 1] >= d && table[(size_t) lag + 1] >= d)
            candidates.lags[(size_t) candidates.count++] = lag;
    }

    return candidates;
}

int PitchTracker::chooseCandidate (const Candidates& candidates, const DifferenceTable& table) noexcept
{
    auto best = -1;

    for (int i = 0; i < candidates.count; ++i)
    {
        const auto d = table[(size_t) candidates.lags[(size_t) i]];

        if (d < confidentThreshold)
            return i;

        if (best < 0 || d < table[(size_t) candidates.lags[(size_t) best]])
            best = i;
    }

    return best;
}

void PitchTracker::stabilise (float measuredPitch) noexcept
{
    const auto p = measuredPitch;
    auto h = heldPitch;

    if (h <= 0.0f)
    {
        h = p;
    }
    else
    {
        const auto ratio = p > h ? p / h : h / p;

        if (std::abs (ratio - octaveRatio) < octaveTolerance)
        {
            if (pendingPitch > 0.0f && std::abs (p - pendingPitch) < pendingAgreement * pendingPitch)
                ++pendingCount;
            else
            {
                pendingPitch = p;
                pendingCount = 1;
            }

            if (pendingCount >= confirmationsForOctaveJump)
            {
                h = p;
                pendingPitch = 0.0f;
                pendingCount = 0;
            }
        }
        else
        {
            pendingPitch = 0.0f;
            pendingCount = 0;
            const auto maximumStep = maximumSlewPerAnalysis * h;
            h += std::clamp (p - h, -maximumStep, maximumStep);
        }
    }

    heldPitch = h;
}

void PitchTracker::addFurtherPitches (const Candidates& candidates, int chosen, double chosenLag, const DifferenceTable& table) noexcept
{
    auto filled = 1;

    for (int i = 0; i < candidates.count && filled < numResults; ++i)
    {
        if (i == chosen)
            continue;

        const auto lag = candidates.lags[(size_t) i];
        const auto refinedLag = refineLag (table, lag);
        const auto ratio = std::max (refinedLag, chosenLag) / std::min (refinedLag, chosenLag);
        const auto nearestMultiple = std::round (ratio);

        if (std::abs (ratio - nearestMultiple) < harmonicTolerance * nearestMultiple)
            continue;

        const auto pitch = (float) (internalRate / refinedLag);
        const auto isDuplicate = std::any_of (results.begin() + 1, results.begin() + filled, [pitch] (const PitchResult& listed)
                                              { return std::abs (pitch - listed.pitch) < duplicateTolerance * listed.pitch; });

        if (isDuplicate)
            continue;

        results[(size_t) filled++] = { pitch, confidenceOf (table[(size_t) lag]) };
    }

    if (filled == numResults && results[2].confidence > results[1].confidence)
        std::swap (results[1], results[2]);
}
