#pragma once

// The few JUCE 8 facilities that the code relies on and that JUCE 7.0.5 lacks or gets wrong,
// written once. Each follows the JUCE 8 behaviour.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace compat
{
/** JUCE 8's approximatelyEqual with its default tolerance: equal when the difference is at most
    the smallest normal number, or at most epsilon times the larger magnitude. (7.0.5's version
    scales by the larger signed value, which is wrong for negative numbers.) */
template <typename Type>
bool approximatelyEqual (Type a, Type b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<Type>::min()
           || difference <= std::numeric_limits<Type>::epsilon() * std::max (std::abs (a), std::abs (b));
}

/** JUCE 8's exactlyEqual: a deliberate floating-point equality. */
template <typename Type>
constexpr bool exactlyEqual (Type a, Type b) noexcept
{
    return a == b;
}

/** JUCE 8's SmoothedValue::setTargetValue: a new target approximately equal to the current one
    leaves a running ramp alone. (7.0.5 compares with ==, so a target that differs only by
    rounding would restart the ramp from the current value.) */
template <typename FloatType, typename SmoothingType>
void setTargetValue (juce::SmoothedValue<FloatType, SmoothingType>& smoothed, FloatType newValue) noexcept
{
    if (approximatelyEqual (newValue, smoothed.getTargetValue()))
        return;

    smoothed.setTargetValue (newValue);
}

/** JUCE 8's Font (FontOptions{}.withHeight (height)): the default typeface, plain style. */
inline juce::Font defaultFont (float height)
{
    return juce::Font (height, juce::Font::plain);
}

/** JUCE 8's Font::withStyle (styleName): a copy of the font in the named typeface style. */
inline juce::Font withStyle (juce::Font font, const juce::String& styleName)
{
    font.setTypefaceStyle (styleName);
    return font;
}
} // namespace compat
