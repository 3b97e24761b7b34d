#pragma once

#include "engine/ParameterDefaults.h"

#include <array>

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
