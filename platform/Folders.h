#pragma once

#include <optional>
#include <string>

namespace platform
{
/** The user's application-data folder as a UTF-8 path, where per-user settings live:
    %APPDATA% on Windows; elsewhere $XDG_CONFIG_HOME when it is an absolute path, else
    $HOME/.config. Nothing when the environment names no such folder. */
std::optional<std::string> userApplicationDataFolder();
} // namespace platform
