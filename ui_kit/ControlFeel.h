#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

namespace tamble4::ui
{
/** How a continuous control answers drags, wheel notches and arrow keys. Copied by value into
    each control; the default record is the feel a control has until its owner gives it one. */
struct FeelSpec
{
    enum Mode : int32_t
    {
        fractionOfRange = 0, // steps are fractions of the control's normalised travel
        linearGrid = 1, // values lie on gridOrigin + k * step
        ratioGrid = 2 // values lie on gridOrigin * step^k
    };

    Mode mode = fractionOfRange;
    double coarseStep = 0.05;
    double fineStep = 0.01;
    double gridOrigin = 0.0;
    double fineDragScale = 0.1;
    double snapStep = 0.0; // 0 or less turns snapping and the detent off
    double snapTolerance = 0.15;
    double detentValue = 0.0;
    double detentTolerance = 0.0; // 0 or less turns the detent off
    bool resetOnDoubleClick = true;
    double defaultValue = 0.0;

    /** The feel of a frequency control: equal-tempered semitones of A = 440 Hz, and their tenths
        (10 cents) in fine mode. */
    static FeelSpec pitch (double defaultHz);
};

/** The next whole grid index from the fractional index x in the given direction (+1 or -1).
    An index within 0.001 of a whole number counts as on the grid and moves one whole step; an
    index between grid points moves only to the next one in the direction of travel. */
double stepIndex (double x, int32_t direction);

/** The value one step further along a linearGrid or ratioGrid feel, kept between the two bounds
    (given in either order). A fractionOfRange feel is stepped by its caller on its own normalised
    scale. */
double stepValue (double value, int32_t direction, const FeelSpec& spec, bool fine, double boundA, double boundB);

/** The modifier keys of the running host, as juce::ModifierKeys flags. Wheel and arrow-key
    nudges are fine with Shift everywhere and do not use these. */
struct ModifierScheme
{
    int32_t fineAdjust; // any of these keys held makes a mouse drag fine
    int32_t resetToDefault; // exactly these keys held turn a click into a reset
};

/** {Shift fine, Ctrl reset} everywhere but in the host JUCE identifies as
    juce::PluginHostType::AvidProTools, whose own conventions give {Ctrl fine, Alt reset}. The
    host is asked once per process. */
ModifierScheme currentModifierScheme();

/** Makes currentModifierScheme answer as it would under the given host type, or as under the
    real host again when given std::nullopt. For tests only: the host a test runs in cannot be
    chosen, and JUCE reports some host types on some platforms only. */
void overrideModifierSchemeHostForTesting (std::optional<juce::PluginHostType::HostType> host);

/** The nudge direction of an arrow key: +1 for up and right, -1 for down and left, 0 for any
    other key. */
int32_t arrowKeyDirection (const juce::KeyPress& key);

/** Turns raw wheel deltas into signed whole steps; one per control. */
struct WheelAccumulator
{
    float remainder = 0.0f; // smooth-wheel travel not yet turned into a step, signed
    int64_t lastEventMs = 0; // event time of the last wheel event with a non-zero delta

    /** The steps for one wheel event; eventTimeMs is the mouse event's time in milliseconds. */
    int32_t consume (const juce::MouseWheelDetails& wheel, int64_t eventTimeMs);
};
} // namespace tamble4::ui
