#include "services/presets/PresetNames.h"

#include "platform/Unicode.h"
#include "services/presets/PresetTextFormat.h"

#include <array>
#include <cstdint>

namespace quarle::presets
{
namespace
{
constexpr std::size_t maxNameCodePoints = 64;

// A long stem keeps this many bytes of the name and adds a hyphen and 8 hexadecimal digits
// of its hash, so that long names that start alike still get files of their own.
constexpr std::size_t keptBytesOfLongStem = 87;
constexpr int stemHashDigits = 8;

constexpr std::string_view fileNameForbidden = "\"*/:<>?\\|";
constexpr std::string_view fallbackStem = "preset";

constexpr std::array<std::string_view, 4> reservedDeviceNames { "con", "prn", "aux", "nul" };
constexpr std::array<std::string_view, 2> numberedDevicePrefixes { "com", "lpt" };
constexpr std::array<std::string_view, 13> deviceNumbers {
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "\xc2\xb9",
    "\xc2\xb2",
    "\xc2\xb3"
};

/** Controls, line and paragraph separators, bidirectional formatting marks and the byte
        order mark: characters that would make a name show differently from what it holds. */
bool isForbiddenInName (char32_t c) noexcept
{
    return c <= 0x1f || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f
           || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff;
}

/** Characters that some file system refuses in a file name. */
bool isKeptInFileName (char32_t c) noexcept
{
    if (c >= 0x20 && c <= 0x7e)
        return fileNameForbidden.find (static_cast<char> (c)) == std::string_view::npos;

    return c >= 0xa0;
}

bool isContinuationByte (char c) noexcept { return (static_cast<unsigned char> (c) & 0xc0) == 0x80; }

std::string_view trimSpaces (std::string_view text) noexcept
{
    const auto first = text.find_first_not_of (' ');

    if (first == std::string_view::npos)
        return {};

    return text.substr (first, text.find_last_not_of (' ') - first + 1);
}

void removeTrailingFullStopsAndSpaces (std::string& stem)
{
    stem.erase (stem.find_last_not_of (". ") + 1);
}

std::string replaceUnsafeCharacters (std::string_view name)
{
    std::string stem;
    stem.reserve (name.size());
    std::size_t position = 0;

    while (position < name.size())
    {
        const auto start = position;
        char32_t c = 0;

        if (! platform::decodeUtf8 (name, position, c))
        {
            stem.push_back ('_');
            ++position;
        }
        else if (isKeptInFileName (c))
        {
            stem.append (name.substr (start, position - start));
        }
        else
        {
            stem.push_back ('_');
        }
    }

    return stem;
}

template <std::size_t size>
bool isOneOf (std::string_view text, const std::array<std::string_view, size>& candidates) noexcept
{
    for (const auto& candidate : candidates)
        if (text == candidate)
            return true;

    return false;
}

/** Windows opens a device instead of a file for these names, whatever the extension. */
bool isReservedDeviceName (std::string_view stem)
{
    const auto base = toLowerAscii (stem.substr (0, stem.find ('.')));

    if (isOneOf (base, reservedDeviceNames))
        return true;

    const std::string_view baseView = base;
    return baseView.size() >= 4 && isOneOf (baseView.substr (0, 3), numberedDevicePrefixes)
           && isOneOf (baseView.substr (3), deviceNumbers);
}

void capLength (std::string& stem, std::string_view name)
{
    if (stem.size() <= maxPresetStemSize)
        return;

    auto cut = keptBytesOfLongStem;

    while (cut > 0 && isContinuationByte (stem[cut]))
        --cut;

    stem.resize (cut);
    removeTrailingFullStopsAndSpaces (stem);
    stem += '-' + toHexFixed (presetHash (name), stemHashDigits);
}
} // namespace

Result validatePresetName (std::string_view name, std::string& trimmed)
{
    trimmed.clear();

    if (! platform::isStrictUtf8 (name))
        return { ResultCode::invalidName, ResultMessage::notValidText };

    const auto candidate = trimSpaces (name);

    if (candidate.empty())
        return { ResultCode::invalidName, ResultMessage::nameNeeded };

    std::size_t position = 0, codePoints = 0;
    char32_t c = 0;

    while (platform::decodeUtf8 (candidate, position, c))
    {
        if (isForbiddenInName (c))
            return { ResultCode::invalidName, ResultMessage::controlCharacters };

        ++codePoints;
    }

    if (codePoints > maxNameCodePoints)
        return { ResultCode::invalidName, ResultMessage::nameTooLong };

    if (candidate.find_first_not_of ('.') == std::string_view::npos)
        return { ResultCode::invalidName, ResultMessage::onlyFullStops };

    trimmed = candidate;
    return {};
}

std::string fileNameForPreset (std::string_view name)
{
    auto stem = replaceUnsafeCharacters (name);

    // A leading full stop would make the file hidden on some systems.
    if (! stem.empty() && stem.front() == '.')
        stem.front() = '_';

    // Windows drops trailing full stops and spaces from file names.
    removeTrailingFullStopsAndSpaces (stem);

    if (stem.empty())
        stem = fallbackStem;

    if (isReservedDeviceName (stem))
        stem.insert (stem.begin(), '_');

    capLength (stem, name);
    return stem;
}

bool hasPresetExtension (std::string_view fileName)
{
    return fileName.size() > presetFileExtension.size()
           && toLowerAscii (fileName.substr (fileName.size() - presetFileExtension.size())) == presetFileExtension;
}

std::string toLowerAscii (std::string_view text)
{
    std::string lowered (text);

    for (auto& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');

    return lowered;
}
} // namespace quarle::presets
