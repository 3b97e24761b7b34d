#pragma once

#include <optional>
#include <string>

namespace platform
{
/** The value of an environment variable as UTF-8, or nothing when it is not set. A variable
    that is set to the empty string gives an empty string. */
std::optional<std::string> environmentVariable (const char* name);
} // namespace platform
