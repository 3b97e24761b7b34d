/*
 * Steps parameter values to neighbouring points of a linear or ratio grid, chooses which modifier
 * keys mean fine and alternate by host, and turns wheel and arrow-key input into signed step
 * counts. stepValue first snaps an off-grid value to the next grid point in the requested
 * direction, then clamps it to the bounds. WheelAccumulator carries fractional smooth-wheel travel
 * and the last event time between consume calls.
 */
#include "ui_kit/ControlFeel.h"

#include "platform/JuceCompat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tamble4::ui
{
namespace
{
constexpr double onGridTolerance = 0.001;
constexpr double smallestRatioValue = 1.0e-6; // keeps the logarithm of a ratio grid finite

constexpr float smoothWheelStep = 0.06f; // travel of one step on a trackpad or fine wheel
constexpr float wheelNotch = 0.42f; // delta of one notch of an ordinary wheel
constexpr int64_t wheelPauseMs = 500; // a longer pause drops smooth-wheel leftovers

const ModifierScheme standardScheme { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier };
const ModifierScheme avidScheme { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier };

std::optional<juce::PluginHostType::HostType>& hostOverride()
{
    // Set only through overrideModifierSchemeHostForTesting; while it holds a value it takes the
    // place of the detected host.
    static std::optional<juce::PluginHostType::HostType> host;
    return host;
}

bool runsUnderAvidHost (juce::PluginHostType::HostType host)
{
    return host == juce::PluginHostType::AvidProTools;
}

bool realHostIsAvid()
{
    // Detected once and cached for the life of the process.
    static const bool isAvid = runsUnderAvidHost (juce::PluginHostType().type);
    return isAvid;
}

int32_t signOf (float x)
{
    // Zero counts as positive.
    return x < 0.0f ? -1 : 1;
}
} // namespace

FeelSpec FeelSpec::pitch (double defaultHz)
{
    FeelSpec spec;
    spec.mode = ratioGrid;
    // The coarse step is a semitone and the fine step a tenth of one, anchored at 440 so the grid
    // points are 440·2^(k/12) and their tenths.
    spec.coarseStep = std::pow (2.0, 1.0 / 12.0);
    spec.fineStep = std::pow (2.0, 1.0 / 120.0);
    spec.gridOrigin = 440.0;
    spec.defaultValue = defaultHz;
    return spec;
}

double stepIndex (double x, int32_t direction)
{
    const auto nearest = std::round (x);

    // A value already on a grid point moves a whole step, while an off-grid value snaps to the
    // neighbour in that direction; 2.0004 up gives 3, and 2.3 up gives 3 or down gives 2.
    if (std::abs (x - nearest) < onGridTolerance)
        return nearest + direction;

    return direction > 0 ? std::ceil (x) : std::floor (x);
}

double stepValue (double value, int32_t direction, const FeelSpec& spec, bool fine, double boundA, double boundB)
{
    const auto lower = std::min (boundA, boundB);
    const auto upper = std::max (boundA, boundB);
    const auto step = fine ? spec.fineStep : spec.coarseStep;

    if (spec.mode == FeelSpec::linearGrid && step > 0.0)
    {
        // Worked in grid units: origin 0, step 0.5, value 1.2 gives x = 2.4, up gives 3, and the
        // result is 1.5.
        value = spec.gridOrigin + stepIndex ((value - spec.gridOrigin) / step, direction) * step;
    }
    else if (spec.mode == FeelSpec::ratioGrid && step > 1.0)
    {
        const auto origin = spec.gridOrigin > 0.0 ? spec.gridOrigin : 1.0;
        // The grid index is found in log space; 440 Hz stepping coarse up gives k = 0, then 1,
        // then 440·2^(1/12) ≈ 466.16. Non-positive values are raised to 1e-6 first.
        const auto k = stepIndex (std::log (std::max (value, smallestRatioValue) / origin) / std::log (step), direction);
        value = std::pow (step, k) * origin;
    }

    // The bounds may arrive in either order.
    return value < lower ? lower : std::min (value, upper);
}

ModifierScheme currentModifierScheme()
{
    const auto& host = hostOverride();
    const auto isAvid = host.has_value() ? runsUnderAvidHost (*host) : realHostIsAvid();
    return isAvid ? avidScheme : standardScheme;
}

void overrideModifierSchemeHostForTesting (std::optional<juce::PluginHostType::HostType> host)
{
    hostOverride() = host;
}

int32_t WheelAccumulator::consume (const juce::MouseWheelDetails& wheel, int64_t eventTimeMs)
{
    // A horizontal wheel counts when it dominates, scrolling right as down.
    auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;

    if (wheel.isReversed)
        delta = -delta;

    if (compat::exactlyEqual (delta, 0.0f))
        return 0;

    if (eventTimeMs - lastEventMs > wheelPauseMs)
        remainder = 0.0f;

    lastEventMs = eventTimeMs;

    if (wheel.isSmooth)
    {
        // A change of direction discards the leftover travel of the other way.
        const auto carry = (! compat::exactlyEqual (remainder, 0.0f) && signOf (remainder) != signOf (delta)) ? 0.0f : remainder;
        const auto travel = delta + carry;
        // The cast truncates toward zero, so the remainder keeps the sign of the travel; travel
        // 0.15 gives 2 steps and leaves 0.03.
        const auto steps = (int32_t) (travel / smoothWheelStep);
        remainder = travel - (float) steps * smoothWheelStep;
        return steps;
    }

    // Every notch of an ordinary wheel moves at least one step; a large delta moves several.
    remainder = 0.0f;
    // For example, delta 0.1 is 0.24 notches, which rounds to 0 and is raised to 1, while delta
    // 1.0 is 2.38 notches and gives 2 steps.
    const auto notches = std::max (1, (int32_t) std::round (std::abs (delta) / wheelNotch));
    return notches * signOf (delta);
}
int32_t arrowKeyDirection (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    // Up and right both increase; down and left decrease. Any other key gives 0.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return +1;

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return -1;

    return 0;
}
} // namespace tamble4::ui
