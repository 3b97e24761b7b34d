#include "services/AtomicFileWriter.h"

#include "platform/Environment.h"
#include "platform/Process.h"
#include "platform/Threads.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <utility>

namespace quarle
{
namespace
{
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::string_view backupSuffix = ".bak";

// Names that exist already (left by a crashed process, say) are skipped this many times.
constexpr int maxNameAttempts = 64;

// No single write call is handed more than this.
constexpr std::size_t maxWritePiece = 1048576;

// Another program (a virus scanner, an indexer, the other deliverable reading the file) may
// hold the target for a moment; the move is tried again after each of these pauses, 465 ms
// in all.
constexpr std::array<std::uint32_t, 5> pausesBetweenMoves { 15, 30, 60, 120, 240 };

// Long enough for any environment variable name the system uses.
constexpr std::size_t maxEnvironmentNameLength = 127;

std::atomic<std::uint64_t> siblingCounter { 0 };

bool writeAll (platform::FileHandle file, std::string_view content) noexcept
{
    while (! content.empty())
    {
        const auto piece = static_cast<std::uint32_t> (std::min (content.size(), maxWritePiece));
        std::uint32_t written = 0;

        if (! platform::writeFile (file, content.data(), piece, written) || written == 0)
            return false;

        content.remove_prefix (written);
    }

    return true;
}

bool replaceWithRetries (const std::filesystem::path& from, const std::filesystem::path& to) noexcept
{
    for (std::size_t attempt = 0;; ++attempt)
    {
        if (platform::moveFile (from, to, platform::ExistingDestination::replace))
            return true;

        if (attempt == pausesBetweenMoves.size())
            return false;

        platform::sleepMilliseconds (pausesBetweenMoves[attempt]);
    }
}

/** The last resort when the target cannot be replaced: the old file steps aside under a
        backup name, the new one takes its place, and the old one comes back if that fails. */
bool replaceThroughBackup (ScopedSiblingFile& temporary, const std::filesystem::path& target)
{
    auto backup = createUniqueSiblingFile (target, backupSuffix);

    if (backup.path.empty() || ! backup.closeHandle())
        return false;

    using platform::ExistingDestination;

    if (! platform::moveFile (target, backup.path, ExistingDestination::replace))
        return false;

    if (platform::moveFile (temporary.path, target, ExistingDestination::replace))
    {
        temporary.release();
        return true;
    }

    // Whether or not the old file gets back, its content is not deleted: it lives on
    // under the backup name when the move back fails.
    platform::moveFile (backup.path, target, ExistingDestination::refuse);
    backup.release();
    return false;
}

bool writeReplacing (const std::string& targetPath, std::string_view content)
{
    std::filesystem::path target;

    if (! pathFromUtf8 (targetPath, target))
        return false;

    std::error_code error;

    if (std::filesystem::is_directory (std::filesystem::status (target, error)))
        return false;

    // A failure here shows when the temporary file cannot be created.
    if (const auto folder = target.parent_path(); ! folder.empty())
        std::filesystem::create_directories (folder, error);

    auto temporary = createUniqueSiblingFile (target, temporarySuffix);

    if (temporary.path.empty() || ! writeAll (temporary.handle, content))
        return false;

    // The content must be on the disk before the new name points at it: otherwise a power
    // cut soon after the move can leave the target empty or partly written.
    if (! platform::flushFile (temporary.handle) || ! temporary.closeHandle())
        return false;

    if (replaceWithRetries (temporary.path, target))
    {
        temporary.release();
        return true;
    }

    return replaceThroughBackup (temporary, target);
}
} // namespace

ScopedSiblingFile::ScopedSiblingFile (std::filesystem::path filePath, platform::FileHandle openHandle) noexcept
    :
    path (std::move (filePath)), handle (openHandle)
{
}

ScopedSiblingFile::ScopedSiblingFile (ScopedSiblingFile&& other) noexcept
    :
    path (std::exchange (other.path, {})), handle (std::exchange (other.handle, platform::invalidFileHandle))
{
}

ScopedSiblingFile& ScopedSiblingFile::operator= (ScopedSiblingFile&& other) noexcept
{
    if (this != &other)
    {
        discard();
        path = std::exchange (other.path, {});
        handle = std::exchange (other.handle, platform::invalidFileHandle);
    }

    return *this;
}

ScopedSiblingFile::~ScopedSiblingFile()
{
    discard();
}

bool ScopedSiblingFile::closeHandle() noexcept
{
    return platform::closeFile (std::exchange (handle, platform::invalidFileHandle));
}

void ScopedSiblingFile::release() noexcept
{
    path.clear();
}

void ScopedSiblingFile::discard() noexcept
{
    if (handle != platform::invalidFileHandle)
        closeHandle();

    if (! path.empty())
    {
        std::error_code ignored;
        std::filesystem::remove (path, ignored);
    }
}

ScopedSiblingFile createUniqueSiblingFile (const std::filesystem::path& target, std::string_view suffix)
{
    std::string fileName;

    if (! platform::pathToUtf8 (target.filename(), fileName))
        return {};

    const auto processId = std::to_string (platform::currentProcessId());

    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        const auto count = siblingCounter.fetch_add (1);
        std::filesystem::path siblingName;

        if (! pathFromUtf8 (fileName + std::string (suffix) + '-' + processId + '-' + std::to_string (count), siblingName))
            return {};

        auto sibling = target.parent_path() / siblingName;
        const auto handle = platform::createNewFile (sibling);

        if (handle != platform::invalidFileHandle)
            return { std::move (sibling), handle };

        if (platform::lastFileError() != platform::FileError::alreadyExists)
            return {};
    }

    return {};
}

bool writeFileAtomically (const std::string& targetPath, std::string_view content) noexcept
{
    try
    {
        return writeReplacing (targetPath, content);
    }
    catch (...)
    {
        // Memory exhaustion or a path the library cannot convert; the sibling files made so
        // far are gone with their owners.
        return false;
    }
}

bool pathFromUtf8 (std::string_view text, std::filesystem::path& out)
{
    return platform::pathFromUtf8 (text, out);
}

std::string getEnvironmentUtf8 (const char* name)
{
    const auto shortName = std::string (name).substr (0, maxEnvironmentNameLength);
    const auto value = platform::environmentVariable (shortName.c_str());

    if (! value.has_value() || ! platform::isStrictUtf8 (*value))
        return {};

    return *value;
}
} // namespace quarle
