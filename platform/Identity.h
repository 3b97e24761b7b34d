#pragma once

namespace platform
{
/** The short word by which the maker's services know this platform: "win" on Windows,
    "linux" here. Replies name their per-platform members after it: the word itself, and the
    word followed by "Version". */
const char* platformWord() noexcept;
} // namespace platform
