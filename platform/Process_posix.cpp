/*
 * Returns the calling process's ID from getpid as an unsigned 32-bit number.
 */
#include "platform/Process.h"

#include <unistd.h>

namespace platform
{
std::uint32_t currentProcessId() noexcept
{
    return static_cast<std::uint32_t> (::getpid());
}
} // namespace platform
