/*
 * Returns the calling process's ID from GetCurrentProcessId as an unsigned 32-bit number.
 */
#include "platform/Process.h"

#include <windows.h>

namespace platform
{
std::uint32_t currentProcessId() noexcept
{
    return static_cast<std::uint32_t> (GetCurrentProcessId());
}
} // namespace platform
