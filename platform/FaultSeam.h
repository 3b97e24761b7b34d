#pragma once

#include "platform/Files.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

// A seam through which a test makes the platform's file calls fail, or watches them, and
// stands in for sleeping, so that failures that real disks give only rarely can be tested for
// real. Nothing is installed outside tests.
namespace platform::faults
{
/** Asked before each file call with the call and its paths (the file to create, or the source
    and destination of a move; empty for calls on a handle). An error makes the call fail with
    that error without any effect, but for a close, which still releases the handle. */
using FileCallHook = std::function<std::optional<FileError> (FileCall call,
                                                             const std::filesystem::path& path,
                                                             const std::filesystem::path& destination)>;

/** Called instead of sleeping. */
using SleepHook = std::function<void (std::uint32_t milliseconds)>;

/** Installs the hooks for its lifetime. Install and remove them while no other thread makes
    file calls; one set at a time. */
class ScopedHooks
{
public:
    explicit ScopedHooks (FileCallHook fileCalls, SleepHook sleeps = {});
    ~ScopedHooks();

    ScopedHooks (const ScopedHooks&) = delete;
    ScopedHooks& operator= (const ScopedHooks&) = delete;
};

/** For the platform's implementations: the error a hook asks this call to fail with. */
std::optional<FileError> injectedFailure (FileCall call,
                                          const std::filesystem::path& path,
                                          const std::filesystem::path& destination = {});

/** For the platform's implementations: true when a hook took the place of this sleep. */
bool sleepTakenByHook (std::uint32_t milliseconds);
} // namespace platform::faults
