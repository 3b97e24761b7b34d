#include "engine/SubharmonicEngine.h"

#include "engine/Lanes.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double defaultSampleRate = 48000.0;

constexpr double globalEnvelopeAttackSeconds = 0.005;
constexpr double globalEnvelopeReleaseSeconds = 0.08;

// The mix is the envelope-weighted mean of the voices, scaled to the low band's envelope with a
// make-up gain of 1 dB; with no envelope weight at all it is silent.
constexpr float mixMakeUpGain = 1.122f;
constexpr float smallestEnvelopeWeight = 1e-9f;

// A result within 10 % of a voice's pitch continues that voice.
constexpr float matchTolerance = 0.1f;

// The panel shows a voice as sounding above this amplitude.
constexpr float soundingAmplitude = 0.1f;

/** The mix of one sample, or of four side by side. */
template <typename Lanes>
Lanes mix (Lanes weightedSum, Lanes totalWeight, Lanes lowBandEnvelope) noexcept
{
    const Lanes mixed = (weightedSum / totalWeight) * lowBandEnvelope * mixMakeUpGain;
    return totalWeight > smallestEnvelopeWeight ? mixed : Lanes {};
}

void replaceNonFiniteWithZero (float* samples, int numSamples) noexcept
{
    // A finite value is no larger in magnitude than the largest float; NaN compares false.
    constexpr auto largest = std::numeric_limits<float>::max();

    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::abs (samples[i]) <= largest ? samples[i] : 0.0f;
}
} // namespace

SubharmonicEngine::SubharmonicEngine()
{
    setSampleRate (defaultSampleRate);
    reset();
}

void SubharmonicEngine::prepare (double newSampleRate, int blockSize)
{
    // A host may announce a block size of 0; the chunk loop still needs one sample of room.
    subBuffer.setSize (1, std::max (1, blockSize));
    scratch.setSize (numScratchChannels, subBuffer.getNumSamples());
    setSampleRate (newSampleRate);
    reset();
}

void SubharmonicEngine::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;

    const auto plan = DecimationPlan::forSampleRate (sampleRate);
    decimation = plan.decimation;
    tracker.prepare (plan);

    // The detector starts from the default "detect" cutoff; the parameter takes over at the first
    // chunk.
    detector.prepare (sampleRate, ParameterDefaults::detect);
    globalEnvelope.setTimes (sampleRate, globalEnvelopeAttackSeconds, globalEnvelopeReleaseSeconds);

    voices.prepare (sampleRate);

    peakFilter.prepare (sampleRate);
    outputStage.prepare (sampleRate, subBuffer.getNumSamples());
}

void SubharmonicEngine::reset() noexcept
{
    snapshot = withFiniteValues (snapshot);

    subBuffer.clear();
    scratch.clear();
    detector.reset();
    tracker.reset();
    resetVoices();
    peakFilter.reset();
    outputStage.reset (snapshot);
    decimationCounter = 0;
}

void SubharmonicEngine::resetVoices() noexcept
{
    globalEnvelope.reset();
    voices.reset();
}

float SubharmonicEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    snapshot = withFiniteValues (snapshot);

    const auto numChannels = std::min (OutputStage::maxChannels, buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();
    const auto chunkLength = std::max (1, subBuffer.getNumSamples());
    auto peak = 0.0f;

    if (numChannels == 0)
        return peak;

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        // A view of the host's channels at the chunk's offset: no copy, no allocation.
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), numChannels, start, std::min (chunkLength, numSamples - start));
        peak = std::max (peak, processChunk (chunk));
    }

    return peak;
}

float SubharmonicEngine::processChunk (juce::AudioBuffer<float>& chunk) noexcept
{
    outputStage.setTargets (snapshot);
    detector.setCutoff (snapshot.detect, false);

    const auto numChannels = chunk.getNumChannels();
    const auto numSamples = chunk.getNumSamples();

    for (int ch = 0; ch < numChannels; ++ch)
        replaceNonFiniteWithZero (chunk.getWritePointer (ch), numSamples);

    const auto resonance = ResonanceAmounts::forResonance (snapshot.resonance);
    const auto* x0 = chunk.getReadPointer (0);
    const auto* x1 = chunk.getReadPointer (numChannels - 1);
    auto* detected = scratch.getWritePointer (detectorChannel);
    auto* lowBandEnvelope = scratch.getWritePointer (lowBandEnvelopeChannel);
    auto* weightedSums = scratch.getWritePointer (weightedSumChannel);
    auto* totalWeights = scratch.getWritePointer (totalWeightChannel);
    auto* sub = subBuffer.getWritePointer (0);

    // Each sample passes the detector, the decimated step when it is due, the voices and the mix
    // in this order. The detector and the low band's envelope feed everything else and depend on
    // nothing after them, so they run over the whole chunk first. The voices, the mix and the
    // resonance peak run in stretches up to each decimated step whose assignment can change them.
    detect (x0, x1, detected, lowBandEnvelope, numSamples);

    const auto makeSub = [&] (int start, int end)
    {
        const auto length = end - start;
        voices.process (detected + start, length, resonance.harmonicAmount, weightedSums + start, totalWeights + start);

        lanes::forEachSample (length,
                              [&] (int i, auto lanesTag)
                              {
                                  using Lanes = decltype (lanesTag);
                                  const auto k = start + i;
                                  lanes::store (sub + k, mix (lanes::load<Lanes> (weightedSums + k), lanes::load<Lanes> (totalWeights + k), lanes::load<Lanes> (lowBandEnvelope + k)));
                              });

        peakFilter.process (sub + start, length);
    };

    // An assignment that changed nothing changes nothing again until the tracker's results move:
    // it reads the results, the snapshot and the voices' pitches and targets, and the voices'
    // amplitudes only to hand a free result to a voice, which always changes that voice. The
    // first step of a chunk always assigns, as its snapshot may be new.
    auto settled = false;
    auto subDone = 0;

    for (int k = (decimation - decimationCounter) % decimation; k < numSamples; k += decimation)
    {
        const auto resultsBefore = tracker.getResults();
        tracker.push (detected[k]);
        tracker.applySilenceRule();

        if (settled && tracker.getResults() == resultsBefore)
            continue;

        makeSub (subDone, k);
        subDone = k;

        const auto tuningBefore = voices.getTuning();
        assignVoices();
        peakFilter.updateDesign (resonance.active, 0.5f * voices.getPitch (0), resonance.peakAmount);
        settled = voices.getTuning() == tuningBefore;
    }

    makeSub (subDone, numSamples);
    decimationCounter = (decimationCounter + numSamples) % decimation;

    replaceNonFiniteWithZero (sub, numSamples);
    return outputStage.process (chunk, sub, snapshot.subSolo);
}

void SubharmonicEngine::detect (const float* x0, const float* x1, float* detected, float* lowBandEnvelope, int numSamples) noexcept
{
    // The detector and the envelope each wait on their own previous sample: in one loop the
    // processor runs the two recursions side by side. Their state is worked on in local copies,
    // which the compiler keeps in registers.
    auto lowPass = detector;
    auto envelope = globalEnvelope;

    for (int k = 0; k < numSamples; ++k)
    {
        const auto lp = lowPass.process (0.5f * (x0[k] + x1[k]));
        envelope.process (std::abs (lp));
        detected[k] = lp;
        lowBandEnvelope[k] = envelope.value;
    }

    detector = lowPass;
    globalEnvelope = envelope;
}

void SubharmonicEngine::assignVoices() noexcept
{
    if (snapshot.overrideOn)
        assignOverride();
    else
        assignResults();
}

void SubharmonicEngine::assignOverride() noexcept
{
    voices.retune (0, snapshot.overrideFreq, targetFor (0, 1.0f));

    for (int v = 1; v < numVoices; ++v)
        voices.setTarget (v, 0.0f);
}

void SubharmonicEngine::assignResults() noexcept
{
    const auto& results = tracker.getResults();
    std::array<bool, numVoices> matched {};
    std::array<bool, PitchTracker::numResults> used {};

    const auto take = [&] (int v, size_t j)
    {
        voices.retune (v, results[j].pitch, targetFor (v, results[j].confidence));
        matched[(size_t) v] = true;
        used[j] = true;
    };

    // Continue every pitched voice with the first free result within 10 % of its pitch.
    for (int v = 0; v < numVoices; ++v)
    {
        const auto pitch = voices.getPitch (v);

        if (! (pitch > 0.0f))
            continue;

        for (size_t j = 0; j < results.size(); ++j)
        {
            if (! used[j] && results[j].confidence > 0.0f && std::abs (results[j].pitch - pitch) <= matchTolerance * pitch)
            {
                take (v, j);
                break;
            }
        }
    }

    // Each remaining result goes to the quietest unmatched voice; with none left, it is dropped.
    for (size_t j = 0; j < results.size(); ++j)
    {
        if (used[j] || ! (results[j].confidence > 0.0f))
            continue;

        auto quietest = -1;

        for (int v = 0; v < numVoices; ++v)
            if (! matched[(size_t) v] && (quietest < 0 || voices.getAmplitude (v) < voices.getAmplitude (quietest)))
                quietest = v;

        if (quietest < 0)
            break;

        take (quietest, j);
    }

    for (int v = 0; v < numVoices; ++v)
        if (! matched[(size_t) v])
            voices.setTarget (v, 0.0f);
}

float SubharmonicEngine::targetFor (int voice, float confidence) const noexcept
{
    // Voices 0 to 2 are the generator slots 1 to 3; a switched-off slot fades out.
    return snapshot.chipOn[(size_t) voice] ? confidence : 0.0f;
}

std::array<VoiceIndicator, SubharmonicEngine::numVoices> SubharmonicEngine::getVoiceIndicators() const noexcept
{
    std::array<VoiceIndicator, numVoices> indicators;

    for (int v = 0; v < numVoices; ++v)
    {
        const auto voice = voices.getVoice (v);
        indicators[(size_t) v] = { 0.5f * voice.pitch, voice.target, voice.amplitude > soundingAmplitude };
    }

    return indicators;
}

DecimationPlan SubharmonicEngine::getDecimationPlan() const noexcept
{
    return { decimation, tracker.getInternalRate(), tracker.getMinLag(), tracker.getMaxLag() };
}
