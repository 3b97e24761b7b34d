/*
 * Writes and reads the line-based preset text. writePresetText emits a version, product and name
 * line, then a counted block of parameters stored as 8-digit hex float bit patterns and a counted
 * block of escaped extras, then an end line holding presetHash of every byte before it.
 * parsePresetText reads the same lines in the same order through one shared position, with each
 * reader moving it past the lines it takes; listing calls readPresetHeader on its own. Any
 * mismatch in prefix, count, digit form, duplicate key or check value yields damaged, and out
 * stays reset, so a file is taken whole or not at all.
 */
#include "services/presets/PresetTextFormat.h"

#include "services/presets/PresetNames.h"

#include <cstring>
#include <unordered_set>
#include <utility>

namespace quarle::presets
{
namespace
{
// Files with a higher version are refused as newerVersion; version 0 counts as not a preset.
constexpr std::uint32_t formatVersion = 1;

constexpr std::string_view versionPrefix = "QUARLE-PRESET ";
constexpr std::string_view productPrefix = "product ";
constexpr std::string_view namePrefix = "name ";
constexpr std::string_view paramsPrefix = "params ";
constexpr std::string_view paramPrefix = "p ";
constexpr std::string_view extrasPrefix = "extras ";
constexpr std::string_view extraPrefix = "x ";
constexpr std::string_view endPrefix = "end ";

// Six digits cap counts and versions at 999999, so the arithmetic in parseDecimal cannot wrap a
// uint32.
constexpr std::size_t maxCountDigits = 6;
// A float's 32 bits are written as 8 hex digits, and the 64-bit check value as 16.
constexpr int valueDigits = 8;
constexpr int checkValueDigits = 16;
constexpr std::size_t maxProductCodeLength = 16;
constexpr std::size_t maxParameterIdLength = 128;
constexpr std::size_t maxExtraKeyLength = 64;

// Room kept for the end line (21 bytes) when deciding whether a preset is too large to
// save, so that every file written stays below the reader's limit.
constexpr std::size_t endLineAllowance = 32;

// The format's own FNV-1a starting value (the 64-bit golden ratio), fixed for good: files
// and the hash suffixes of long file names depend on it.
constexpr std::uint64_t presetHashStart = 0x9e3779b97f4a7c15ull;
constexpr std::uint64_t fnvPrime = 0x100000001b3ull;

// An all-ones exponent marks infinity or NaN, which are never written or read.
constexpr std::uint32_t floatExponentMask = 0x7f800000u;

constexpr char escapeByte = '\\';

Result damagedFile()
{
    return { ResultCode::damaged, ResultMessage::damaged };
}

bool isAsciiDigit (char c) noexcept { return c >= '0' && c <= '9'; }

bool isLowerHexDigit (char c) noexcept { return isAsciiDigit (c) || (c >= 'a' && c <= 'f'); }

bool isAsciiLetterOrDigit (char c) noexcept
{
    return isAsciiDigit (c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isProductCodeByte (char c) noexcept { return isAsciiLetterOrDigit (c) || c == '-' || c == '_'; }

bool isExtraKeyByte (char c) noexcept { return isProductCodeByte (c) || c == '.'; }

template <typename Predicate>
bool isWordOf (std::string_view text, std::size_t maxLength, Predicate isAllowed) noexcept
{
    // Empty or over-long text fails before any byte is looked at.
    if (text.empty() || text.size() > maxLength)
        return false;

    for (const auto c : text)
        if (! isAllowed (c))
            return false;

    return true;
}

/** Takes the line that starts at `position`, up to the next LF, and moves past that LF. */
bool readLine (std::string_view text, std::size_t& position, std::string_view& line) noexcept
{
    // A last line without an LF is not returned, so a file cut off mid-line fails; position moves
    // only on success.
    const auto end = text.find ('\n', position);

    if (end == std::string_view::npos)
        return false;

    line = text.substr (position, end - position);
    position = end + 1;
    return true;
}

bool removePrefix (std::string_view& line, std::string_view prefix) noexcept
{
    // substr stops at the end of the line, so a line shorter than the prefix simply compares
    // unequal.
    if (line.substr (0, prefix.size()) != prefix)
        return false;

    line.remove_prefix (prefix.size());
    return true;
}

/** A count or version: 1 to 6 decimal digits, leading zeros allowed, nothing else. */
bool parseDecimal (std::string_view digits, std::uint32_t& value) noexcept
{
    if (digits.empty() || digits.size() > maxCountDigits)
        return false;

    // value is built as the digits arrive and may hold a partial number after a failure; callers
    // read it only when the result is true.
    value = 0;

    for (const auto c : digits)
    {
        if (! isAsciiDigit (c))
            return false;

        value = value * 10 + static_cast<std::uint32_t> (c - '0');
    }

    return true;
}

/** Reads a line made of `prefix` and a count of at most `maxCount`. */
bool readCountLine (std::string_view text, std::size_t& position, std::string_view prefix, std::size_t maxCount, std::size_t& count) noexcept
{
    std::string_view line;
    std::uint32_t value = 0;

    // For example "params 4097" fails because 4097 exceeds maxPresetParameters, and "params 12x"
    // fails in parseDecimal.
    if (! (readLine (text, position, line) && removePrefix (line, prefix) && parseDecimal (line, value)
           && value <= maxCount))
        return false;

    count = value;
    return true;
}

/** Splits "first rest" at its first space; false when there is none. */
bool splitAtSpace (std::string_view text, std::string_view& first, std::string_view& rest) noexcept
{
    // Splits at the first space only, so an extra value may contain spaces, and a value left empty
    // after the space is allowed.
    const auto space = text.find (' ');

    if (space == std::string_view::npos)
        return false;

    first = text.substr (0, space);
    rest = text.substr (space + 1);
    return true;
}

std::uint32_t bitsOf (float value) noexcept
{
    std::uint32_t bits = 0;
    // memcpy copies the bit pattern without breaking aliasing rules, so values such as -0.0f and
    // subnormals round-trip exactly.
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

float floatFromBits (std::uint32_t bits) noexcept
{
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

bool isFiniteBitPattern (std::uint32_t bits) noexcept { return (bits & floatExponentMask) != floatExponentMask; }

void appendLine (std::string& text, std::string_view prefix, std::string_view rest)
{
    text.append (prefix).append (rest).push_back ('\n');
}

void appendEscaped (std::string& text, std::string_view value)
{
    for (const auto c : value)
    {
        const auto byte = static_cast<unsigned char> (c);

        // Backslash, LF and CR get letter escapes, and other control bytes and DEL become \x plus
        // two lower-case hex digits (tab, 0x09, becomes \x09); bytes of 0x80 and above pass
        // through. The line therefore never holds a raw LF or CR, both of which the reader
        // refuses.
        if (c == escapeByte)
            text.append ("\\\\");
        else if (c == '\n')
            text.append ("\\n");
        else if (c == '\r')
            text.append ("\\r");
        else if (byte < 0x20 || byte == 0x7f)
            text.append ("\\x").append (toHexFixed (byte, 2));
        else
            text.push_back (c);
    }
}

Result readParameters (std::string_view text, std::size_t& position, std::vector<PresetData::Param>& params)
{
    std::size_t count = 0;

    if (! readCountLine (text, position, paramsPrefix, maxPresetParameters, count))
        return damagedFile();

    // The set holds views into text, which outlives this call, so duplicate ids are caught without
    // copying them.
    std::unordered_set<std::string_view> seen;
    // count is at most maxPresetParameters here, which bounds the reservation.
    params.reserve (count);

    for (std::size_t i = 0; i < count; ++i)
    {
        std::string_view line, id, digits;
        std::uint64_t bits = 0;

        // The value must be exactly 8 lower-case hex digits, so the 64-bit result fits in 32 bits
        // and the cast loses nothing; for example "3f800000" becomes 1.0f. Duplicate ids and
        // non-finite patterns fail the whole file.
        if (! (readLine (text, position, line) && removePrefix (line, paramPrefix)
               && splitAtSpace (line, id, digits) && isValidParameterId (id) && seen.insert (id).second
               && digits.size() == valueDigits && parseHex64 (digits, bits)
               && isFiniteBitPattern (static_cast<std::uint32_t> (bits))))
            return damagedFile();

        params.push_back ({ std::string (id), floatFromBits (static_cast<std::uint32_t> (bits)) });
    }

    return {};
}

Result readExtras (std::string_view text, std::size_t& position, std::vector<PresetData::Extra>& extras)
{
    std::size_t count = 0;

    if (! readCountLine (text, position, extrasPrefix, maxPresetExtras, count))
        return damagedFile();

    std::unordered_set<std::string_view> seen;

    for (std::size_t i = 0; i < count; ++i)
    {
        std::string_view line, key, escaped;
        std::string value;

        // Keys get the same duplicate check as parameter ids, and unescapeExtraValue enforces the
        // decoded size limit.
        if (! (readLine (text, position, line) && removePrefix (line, extraPrefix)
               && splitAtSpace (line, key, escaped) && isValidExtraKey (key) && seen.insert (key).second
               && unescapeExtraValue (escaped, value)))
            return damagedFile();

        extras.push_back ({ std::string (key), std::move (value) });
    }

    return {};
}

/** The end line must close the text, and its check value must match every byte before it. */
Result readEndLine (std::string_view text, std::size_t position)
{
    // checkedBytes covers everything before the end line, the same span writePresetText hashed.
    const auto checkedBytes = text.substr (0, position);
    std::string_view line;
    std::uint64_t checkValue = 0;

    // position must reach the end of the text, so no byte may follow the end line, not even an
    // empty line.
    if (! (readLine (text, position, line) && position == text.size() && removePrefix (line, endPrefix)
           && line.size() == checkValueDigits && parseHex64 (line, checkValue)
           && checkValue == presetHash (checkedBytes)))
        return damagedFile();

    return {};
}
} // namespace

Result writePresetText (const PresetData& preset, std::string& out)
{
    // Cleared first, so every early return leaves out empty.
    out.clear();

    if (! isValidProductCode (preset.productCode))
        return { ResultCode::damaged, ResultMessage::badProductCode };

    std::string trimmedName;

    if (auto nameCheck = validatePresetName (preset.name, trimmedName); nameCheck.code != ResultCode::ok)
        return nameCheck;

    // A name that validates but changes when trimmed is refused, because the reader demands that a
    // stored name equal its trimmed form.
    if (trimmedName != preset.name)
        return { ResultCode::invalidName, ResultMessage::notTrimmed };

    // Counts are checked before any text is built, matching the limits readCountLine enforces.
    if (preset.params.size() > maxPresetParameters || preset.extras.size() > maxPresetExtras)
        return { ResultCode::tooLarge, ResultMessage::tooManySettings };

    std::string text;
    appendLine (text, versionPrefix, std::to_string (formatVersion));
    appendLine (text, productPrefix, preset.productCode);
    appendLine (text, namePrefix, preset.name);
    appendLine (text, paramsPrefix, std::to_string (preset.params.size()));

    for (const auto& param : preset.params)
    {
        const auto bits = bitsOf (param.value);

        // The first invalid parameter ends the write, with its id appended to the message and out
        // left empty.
        if (! (isValidParameterId (param.id) && isFiniteBitPattern (bits)))
            return { ResultCode::damaged, ResultMessage::parameterNotSaved + param.id };

        appendLine (text, paramPrefix, param.id + ' ' + toHexFixed (bits, valueDigits));
    }

    appendLine (text, extrasPrefix, std::to_string (preset.extras.size()));

    for (const auto& extra : preset.extras)
    {
        if (! (isValidExtraKey (extra.key) && extra.value.size() <= maxExtraValueSize))
            return { ResultCode::tooLarge, ResultMessage::extraNotSaved + extra.key };

        text.append (extraPrefix).append (extra.key).push_back (' ');
        appendEscaped (text, extra.value);
        text.push_back ('\n');
    }

    // Checked before the end line is added. For example, 1048545 bytes plus 32 exceeds 1048576 and
    // is refused, while 1048544 bytes pass and the finished file is 1048565 bytes.
    if (text.size() + endLineAllowance > maxPresetFileSize)
        return { ResultCode::tooLarge, ResultMessage::presetTooLarge };

    // The hash covers the exact bytes of every line above, and readEndLine recomputes it over the
    // same span.
    appendLine (text, endPrefix, toHexFixed (presetHash (text), checkValueDigits));
    out = std::move (text);
    return {};
}

Result readPresetHeader (std::string_view text, std::size_t& position, std::string& productCode, std::string& name)
{
    std::string_view line;
    std::uint32_t version = 0;

    // version != 0 keeps "0" or "000" from counting as a preset.
    if (! (readLine (text, position, line) && removePrefix (line, versionPrefix) && parseDecimal (line, version)
           && version != 0))
        return { ResultCode::damaged, ResultMessage::notAPreset };

    // Checked once the version line parses and before any later line, so a newer file is told
    // apart from a damaged one even when its later lines differ.
    if (version > formatVersion)
        return { ResultCode::newerVersion, ResultMessage::newerVersion };

    std::string_view code;

    if (! (readLine (text, position, code) && removePrefix (code, productPrefix) && isValidProductCode (code)))
        return damagedFile();

    std::string_view storedName;
    std::string trimmedName;

    // The stored name must validate and already be trimmed, the same rule writePresetText applies.
    if (! (readLine (text, position, storedName) && removePrefix (storedName, namePrefix)
           && validatePresetName (storedName, trimmedName).code == ResultCode::ok && trimmedName == storedName))
        return damagedFile();

    // The outputs are written only after all three lines pass.
    productCode = code;
    name = std::move (trimmedName);
    return {};
}

Result parsePresetText (std::string_view text, std::string_view expectedProductCode, PresetData& out)
{
    out = {};

    // Checked here as well as in load, so text from any source gets the same limit.
    if (text.size() > maxPresetFileSize)
        return { ResultCode::tooLarge, ResultMessage::fileTooLarge };

    // The writer never emits NUL or CR, because appendEscaped turns both into escapes, so either
    // byte marks the text as damaged.
    if (text.find ('\0') != std::string_view::npos || text.find ('\r') != std::string_view::npos)
        return damagedFile();

    PresetData preset;
    std::size_t position = 0;

    if (auto header = readPresetHeader (text, position, preset.productCode, preset.name); header.code != ResultCode::ok)
        return header;

    // Checked before the body, so a valid preset of another product reports otherProduct instead
    // of a body error.
    if (preset.productCode != expectedProductCode)
        return { ResultCode::otherProduct, ResultMessage::otherProduct };

    if (auto params = readParameters (text, position, preset.params); params.code != ResultCode::ok)
        return params;

    if (auto extras = readExtras (text, position, preset.extras); extras.code != ResultCode::ok)
        return extras;

    if (auto end = readEndLine (text, position); end.code != ResultCode::ok)
        return end;

    out = std::move (preset);
    return {};
}

std::uint64_t presetHash (std::string_view bytes) noexcept
{
    auto state = presetHashStart;

    for (const auto c : bytes)
    {
        // Each byte, taken as unsigned, is xored in and then multiplied by the prime; unsigned
        // arithmetic wraps modulo 2^64.
        state ^= static_cast<unsigned char> (c);
        state *= fnvPrime;
    }

    return state;
}

std::string toHexFixed (std::uint64_t value, int digits)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    // Starts as all '0's and fills from the right, stopping once value reaches zero; higher digits
    // that do not fit are dropped, so 0x1ff with 2 digits gives "ff".
    std::string text (static_cast<std::size_t> (digits), '0');

    for (auto i = digits - 1; i >= 0 && value != 0; --i, value >>= 4)
        text[static_cast<std::size_t> (i)] = hexDigits[value & 0xf];

    return text;
}

bool parseHex64 (std::string_view text, std::uint64_t& value) noexcept
{
    // At most 16 digits, so no bits are shifted out; upper case is refused, so each value has
    // exactly one spelling.
    if (text.empty() || text.size() > 16)
        return false;

    std::uint64_t result = 0;

    for (const auto c : text)
    {
        if (! isLowerHexDigit (c))
            return false;

        result = (result << 4) | static_cast<std::uint64_t> (isAsciiDigit (c) ? c - '0' : c - 'a' + 10);
    }

    value = result;
    return true;
}

bool isValidProductCode (std::string_view code) noexcept
{
    return isWordOf (code, maxProductCodeLength, isProductCodeByte);
}

bool isValidParameterId (std::string_view id) noexcept
{
    // 0x21 to 0x7e leaves out space, which separates an id from its value.
    return isWordOf (id, maxParameterIdLength, [] (char c)
                     { return c >= 0x21 && c <= 0x7e; });
}

bool isValidExtraKey (std::string_view key) noexcept
{
    return isWordOf (key, maxExtraKeyLength, isExtraKeyByte);
}

bool unescapeExtraValue (std::string_view escaped, std::string& out)
{
    std::string value;
    value.reserve (escaped.size());

    for (std::size_t i = 0; i < escaped.size(); ++i)
    {
        if (escaped[i] != escapeByte)
        {
            value.push_back (escaped[i]);
        }
        else if (++i == escaped.size())
        {
            return false;
        }
        else if (escaped[i] == escapeByte)
        {
            value.push_back (escapeByte);
        }
        else if (escaped[i] == 'n')
        {
            value.push_back ('\n');
        }
        else if (escaped[i] == 'r')
        {
            value.push_back ('\r');
        }
        else
        {
            // substr stops at the end of the text, so a \x with fewer than two digits left gives a
            // short digits view and fails.
            const auto digits = escaped.substr (i + 1, 2);
            std::uint64_t byte = 0;

            if (escaped[i] != 'x' || digits.size() != 2 || ! parseHex64 (digits, byte))
                return false;

            value.push_back (static_cast<char> (byte));
            // Skips the two hex digits; the loop's ++i then moves past the last of them.
            i += 2;
        }

        // Checked after each decoded byte, so an oversized value fails as soon as it passes the
        // limit.
        if (value.size() > maxExtraValueSize)
            return false;
    }

    out = std::move (value);
    return true;
}
} // namespace quarle::presets
