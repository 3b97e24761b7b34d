#pragma once

#include "engine/ParameterSnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Length in samples of a linear smoothing ramp of the given duration: floor (sampleRate * seconds). */
int rampLengthSamples (double sampleRate, double seconds) noexcept;

/** Turns a chunk's sub signal into the processed output: the gained sub is added to the input
    (or replaces it under sub solo), soft-clipped with antiderivative anti-aliasing, gained, and
    crossfaded with the dry input by the power control. Up to two channels, in place. */
class OutputStage
{
public:
    static constexpr int maxChannels = 2;

    // The control laws: what the smoothed gains aim at for a parameter value.
    static float subGainFor (float blend) noexcept;
    static float outputGainFor (float outputDecibels) noexcept;
    static float powerFor (bool powerOn) noexcept { return powerOn ? 1.0f : 0.0f; }

    /** ln cosh y, the antiderivative of tanh, in single precision. */
    static float logCosh (float y) noexcept;

    OutputStage();

    /** Sets the ramp lengths for the rate, the values staying, and sizes the stage's working
        rows for chunks of up to maxChunkLength samples. */
    void prepare (double sampleRate, int maxChunkLength);

    /** Clears the clip memory and snaps every smoothed value to the given parameters. */
    void reset (const ParameterSnapshot& values) noexcept;

    /** Aims the smoothed values at the given parameters; a ramp starts only for a real change. */
    void setTargets (const ParameterSnapshot& values) noexcept;

    /** Writes the chunk's channels in place from their guarded input and the sub signal; returns
        the largest absolute gained sub sample. The chunk is at most as long as prepared. */
    float process (juce::AudioBuffer<float>& chunk, const float* sub, bool subSolo) noexcept;

private:
    // What one channel remembers between chunks. Its antiderivative is worked out only when the
    // clip needs it: it is a function of the previous input alone, so working it out late gives
    // the same value.
    struct ClipMemory
    {
        float previousInput = 0.0f;
        float previousAntiderivative = 0.0f;
        bool antiderivativeKnown = true;
    };

    // The chunk, sample by sample: the smoothed controls, and per channel the clip stage's input
    // and, where the clip may need them, its antiderivative and the mean of tanh since the
    // previous sample.
    enum Row
    {
        subGainRow,
        outputGainRow,
        clipRow,
        powerRow,
        firstInputRow,
        firstAntiderivativeRow = firstInputRow + maxChannels,
        firstMeanTanhRow = firstAntiderivativeRow + maxChannels,
        numRows = firstMeanTanhRow + maxChannels
    };

    float advanceControls (const float* sub, bool subSolo, const juce::AudioBuffer<float>& chunk) noexcept;
    static void fillRow (juce::SmoothedValue<float>& value, float* values, int numSamples) noexcept;
    void workOutAntiderivatives (int numChannels, int numSamples) noexcept;
    static float exponentialOf (float y) noexcept;
    static float logCoshOf (float y, float exponential) noexcept;
    void workOutMeanTanh (int ch, int numSamples) noexcept;
    void gainAndCrossfade (float* samples, int ch, int numSamples) noexcept;
    void rememberLastInput (int ch, int numSamples) noexcept;
    float previousAntiderivative (int channel) noexcept;
    float* row (int index) noexcept;

    std::array<ClipMemory, maxChannels> clipMemory {};
    juce::SmoothedValue<float> subGain, outputGain, clipAmount, power;
    bool clipMayBeOn = false; // in the current chunk
    juce::AudioBuffer<float> rows { numRows, 1 };
    std::array<float*, numRows> rowPointers {};
};
