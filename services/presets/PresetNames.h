#pragma once

#include "services/presets/Result.h"

#include <string>
#include <string_view>

// Which names a preset may have, and the file name each becomes: one that every Windows file
// system accepts, so that presets move freely between machines.
namespace quarle::presets
{
/** The extension of preset files. */
inline constexpr std::string_view presetFileExtension = ".qrpreset";

/** The longest file-name stem, in bytes. */
inline constexpr std::size_t maxPresetStemSize = 96;

/** Checks a name typed by the user or read from a file. On success `trimmed` holds the name
    without leading and trailing spaces; on failure it is empty and the result says why. */
Result validatePresetName (std::string_view name, std::string& trimmed);

/** The file-name stem for a valid, trimmed preset name; never empty. */
std::string fileNameForPreset (std::string_view name);

/** True for a file name with something before an extension that equals presetFileExtension
    regardless of ASCII letter case. */
bool hasPresetExtension (std::string_view fileName);

/** A copy with A..Z turned into a..z; every other byte stays. */
std::string toLowerAscii (std::string_view text);
} // namespace quarle::presets
