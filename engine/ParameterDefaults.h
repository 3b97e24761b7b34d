#pragma once

// Default values of the parameter table, shared by the parameter layout and by the engine's
// snapshot before the first block.
namespace ParameterDefaults
{
constexpr float blend = 0.5f;
constexpr float detect = 350.0f;
constexpr float resonance = 0.0f;
constexpr float clip = 0.0f;
constexpr float output = 0.0f;
constexpr bool power = true;
constexpr bool overrideOn = false;
constexpr float overrideFreq = 55.0f;
constexpr bool subSolo = false;
constexpr bool chipOn = true;
} // namespace ParameterDefaults
