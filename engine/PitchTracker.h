#pragma once

#include "engine/VectorUnit.h"

#include <array>
#include <cstdint>

/** The rate-dependent constants of the pitch tracker's decimated path. */
struct DecimationPlan
{
    int decimation = 8; // D: host samples per tracker sample
    double internalRate = 6000.0; // host rate / D
    int minLag = 15; // exclusive lower bound of the lag search
    int maxLag = 240; // largest lag, at most 254

    static DecimationPlan forSampleRate (double sampleRate) noexcept;
};

/** One reported pitch; a confidence of 0 marks an empty result. */
struct PitchResult
{
    float pitch = 0.0f; // Hz
    float confidence = 0.0f;

    bool operator== (const PitchResult& other) const noexcept { return pitch == other.pitch && confidence == other.confidence; }
};

/** Tracks up to three low pitches in the decimated detector signal with a normalised difference
    function over the newest 512 samples, every 64 pushes. The first result is the main pitch,
    held against octave errors and slewed against jitter. */
class PitchTracker
{
public:
    static constexpr int numResults = 3;
    static constexpr int ringSize = 1024;
    static constexpr int analysisLength = 512; // newest samples that an analysis compares
    static constexpr int analysisInterval = 64; // pushes between analyses
    static constexpr int lagCap = 254; // keeps every lag the analysis touches inside its table

    using Results = std::array<PitchResult, numResults>;

    PitchTracker();

    /** Takes the lag range and internal rate of the plan, then resets. */
    void prepare (const DecimationPlan& plan) noexcept;

    void reset() noexcept;

    /** One decimated detector sample: level update, ring write, and an analysis when due. */
    void push (float x) noexcept;

    /** Run after every push: a silent input empties the results and forgets the held pitch. */
    void applySilenceRule() noexcept;

    const Results& getResults() const noexcept { return results; }
    float getHeldPitch() const noexcept { return heldPitch; }
    float getLevel() const noexcept { return level; }
    double getInternalRate() const noexcept { return internalRate; }
    int getMinLag() const noexcept { return minLag; }
    int getMaxLag() const noexcept { return maxLag; }

private:
    static constexpr int maxCandidates = 8;
    static constexpr int mostLagsPerPass = 128; // lags whose differences are summed side by side

    // The normalised difference d' indexed by lag; index 0 stays 0.
    using DifferenceTable = std::array<float, lagCap + 2>;

    struct Candidates
    {
        std::array<int, maxCandidates> lags {};
        int count = 0;
    };

    void analyse() noexcept;
    void copyWindow (int length) noexcept;
    void computeNormalisedDifference (DifferenceTable& table) const noexcept;
    void computeDifferences (float* differences) const noexcept;
    Candidates findCandidates (const DifferenceTable& table) const noexcept;
    static int chooseCandidate (const Candidates& candidates, const DifferenceTable& table) noexcept;

    /** Parabolic interpolation of the minimum at a candidate lag, in double precision. */
    static double refineLag (const DifferenceTable& table, int lag) noexcept;
    void stabilise (float measuredPitch) noexcept;
    void addFurtherPitches (const Candidates& candidates, int chosen, double chosenLag, const DifferenceTable& table) noexcept;

    std::array<float, ringSize> ring {};
    std::array<float, ringSize> window {}; // newest first; room for the lags of a last pass
    Results results {};
    double internalRate = 6000.0;
    int32_t writeIndex = 0;
    int32_t fill = 0;
    int32_t pushCounter = 0;
    int32_t minLag = 15;
    int32_t maxLag = 240;
    float level = 0.0f;
    float heldPitch = 0.0f;
    float pendingPitch = 0.0f;
    int32_t pendingCount = 0;
    VectorUnit vectorUnit = VectorUnit::sse2;
};
