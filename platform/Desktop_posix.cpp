#include "platform/Desktop.h"

#include "platform/Environment.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform
{
namespace
{
/** The freedesktop.org opener, which hands a folder to whichever file manager the user chose. */
constexpr const char* folderOpener = "xdg-open";

/** Where execvp looks when PATH is not set. */
constexpr const char* defaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

bool isExecutableFile (const std::string& path)
{
    struct stat status;
    return ::stat (path.c_str(), &status) == 0 && S_ISREG (status.st_mode) && ::access (path.c_str(), X_OK) == 0;
}

/** The program's full path, found on PATH as execvp would find it, so that nothing has to be
    looked up between fork and exec. */
std::optional<std::string> findOnSearchPath (const std::string& program)
{
    const auto searchPath = environmentVariable ("PATH").value_or (defaultSearchPath);

    for (std::size_t start = 0; start <= searchPath.size();)
    {
        const auto end = std::min (searchPath.find (':', start), searchPath.size());
        const auto folder = searchPath.substr (start, end - start);
        const auto candidate = (folder.empty() ? std::string (".") : folder) + "/" + program;

        if (isExecutableFile (candidate))
            return candidate;

        start = end + 1;
    }

    return std::nullopt;
}

/** Starts a program with the given arguments and returns at once. The program runs in a
    grandchild whose parent ends straight away, so it is never left behind as a child of this
    process, which may be a host that reaps its own children. */
bool startDetached (const std::vector<std::string>& commandLine)
{
    const auto program = findOnSearchPath (commandLine.front());

    if (! program)
        return false;

    std::vector<char*> arguments;

    for (const auto& argument : commandLine)
        arguments.push_back (const_cast<char*> (argument.c_str()));

    arguments.push_back (nullptr);

    const auto intermediate = ::fork();

    if (intermediate < 0)
        return false;

    if (intermediate == 0)
    {
        // Only async-signal-safe calls from here to exec: the other threads did not come
        // along into this process, and any lock they held stays locked.
        ::setsid();
        const auto opener = ::fork();

        if (opener == 0)
        {
            // The host's files and sockets are none of the file manager's business.
            ::close_range (3, ~0U, 0);
            ::execve (program->c_str(), arguments.data(), environ);
            ::_exit (127);
        }

        ::_exit (opener < 0 ? 1 : 0);
    }

    int status = 0;

    while (::waitpid (intermediate, &status, 0) < 0)
        if (errno != EINTR)
            return false;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace

bool showFolderInFileManager (const std::string& folder)
{
    // The opener would read an argument that starts with a hyphen as an option.
    if (folder.empty() || folder.front() != '/')
        return false;

    const std::vector<std::string> commandLine { folderOpener, folder };

    if (const auto started = launches::launchTakenByHook (commandLine))
        return *started;

    return startDetached (commandLine);
}
} // namespace platform
