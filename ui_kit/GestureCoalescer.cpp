#include "ui_kit/GestureCoalescer.h"

#include "platform/JuceCompat.h"
#include "ui_kit/GestureClock.h"

#include <cmath>
#include <cstdlib>

namespace tamble4::ui
{
namespace
{
constexpr int idleCheckPeriodMs = 60;
constexpr int32_t maxExtraSteps = 16;
} // namespace

/** Lives as long as any caller holds it, so that an owner deleted inside a host call leaves it
    intact until that call has returned. */
struct GestureCoalescer::State : private juce::Timer,
                                 public std::enable_shared_from_this<State>
{
    juce::RangedAudioParameter* currentParameter = nullptr;
    juce::RangedAudioParameter* gestureParameter = nullptr;
    std::function<void()> onBeginGesture;
    static constexpr uint32_t idleMs = 400;
    int32_t reentrancy = 0; // host calls in progress
    bool enabled = true; // false once the owner is gone
    bool gestureOpen = false;
    bool endPending = false; // an end was asked for during a host call
    uint64_t endCount = 0;
    uint32_t lastActivityMs = 0;

    /** Counts a call out to the host or a hook for as long as it runs. */
    struct HostCall
    {
        explicit HostCall (State& s) :
            state (s) { ++state.reentrancy; }
        ~HostCall() { --state.reentrancy; }
        State& state;
    };

    void endGesture()
    {
        stopTimer();
        ++endCount;

        if (reentrancy != 0)
        {
            endPending = true;
            return;
        }

        endPending = false;
        sendEnd();
    }

    void endGestureIfPending()
    {
        if (endPending && reentrancy == 0)
        {
            endPending = false;
            sendEnd();
        }
    }

    void sendEnd()
    {
        if (! gestureOpen)
            return;

        auto* parameter = gestureParameter;
        gestureParameter = nullptr;
        gestureOpen = false;

        {
            const HostCall call (*this);
            parameter->endChangeGesture();
        }

        endPending = false;
    }

    void markActivity()
    {
        if (! (enabled && gestureOpen && ! endPending))
            return;

        lastActivityMs = gestureClockMs();

        // A running timer keeps its phase.
        if (! isTimerRunning())
            startTimer (idleCheckPeriodMs);
    }

    void timerCallback() override
    {
        const auto self = shared_from_this();

        if (gestureClockMs() - lastActivityMs >= idleMs)
            endGesture();
    }

    static double stepped (double value, int32_t steps, const FeelSpec& feel, bool fine, const juce::NormalisableRange<float>& range)
    {
        const auto direction = steps > 0 ? 1 : -1;

        for (auto remaining = std::abs ((int64_t) steps); remaining > 0; --remaining)
        {
            if (feel.mode == FeelSpec::linearGrid || feel.mode == FeelSpec::ratioGrid)
            {
                value = stepValue (value, direction, feel, fine, range.start, range.end);
                continue;
            }

            // A fraction of the travel on the parameter's own normalised scale, skew included.
            const auto step = fine ? feel.fineStep : feel.coarseStep;

            if (step <= 0.0)
                break;

            const auto proportion = (double) range.convertTo0to1 (range.snapToLegalValue ((float) value));
            const auto next = juce::jlimit (0.0, 1.0, stepIndex (proportion / step, direction) * step);
            value = range.snapToLegalValue (range.convertFrom0to1 ((float) next));
        }

        return value;
    }

    /** As stepped, but when the parameter's interval rounds the grid point back to the value
        the nudge started from, on to the next grid point: every nudge away from a bound moves. */
    static double steppedToANewValue (double current, int32_t steps, const FeelSpec& feel, bool fine, const juce::NormalisableRange<float>& range)
    {
        const auto direction = steps > 0 ? 1 : -1;
        const auto legalCurrent = range.snapToLegalValue ((float) current);
        auto target = stepped (current, steps, feel, fine, range);

        for (int32_t extra = 1; extra <= maxExtraSteps; ++extra)
        {
            const auto isInside = target > range.start && target < range.end;

            if (! isInside || ! compat::exactlyEqual (range.snapToLegalValue ((float) target), legalCurrent))
                break;

            target = stepped (current, steps + direction * extra, feel, fine, range);
        }

        return target;
    }

    bool opens (juce::RangedAudioParameter* parameter)
    {
        if (onBeginGesture)
        {
            const auto endsBefore = endCount;

            {
                const HostCall call (*this);
                const auto hook = onBeginGesture;
                hook();
            }

            endGestureIfPending();

            if (! enabled || parameter != currentParameter || endPending || endCount != endsBefore)
                return false;
        }

        gestureParameter = parameter;
        gestureOpen = true;

        {
            const HostCall call (*this);
            parameter->beginChangeGesture();
        }

        endGestureIfPending();
        return enabled && gestureOpen && gestureParameter == parameter && currentParameter == parameter;
    }

    void nudge (int32_t steps, const FeelSpec& feel, bool fine)
    {
        auto* parameter = currentParameter;

        // A nudge from inside a host call is dropped.
        if (parameter == nullptr || steps == 0 || ! enabled || reentrancy != 0)
            return;

        const auto range = parameter->getNormalisableRange();
        const auto current = (double) range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
        const auto target = (float) steppedToANewValue (current, steps, feel, fine, range);

        if (! std::isfinite (target) || endPending)
            return;

        const auto normalised = range.convertTo0to1 (range.snapToLegalValue (target));

        if (! gestureOpen && ! opens (parameter))
            return;

        markActivity();

        // The value is sent even when it is unchanged: a nudge against the end of the range
        // keeps the gesture alive.
        if (gestureParameter == parameter)
        {
            {
                const HostCall call (*this);
                parameter->setValueNotifyingHost (normalised);
            }

            endGestureIfPending();
        }
    }
};

GestureCoalescer::GestureCoalescer() :
    state (std::make_shared<State>())
{
}

GestureCoalescer::~GestureCoalescer()
{
    const auto s = state;
    s->enabled = false;
    s->endGesture();
}

void GestureCoalescer::setParameter (juce::RangedAudioParameter* parameter)
{
    const auto s = state;

    if (parameter == s->currentParameter)
        return;

    s->currentParameter = parameter;
    s->endGesture();
}

void GestureCoalescer::nudge (int32_t steps, const FeelSpec& feel, bool fine)
{
    const auto s = state;
    s->nudge (steps, feel, fine);
}

void GestureCoalescer::keepAlive()
{
    const auto s = state;
    s->markActivity();
}

void GestureCoalescer::flush()
{
    const auto s = state;
    s->endGesture();
}

bool GestureCoalescer::isGestureOpen() const
{
    return state->gestureOpen;
}

void GestureCoalescer::setOnBeginGesture (std::function<void()> hook)
{
    state->onBeginGesture = std::move (hook);
}
} // namespace tamble4::ui
