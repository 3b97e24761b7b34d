#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace dorvan::hw
{
/** The power lamp: lit while the power parameter is on. It takes no mouse clicks; the POWER
    toggle beside it switches the parameter. */
class Jewel : public juce::Component
{
public:
    explicit Jewel (juce::RangedAudioParameter& power);

    /** Reads the parameter's current value; the editor calls it once, right after creating the
        lamp, so that the first paint shows the right state. */
    void sendInitialUpdate() { attachment.sendInitialUpdate(); }

    bool isLit() const noexcept { return lit; }

    /** The embedded picture shown. */
    static const char* pictureName (bool lit) { return lit ? "jewel_lit_png" : "jewel_off_png"; }

    void paint (juce::Graphics& g) override;

private:
    juce::ParameterAttachment attachment;
    bool lit = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Jewel)
};
} // namespace dorvan::hw
