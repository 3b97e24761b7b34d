#include "engine/SubharmonicEngine.h"

#include <cmath>

namespace
{
constexpr double trackerRateHz = 6000.0;
constexpr double highestTrackedPitchHz = 400.0;
constexpr double lowestTrackedPitchHz = 25.0;
constexpr int lagCap = 254;
} // namespace

DecimationPlan DecimationPlan::forSampleRate (double sampleRate) noexcept
{
    DecimationPlan plan;
    plan.decimation = std::max (1, (int) std::lround (sampleRate / trackerRateHz));
    plan.internalRate = sampleRate / plan.decimation;
    plan.minLag = (int) (plan.internalRate / highestTrackedPitchHz);
    plan.maxLag = std::min (lagCap, (int) (plan.internalRate / lowestTrackedPitchHz));
    return plan;
}

int rampLengthSamples (double sampleRate, double seconds) noexcept
{
    return (int) std::floor (sampleRate * seconds);
}

SubharmonicEngine::SubharmonicEngine() = default;

void SubharmonicEngine::prepare (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    // A host may announce a block size of 0; the chunk loop still needs one sample of room.
    subBuffer.setSize (1, std::max (1, blockSize));
    plan = DecimationPlan::forSampleRate (sampleRate);
    reset();
}

void SubharmonicEngine::reset() noexcept
{
    subBuffer.clear();
}

float SubharmonicEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::ignoreUnused (buffer);
    return 0.0f;
}

std::array<VoiceIndicator, SubharmonicEngine::numVoices> SubharmonicEngine::getVoiceIndicators() const noexcept
{
    return {};
}
