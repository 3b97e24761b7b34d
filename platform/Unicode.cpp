/*
 * Strict UTF-8 decoding and conversion between UTF-8 and UTF-16. classifyLeadByte gives each
 * sequence its length and overlong floor to decodeUtf8. isStrictUtf8 and utf8ToUtf16 call
 * decodeUtf8 over and over until the text ends or a sequence is refused. utf16ToUtf8 rebuilds code
 * points from surrogate pairs and encodes them with appendUtf8.
 */
#include "platform/Unicode.h"

namespace platform
{
namespace
{
constexpr char32_t highestCodePoint = 0x10FFFF;
constexpr char32_t firstSurrogate = 0xD800;
constexpr char32_t lastSurrogate = 0xDFFF;
constexpr char32_t firstLowSurrogate = 0xDC00;
constexpr char32_t firstSupplementary = 0x10000;

bool isContinuationByte (unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

bool isSurrogate (char32_t codePoint) noexcept
{
    return codePoint >= firstSurrogate && codePoint <= lastSurrogate;
}

/** The length of the sequence that a lead byte starts, with the lowest code point that
        sequence may carry (anything below it is an overlong form) and the lead byte's payload;
        0 for a byte that cannot lead. */
struct LeadByte
{
    std::size_t length;
    char32_t lowest;
    char32_t payload;
};

// Continuation bytes 0x80..0xBF and bytes 0xF8..0xFF cannot lead, so they get length 0; for
// example, 0xE2 gives length 3, lowest 0x800 and payload 0x02.
LeadByte classifyLeadByte (unsigned char byte) noexcept
{
    if (byte < 0x80)
        return { 1, 0, byte };
    if ((byte & 0xE0) == 0xC0)
        return { 2, 0x80, byte & 0x1Fu };
    if ((byte & 0xF0) == 0xE0)
        return { 3, 0x800, byte & 0x0Fu };
    if ((byte & 0xF8) == 0xF0)
        return { 4, firstSupplementary, byte & 0x07u };
    return { 0, 0, 0 };
}

// Callers pass only non-surrogate values up to U+10FFFF; for example, U+00E9 becomes 0xC3 then
// 0xA9.
void appendUtf8 (std::string& out, char32_t codePoint)
{
    const auto add = [&out] (char32_t bits)
    { out.push_back (static_cast<char> (bits)); };

    if (codePoint < 0x80)
    {
        add (codePoint);
    }
    else if (codePoint < 0x800)
    {
        add (0xC0 | (codePoint >> 6));
        add (0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < firstSupplementary)
    {
        add (0xE0 | (codePoint >> 12));
        add (0x80 | ((codePoint >> 6) & 0x3F));
        add (0x80 | (codePoint & 0x3F));
    }
    else
    {
        add (0xF0 | (codePoint >> 18));
        add (0x80 | ((codePoint >> 12) & 0x3F));
        add (0x80 | ((codePoint >> 6) & 0x3F));
        add (0x80 | (codePoint & 0x3F));
    }
}
} // namespace

bool decodeUtf8 (std::string_view text, std::size_t& position, char32_t& codePoint) noexcept
{
    if (position >= text.size())
        return false;

    const auto lead = classifyLeadByte (static_cast<unsigned char> (text[position]));

    // The length subtraction cannot wrap, because position is already known to be below the size.
    if (lead.length == 0 || text.size() - position < lead.length)
        return false;

    auto value = lead.payload;

    for (std::size_t i = 1; i < lead.length; ++i)
    {
        const auto byte = static_cast<unsigned char> (text[position + i]);

        if (! isContinuationByte (byte))
            return false;

        // Each continuation byte adds six bits: E2 82 AC builds 0x02, then 0x82, then 0x20AC.
        value = (value << 6) | (byte & 0x3Fu);
    }

    // C0 80 decodes to 0, below its floor of 0x80, and F4 90 80 80 decodes to 0x110000, above the
    // highest code point, so both are refused.
    if (value < lead.lowest || isSurrogate (value) || value > highestCodePoint)
        return false;

    codePoint = value;
    // Position moves only here, so every refusal leaves it where it was.
    position += lead.length;
    return true;
}

bool isStrictUtf8 (std::string_view text) noexcept
{
    std::size_t position = 0;
    char32_t codePoint = 0;

    while (position < text.size())
        if (! decodeUtf8 (text, position, codePoint))
            return false;

    return true;
}

bool utf8ToUtf16 (std::string_view text, std::u16string& out)
{
    out.clear();
    // No code point takes more UTF-16 units than UTF-8 bytes, so this reservation covers the whole
    // output.
    out.reserve (text.size());
    std::size_t position = 0;
    char32_t codePoint = 0;

    while (position < text.size())
    {
        if (! decodeUtf8 (text, position, codePoint))
            return false;

        if (codePoint < firstSupplementary)
        {
            out.push_back (static_cast<char16_t> (codePoint));
        }
        else
        {
            // For U+1F600 the offset is 0xF600, so the pair written is 0xD83D and 0xDE00.
            const auto offset = codePoint - firstSupplementary;
            out.push_back (static_cast<char16_t> (firstSurrogate + (offset >> 10)));
            out.push_back (static_cast<char16_t> (firstLowSurrogate + (offset & 0x3FF)));
        }
    }

    return true;
}

bool utf16ToUtf8 (std::u16string_view text, std::string& out)
{
    out.clear();
    out.reserve (text.size());

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char32_t unit = text[i];

        if (! isSurrogate (unit))
        {
            appendUtf8 (out, unit);
            continue;
        }

        const auto isHigh = unit < firstLowSurrogate;
        const auto hasLowNext = i + 1 < text.size() && text[i + 1] >= firstLowSurrogate
                                && text[i + 1] <= lastSurrogate;

        // A lone low surrogate, or a high one without a low one right after it, is refused.
        if (! (isHigh && hasLowNext))
            return false;

        const char32_t low = text[++i];
        // 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        appendUtf8 (out, firstSupplementary + ((unit - firstSurrogate) << 10) + (low - firstLowSurrogate));
    }

    return true;
}
} // namespace platform
