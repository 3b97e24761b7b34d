#pragma once

#include <string>
#include <string_view>

namespace platform
{
/** Reads one code point of strict UTF-8 at `position` and moves `position` past it. A sequence
    has 1 to 4 bytes with the right number of continuation bytes; overlong forms, the surrogates
    U+D800..U+DFFF, values above U+10FFFF and a sequence cut off by the end of the text are
    refused: the answer is then false and `position` stays where it was. */
bool decodeUtf8 (std::string_view text, std::size_t& position, char32_t& codePoint) noexcept;

/** True when the whole text is strict UTF-8 (see decodeUtf8). */
bool isStrictUtf8 (std::string_view text) noexcept;

/** Strict UTF-8 to UTF-16, as the system's multi-byte conversion does when it is told to refuse
    invalid input: false, with `out` unspecified, for text that is not strict UTF-8. */
bool utf8ToUtf16 (std::string_view text, std::u16string& out);

/** UTF-16 to UTF-8, refusing unpaired surrogates: false, with `out` unspecified, for those. */
bool utf16ToUtf8 (std::u16string_view text, std::string& out);
} // namespace platform
