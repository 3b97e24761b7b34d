/*
 * Holds the installed file-call and sleep hooks together in one function-local static. ScopedHooks
 * sets them and clears them, and the platform's file and sleep functions consult them through
 * injectedFailure and sleepTakenByHook.
 */
#include "platform/FaultSeam.h"

#include <utility>

namespace platform::faults
{
namespace
{
struct Hooks
{
    FileCallHook fileCalls;
    SleepHook sleeps;
};

Hooks& installedHooks()
{
    static Hooks hooks;
    return hooks;
}
} // namespace

ScopedHooks::ScopedHooks (FileCallHook fileCalls, SleepHook sleeps)
{
    installedHooks() = { std::move (fileCalls), std::move (sleeps) };
}

ScopedHooks::~ScopedHooks()
{
    installedHooks() = {};
}

std::optional<FileError> injectedFailure (FileCall call,
                                          const std::filesystem::path& path,
                                          const std::filesystem::path& destination)
{
    const auto& hook = installedHooks().fileCalls;
    // With no file-call hook, no call is made to fail.
    return hook ? hook (call, path, destination) : std::nullopt;
}

bool sleepTakenByHook (std::uint32_t milliseconds)
{
    const auto& hook = installedHooks().sleeps;

    // Without a sleep hook the caller sleeps for real; with one, the hook receives the duration
    // and the real sleep is skipped.
    if (! hook)
        return false;

    hook (milliseconds);
    return true;
}
} // namespace platform::faults
