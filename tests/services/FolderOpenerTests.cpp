#include "platform/Desktop.h"
#include "tests/services/TemporaryFolder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if ! JUCE_WINDOWS
    #include <sys/wait.h>
    #include <unistd.h>
#endif

namespace
{
namespace fs = std::filesystem;
using files_test::TemporaryFolder;
using testing_support::ScopedEnvironmentVariable;

#if JUCE_WINDOWS
/** A folder name that a command line would turn into commands or split in several ways (a
    double quote cannot be part of a name on Windows). */
const std::string hostileName = "it's a folder %PATH% & del canary, ^(x^) $(del canary); del canary";
const std::string hostileFolder = "C:\\Users\\Public\\" + hostileName;
const char* const notAbsolute[] = { "", "relative\\folder", "--help", "-", "\\no\\drive", "C:no\\root", "/tmp" };
#else
/** A folder name that a shell would turn into commands in several ways. */
const std::string hostileName = "it's a \"folder\" $(touch canary) `touch canary`; touch canary";
const std::string hostileFolder = "/tmp/" + hostileName;
const char* const notAbsolute[] = { "", "relative/folder", "--help", "-" };
#endif

#if ! JUCE_WINDOWS
/** Stands in for the desktop's opener: writes its arguments, each followed by a NUL byte, to
    the file named by OPENER_LOG, and makes the file appear whole. */
void installFakeOpener (const fs::path& folder)
{
    const auto opener = folder / "xdg-open";
    std::ofstream (opener) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$OPENER_LOG.part\" && mv \"$OPENER_LOG.part\" \"$OPENER_LOG\"\n";
    fs::permissions (opener, fs::perms::owner_all);
}

std::optional<std::string> waitForFile (const fs::path& file)
{
    for (int attempt = 0; attempt < 500 && ! fs::exists (file); ++attempt)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    std::ifstream stream (file, std::ios::binary);

    if (! stream)
        return std::nullopt;

    return std::string (std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>());
}
#endif
} // namespace

TEST (FolderOpener, PassesTheFolderAsOneArgumentOfTheOpener)
{
    std::vector<std::vector<std::string>> launches;
    const platform::launches::ScopedLaunchHook hook ([&launches] (const std::vector<std::string>& commandLine)
                                                     { launches.push_back (commandLine); return true; });

    EXPECT_TRUE (platform::showFolderInFileManager (hostileFolder));
    ASSERT_EQ (launches.size(), 1u);
    EXPECT_EQ (launches[0], (std::vector<std::string> { testing_support::folderOpener, hostileFolder }));
}

TEST (FolderOpener, RefusesFoldersThatAreNotAbsolute)
{
    int launches = 0;
    const platform::launches::ScopedLaunchHook hook ([&launches] (const std::vector<std::string>&)
                                                     { ++launches; return true; });

    for (const auto* folder : notAbsolute)
        EXPECT_FALSE (platform::showFolderInFileManager (folder)) << folder;

    EXPECT_EQ (launches, 0);
}

#if JUCE_WINDOWS
// Explorer itself is not started here: it would stay open on the test display.
TEST (FolderOpener, RefusesWhatIsNotAnExistingFolder)
{
    const TemporaryFolder scratch;
    const auto file = scratch.path / "notes.txt";
    std::ofstream (file) << "not a folder";

    EXPECT_FALSE (platform::showFolderInFileManager ((scratch.path / "missing").string()));
    EXPECT_FALSE (platform::showFolderInFileManager (file.string()));
}
#else
TEST (FolderOpener, StartsTheOpenerWithoutAShellAndLeavesNoChildBehind)
{
    const TemporaryFolder scratch;
    installFakeOpener (scratch.path);
    const auto log = scratch.path / "arguments";
    const ScopedEnvironmentVariable path ("PATH", scratch.path.string() + ":/usr/bin:/bin");
    const ScopedEnvironmentVariable logName ("OPENER_LOG", log.string());

    const auto folder = (scratch.path / hostileName).string();
    // A command that a shell made of the path would leave its canary here.
    const auto workingFolder = fs::current_path();
    fs::current_path (scratch.path);

    const auto started = platform::showFolderInFileManager (folder);
    const auto arguments = waitForFile (log);
    fs::current_path (workingFolder);

    EXPECT_TRUE (started);
    EXPECT_EQ (arguments, folder + std::string (1, '\0'));
    EXPECT_FALSE (fs::exists (scratch.path / "canary"));

    // The opener was started by a helper process that has ended, so none is left to reap.
    EXPECT_EQ (::waitpid (-1, nullptr, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
}

TEST (FolderOpener, ReportsAMissingOpener)
{
    const TemporaryFolder scratch;
    const ScopedEnvironmentVariable path ("PATH", scratch.path.string());

    EXPECT_FALSE (platform::showFolderInFileManager ("/tmp"));
}
#endif
