/*
 * Logs every parameter value set and gesture begin and end that a processor reports to its
 * listeners, in one ordered list stamped with the kit's gesture clock. The queries read that list:
 * eventsFor filters it by parameter index, describe and valuesSet build on eventsFor, and
 * firstFault checks how gestures nest. Listening lasts from construction to destruction.
 */
#include "tests/support/GestureRecorder.h"

#include "ui_kit/GestureClock.h"

#include <set>

namespace testsupport
{
GestureRecorder::GestureRecorder (juce::AudioProcessor& p) :
    processor (p)
{
    processor.addListener (this);
}

GestureRecorder::~GestureRecorder()
{
    processor.removeListener (this);
}

void GestureRecorder::record (GestureEvent::Kind kind, int index, float value)
{
    log.push_back ({ kind, index, value, tamble4::ui::gestureClockMs() });

    if (onEvent)
    {
        // The callback is copied before it runs, so it may reassign or clear onEvent without
        // destroying the function it is running in.
        const auto callback = onEvent;
        callback (log.back());
    }
}

void GestureRecorder::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    record (GestureEvent::set, index, value);
}

void GestureRecorder::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // Begins and ends log a value of 0, since only sets carry one.
    record (GestureEvent::begin, index, 0.0f);
}

void GestureRecorder::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    record (GestureEvent::end, index, 0.0f);
}

std::vector<GestureEvent> GestureRecorder::eventsFor (const juce::AudioProcessorParameter& parameter) const
{
    std::vector<GestureEvent> selected;

    // Parameters are matched by index alone, so events of two processors' parameters with the same
    // index would both be selected.
    for (const auto& event : log)
        if (event.parameterIndex == parameter.getParameterIndex())
            selected.push_back (event);

    return selected;
}

std::string GestureRecorder::describe (const juce::AudioProcessorParameter& parameter) const
{
    static const char* const names[] = { "begin", "set", "end" };
    std::string text;

    // The kind indexes names, so the order of names must match the Kind enumeration: begin, set,
    // set and end give "begin set set end".
    for (const auto& event : eventsFor (parameter))
        text += (text.empty() ? "" : " ") + std::string (names[event.kind]);

    return text;
}

std::vector<float> GestureRecorder::valuesSet (const juce::RangedAudioParameter& parameter) const
{
    std::vector<float> values;

    for (const auto& event : eventsFor (parameter))
        if (event.kind == GestureEvent::set)
            values.push_back (parameter.convertFrom0to1 (event.value));

    return values;
}

std::string GestureRecorder::firstFault() const
{
    // Holds the indices of parameters with an unclosed begin; gestures of different parameters may
    // overlap without fault.
    std::set<int> open;

    for (size_t i = 0; i < log.size(); ++i)
    {
        const auto& event = log[i];
        const auto where = " (call " + std::to_string (i) + ", parameter " + std::to_string (event.parameterIndex) + ")";
        const auto isOpen = open.count (event.parameterIndex) != 0;

        // Each event is checked before the open set changes: begin 3, set 3, begin 3 returns "a
        // gesture began inside an open one (call 2, parameter 3)".
        if (event.kind == GestureEvent::begin && isOpen)
            return "a gesture began inside an open one" + where;

        if (event.kind == GestureEvent::set && ! isOpen)
            return "a value was set outside a gesture" + where;

        if (event.kind == GestureEvent::end && ! isOpen)
            return "a gesture ended that was not open" + where;

        if (event.kind == GestureEvent::begin)
            open.insert (event.parameterIndex);
        else if (event.kind == GestureEvent::end)
            open.erase (event.parameterIndex);
    }

    // A gesture left open is only known once the whole log is read, so this message names no call.
    return open.empty() ? std::string() : "a gesture was left open";
}
} // namespace testsupport
