/*
 * Reads the millisecond counter from timeGetTime and returns its 32 bits unchanged.
 */
#include "platform/Time.h"

#include <windows.h>

#include <timeapi.h>

namespace platform
{
uint32_t millisecondCounter() noexcept
{
    return (uint32_t) timeGetTime();
}
} // namespace platform
