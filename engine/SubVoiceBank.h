#pragma once

#include "engine/EnvelopeFollower.h"
#include "engine/Lanes.h"
#include "engine/VectorUnit.h"

#include <array>

/** Constant 0 dB peak band-pass with Q 4 around a voice's pitch, in transposed direct form II
    (its b1 is 0): for one voice with Lane = float, side by side with Lane = lanes::Float4.
    Designed in double precision, run in single precision. */
template <typename Lane>
struct VoiceBandPass
{
    Lane b0 {}, b2 {}, a1 {}, a2 {};
    Lane z1 {}, z2 {};

    Lane process (float x) noexcept
    {
        const Lane y = b0 * x + z1;
        z1 = z2 - a1 * y;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

struct VoiceBandPassDesign
{
    float b0, b2, a1, a2;

    static VoiceBandPassDesign forPitch (float pitch, double sampleRate) noexcept;
};

/** The three generator voices, side by side: voice v lives in lane v of every state vector, so
    one instruction serves all three. Each voice band-passes the detector signal around its
    pitch, follows that band's envelope and runs a sine at half the pitch whose phase is pulled
    toward 0 and pi in turn at the band's positive-going crossings, so that the sub keeps a fixed
    phase to the input. A voice with no pitch is skipped: its state never changes. */
class SubVoiceBank
{
public:
    static constexpr int numVoices = 3;

    /** A look at one voice. */
    struct Voice
    {
        float pitch; // Hz, the voice sounds at half of it; 0 = never given a pitch
        float target;
        float amplitude;
        float envelope;
        double phase;
        float designedPitch; // of the band-pass; 0 = none

        bool hasPitch() const noexcept { return pitch > 0.0f; }
    };

    /** What assigning pitches to the voices sets: every voice's pitch and target. */
    struct Tuning
    {
        std::array<float, numVoices> pitches, targets;

        bool operator== (const Tuning& other) const noexcept { return pitches == other.pitches && targets == other.targets; }
    };

    SubVoiceBank();

    /** Sets the rate and every coefficient that depends on it, then resets. */
    void prepare (double sampleRate) noexcept;

    /** Silence at phase 0 with no pitch, and no band-pass design; rates and coefficients stay. */
    void reset() noexcept;

    /** Voice v follows a pitch in Hz toward a target level of 0 to 1. The band-pass is
        redesigned unless the pitch moved by less than 0.5 % of its design; its state stays. */
    void retune (int v, float pitch, float target) noexcept;

    /** Changes voice v's target and keeps its pitch. */
    void setTarget (int v, float target) noexcept { targets[v] = target; }

    Voice getVoice (int v) const noexcept;
    Tuning getTuning() const noexcept;
    float getPitch (int v) const noexcept { return pitches[v]; }
    float getAmplitude (int v) const noexcept { return amplitudes[v]; }

    /** Runs the pitched voices over numSamples detector samples. For each sample it writes the
        sum of the voices' outputs weighted by their envelopes, and the sum of the envelopes, each
        summed in voice order. */
    void process (const float* detector, int numSamples, float harmonicAmount, float* weightedSums, float* weights) noexcept;

private:
    using Float4 = lanes::Float4;
    using Mask4 = lanes::Mask4;
    using Double4 = lanes::Double4;

    void processWithSse2 (const float* detector, int numSamples, float harmonicAmount, float* weightedSums, float* weights) noexcept;
    void processWithAvx (const float* detector, int numSamples, float harmonicAmount, float* weightedSums, float* weights) noexcept;
    void processWithAvx512 (const float* detector, int numSamples, float harmonicAmount, float* weightedSums, float* weights) noexcept;

    // The state after each sample of a stretch, for the oscillators.
    static constexpr int maxStretch = 32;

    struct Stretch
    {
        Double4 phases[maxStretch];
        Float4 amplitudes[maxStretch];
        Float4 envelopes[maxStretch];
    };

    template <bool withHarmonics, int samplesPerVector>
    void run (const float* detector, int numSamples, float harmonicAmount, float* weightedSums, float* weights) noexcept;

    void advanceState (const float* detector, int numSamples, Stretch& stretch) noexcept;

    /** The oscillators of one sample, or of two side by side in wider lanes. With the library's
        sine where the rounding of a sine is unsure; without, such a sample is left unfinished
        and the function returns false. */
    template <bool withHarmonics, typename Doubles, bool withLibrarySine>
    bool sumOscillators (const Stretch& stretch,
                         int first,
                         const typename lanes::Widths<Doubles>::FloatMask& voicesPitched,
                         float harmonicAmount,
                         float* weightedSums,
                         float* weights) const noexcept;

    /** A phase correction: what is still to apply, and how much per sample. */
    struct Correction
    {
        double remaining, step;
    };

    /** At a positive-going crossing of voice v's band, with its phase and amplitude then. */
    Correction aimAtCrossing (int v, double phase, float amplitude) noexcept;

    VectorUnit vectorUnit = VectorUnit::sse2;
    double sampleRate = 48000.0;
    float attack = 0.0f, release = 0.0f, targetCoefficient = 0.0f;

    VoiceBandPass<Float4> bandPass;
    Float4 designedPitches {};
    Float4 envelopes {};
    Float4 amplitudes {};
    Float4 amplitudeSteps {}; // per sample, from the pitch at retune: 0 to 1 in one sub period
    Float4 pitches {};
    Float4 smoothedTargets {};
    Float4 targets {};
    Mask4 pitched {};
    Mask4 flips {}; // the next crossing aims at pi when set, at 0 when not
    Mask4 armed {}; // the band has gone below -threshold since the last positive crossing
    Double4 phases {};
    Double4 phaseIncrements {}; // per sample, from the pitch at retune: half the pitch
    Double4 remainingCorrections {};
    Double4 correctionSteps {};
};
