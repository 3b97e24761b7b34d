// Feeds arbitrary bytes to the preset reader. Every input must either parse or be refused with
// one of the reader's result codes, leaving the record empty; whatever parses must write back
// and read back the same. A broken promise stops the fuzzer with the input that broke it.
#include "services/presets/PresetNames.h"
#include "services/presets/PresetTextFormat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace quarle::presets;

namespace
{
void require (bool promise)
{
    if (! promise)
        std::abort();
}

std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

bool isEmpty (const PresetData& preset)
{
    return preset.productCode.empty() && preset.name.empty() && preset.params.empty() && preset.extras.empty();
}

bool areSame (const PresetData& a, const PresetData& b)
{
    if (a.productCode != b.productCode || a.name != b.name || a.params.size() != b.params.size()
        || a.extras.size() != b.extras.size())
        return false;

    for (std::size_t i = 0; i < a.params.size(); ++i)
        if (a.params[i].id != b.params[i].id || bitsOf (a.params[i].value) != bitsOf (b.params[i].value))
            return false;

    for (std::size_t i = 0; i < a.extras.size(); ++i)
        if (a.extras[i].key != b.extras[i].key || a.extras[i].value != b.extras[i].value)
            return false;

    return true;
}

void checkParse (std::string_view text)
{
    PresetData preset { "Junk", "Junk", { { "junk", 1.0f } }, {} };
    const auto result = parsePresetText (text, "Dvrn", preset);

    if (result.code != ResultCode::ok)
    {
        require (result.code == ResultCode::tooLarge || result.code == ResultCode::damaged
                 || result.code == ResultCode::otherProduct || result.code == ResultCode::newerVersion);
        require (! result.message.empty());
        require (isEmpty (preset));
        return;
    }

    require (result.message.empty());
    require (preset.productCode == "Dvrn");

    std::string rewritten;
    const auto written = writePresetText (preset, rewritten);

    // Raw control bytes in extras grow when escaped, so a file near the limit may not fit.
    if (written.code == ResultCode::tooLarge && written.message == ResultMessage::presetTooLarge)
        return;

    require (written.code == ResultCode::ok);
    PresetData again;
    require (parsePresetText (rewritten, "Dvrn", again).code == ResultCode::ok);
    require (areSame (again, preset));
}

/** The same bytes closed by a correct end line, so that the fuzzer also reaches all that a
    matching check value lets through. */
std::string resealed (std::string_view text)
{
    const auto endLine = text.rfind ("\nend ");
    const auto body = endLine == std::string_view::npos ? text : text.substr (0, endLine + 1);
    return std::string (body) + "end " + toHexFixed (presetHash (body), 16) + "\n";
}

void checkHeader (std::string_view text)
{
    std::size_t position = 0;
    std::string productCode, name;
    const auto result = readPresetHeader (text, position, productCode, name);
    require (position <= text.size());

    if (result.code == ResultCode::ok)
        require (isValidProductCode (productCode) && ! name.empty());
}

void checkName (std::string_view text)
{
    std::string trimmed;

    if (validatePresetName (text, trimmed).code != ResultCode::ok)
        return;

    const auto stem = fileNameForPreset (trimmed);
    require (! stem.empty() && stem.size() <= maxPresetStemSize && stem.front() != '.');
    require (stem.find_first_of ("\"*/:<>?\\|") == std::string::npos);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string_view text (reinterpret_cast<const char*> (data), size);
    checkParse (text);
    checkParse (resealed (text));
    checkHeader (text);
    checkName (text);
    return 0;
}
