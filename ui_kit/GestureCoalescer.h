#pragma once

#include "ui_kit/ControlFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace tamble4::ui
{
/** Turns a burst of wheel or arrow-key nudges on one parameter into one host change gesture: the
    first nudge begins it, each nudge sets a value one or more grid steps further inside it, and
    400 ms without a nudge ends it. A host may call back into the interface, or delete the owner,
    from inside any gesture call; the state then lives on until the call has returned, and an end
    asked for during a call is sent right after it. Message thread only. */
class GestureCoalescer
{
public:
    GestureCoalescer();
    ~GestureCoalescer();

    /** The parameter that nudges act on; a different one ends an open gesture. */
    void setParameter (juce::RangedAudioParameter* parameter);

    /** Moves the parameter by steps grid steps of feel (fine steps when fine) inside the
        coalesced gesture, opening it if none is open. */
    void nudge (int32_t steps, const FeelSpec& feel, bool fine);

    /** Keeps an open gesture from timing out, for wheel events too small to make a step. */
    void keepAlive();

    /** Ends an open gesture now. */
    void flush();

    bool isGestureOpen() const;

    /** An optional hook called before a gesture begins; it may end the nudge by flushing,
        changing the parameter or deleting the owner. */
    void setOnBeginGesture (std::function<void()> hook);

    struct State;

private:
    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (GestureCoalescer)
    JUCE_DECLARE_NON_MOVEABLE (GestureCoalescer)
};
} // namespace tamble4::ui
