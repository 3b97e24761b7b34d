#include "platform/Folders.h"

#include "platform/Environment.h"

namespace platform
{
namespace
{
bool isAbsolute (const std::optional<std::string>& path)
{
    return path.has_value() && ! path->empty() && path->front() == '/';
}
} // namespace

std::optional<std::string> userApplicationDataFolder()
{
    // The XDG base-directory rule: a relative $XDG_CONFIG_HOME is invalid and ignored.
    if (auto configHome = environmentVariable ("XDG_CONFIG_HOME"); isAbsolute (configHome))
        return configHome;

    if (auto home = environmentVariable ("HOME"); isAbsolute (home))
        return *home + "/.config";

    return std::nullopt;
}
} // namespace platform
