/*
 * Reads the variable with std::getenv and copies its bytes, taken as UTF-8, into a string; a null
 * answer means the variable is not set.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace platform
{
std::optional<std::string> environmentVariable (const char* name)
{
    if (const auto* value = std::getenv (name))
        return std::string (value);

    return std::nullopt;
}
} // namespace platform
