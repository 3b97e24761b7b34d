/*
 * Checks preset-name validation, the file name derived from a preset name, the preset extension
 * test and ASCII lower-casing against tables of expected results, plus a seeded random property
 * check. The helpers build UTF-8 from code points through UTF-16, and judge whether a derived stem
 * would be accepted and shown as it is by the file systems in use. Validation results are compared
 * by code, by exact message and by the trimmed name written back.
 */
#include "services/presets/PresetNames.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <random>

using namespace quarle::presets;

namespace
{
// validatePresetName must return these messages word for word, so any change to its wording must
// be made here as well.
const std::string invalidText = "That name is not valid text.";
const std::string needsName = "A preset needs a name.";
const std::string controls = "Preset names cannot contain control characters.";
const std::string tooLong = "Preset names can be up to 64 characters.";
const std::string onlyStops = "Please use letters or numbers in the name.";

std::string repeated (const std::string& piece, int times)
{
    std::string text;

    for (int i = 0; i < times; ++i)
        text += piece;

    return text;
}

// Code points from 0x10000 up are split into a surrogate pair before conversion. For example,
// U+1F600 gives 0xF600 after the subtraction, so the high unit is 0xD800 + 0x3D = 0xD83D and the
// low unit is 0xDC00 + 0x200 = 0xDE00.
std::string utf8Of (char32_t c)
{
    std::string out;
    platform::utf16ToUtf8 (c < 0x10000 ? std::u16string (1, static_cast<char16_t> (c))
                                       : std::u16string { static_cast<char16_t> (0xd800 + ((c - 0x10000) >> 10)),
                                                          static_cast<char16_t> (0xdc00 + ((c - 0x10000) & 0x3ff)) },
                           out);
    return out;
}

/** A name made of 40 CJK characters of 3 bytes each. */
std::string fortyCjkCharacters()
{
    std::string name;

    // Code points 0x4e00 to 0x4e27 are used, 40 characters of 3 bytes each, making the 120 bytes
    // asserted below.
    for (char32_t c = 0x4e00; c < 0x4e00 + 40; ++c)
        name += utf8Of (c);

    return name;
}

// Only the part before the first full stop is compared; with no full stop, find returns npos and
// the whole stem is kept. So "con.txt" matches, while "console" and "com10" do not.
bool isWindowsDeviceName (std::string stem)
{
    stem = toLowerAscii (stem.substr (0, stem.find ('.')));

    for (const auto* device : { "con", "prn", "aux", "nul" })
        if (stem == device)
            return true;

    for (const auto* prefix : { "com", "lpt" })
        for (const auto* number : { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xc2\xb9", "\xc2\xb2", "\xc2\xb3" })
            if (stem == std::string (prefix) + number)
                return true;

    return false;
}

/** What every file system the product meets accepts as a file name, and shows as it is. */
::testing::AssertionResult isSafeStem (const std::string& stem)
{
    // Limits are counted in bytes: between 1 and 96.
    if (stem.empty() || stem.size() > 96)
        return ::testing::AssertionFailure() << "size " << stem.size();

    if (! platform::isStrictUtf8 (stem))
        return ::testing::AssertionFailure() << "not UTF-8";

    std::u16string wide;
    platform::utf8ToUtf16 (stem, wide);

    // The check runs on UTF-16 units, which catches C0 controls, DEL, C1 controls and the nine
    // reserved characters. Surrogate units never fall in these ranges.
    for (const auto unit : wide)
        if (unit < 0x20 || (unit >= 0x7f && unit <= 0x9f) || std::u16string_view (u"\"*/:<>?\\|").find (unit) != std::u16string_view::npos)
            return ::testing::AssertionFailure() << "holds character " << static_cast<int> (unit);

    if (stem.front() == '.' || stem.back() == '.' || stem.back() == ' ')
        return ::testing::AssertionFailure() << "starts with a full stop or ends with a full stop or space";

    if (isWindowsDeviceName (stem))
        return ::testing::AssertionFailure() << "is a device name";

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (PresetNames, ValidationTable)
{
    // An invalid name expects an empty trimmed result, so validation must clear its output on
    // failure.
    struct Case
    {
        const char* what;
        std::string name;
        std::string message; // empty: valid
        std::string trimmed;
    };

    // Some rows pin down the order of the checks. A control character is reported before excess
    // length, and invalid bytes are reported even inside the spaces that trimming would remove.
    // Length counts characters, so 64 four-byte characters (256 bytes) are allowed. Three full
    // stops alone are refused, but ". ." is accepted.
    const Case cases[] = {
        { "plain", "Deep Sub", "", "Deep Sub" },
        { "spaces around", "  Deep Sub  ", "", "Deep Sub" },
        { "empty", "", needsName, "" },
        { "only spaces", "    ", needsName, "" },
        { "three full stops", "...", onlyStops, "" },
        { "full stops around spaces", " ... ", onlyStops, "" },
        { "full stop, space, full stop", ". .", "", ". ." },
        { "64 letters", std::string (64, 'a'), "", std::string (64, 'a') },
        { "65 letters", std::string (65, 'a'), tooLong, "" },
        { "64 four-byte characters", repeated ("\xf0\x9f\x98\x80", 64), "", repeated ("\xf0\x9f\x98\x80", 64) },
        { "65 four-byte characters", repeated ("\xf0\x9f\x98\x80", 65), tooLong, "" },
        { "64 letters inside spaces", "  " + std::string (64, 'a') + "  ", "", std::string (64, 'a') },
        { "no-break space at the end", "Deep\xc2\xa0", "", "Deep\xc2\xa0" },
        { "TAB at the end", "Deep\t", controls, "" },
        { "TAB inside", "De\tep", controls, "" },
        { "over-long with a control", std::string (70, 'a') + "\x01", controls, "" },
        { "overlong NUL", "a\xc0\x80", invalidText, "" },
        { "surrogate", "a\xed\xa0\x80", invalidText, "" },
        { "lone continuation byte", "a\x80", invalidText, "" },
        { "lone continuation byte in leading spaces", " \x80 Deep", invalidText, "" },
        { "lone continuation byte in trailing spaces", "Deep \x80", invalidText, "" },
        { "cut-off sequence", "Deep\xe4\xb8", invalidText, "" },
        { "above U+10FFFF", "\xf4\x90\x80\x80", invalidText, "" },
        { "five-byte form", "\xf8\x88\x80\x80\x80", invalidText, "" },
        { "overlong three-byte form", "\xe0\x80\xaf", invalidText, "" },
        { "largest code point", "\xf4\x8f\xbf\xbf", "", "\xf4\x8f\xbf\xbf" },
    };

    for (const auto& c : cases)
    {
        // Starting from junk catches a validator that leaves its output unchanged.
        std::string trimmed = "junk";
        const auto result = validatePresetName (c.name, trimmed);
        // Every failure uses code 1 and every valid name uses 0.
        EXPECT_EQ (result.code, c.message.empty() ? 0 : 1) << c.what;
        EXPECT_EQ (result.message, c.message) << c.what;
        EXPECT_EQ (trimmed, c.trimmed) << c.what;
    }
}

TEST (PresetNames, ForbiddenCodePointsAndTheirNeighbours)
{
    // Each allowed code point sits just beside a forbidden one or a forbidden range, for example
    // 0x200d and 0x2010 around 0x200e and 0x200f. This catches range bounds that are off by one.
    const char32_t forbidden[] = { 0x00, 0x1f, 0x7f, 0x80, 0x9f, 0x061c, 0x200e, 0x200f, 0x2028, 0x202b, 0x202e, 0x2066, 0x2069, 0xfeff };
    const char32_t allowed[] = { 0x20, 0x7e, 0xa0, 0x061b, 0x061d, 0x200d, 0x2010, 0x2027, 0x202f, 0x2065, 0x206a, 0xfefe, 0xff00 };

    for (const auto c : forbidden)
    {
        std::string trimmed;
        // The letters on either side keep trimming from removing the code point, so the result
        // depends on that code point alone.
        EXPECT_EQ (validatePresetName ("a" + utf8Of (c) + "b", trimmed).message, controls) << std::hex << c;
    }

    for (const auto c : allowed)
    {
        std::string trimmed;
        EXPECT_EQ (validatePresetName ("a" + utf8Of (c) + "b", trimmed).code, 0) << std::hex << c;
    }
}

TEST (PresetNames, FileNameTable)
{
    // Reserved characters and invalid bytes each become one underscore, so "a\xe4\xb8" gives
    // "a__". A C1 control gives one underscore for its two bytes. A leading full stop becomes an
    // underscore, and trailing full stops and spaces are dropped. A result with nothing left
    // becomes "preset". Device names get a leading underscore whatever their case and with any
    // extension, but superscript four and "com10" do not count as device names.
    const std::pair<std::string, std::string> cases[] = {
        { "Deep Sub", "Deep Sub" },
        { "x/y:z", "x_y_z" },
        { "a\"*/:<>?\\|b", "a_________b" },
        { ".hidden", "_hidden" },
        { ". .", "_" },
        { "...", "_" },
        { "Name...", "Name" },
        { "a. . .", "a" },
        { "Tiefer B\xc3\xa4ss", "Tiefer B\xc3\xa4ss" },
        { "a\xc2\x85z", "a_z" },
        { "no-break\xc2\xa0space", "no-break\xc2\xa0space" },
        { "a\xff"
          "b",
          "a_b" },
        { "a\xe4\xb8", "a__" },
        { "", "preset" },
        { " . ", "preset" },
        { "CON", "_CON" },
        { "con.txt", "_con.txt" },
        { "Nul.backup", "_Nul.backup" },
        { "prn", "_prn" },
        { "Aux", "_Aux" },
        { "com1", "_com1" },
        { "LPT0", "_LPT0" },
        { "lpt9.x", "_lpt9.x" },
        { "COM\xc2\xb9", "_COM\xc2\xb9" },
        { "lpt\xc2\xb3", "_lpt\xc2\xb3" },
        { "COM\xe2\x81\xb4", "COM\xe2\x81\xb4" },
        { "com", "com" },
        { "com10", "com10" },
        { "console", "console" },
        { "lpt", "lpt" },
        { "nul-x", "nul-x" },
        { std::string (96, 'a'), std::string (96, 'a') },
    };

    for (const auto& [name, stem] : cases)
        EXPECT_EQ (fileNameForPreset (name), stem) << name;
}

TEST (PresetNames, LongNamesAreCutWithAHashSuffix)
{
    const auto cjk = fortyCjkCharacters();
    ASSERT_EQ (cjk.size(), 120u);
    // 120 bytes is over the 96-byte limit. The stem keeps the first 87 bytes, which end on a
    // boundary between characters (29 × 3), then a hyphen and 8 hex digits, giving 96 bytes. The
    // second call shows that the suffix is deterministic.
    const auto stem = fileNameForPreset (cjk);
    EXPECT_EQ (stem, cjk.substr (0, 87) + "-6565c41d");
    EXPECT_EQ (stem.size(), 96u);
    EXPECT_EQ (fileNameForPreset (cjk), stem);

    // The cut moves back to the start of a character that it would split.
    const auto shifted = "a" + cjk;
    const auto shiftedStem = fileNameForPreset (shifted);
    // With the extra leading byte, a cut at 87 would fall inside the character spanning bytes 85
    // to 87, so the cut moves back to 85. The 9 bytes removed from the stem here are the hyphen
    // and the hash.
    EXPECT_EQ (shiftedStem.substr (0, shiftedStem.size() - 9), shifted.substr (0, 85));
    EXPECT_TRUE (platform::isStrictUtf8 (shiftedStem));

    // Spaces and full stops before the cut go, so the hyphen does not follow them.
    const auto spaced = std::string (80, 'a') + std::string (20, ' ') + "b";
    // The 101 bytes would be cut at 87, leaving 7 spaces after the letters. Those spaces are
    // dropped, so the hyphen follows the 80th letter directly.
    EXPECT_EQ (fileNameForPreset (spaced).substr (0, 81), std::string (80, 'a') + "-");

    const auto ninetySeven = std::string (97, 'a');
    // Being just one byte over the limit is still enough to switch to the hashed form.
    EXPECT_EQ (fileNameForPreset (ninetySeven).size(), 96u);

    // Names alike in their first 87 bytes still get files of their own.
    EXPECT_NE (fileNameForPreset (std::string (90, 'a') + "one"), fileNameForPreset (std::string (90, 'a') + "two"));
}

TEST (PresetNames, EveryValidNameGivesASafeFileName)
{
    // Pieces that provoke each rule: forbidden file-name characters, full stops and spaces at
    // either end, device names, superscripts, controls beyond ASCII, characters of 2 to 4
    // bytes and the first byte of a cut-off sequence.
    const std::vector<std::string> pieces = {
        "a",
        "Z",
        "7",
        " ",
        ".",
        "..",
        "\"",
        "*",
        "/",
        ":",
        "<",
        ">",
        "?",
        "\\",
        "|",
        "-",
        "_",
        "con",
        "CON",
        "nul",
        "Com",
        "lpt",
        "1",
        "\xc2\xb9",
        "\xc2\xb3",
        "\xc2\xa0",
        "\xc3\xa4",
        "\xe4\xb8\x80",
        "\xe2\x80\x8d",
        "\xf0\x9f\x98\x80",
        "\xef\xbf\xbd",
        "\x01",
        "\xc2\x85",
        "\xe2\x80\xae",
    };

    // The fixed seed makes every run produce the same names, so a failing name can be reproduced.
    // Each name has 1 to 40 pieces.
    std::mt19937 random (20240611);
    std::uniform_int_distribution<std::size_t> pick (0, pieces.size() - 1);
    std::uniform_int_distribution<int> length (1, 40);
    int validNames = 0;

    for (int i = 0; i < 30000; ++i)
    {
        std::string name;

        for (auto n = length (random); n > 0; --n)
            name += pieces[pick (random)];

        std::string trimmed;

        // Only names that validation accepts are checked, and they are checked after trimming, as
        // a caller would save them.
        if (validatePresetName (name, trimmed).code != 0)
            continue;

        ++validNames;
        const auto stem = fileNameForPreset (trimmed);
        ASSERT_TRUE (isSafeStem (stem)) << "name \"" << trimmed << "\" gives \"" << stem << "\"";
        ASSERT_TRUE (hasPresetExtension (stem + ".qrpreset"));
        ASSERT_EQ (fileNameForPreset (trimmed), stem);
    }

    // This requires that at least 5000 of the 30000 names are valid, so the loop cannot pass by
    // rejecting nearly everything.
    EXPECT_GT (validNames, 5000);
}

TEST (PresetNames, ExtensionAndLowerCase)
{
    // The extension is matched without regard to case and only at the very end of the name. It
    // also needs at least one character before the full stop.
    const std::pair<const char*, bool> cases[] = {
        { "A.QRPRESET", true },
        { "a.qrpreset", true },
        { "Deep Sub.QrPreset", true },
        { ".qrpreset", false },
        { "a.qrpreset.tmp", false },
        { "aqrpreset", false },
        { "xaqrpreset", false },
        { "a.qrpreset ", false },
        { "", false },
    };

    for (const auto& [fileName, expected] : cases)
        EXPECT_EQ (hasPresetExtension (fileName), expected) << fileName;

    // Only A to Z change. The bytes of a non-ASCII letter stay as they are, as do '@', '[', '`'
    // and '{', which sit just outside the letter ranges.
    EXPECT_EQ (toLowerAscii ("AbC\xc3\x84Z09@[`{"), "abc\xc3\x84z09@[`{");
}
