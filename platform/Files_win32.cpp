/*
 * Implements the file calls of Files.h with Win32 handles. Each call first asks the fault seam,
 * which can make it fail after setting the thread's last error to a matching code, and then calls
 * the matching API. A HANDLE is stored in FileHandle by reinterpret_cast, so the two must have the
 * same size. lastFileError reads GetLastError back into a FileError, and UTF-8 paths are converted
 * through UTF-16.
 */
#include "platform/Files.h"

#include "platform/FaultSeam.h"
#include "platform/Unicode.h"

#include <windows.h>

#include <algorithm>

namespace platform
{
namespace
{
// Chooses codes that lastFileError maps back to the same FileError; FileError::other becomes
// ERROR_ACCESS_DENIED, which reaches lastFileError's default branch.
DWORD systemErrorFor (FileError error) noexcept
{
    switch (error)
    {
        case FileError::none:
            return ERROR_SUCCESS;
        case FileError::alreadyExists:
            return ERROR_FILE_EXISTS;
        case FileError::notFound:
            return ERROR_FILE_NOT_FOUND;
        case FileError::other:
            break;
    }

    return ERROR_ACCESS_DENIED;
}

bool failsByInjection (FileCall call,
                       const std::filesystem::path& path = {},
                       const std::filesystem::path& destination = {}) noexcept
{
    if (const auto error = faults::injectedFailure (call, path, destination))
    {
        SetLastError (systemErrorFor (*error));
        return true;
    }

    return false;
}

HANDLE handleOf (FileHandle file) noexcept { return reinterpret_cast<HANDLE> (file); }

// The casts in handleOf and createNewFile carry a HANDLE through FileHandle unchanged only when
// both types have the same width.
static_assert (sizeof (FileHandle) == sizeof (HANDLE));
} // namespace

FileError lastFileError() noexcept
{
    switch (GetLastError())
    {
        case ERROR_SUCCESS:
            return FileError::none;
        case ERROR_FILE_EXISTS:
        // Either code can come back for a name that is taken, depending on the call that failed.
        case ERROR_ALREADY_EXISTS:
            return FileError::alreadyExists;
        case ERROR_FILE_NOT_FOUND:
        // A missing folder on the way to the file also counts as not found.
        case ERROR_PATH_NOT_FOUND:
            return FileError::notFound;
        default:
            return FileError::other;
    }
}

FileHandle createNewFile (const std::filesystem::path& path) noexcept
{
    if (failsByInjection (FileCall::createNewFile, path))
        return invalidFileHandle;

    // FILE_SHARE_READ lets others read while this handle writes, and CREATE_NEW fails when the
    // name exists.
    const auto handle = CreateFileW (path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? invalidFileHandle : reinterpret_cast<FileHandle> (handle);
}

bool writeFile (FileHandle file, const void* data, std::uint32_t size, std::uint32_t& written) noexcept
{
    // Set to zero first, so that an injected failure reports nothing written.
    written = 0;

    if (failsByInjection (FileCall::writeFile))
        return false;

    DWORD count = 0;
    const auto succeeded = WriteFile (handleOf (file), data, size, &count, nullptr) != FALSE;
    // The count is passed on even when the write fails, so a partial write is still reported.
    written = count;
    return succeeded;
}

bool flushFile (FileHandle file) noexcept
{
    if (failsByInjection (FileCall::flushFile))
        return false;

    return FlushFileBuffers (handleOf (file)) != FALSE;
}

bool closeFile (FileHandle file) noexcept
{
    // The handle is closed even when a failure is injected, as the seam promises for a close.
    const auto injected = failsByInjection (FileCall::closeFile);
    const auto closed = CloseHandle (handleOf (file)) != FALSE;
    return closed && ! injected;
}

bool moveFile (const std::filesystem::path& from,
               const std::filesystem::path& to,
               ExistingDestination existing) noexcept
{
    if (failsByInjection (FileCall::moveFile, from, to))
        return false;

    // Write-through makes MoveFileExW return only after the move has reached the disk.
    DWORD flags = MOVEFILE_WRITE_THROUGH;

    if (existing == ExistingDestination::replace)
        flags |= MOVEFILE_REPLACE_EXISTING;

    return MoveFileExW (from.c_str(), to.c_str(), flags) != FALSE;
}

bool readFileStart (const std::filesystem::path& path, std::size_t maxBytes, std::string& out)
{
    if (failsByInjection (FileCall::readFile, path))
        return false;

    // Shared for deleting too, so that reading never stands in the way of a writer that moves
    // the file aside.
    const auto file = CreateFileW (path.c_str(),
                                   GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr,
                                   OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL,
                                   nullptr);

    if (file == INVALID_HANDLE_VALUE)
        return false;

    out.resize (maxBytes);
    std::size_t got = 0;
    auto failed = false;

    while (got < maxBytes)
    {
        // ReadFile takes a DWORD count, so a request above MAXDWORD is read in pieces.
        const auto wanted = static_cast<DWORD> (std::min<std::size_t> (maxBytes - got, MAXDWORD));
        DWORD count = 0;

        if (! ReadFile (file, out.data() + got, wanted, &count, nullptr))
        {
            failed = true;
            break;
        }

        // Success with zero bytes read means end of file.
        if (count == 0)
            break;

        got += count;
    }

    CloseHandle (file);
    // The string shrinks to the bytes read; on failure it keeps those read before the error.
    out.resize (got);
    return ! failed;
}

bool pathFromUtf8 (std::string_view text, std::filesystem::path& out)
{
    std::u16string wide;

    // The conversion rejects text that is not strict UTF-8.
    if (! utf8ToUtf16 (text, wide))
        return false;

    // wchar_t is 16 bits on Windows, so each UTF-16 unit carries over unchanged.
    out = std::filesystem::path (std::wstring (wide.begin(), wide.end()));
    return true;
}

bool pathToUtf8 (const std::filesystem::path& path, std::string& out)
{
    const auto& wide = path.native();
    // A path with unpaired surrogates makes the conversion to UTF-8 fail.
    return utf16ToUtf8 (std::u16string (wide.begin(), wide.end()), out);
}
} // namespace platform
