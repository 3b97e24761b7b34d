/*
 * Builds the parameter tree and the engine, and on each block turns the parameters into one
 * snapshot, feeds a mono mix of the input to the scope ring, runs the engine and publishes its
 * read-outs as atomics for the panel. prepareToPlay has to come before processBlock, because it
 * sizes the scope ring, its backing vector and the mono scratch from the host's maximum block
 * size. Within this file the audio thread writes the scope ring and the read-outs, and readScope
 * and the getters read them. Saved state goes through StateFormat, and the preset adapter gets
 * gesture callbacks that look up the preset parameters afresh at each call.
 */
#include "engine/DorvanAudioProcessor.h"

#include "engine/ParameterIds.h"
#include "engine/ParameterLayout.h"
#include "engine/StateFormat.h"

#include <algorithm>

namespace
{
const juce::String productName { "Dorvan Subharmonic Synthesizer" };
const std::string pluginCode { "Dvrn" };
const juce::Identifier parameterTreeType { "PARAMETERS" };
constexpr int minimumMonoScratchSize = 512;
constexpr int scopeBlocksOfHeadroom = 4;

// Voice states of the read-outs.
constexpr int32_t voiceIdle = 0;
constexpr int32_t voiceAssigned = 1;
constexpr int32_t voiceSounding = 2;

/** A callback that runs the action on every preset parameter, found afresh at each call. It
    keeps its own copy of the excluded IDs and only a pointer to the processor, which outlives
    the editor whose preset menu runs it. */
template <typename Action>
std::function<void()> forEachPresetParameter (const DorvanAudioProcessor* processor, std::vector<std::string> excludedIds, Action action)
{
    // The excluded IDs are moved into the closure and the action is copied, so the callback
    // depends on nothing of its caller but the processor pointer.
    return [processor, excludedIds = std::move (excludedIds), action]
    {
        for (auto* parameter : processor->getPresetParameters (excludedIds))
            action (*parameter);
    };
}
} // namespace

// raw is read out of parameters during construction. This works only because parameters is
// declared before raw in the class, so moving that member below raw would read a tree not yet
// built.
DorvanAudioProcessor::DorvanAudioProcessor() :
    juce::AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    parameters (*this, nullptr, parameterTreeType, createParameterLayout()),
    raw (takeRawParameterPointers())
{
}

DorvanAudioProcessor::~DorvanAudioProcessor() = default;

// Caches the atomics behind each parameter so that the audio thread can read values without
// looking up IDs.
DorvanAudioProcessor::RawParameters DorvanAudioProcessor::takeRawParameterPointers()
{
    RawParameters pointers;
    pointers.blend = parameters.getRawParameterValue (ParameterIds::blend);
    pointers.detect = parameters.getRawParameterValue (ParameterIds::detect);
    pointers.resonance = parameters.getRawParameterValue (ParameterIds::resonance);
    pointers.clip = parameters.getRawParameterValue (ParameterIds::clip);
    pointers.output = parameters.getRawParameterValue (ParameterIds::output);
    pointers.power = parameters.getRawParameterValue (ParameterIds::power);
    pointers.overrideOn = parameters.getRawParameterValue (ParameterIds::overrideOn);
    pointers.overrideFreq = parameters.getRawParameterValue (ParameterIds::overrideFreq);
    pointers.subSolo = parameters.getRawParameterValue (ParameterIds::subSolo);

    // Chip IDs count from one, so array slot 0 holds ParameterIds::chip (1).
    for (size_t chip = 0; chip < pointers.chipOn.size(); ++chip)
        pointers.chipOn[chip] = parameters.getRawParameterValue (ParameterIds::chip ((int) chip + 1));

    return pointers;
}

const juce::String DorvanAudioProcessor::getName() const
{
    return productName;
}

void DorvanAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate.store (sampleRate, std::memory_order_relaxed);
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);

    // Four blocks of headroom, never below the fixed minimum. Blocks of 512 give 2048, so 16384 is
    // used; blocks of 8192 give 32768.
    const auto scopeCapacity = std::max (minimumScopeCapacity, scopeBlocksOfHeadroom * maximumExpectedSamplesPerBlock);
    scopeFifo.setTotalSize (scopeCapacity);
    scopeBuffer.assign ((size_t) scopeCapacity, 0.0f);
    // Clears the read and write positions, dropping anything left unread from before the resize.
    scopeFifo.reset();

    // At least 512 samples even when the host promises smaller blocks. A host announcing 256 still
    // gets 512.
    monoScratch.assign ((size_t) std::max (minimumMonoScratchSize, maximumExpectedSamplesPerBlock), 0.0f);
}

void DorvanAudioProcessor::releaseResources()
{
    // Buffers stay allocated: the next prepareToPlay resizes them if it must.
}

void DorvanAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    // Read once per block, so the whole block runs on one consistent set of values even if the
    // host moves a control mid-block.
    const auto blockSnapshot = readSnapshot();

    if (buffer.getNumChannels() > 0)
    {
        const auto* left = buffer.getReadPointer (0);
        // On a mono buffer, min (1, 0) picks channel 0 for both sides, and the mix then equals the
        // left channel.
        const auto* right = buffer.getReadPointer (std::min (1, buffer.getNumChannels() - 1));
        // A block longer than the scratch feeds only its first scratch-size samples to the scope.
        // The engine still gets the whole buffer.
        const auto numMono = std::min (buffer.getNumSamples(), (int) monoScratch.size());

        for (int i = 0; i < numMono; ++i)
            monoScratch[(size_t) i] = 0.5f * (left[i] + right[i]);

        // Taken before the engine runs, from the buffer as the host delivered it.
        writeScope (monoScratch.data(), numMono);
    }

    // The engine must have the snapshot before process is called.
    engine.snapshot = blockSnapshot;
    // The value engine.process returns becomes the published sub peak.
    publishReadouts (engine.process (buffer));
}

ParameterSnapshot DorvanAudioProcessor::readSnapshot() const noexcept
{
    // Relaxed loads: each value arrives whole, but there is no ordering between different
    // parameters.
    const auto load = [] (const std::atomic<float>* value)
    { return value->load (std::memory_order_relaxed); };

    ParameterSnapshot snapshot;
    snapshot.blend = load (raw.blend);
    snapshot.detect = load (raw.detect);
    snapshot.resonance = load (raw.resonance);
    snapshot.clip = load (raw.clip);
    snapshot.output = load (raw.output);
    snapshot.overrideFreq = load (raw.overrideFreq);
    snapshot.power = isSwitchOn (load (raw.power));
    snapshot.overrideOn = isSwitchOn (load (raw.overrideOn));
    snapshot.subSolo = isSwitchOn (load (raw.subSolo));

    for (size_t chip = 0; chip < snapshot.chipOn.size(); ++chip)
        snapshot.chipOn[chip] = isSwitchOn (load (raw.chipOn[chip]));

    return snapshot;
}

void DorvanAudioProcessor::writeScope (const float* samples, int numSamples) noexcept
{
    // Whatever does not fit is dropped: unread samples are never overwritten.
    int start1, size1, start2, size2;
    // The ring can wrap, so the free space comes back as up to two regions. Their total can be
    // smaller than numSamples when the reader lags.
    scopeFifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    std::copy (samples, samples + size1, scopeBuffer.begin() + start1);
    std::copy (samples + size1, samples + size1 + size2, scopeBuffer.begin() + start2);

    scopeFifo.finishedWrite (size1 + size2);
}

int DorvanAudioProcessor::readScope (float* destination, int maxSamples) noexcept
{
    int start1, size1, start2, size2;
    // Same split into two regions as on the write side. When nothing is ready, both sizes are zero
    // and nothing is copied.
    scopeFifo.prepareToRead (maxSamples, start1, size1, start2, size2);

    std::copy (scopeBuffer.begin() + start1, scopeBuffer.begin() + start1 + size1, destination);
    std::copy (scopeBuffer.begin() + start2, scopeBuffer.begin() + start2 + size2, destination + size1);

    scopeFifo.finishedRead (size1 + size2);
    return size1 + size2;
}

void DorvanAudioProcessor::publishReadouts (float blockSubPeak) noexcept
{
    subPeak.store (blockSubPeak, std::memory_order_relaxed);

    const auto indicators = engine.getVoiceIndicators();

    for (size_t v = 0; v < indicators.size(); ++v)
    {
        const auto& indicator = indicators[v];
        voiceSubFrequency[v].store (indicator.subFrequencyHz, std::memory_order_relaxed);
        // Sounding wins. Otherwise a positive target means assigned, and anything else reads as
        // idle.
        voiceState[v].store (indicator.active ? voiceSounding : (indicator.target > 0.0f ? voiceAssigned : voiceIdle),
                             std::memory_order_relaxed);
    }
}

double DorvanAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool DorvanAudioProcessor::acceptsMidi() const { return false; }
bool DorvanAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* DorvanAudioProcessor::createEditor()
{
    // The panel here is JUCE's generic editor, which lists the parameters from the tree.
    return new juce::GenericAudioProcessorEditor (*this);
}

bool DorvanAudioProcessor::hasEditor() const { return true; }

// Presets are the preset menu's business, not JUCE programs: the processor has one unnamed program.
int DorvanAudioProcessor::getNumPrograms() { return 1; }
int DorvanAudioProcessor::getCurrentProgram() { return 0; }
void DorvanAudioProcessor::setCurrentProgram (int) {}
const juce::String DorvanAudioProcessor::getProgramName (int) { return {}; }
void DorvanAudioProcessor::changeProgramName (int, const juce::String&) {}

void DorvanAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The format of saved state, and how it is restored, belong to StateFormat.
    StateFormat::write (parameters, destData);
}

void DorvanAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    StateFormat::restore (parameters, data, sizeInBytes);
}

bool DorvanAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    // Input and output must be the same set, either mono or stereo. Mono in with stereo out is
    // rejected.
    return input == output && (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}

quarle::presets::Adapter DorvanAudioProcessor::makeUserPresetAdapter()
{
    quarle::presets::Adapter adapter;
    adapter.processor = this;
    adapter.pluginCode = pluginCode;
    adapter.productName = productName.toStdString();

    // These are copied as std::string because getPresetParameters compares IDs in that form.
    for (const auto* id : { &ParameterIds::power, &ParameterIds::overrideOn, &ParameterIds::overrideFreq, &ParameterIds::subSolo })
        adapter.excludedParameterIds.push_back (id->toStdString());

    // Both callbacks hold this processor and their own copy of the excluded list.
    adapter.beginGestures = forEachPresetParameter (this, adapter.excludedParameterIds, [] (auto& p)
                                                    { p.beginChangeGesture(); });
    adapter.endGestures = forEachPresetParameter (this, adapter.excludedParameterIds, [] (auto& p)
                                                  { p.endChangeGesture(); });
    return adapter;
}

std::vector<juce::AudioProcessorParameterWithID*> DorvanAudioProcessor::getPresetParameters (const std::vector<std::string>& excludedIds) const
{
    std::vector<juce::AudioProcessorParameterWithID*> presetParameters;

    for (auto* parameter : getParameters())
    {
        // Parameters without an ID fail the cast and are left out of presets.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        // Linear search of the exclusion list for each parameter, which is cheap at this list
        // size.
        if (withId != nullptr
            && std::find (excludedIds.begin(), excludedIds.end(), withId->paramID.toStdString()) == excludedIds.end())
            presetParameters.push_back (withId);
    }

    return presetParameters;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The plugin wrapper calls this factory, and the processor belongs to whoever calls it.
    return new DorvanAudioProcessor();
}
