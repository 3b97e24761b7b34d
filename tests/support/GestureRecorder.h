#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport
{
/** One parameter call as a host sees it. */
struct GestureEvent
{
    enum Kind
    {
        begin,
        set,
        end
    };

    Kind kind;
    int parameterIndex;
    float value; // normalised, for sets
    uint32_t timeMs; // the kit's gesture clock at the call
};

/** Listens to a processor as a host does and logs every gesture begin, value set and gesture
    end, in order. onEvent, when set, runs after each entry is logged, inside the call, as a host
    that calls back into the interface would. */
class GestureRecorder : private juce::AudioProcessorListener
{
public:
    explicit GestureRecorder (juce::AudioProcessor& processor);
    ~GestureRecorder() override;

    std::function<void (const GestureEvent&)> onEvent;

    const std::vector<GestureEvent>& events() const noexcept { return log; }
    std::vector<GestureEvent> eventsFor (const juce::AudioProcessorParameter& parameter) const;

    /** The kinds of the parameter's calls, as in "begin set set end". */
    std::string describe (const juce::AudioProcessorParameter& parameter) const;

    /** The values the parameter was set to, in its own units. */
    std::vector<float> valuesSet (const juce::RangedAudioParameter& parameter) const;

    /** Empty when every set lies inside a gesture of its parameter, no gesture begins inside an
        open one, none ends unopened and none is left open; else what went wrong first. */
    std::string firstFault() const;

    void clear() { log.clear(); }

private:
    void record (GestureEvent::Kind kind, int index, float value);

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    juce::AudioProcessor& processor;
    std::vector<GestureEvent> log;
};
} // namespace testsupport
