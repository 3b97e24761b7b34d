#pragma once

#include "platform/Files.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quarle
{
/** Owner of one temporary file next to a target: on destruction the handle is closed when one
    is open and the file is deleted unless it was released, errors of both ignored. */
struct ScopedSiblingFile
{
    ScopedSiblingFile() = default;
    ScopedSiblingFile (std::filesystem::path filePath, platform::FileHandle openHandle) noexcept;
    ScopedSiblingFile (ScopedSiblingFile&& other) noexcept;
    ScopedSiblingFile& operator= (ScopedSiblingFile&& other) noexcept;
    ~ScopedSiblingFile();

    /** Closes the handle; the answer is the system's (the handle is gone either way). */
    bool closeHandle() noexcept;

    /** Keeps the file: after it has been moved away its name no longer exists. */
    void release() noexcept;

    std::filesystem::path path;
    platform::FileHandle handle = platform::invalidFileHandle;

private:
    void discard() noexcept;
};

/** Creates a new, empty, open file beside the target, named after it with the suffix (".tmp"
    or ".bak"), this process's ID and a process-wide counter; skips names that exist already.
    On failure the result's path is empty. */
ScopedSiblingFile createUniqueSiblingFile (const std::filesystem::path& target, std::string_view suffix);

/** Replaces the whole content of a file so that a reader finds either the complete old file or
    the complete new one at every moment, and so that after a crash or power cut the file is
    one or the other. True when the target now holds exactly `content`. */
bool writeFileAtomically (const std::string& targetPath, std::string_view content) noexcept;

/** A platform path from UTF-8 text; false for text that is not strict UTF-8. */
bool pathFromUtf8 (std::string_view text, std::filesystem::path& out);

/** The value of an environment variable as UTF-8; empty when it is unset, empty or not text.
    The name is ASCII. */
std::string getEnvironmentUtf8 (const char* name);
} // namespace quarle
