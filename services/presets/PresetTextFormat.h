#pragma once

#include "services/presets/PresetData.h"
#include "services/presets/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The ".qrpreset" text format: LF-terminated lines, a header of three lines that listing reads
// on its own, the parameters and extras, and a last line carrying a check value over every
// byte before it, so that a file cut short or edited by hand is refused instead of half applied.
namespace quarle::presets
{
/** The largest preset file, in bytes. */
inline constexpr std::size_t maxPresetFileSize = 1048576;

/** The most parameters and extras a preset holds. */
inline constexpr std::size_t maxPresetParameters = 4096;
inline constexpr std::size_t maxPresetExtras = 16;

/** The longest extra value, in bytes before escaping. */
inline constexpr std::size_t maxExtraValueSize = 524288;

/** The text of a preset file; `out` is cleared first and receives the text only on success. */
Result writePresetText (const PresetData& preset, std::string& out);

/** Checks and reads the first three lines from `position` on, moving `position` past each line
    taken. The product code is not compared with anything; the outputs hold the product code
    and the name as written when the result is success. */
Result readPresetHeader (std::string_view text,
                         std::size_t& position,
                         std::string& productCode,
                         std::string& name);

/** Checks and reads a whole file; `out` is reset first and filled only on success. */
Result parsePresetText (std::string_view text, std::string_view expectedProductCode, PresetData& out);

/** The file's check value: 64-bit FNV-1a from this format's own starting value. */
std::uint64_t presetHash (std::string_view bytes) noexcept;

/** Exactly `digits` lower-case hexadecimal digits of the value's low bits, zero-padded. */
std::string toHexFixed (std::uint64_t value, int digits);

/** True, with `value` set, for 1 to 16 lower-case hexadecimal digits and nothing else. */
bool parseHex64 (std::string_view text, std::uint64_t& value) noexcept;

/** 1 to 16 bytes, each one of - 0-9 A-Z _ a-z. */
bool isValidProductCode (std::string_view code) noexcept;

/** 1 to 128 bytes of printable ASCII without space. */
bool isValidParameterId (std::string_view id) noexcept;

/** 1 to 64 bytes, each one of - . 0-9 A-Z _ a-z. */
bool isValidExtraKey (std::string_view key) noexcept;

/** Decodes an extra value as written in a file; false for an invalid escape or a decoded value
    longer than maxExtraValueSize. */
bool unescapeExtraValue (std::string_view escaped, std::string& out);
} // namespace quarle::presets
