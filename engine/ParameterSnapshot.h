#pragma once

#include "engine/ParameterDefaults.h"

#include <array>
#include <cmath>

/** A switch parameter is on when its raw value is greater than 0.5; 0.5 itself and NaN are off. */
constexpr bool isSwitchOn (float rawValue) noexcept
{
    return rawValue > 0.5f;
}

/** The parameter values that one block uses, read once at the start of the block. */
struct ParameterSnapshot
{
    static constexpr int numChips = 6;

    float blend = ParameterDefaults::blend;
    float detect = ParameterDefaults::detect;
    float resonance = ParameterDefaults::resonance;
    float clip = ParameterDefaults::clip;
    float output = ParameterDefaults::output;
    float overrideFreq = ParameterDefaults::overrideFreq;
    bool power = ParameterDefaults::power;
    bool overrideOn = ParameterDefaults::overrideOn;
    bool subSolo = ParameterDefaults::subSolo;
    std::array<bool, numChips> chipOn { ParameterDefaults::chipOn, ParameterDefaults::chipOn, ParameterDefaults::chipOn, ParameterDefaults::chipOn, ParameterDefaults::chipOn, ParameterDefaults::chipOn };
};

/** The snapshot with every value that is not finite replaced by its parameter's default: raw
    values reach the engine as the host left them, and a NaN or an infinity must never reach the
    audio. */
inline ParameterSnapshot withFiniteValues (ParameterSnapshot values) noexcept
{
    const auto replaceNonFinite = [] (float& value, float fallback)
    {
        if (! std::isfinite (value))
            value = fallback;
    };

    replaceNonFinite (values.blend, ParameterDefaults::blend);
    replaceNonFinite (values.detect, ParameterDefaults::detect);
    replaceNonFinite (values.resonance, ParameterDefaults::resonance);
    replaceNonFinite (values.clip, ParameterDefaults::clip);
    replaceNonFinite (values.output, ParameterDefaults::output);
    replaceNonFinite (values.overrideFreq, ParameterDefaults::overrideFreq);
    return values;
}
