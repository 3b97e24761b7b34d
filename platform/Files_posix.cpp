/*
 * Implements the file calls of Files.h with POSIX descriptors. Each call first asks the fault
 * seam, which can make it fail by setting errno to a matching code, and then makes the system
 * call. The descriptor travels in FileHandle as an integer and is narrowed back by descriptorOf.
 * lastFileError reads errno back into a FileError, so it must be asked before anything else
 * changes errno. A move also flushes the folders involved, so that the rename itself reaches the
 * disk.
 */
#include "platform/Files.h"

#include "platform/FaultSeam.h"
#include "platform/Unicode.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{
namespace
{
// Maps an injected error to the errno value that lastFileError maps back to the same FileError;
// for example, alreadyExists becomes EEXIST and reads back as alreadyExists.
void setLastFileError (FileError error) noexcept
{
    switch (error)
    {
        case FileError::none:
            errno = 0;
            break;
        case FileError::alreadyExists:
            errno = EEXIST;
            break;
        case FileError::notFound:
            errno = ENOENT;
            break;
        case FileError::other:
            errno = EIO;
            break;
    }
}

// True when the seam asked this call to fail, with errno already set for lastFileError; calls on a
// descriptor pass no paths.
bool failsByInjection (FileCall call,
                       const std::filesystem::path& path = {},
                       const std::filesystem::path& destination = {}) noexcept
{
    if (const auto error = faults::injectedFailure (call, path, destination))
    {
        setLastFileError (*error);
        return true;
    }

    return false;
}

int descriptorOf (FileHandle file) noexcept { return static_cast<int> (file); }

/** A rename is only on the disk once the folder that holds the new name is; this is what
        the write-through flag of a Windows move gives. Errors are ignored: the move itself has
        happened, and some file systems cannot flush a folder at all. */
void flushFolderOf (const std::filesystem::path& file) noexcept
{
    auto folder = file.parent_path();

    // A bare file name has an empty parent, which stands for the current folder.
    if (folder.empty())
        folder = ".";

    // O_DIRECTORY makes the open fail on anything that is not a folder.
    const auto descriptor = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor < 0)
        return;

    [[maybe_unused]] const auto flushed = ::fsync (descriptor);
    ::close (descriptor);
}

/** A move that fails when the destination exists. Where the file system cannot do that in
        one step, a second hard link followed by removing the first gives the same guarantee. */
bool renameWithoutReplacing (const std::filesystem::path& from, const std::filesystem::path& to) noexcept
{
    // RENAME_NOREPLACE makes the rename fail with EEXIST when the destination exists, checking and
    // renaming in one step.
    if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;

    // Only a flag or call that the system does not support leads on to the fallback; any other
    // failure, EEXIST included, is the answer.
    if (errno != EINVAL && errno != ENOSYS)
        return false;

    // link fails with EEXIST when the destination exists, so creating the new name cannot replace
    // anything.
    if (::link (from.c_str(), to.c_str()) != 0)
        return false;

    ::unlink (from.c_str());
    return true;
}
} // namespace

FileError lastFileError() noexcept
{
    switch (errno)
    {
        case 0:
            return FileError::none;
        case EEXIST:
            return FileError::alreadyExists;
        case ENOENT:
            return FileError::notFound;
        default:
            return FileError::other;
    }
}

FileHandle createNewFile (const std::filesystem::path& path) noexcept
{
    if (failsByInjection (FileCall::createNewFile, path))
        return invalidFileHandle;

    // O_EXCL with O_CREAT fails with EEXIST when anything of that name exists, even a dangling
    // symbolic link; the process's umask narrows 0666.
    const auto descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return descriptor < 0 ? invalidFileHandle : FileHandle { descriptor };
}

bool writeFile (FileHandle file, const void* data, std::uint32_t size, std::uint32_t& written) noexcept
{
    // Set to zero first, so that an injected or real failure reports nothing written.
    written = 0;

    if (failsByInjection (FileCall::writeFile))
        return false;

    for (;;)
    {
        // A single write can write fewer bytes than asked; the caller sees the shorter count in
        // written.
        const auto result = ::write (descriptorOf (file), data, size);

        if (result >= 0)
        {
            written = static_cast<std::uint32_t> (result);
            return true;
        }

        // An interrupted write that wrote nothing is tried again; any other error leaves errno for
        // lastFileError.
        if (errno != EINTR)
            return false;
    }
}

bool flushFile (FileHandle file) noexcept
{
    if (failsByInjection (FileCall::flushFile))
        return false;

    return ::fsync (descriptorOf (file)) == 0;
}

bool closeFile (FileHandle file) noexcept
{
    // The seam is asked before the close, but the descriptor is closed either way, as the seam
    // promises for a close.
    const auto injected = failsByInjection (FileCall::closeFile);

    // On Linux the descriptor is released even when close reports an interruption.
    const auto closed = ::close (descriptorOf (file)) == 0 || errno == EINTR;
    return closed && ! injected;
}

bool moveFile (const std::filesystem::path& from,
               const std::filesystem::path& to,
               ExistingDestination existing) noexcept
{
    if (failsByInjection (FileCall::moveFile, from, to))
        return false;

    // rename replaces an existing destination in one step.
    const auto moved = existing == ExistingDestination::replace
                           ? ::rename (from.c_str(), to.c_str()) == 0
                           : renameWithoutReplacing (from, to);

    if (! moved)
        return false;

    // The destination's folder holds the new name. The source's folder lost the old name, so it is
    // flushed as well when it is a different folder.
    flushFolderOf (to);

    if (from.parent_path() != to.parent_path())
        flushFolderOf (from);

    return true;
}

bool readFileStart (const std::filesystem::path& path, std::size_t maxBytes, std::string& out)
{
    if (failsByInjection (FileCall::readFile, path))
        return false;

    const auto descriptor = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    // Sized to the maximum first, so that reads land directly in out; it is shrunk to the bytes
    // actually read afterwards.
    out.resize (maxBytes);
    std::size_t got = 0;
    auto failed = false;

    while (got < maxBytes)
    {
        const auto result = ::read (descriptor, out.data() + got, maxBytes - got);

        // Short reads add up; zero means end of file, and an interrupted read is repeated.
        if (result > 0)
            got += static_cast<std::size_t> (result);
        else if (result == 0)
            break;
        else if (errno != EINTR)
        {
            failed = true;
            break;
        }
    }

    ::close (descriptor);
    // On failure, out still holds the bytes read before the error.
    out.resize (got);
    return ! failed;
}

bool pathFromUtf8 (std::string_view text, std::filesystem::path& out)
{
    // Paths here are bytes, so text that is valid UTF-8 is used unchanged.
    if (! isStrictUtf8 (text))
        return false;

    out = std::filesystem::path (std::string (text));
    return true;
}

bool pathToUtf8 (const std::filesystem::path& path, std::string& out)
{
    // native() is the byte string, which is handed back as it is only when it is strict UTF-8.
    if (! isStrictUtf8 (path.native()))
        return false;

    out = path.native();
    return true;
}
} // namespace platform
