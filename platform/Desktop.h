#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Handing things over to the desktop's own programs.
namespace platform
{
/** Shows a folder in the desktop's file manager and returns without waiting for it. The
    desktop's opener (xdg-open here) is started with the folder as one argument of its own and
    never through a shell, so no character of the path can become part of a command. The folder
    is an absolute UTF-8 path. False when the opener could not be started. */
bool showFolderInFileManager (const std::string& folder);
} // namespace platform

// A seam through which a test sees the programs the platform would start, with their exact
// arguments, without starting them. Nothing is installed outside tests.
namespace platform::launches
{
/** Called instead of starting a program, with the program's name and its arguments in order;
    its answer is taken as whether the program started. */
using LaunchHook = std::function<bool (const std::vector<std::string>& commandLine)>;

/** Installs the hook for its lifetime; one at a time, on the thread that starts programs. */
class ScopedLaunchHook
{
public:
    explicit ScopedLaunchHook (LaunchHook hook);
    ~ScopedLaunchHook();

    ScopedLaunchHook (const ScopedLaunchHook&) = delete;
    ScopedLaunchHook& operator= (const ScopedLaunchHook&) = delete;
};

/** For the platform's implementations: the hook's answer when one takes the place of this
    launch, else nothing. */
std::optional<bool> launchTakenByHook (const std::vector<std::string>& commandLine);
} // namespace platform::launches
