#pragma once

#include <cstdint>

namespace platform
{
/** The calling process's ID (GetCurrentProcessId on Windows). */
std::uint32_t currentProcessId() noexcept;
} // namespace platform
