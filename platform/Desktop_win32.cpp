#include "platform/Desktop.h"

#include "platform/Files.h"

#include <windows.h>

#include <shellapi.h>

namespace platform
{
namespace
{
/** What the launch seam is shown: the shell's Explorer, asked to explore the folder. */
constexpr const char* folderOpener = "explorer";

/** A full path: a drive and a root ("C:\..."), or a network share ("\\server\share..."). A path
    relative to the current folder or to the current drive could name another folder than the
    caller meant. */
bool isAbsolute (const std::filesystem::path& path)
{
    return path.has_root_name() && path.has_root_directory();
}

bool isFolder (const std::filesystem::path& path)
{
    const auto attributes = GetFileAttributesW (path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

/** Asks the shell to explore the folder. The path goes to the shell as the item to open, never
    through a command line, so no character of it is parsed; and the "explore" verb applies to
    folders only, so nothing else can be started. */
bool exploreFolder (const std::filesystem::path& folder)
{
    if (! isFolder (folder))
        return false;

    SHELLEXECUTEINFOW request {};
    request.cbSize = sizeof (request);
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.lpVerb = L"explore";
    request.lpFile = folder.c_str();
    request.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW (&request) != FALSE;
}
} // namespace

bool showFolderInFileManager (const std::string& folder)
{
    std::filesystem::path path;

    if (! pathFromUtf8 (folder, path) || ! isAbsolute (path))
        return false;

    const std::vector<std::string> commandLine { folderOpener, folder };

    if (const auto started = launches::launchTakenByHook (commandLine))
        return *started;

    return exploreFolder (path);
}
} // namespace platform
