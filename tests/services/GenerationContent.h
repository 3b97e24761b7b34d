#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Self-checking file contents for the crash test of the atomic writer: each generation has its
// own size and bytes, so a reader can tell a complete generation from a torn or mixed one.
namespace generation_content
{
inline std::size_t sizeOf (std::uint64_t generation)
{
    return 48 * 1024 + static_cast<std::size_t> (generation % 7) * 4096;
}

inline char byteOf (std::uint64_t generation, std::size_t index)
{
    return static_cast<char> ((generation * 131 + index * 7 + (index >> 9)) & 0xff);
}

inline std::string make (std::uint64_t generation)
{
    const auto header = "generation " + std::to_string (generation) + "\n";
    std::string content = header;

    for (std::size_t i = header.size(); i < sizeOf (generation); ++i)
        content.push_back (byteOf (generation, i));

    return content;
}

/** The generation that `content` completely holds, or nothing for anything else. */
inline std::optional<std::uint64_t> generationIn (std::string_view content)
{
    constexpr std::string_view prefix = "generation ";
    const auto lineEnd = content.find ('\n');

    if (content.substr (0, prefix.size()) != prefix || lineEnd == std::string_view::npos)
        return std::nullopt;

    std::uint64_t generation = 0;

    for (const auto c : content.substr (prefix.size(), lineEnd - prefix.size()))
    {
        if (c < '0' || c > '9')
            return std::nullopt;

        generation = generation * 10 + static_cast<std::uint64_t> (c - '0');
    }

    if (content != make (generation))
        return std::nullopt;

    return generation;
}
} // namespace generation_content
