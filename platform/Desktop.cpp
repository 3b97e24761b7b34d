/*
 * Keeps the one launch hook in a function-local static. ScopedLaunchHook fills it when constructed
 * and empties it when destroyed, and launchTakenByHook checks it before each platform launch.
 */
#include "platform/Desktop.h"

#include <utility>

namespace platform::launches
{
namespace
{
LaunchHook& installedHook()
{
    static LaunchHook hook;
    return hook;
}
} // namespace

ScopedLaunchHook::ScopedLaunchHook (LaunchHook hook)
{
    installedHook() = std::move (hook);
}

ScopedLaunchHook::~ScopedLaunchHook()
{
    installedHook() = {};
}

std::optional<bool> launchTakenByHook (const std::vector<std::string>& commandLine)
{
    // An empty std::function tests false, so with no hook installed the caller goes on to start
    // the program itself.
    if (const auto& hook = installedHook())
        return hook (commandLine);

    return std::nullopt;
}
} // namespace platform::launches
