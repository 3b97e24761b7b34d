#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The file calls that must behave exactly as the system's own: exclusive creation, writing
// through a handle, flushing to disk and moving one file over another. Paths are the
// platform's own (UTF-16 on Windows, bytes here); everything else goes through the standard
// library.
namespace platform
{
/** An open file of the system: a HANDLE on Windows, a descriptor here. */
using FileHandle = std::intptr_t;
inline constexpr FileHandle invalidFileHandle = -1;

/** Why the calling thread's last file call failed, as far as callers need to tell. */
enum class FileError
{
    none,
    alreadyExists,
    notFound,
    other
};

/** The calls of this area, named for the test seam (platform/FaultSeam.h). */
enum class FileCall
{
    createNewFile,
    writeFile,
    flushFile,
    closeFile,
    moveFile,
    readFile
};

/** The error of the calling thread's last failed call of this area (GetLastError on Windows).
    Ask at once: other calls may overwrite it. */
FileError lastFileError() noexcept;

/** Creates a new, empty file, open for writing and readable by others meanwhile; fails with
    FileError::alreadyExists when anything of that name exists (CreateFileW with CREATE_NEW). */
FileHandle createNewFile (const std::filesystem::path& path) noexcept;

/** Writes up to `size` bytes at the file's position; `written` receives how many were written
    (WriteFile). */
bool writeFile (FileHandle file, const void* data, std::uint32_t size, std::uint32_t& written) noexcept;

/** Returns once the file's content has reached the disk (FlushFileBuffers). */
bool flushFile (FileHandle file) noexcept;

/** Closes the file; the handle is invalid afterwards whatever the answer (CloseHandle). */
bool closeFile (FileHandle file) noexcept;

/** What moveFile does when the destination exists. */
enum class ExistingDestination
{
    replace,
    refuse
};

/** Moves a file to another name on the same volume in one step, so that the destination names
    either the old file or the moved one at every moment, and returns once the move itself has
    reached the disk (MoveFileExW with MOVEFILE_WRITE_THROUGH, and MOVEFILE_REPLACE_EXISTING for
    ExistingDestination::replace). With ExistingDestination::refuse an existing destination
    makes the move fail with FileError::alreadyExists. */
bool moveFile (const std::filesystem::path& from,
               const std::filesystem::path& to,
               ExistingDestination existing) noexcept;

/** Reads the first bytes of a file, at most `maxBytes`, exactly as stored (no line-end
    translation); false, with `out` unspecified, when the file cannot be opened or read. */
bool readFileStart (const std::filesystem::path& path, std::size_t maxBytes, std::string& out);

/** A platform path from UTF-8 text; false for text that is not strict UTF-8. */
bool pathFromUtf8 (std::string_view text, std::filesystem::path& out);

/** A platform path as UTF-8; false for a path that has no UTF-8 form (unpaired surrogates on
    Windows, bytes that are not strict UTF-8 here). */
bool pathToUtf8 (const std::filesystem::path& path, std::string& out);
} // namespace platform
