/*
 * Tests the preset text writer and parser directly on strings. Cases cover the golden file round
 * trip, line layout, escaping of extra values, size and count limits at their edges, number and
 * hex syntax, malformed text, the header reader, the check value, and the fixed result sentences
 * and codes. Hand-made texts are built from headerLines and sealed, so each differs from a valid
 * file in one place. Every parse starts from filledRecord, and parsedOrEmpty checks that a failed
 * parse left the record empty.
 */
#include "PresetTestSupport.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

using namespace presets_test;

namespace
{
// The header for product "Dvrn" and name "Deep Sub"; readPresetHeader should stop right after
// these three lines.
const std::string headerLines = "QUARLE-PRESET 1\nproduct Dvrn\nname Deep Sub\n";

PresetData samplePreset()
{
    return { "Dvrn", "Deep Sub", { { "blend", 0.5f }, { "detect", 0.2f } }, {} };
}

/** The preset frozen in data/golden.qrpreset: every kind of field, a name beyond ASCII, a
    negative zero and an extra value that needs each kind of escape. */
PresetData goldenPreset()
{
    return { "Dvrn",
             "Tiefer B\xc3\xa4ss 2",
             { { "blend", 0.5f }, { "detect", 0.2f }, { "resonance", 1.0f }, { "output", -0.0f } },
             { { "ui.scale", "1.25" }, { "notes", "a\\b\nc\rd\te\x7f\xc3\xa9" }, { "empty", "" } } };
}

std::string readGoldenFile()
{
    // Read in binary so every byte, line ends included, is compared exactly. A missing file gives
    // an empty string, which callers assert against.
    std::ifstream file (SERVICES_TEST_DATA "/golden.qrpreset", std::ios::binary);
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

std::string written (const PresetData& preset)
{
    std::string text;
    const auto result = writePresetText (preset, text);
    EXPECT_EQ (result.code, 0) << result.message;
    return text;
}

Result parsed (const std::string& text, PresetData& out)
{
    out = filledRecord();
    // Parses for product "Dvrn", so a text naming another product gives code 9.
    return parsePresetText (text, "Dvrn", out);
}

/** Parses and checks that a failure left the record empty. */
Result parsedOrEmpty (const std::string& text)
{
    PresetData out;
    const auto result = parsed (text, out);

    if (result.code != 0)
    {
        EXPECT_TRUE (isEmpty (out));
    }

    return result;
}

std::vector<PresetData::Param> numberedParams (std::size_t count)
{
    std::vector<PresetData::Param> params;

    // IDs p0, p1 and so on are distinct, since a repeated ID is refused.
    for (std::size_t i = 0; i < count; ++i)
        params.push_back ({ "p" + std::to_string (i), 0.25f });

    return params;
}

std::vector<PresetData::Extra> numberedExtras (std::size_t count, std::size_t valueSize = 1)
{
    std::vector<PresetData::Extra> extras;

    // Keys k0, k1 and so on are distinct. valueSize sets how many 'v' bytes each value holds, and
    // 0 gives empty values.
    for (std::size_t i = 0; i < count; ++i)
        extras.push_back ({ "k" + std::to_string (i), std::string (valueSize, 'v') });

    return extras;
}

struct TextCase
{
    const char* what;
    std::string text;
    std::int32_t code;
    std::string message;
};

// Each case is parsed through parsedOrEmpty, so every failing case also checks that the record was
// cleared.
void expectResults (const std::vector<TextCase>& cases)
{
    for (const auto& c : cases)
    {
        const auto result = parsedOrEmpty (c.text);
        EXPECT_EQ (result.code, c.code) << c.what;
        EXPECT_EQ (result.message, c.message) << c.what;
    }
}

const std::string damaged = "The preset file is damaged.";
const std::string notAPreset = "This is not a Quarle preset.";
} // namespace

TEST (PresetText, GoldenFileIsWhatTheWriterWritesAndReadsBack)
{
    const auto golden = readGoldenFile();
    ASSERT_FALSE (golden.empty());
    EXPECT_EQ (written (goldenPreset()), golden);

    PresetData out;
    const auto result = parsed (golden, out);
    ASSERT_EQ (result.code, 0) << result.message;
    expectSamePreset (out, goldenPreset());
}

TEST (PresetText, LayoutFollowsTheLineTable)
{
    // Counts come before their lines, and "extras 0" is written even with no extras. Values are
    // the float's bits as eight lower-case hex digits: 0.5f is 3f000000.
    const auto expectedBody = headerLines + "params 2\np blend 3f000000\np detect 3e4ccccd\nextras 0\n";
    EXPECT_EQ (written (samplePreset()), sealed (expectedBody));

    PresetData empty { "Dvrn", "Deep Sub", {}, {} };
    EXPECT_EQ (written (empty), sealed (headerLines + "params 0\nextras 0\n"));

    PresetData out;
    ASSERT_EQ (parsed (written (empty), out).code, 0);
    expectSamePreset (out, empty);
}

TEST (PresetText, EveryByteValueOfAnExtraSurvivesTheRoundTrip)
{
    std::string allBytes;

    for (int byte = 0; byte < 256; ++byte)
        allBytes.push_back (static_cast<char> (byte));

    auto preset = samplePreset();
    preset.extras = { { "all-bytes", allBytes }, { "reversed", std::string (allBytes.rbegin(), allBytes.rend()) }, { "e", "" } };
    const auto text = written (preset);

    // Neither CR nor NUL may appear in the output, so escaping must cover both of them.
    EXPECT_EQ (text.find ('\r'), std::string::npos);
    EXPECT_EQ (text.find ('\0'), std::string::npos);

    PresetData out;
    ASSERT_EQ (parsed (text, out).code, 0);
    expectSamePreset (out, preset);
}

TEST (PresetText, ExtraValuesAreEscapedByteByByte)
{
    // Backslash, LF and CR get short escapes. TAB, other bytes below 0x20 and 0x7f get the hex
    // form with lower-case digits. Space and bytes from 0x80 up are written raw.
    const std::pair<std::string, std::string> cases[] = {
        { "\\", "\\\\" },
        { "\n", "\\n" },
        { "\r", "\\r" },
        { "\t", "\\x09" },
        { std::string (1, '\0'), "\\x00" },
        { "\x1f", "\\x1f" },
        { "\x7f", "\\x7f" },
        { " ", " " },
        { "\x80\xff", "\x80\xff" },
        { "a b", "a b" },
    };

    for (const auto& [raw, escaped] : cases)
    {
        auto preset = samplePreset();
        preset.extras = { { "k", raw } };
        const auto text = written (preset);
        EXPECT_NE (text.find ("\nextras 1\nx k " + escaped + "\nend "), std::string::npos) << escaped;
    }
}

TEST (PresetText, UnescapingAcceptsRawBytesAndRefusesBadEscapes)
{
    // The reader accepts raw control bytes, TAB and 0x01 among them, that the writer would escape.
    const std::pair<std::string, const char*> accepted[] = {
        { "", "" },
        { "\t", "\t" },
        { "\\x41\\x0a", "A\n" },
        { "\\\\n", "\\n" },
        { "\x01\x7f", "\x01\x7f" },
    };

    for (const auto& [escaped, decoded] : accepted)
    {
        std::string out = "junk";
        EXPECT_TRUE (unescapeExtraValue (escaped, out)) << escaped;
        EXPECT_EQ (out, decoded);
    }

    // Only \\, \n, \r and \x followed by exactly two lower-case hex digits are escapes. A lone or
    // trailing backslash, an unknown letter, upper-case digits or a capital X are refused.
    for (const std::string escaped : { "\\", "a\\", "\\q", "\\N", "\\x", "\\x4", "\\x4g", "\\x4A", "\\X41" })
    {
        std::string out;
        EXPECT_FALSE (unescapeExtraValue (escaped, out)) << escaped;
    }

    std::string out;
    EXPECT_TRUE (unescapeExtraValue (std::string (maxExtraValueSize, 'a'), out));
    EXPECT_FALSE (unescapeExtraValue (std::string (maxExtraValueSize + 1, 'a'), out));
    // The limit counts decoded bytes: max-1 'a' bytes plus two escaped newlines decode to max+1
    // bytes and are refused.
    EXPECT_FALSE (unescapeExtraValue (std::string (maxExtraValueSize - 1, 'a') + "\\n\\n", out));
}

TEST (PresetText, EverySingleByteChangeIsRefused)
{
    const auto golden = readGoldenFile();
    ASSERT_FALSE (golden.empty());

    // Tries all 255 other values at every position, so no single-byte change can ever parse as
    // success.
    for (std::size_t i = 0; i < golden.size(); ++i)
    {
        for (int byte = 0; byte < 256; ++byte)
        {
            if (static_cast<char> (byte) == golden[i])
                continue;

            auto changed = golden;
            changed[i] = static_cast<char> (byte);
            const auto result = parsedOrEmpty (changed);

            // A changed version digit reads as a newer version and a changed product code as
            // another product's preset; everything else is damage.
            ASSERT_TRUE (result.code == 8 || result.code == 9 || result.code == 10)
                << "byte " << i << " set to " << byte << ": " << result.code;
        }
    }
}

TEST (PresetText, FileSizeLimitAtItsEdge)
{
    // Two raw extra values fill the file to exactly the largest size.
    const auto bodyStart = headerLines + "params 0\nextras 2\n";
    // 21 is the end line's length. Taking it, the body start and the fixed parts of both extra
    // lines from the limit leaves the value bytes, split so the sealed text is exactly
    // maxPresetFileSize.
    const auto fill = maxPresetFileSize - 21 - bodyStart.size() - std::string ("x a \nx b \n").size();
    const auto fileOfSize = [&] (std::size_t extraBytes)
    {
        return sealed (bodyStart + "x a " + std::string (fill / 2, 'a') + "\nx b "
                       + std::string (fill - fill / 2 + extraBytes, 'b') + "\n");
    };

    ASSERT_EQ (fileOfSize (0).size(), maxPresetFileSize);
    EXPECT_EQ (parsedOrEmpty (fileOfSize (0)).code, 0);

    // One more value byte makes the file one byte too large, and the parser refuses it with 7.
    const auto tooLarge = parsedOrEmpty (fileOfSize (1));
    EXPECT_EQ (tooLarge.code, 7);
    EXPECT_EQ (tooLarge.message, "That file is too large to be a preset.");
}

TEST (PresetText, WriterKeepsRoomForTheEndLine)
{
    auto preset = samplePreset();
    preset.params.clear();
    preset.extras = numberedExtras (3, 0);
    // Taking away the 21-byte end line leaves the body size with three empty values.
    const auto emptyValuesSize = written (preset).size() - 21;

    // The text before the end line may grow to 1048544 bytes, 32 below the file limit.
    const auto fill = maxPresetFileSize - 32 - emptyValuesSize;
    preset.extras[0].value.assign (fill / 2, 'a');
    preset.extras[1].value.assign (fill - fill / 2, 'b');

    std::string text;
    ASSERT_EQ (writePresetText (preset, text).code, 0);
    // The whole body plus the 21-byte end line, which is 11 bytes below the file limit.
    EXPECT_EQ (text.size(), maxPresetFileSize - 32 + 21);

    PresetData out;
    EXPECT_EQ (parsed (text, out).code, 0);

    // One more byte pushes the body past the writer's limit, so writing fails with 7 and clears
    // the output.
    preset.extras[2].value = "c";
    const auto result = writePresetText (preset, text);
    EXPECT_EQ (result.code, 7);
    EXPECT_EQ (result.message, "The preset is too large to save.");
    EXPECT_TRUE (text.empty());
}

// 4096 parameters and 16 extras write and parse. One more of either makes the writer refuse with 7
// and clear prefilled output. The parser reads 4097 parameters or 17 extras as damage.
TEST (PresetText, CountLimitsAtTheirEdges)
{
    auto preset = samplePreset();
    preset.params = numberedParams (4096);
    preset.extras = numberedExtras (16);
    const auto text = written (preset);

    PresetData out;
    ASSERT_EQ (parsed (text, out).code, 0);
    EXPECT_EQ (out.params.size(), 4096u);
    EXPECT_EQ (out.extras.size(), 16u);

    for (const auto oneMoreParameter : { true, false })
    {
        auto larger = preset;

        if (oneMoreParameter)
            larger.params.push_back ({ "one-more", 0.0f });
        else
            larger.extras.push_back ({ "one-more", "" });

        std::string refused = "junk";
        const auto result = writePresetText (larger, refused);
        EXPECT_EQ (result.code, 7);
        EXPECT_EQ (result.message, "Too many settings to save.");
        EXPECT_TRUE (refused.empty());
    }

    std::string paramLines, extraLines;

    // 3e800000 is the bit pattern of 0.25f, the value numberedParams uses.
    for (int i = 0; i < 4097; ++i)
        paramLines += "p p" + std::to_string (i) + " 3e800000\n";

    for (int i = 0; i < 17; ++i)
        extraLines += "x k" + std::to_string (i) + " v\n";

    expectResults ({
        { "4097 parameters", sealed (headerLines + "params 4097\n" + paramLines + "extras 0\n"), 8, damaged },
        { "17 extras", sealed (headerLines + "params 0\nextras 17\n" + extraLines), 8, damaged },
    });
}

// The version and counts take one to six decimal digits, leading zeros allowed. Version 0, an
// empty version, a sign, a trailing space or seven digits mean not a preset. Any version above 1
// is reported as newer before the rest of the file is examined. A count must match its lines
// exactly.
TEST (PresetText, DecimalNumbersTakeOneToSixDigits)
{
    const auto withVersion = [] (const std::string& version)
    { return sealed ("QUARLE-PRESET " + version + "\nproduct Dvrn\nname Deep Sub\nparams 0\nextras 0\n"); };
    const auto twoParams = [] (const std::string& count)
    { return sealed (headerLines + "params " + count + "\np a 00000000\np b 00000000\nextras 0\n"); };
    const auto noExtras = [] (const std::string& count)
    { return sealed (headerLines + "params 0\nextras " + count + "\n"); };
    const auto newer = "This preset was saved by a newer version of the plugin.";

    expectResults ({
        { "version 1", withVersion ("1"), 0, "" },
        { "version in six digits", withVersion ("000001"), 0, "" },
        { "version in seven digits", withVersion ("0000001"), 8, notAPreset },
        { "version 0", withVersion ("0"), 8, notAPreset },
        { "no version", withVersion (""), 8, notAPreset },
        { "space after the version", withVersion ("1 "), 8, notAPreset },
        { "sign before the version", withVersion ("+1"), 8, notAPreset },
        { "version 2", withVersion ("2"), 10, newer },
        { "version 2 in six digits", withVersion ("000002"), 10, newer },
        { "version 999999", withVersion ("999999"), 10, newer },
        { "version 2 followed by anything", "QUARLE-PRESET 2\n\x01 anything", 10, newer },
        { "count with leading zeros", twoParams ("0002"), 0, "" },
        { "count in six digits", twoParams ("000002"), 0, "" },
        { "count in seven digits", twoParams ("0000002"), 8, damaged },
        { "count too small for its lines", twoParams ("1"), 8, damaged },
        { "count too large for its lines", twoParams ("3"), 8, damaged },
        { "count with a space", twoParams ("2 "), 8, damaged },
        { "extras in six digits", noExtras ("000000"), 0, "" },
        { "extras in seven digits", noExtras ("0000000"), 8, damaged },
        { "extras without a count", noExtras (""), 8, damaged },
    });
}

// IDs may hold up to 128 bytes, keys up to 64, and values up to maxExtraValueSize. The writer
// reports an overlong ID with 8 but an overlong key or value with 7, naming the offender in the
// message.
TEST (PresetText, LengthLimitsOfIdsKeysAndValues)
{
    const auto withParamId = [] (const std::string& id)
    { return sealed (headerLines + "params 1\np " + id + " 3f000000\nextras 0\n"); };
    const auto withExtra = [] (const std::string& key, const std::string& value)
    { return sealed (headerLines + "params 0\nextras 1\nx " + key + " " + value + "\n"); };

    expectResults ({
        { "128-byte ID", withParamId (std::string (128, 'i')), 0, "" },
        { "129-byte ID", withParamId (std::string (129, 'i')), 8, damaged },
        { "64-byte key", withExtra (std::string (64, 'k'), "v"), 0, "" },
        { "65-byte key", withExtra (std::string (65, 'k'), "v"), 8, damaged },
        { "largest value", withExtra ("k", std::string (maxExtraValueSize, 'v')), 0, "" },
        { "value one byte over", withExtra ("k", std::string (maxExtraValueSize + 1, 'v')), 8, damaged },
    });

    auto preset = samplePreset();
    preset.params = { { std::string (128, 'i'), 0.5f } };
    preset.extras = { { std::string (64, 'k'), std::string (maxExtraValueSize, 'v') } };
    EXPECT_FALSE (written (preset).empty());

    const auto longId = std::string (129, 'i');
    const auto longKey = std::string (65, 'k');
    const std::pair<PresetData, Result> refused[] = {
        { { "Dvrn", "Deep Sub", { { longId, 0.5f } }, {} }, { 8, "A parameter could not be saved: " + longId } },
        { { "Dvrn", "Deep Sub", {}, { { longKey, "" } } }, { 7, "An extra could not be saved: " + longKey } },
        { { "Dvrn", "Deep Sub", {}, { { "big", std::string (maxExtraValueSize + 1, 'v') } } },
          { 7, "An extra could not be saved: big" } },
    };

    for (const auto& [input, expected] : refused)
    {
        std::string text;
        const auto result = writePresetText (input, text);
        EXPECT_EQ (result.code, expected.code);
        EXPECT_EQ (result.message, expected.message);
        EXPECT_TRUE (text.empty());
    }
}

TEST (PresetText, OnlyFiniteValuesAreWrittenAndRead)
{
    for (const auto value : { std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN() })
    {
        PresetData preset { "Dvrn", "Deep Sub", { { "blend", 0.5f }, { "detect", value } }, {} };
        std::string text;
        const auto result = writePresetText (preset, text);
        EXPECT_EQ (result.code, 8) << value;
        EXPECT_EQ (result.message, "A parameter could not be saved: detect") << value;
        EXPECT_TRUE (text.empty());
    }

    const auto withBits = [] (const char* bits)
    { return sealed (headerLines + "params 1\np blend " + bits + "\nextras 0\n"); };

    expectResults ({
        { "infinity", withBits ("7f800000"), 8, damaged },
        { "minus infinity", withBits ("ff800000"), 8, damaged },
        { "NaN", withBits ("7fc00000"), 8, damaged },
        { "signalling NaN", withBits ("7f800001"), 8, damaged },
        { "largest finite", withBits ("7f7fffff"), 0, "" },
        { "smallest denormal", withBits ("00000001"), 0, "" },
    });

    PresetData out;
    ASSERT_EQ (parsed (withBits ("80000000"), out).code, 0);
    EXPECT_TRUE (out.params[0].value == 0.0f && std::signbit (out.params[0].value));
    ASSERT_EQ (parsed (withBits ("3f800000"), out).code, 0);
    EXPECT_EQ (out.params[0].value, 1.0f);
}

TEST (PresetText, MalformedFilesAreRefused)
{
    const auto golden = readGoldenFile();
    auto crlf = golden;

    // Inserts CR before each LF. The search resumes two past the insertion point, stepping over
    // the new CR and the LF just handled.
    for (auto at = crlf.find ('\n'); at != std::string::npos; at = crlf.find ('\n', at + 2))
        crlf.insert (at, "\r");

    auto upperEnd = sealed (headerLines + "params 0\nextras 1\nx k v\n");
    // Upper-cases the 16 check digits between "end " and the final newline. The assertion catches
    // a check value made only of digits, which this would not change.
    for (auto i = upperEnd.size() - 17; i < upperEnd.size() - 1; ++i)
        upperEnd[i] = static_cast<char> (std::toupper (upperEnd[i]));
    ASSERT_NE (upperEnd, sealed (headerLines + "params 0\nextras 1\nx k v\n"));

    const auto withParamLines = [] (const std::string& lines, int count = 1)
    { return sealed (headerLines + "params " + std::to_string (count) + "\n" + lines + "extras 0\n"); };
    const auto withExtraLines = [] (const std::string& lines, int count = 1)
    { return sealed (headerLines + "params 0\nextras " + std::to_string (count) + "\n" + lines); };
    const auto withHeader = [] (const std::string& product, const std::string& name)
    { return sealed ("QUARLE-PRESET 1\nproduct " + product + "\nname " + name + "\nparams 0\nextras 0\n"); };

    // A NUL byte is damage even after a newer version line, unlike other trailing bytes. The magic
    // line decides whether a text is not a preset at all or is damaged. Only another product's
    // valid header gives 9.
    expectResults ({
        { "CRLF line ends", crlf, 8, damaged },
        { "a NUL byte", withHeader ("Dvrn", std::string ("Deep\0Sub", 8)), 8, damaged },
        { "a NUL byte before a wrong version", std::string ("QUARLE-PRESET 2\n\0", 17), 8, damaged },
        { "last line without LF", golden.substr (0, golden.size() - 1), 8, damaged },
        { "a byte after the end line", golden + "x", 8, damaged },
        { "an empty line after the end line", golden + "\n", 8, damaged },
        { "upper-case check value", upperEnd, 8, damaged },
        { "wrong check value", headerLines + "params 0\nextras 0\nend 0123456789abcdef\n", 8, damaged },
        { "short end line", headerLines + "params 0\nextras 0\nend 0\n", 8, damaged },
        { "no end line", headerLines + "params 0\nextras 0\n", 8, damaged },
        { "upper-case value digits", withParamLines ("p blend 3F000000\n"), 8, damaged },
        { "seven value digits", withParamLines ("p blend 3f00000\n"), 8, damaged },
        { "nine value digits", withParamLines ("p blend 3f0000000\n"), 8, damaged },
        { "no space in a parameter line", withParamLines ("p blend3f000000\n"), 8, damaged },
        { "empty parameter ID", withParamLines ("p  3f000000\n"), 8, damaged },
        { "same ID twice", withParamLines ("p blend 3f000000\np blend 3f000000\n", 2), 8, damaged },
        { "same key twice", withExtraLines ("x k a\nx k b\n", 2), 8, damaged },
        { "value ending in a backslash", withExtraLines ("x k abc\\\n"), 8, damaged },
        { "upper-case escape digits", withExtraLines ("x k \\x0A\n"), 8, damaged },
        { "unknown escape", withExtraLines ("x k \\t\n"), 8, damaged },
        { "extra line without a space", withExtraLines ("x k\n"), 8, damaged },
        { "key with a space before it", withExtraLines ("x  k v\n"), 8, damaged },
        { "missing extras line", sealed (headerLines + "params 0\n"), 8, damaged },
        { "wrong line prefix", withParamLines ("P blend 3f000000\n"), 8, damaged },
        { "product code with a dot", withHeader ("Dv.rn", "Deep Sub"), 8, damaged },
        { "empty product code", withHeader ("", "Deep Sub"), 8, damaged },
        { "17-byte product code", withHeader (std::string (17, 'D'), "Deep Sub"), 8, damaged },
        { "name with a leading space", withHeader ("Dvrn", " Deep Sub"), 8, damaged },
        { "name with a trailing space", withHeader ("Dvrn", "Deep Sub "), 8, damaged },
        { "empty name", withHeader ("Dvrn", ""), 8, damaged },
        { "name with a TAB", withHeader ("Dvrn", "Deep\tSub"), 8, damaged },
        { "name that is not UTF-8", withHeader ("Dvrn", "Deep \xff"), 8, damaged },
        { "empty text", "", 8, notAPreset },
        { "first line without LF", "QUARLE-PRESET 1", 8, notAPreset },
        { "lower-case magic", "quarle-preset 1\n", 8, notAPreset },
        { "another format", "<?xml version=\"1.0\"?>\n", 8, notAPreset },
        { "another product", withHeader ("Othr", "Deep Sub"), 9, "This preset belongs to a different plugin." },
    });

    PresetData out;
    // Raw TAB and control bytes in an extra value are read as they are.
    const auto rawTab = withExtraLines ("x k a\tb\x01\n");
    ASSERT_EQ (parsed (rawTab, out).code, 0);
    EXPECT_EQ (out.extras[0].value, "a\tb\x01");

    // Hyphens, underscores and digits are allowed in product codes, so this header parses far
    // enough to count as another product.
    EXPECT_EQ (parsed (withHeader ("Dv-r_n9", "Deep Sub"), out).code, 9);
}

TEST (PresetText, ExtraKeysMayHoldFullStopsButProductCodesMayNot)
{
    // A full stop is allowed in an extra key but not in a product code. The writer refuses such a
    // code with 8 and clears its prefilled output.
    EXPECT_TRUE (isValidExtraKey ("ui.scale"));
    EXPECT_FALSE (isValidProductCode ("Dv.rn"));

    auto preset = samplePreset();
    preset.productCode = "Dv.rn";
    std::string text = "junk";
    const auto result = writePresetText (preset, text);
    EXPECT_EQ (result.code, 8);
    EXPECT_EQ (result.message, "Bad product code.");
    EXPECT_TRUE (text.empty());
}

TEST (PresetText, WriterWantsAValidTrimmedName)
{
    // All errors here use code 1. An all-space name is reported as missing rather than untrimmed,
    // so emptiness after trimming is checked first.
    const std::pair<const char*, Result> cases[] = {
        { " Deep Sub", { 1, "The name must be trimmed before saving." } },
        { "Deep Sub ", { 1, "The name must be trimmed before saving." } },
        { "   ", { 1, "A preset needs a name." } },
        { "Deep\x01", { 1, "Preset names cannot contain control characters." } },
    };

    for (const auto& [name, expected] : cases)
    {
        auto preset = samplePreset();
        preset.name = name;
        std::string text;
        const auto result = writePresetText (preset, text);
        EXPECT_EQ (result.code, expected.code) << name;
        EXPECT_EQ (result.message, expected.message) << name;
    }
}

TEST (PresetText, ParameterMessageEndsWithTheIdAsGiven)
{
    // The ID is appended exactly as given, whether empty, with a space, or non-ASCII.
    for (const std::string id : { "", "has space", "caf\xc3\xa9" })
    {
        PresetData preset { "Dvrn", "Deep Sub", { { id, 0.5f } }, {} };
        std::string text;
        const auto result = writePresetText (preset, text);
        EXPECT_EQ (result.code, 8);
        EXPECT_EQ (result.message, "A parameter could not be saved: " + id);
    }
}

TEST (PresetText, HeaderIsReadOnItsOwn)
{
    const auto text = written (samplePreset());
    std::size_t position = 0;
    std::string product, name;
    // On success the position is advanced to just past the third header line.
    ASSERT_EQ (readPresetHeader (text, position, product, name).code, 0);
    EXPECT_EQ (product, "Dvrn");
    EXPECT_EQ (name, "Deep Sub");
    EXPECT_EQ (position, headerLines.size());

    // Another product's header is read all the same, and nothing past the third line matters.
    const std::string foreign = "QUARLE-PRESET 1\nproduct Othr\nname Other\n\x01\x02";
    position = 0;
    ASSERT_EQ (readPresetHeader (foreign, position, product, name).code, 0);
    EXPECT_EQ (product, "Othr");
    EXPECT_EQ (name, "Other");

    position = 0;
    // A name line without its LF is damage.
    EXPECT_EQ (readPresetHeader ("QUARLE-PRESET 1\nproduct Dvrn\nname Deep", position, product, name).code, 8);
}

TEST (PresetText, HexHelpers)
{
    // The width sets how many low digits are kept, zero-padded when needed, so a width of 8 takes
    // the low 32 bits of a 64-bit value.
    EXPECT_EQ (toHexFixed (0x3f000000, 8), "3f000000");
    EXPECT_EQ (toHexFixed (0xab, 4), "00ab");
    EXPECT_EQ (toHexFixed (0x123456789abcdef0ull, 8), "9abcdef0");
    EXPECT_EQ (toHexFixed (0xffffffffffffffffull, 16), "ffffffffffffffff");
    EXPECT_EQ (toHexFixed (0, 2), "00");

    const std::pair<const char*, std::uint64_t> accepted[] = {
        { "0", 0 }, { "f", 15 }, { "3f800000", 0x3f800000 }, { "ffffffffffffffff", 0xffffffffffffffffull }
    };

    for (const auto& [text, expected] : accepted)
    {
        std::uint64_t value = 0;
        EXPECT_TRUE (parseHex64 (text, value)) << text;
        EXPECT_EQ (value, expected) << text;
    }

    // parseHex64 takes 1 to 16 lower-case digits with no prefix or spaces. A refused text must
    // leave value as it was for no caller to rely on.
    for (const auto* text : { "", "F", "0x1", "12345678901234567", " 1", "g" })
    {
        std::uint64_t value = 7;
        EXPECT_FALSE (parseHex64 (text, value)) << text;
    }
}

TEST (PresetText, CheckValueStartsFromTheFormatsOwnConstant)
{
    // The standard FNV-1a offset basis is not used, so files of other tools do not check out.
    EXPECT_NE (presetHash (""), 0xcbf29ce484222325ull);
    // The empty input pins the starting value, and one byte pins a single step, so any change to
    // either breaks these checks.
    EXPECT_EQ (presetHash (""), 0x9e3779b97f4a7c15ull);
    EXPECT_EQ (presetHash ("a"), 0x22c04a334b91791cull);
}

TEST (PresetResults, DefaultIsSuccessAndTheMenusSentencesAreExact)
{
    // A default Result is success with no message.
    const Result success;
    EXPECT_EQ (success.code, 0);
    EXPECT_TRUE (success.message.empty());

    EXPECT_EQ (alreadyExistsMessage ("Deep Sub"), "A preset called \"Deep Sub\" already exists.");

    const std::pair<std::string, std::string> sentences[] = {
        { ResultMessage::notAFileName, "That name cannot be used as a file name." },
        { ResultMessage::noPresetFolder, "Could not find a place to keep presets." },
        { ResultMessage::writeFailed, "Could not write the preset. Check the presets folder and free space." },
        { ResultMessage::renameFailed, "Could not rename the preset." },
        { ResultMessage::deleteFailed, "Could not delete the preset." },
        { ResultMessage::wrongThread, "Presets must be loaded from the plugin window." },
    };

    for (const auto& [actual, expected] : sentences)
        EXPECT_EQ (actual, expected);

    // The codes are fixed numbers, since the tests above and callers compare them as plain
    // integers.
    const std::pair<std::int32_t, std::int32_t> codes[] = {
        { ResultCode::ok, 0 },
        { ResultCode::invalidName, 1 },
        { ResultCode::noPresetFolder, 2 },
        { ResultCode::fileOperationFailed, 3 },
        { ResultCode::readFailed, 4 },
        { ResultCode::fileMissing, 5 },
        { ResultCode::outsideStore, 6 },
        { ResultCode::tooLarge, 7 },
        { ResultCode::damaged, 8 },
        { ResultCode::otherProduct, 9 },
        { ResultCode::newerVersion, 10 },
        { ResultCode::alreadyExists, 11 },
        { ResultCode::wrongThread, 13 },
    };

    for (const auto& [actual, expected] : codes)
        EXPECT_EQ (actual, expected);
}
