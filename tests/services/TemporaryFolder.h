#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef _WIN32
    #include <windows.h>
#endif

namespace files_test
{
namespace fs = std::filesystem;

/** A fresh folder of its own for one test, removed with everything in it afterwards. */
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const fs::path& parent = fs::temp_directory_path())
    {
        static std::atomic<int> counter { 0 };
        path = parent / ("dorvan-services-test-" + std::to_string (::getpid()) + "-" + std::to_string (counter++));
        fs::remove_all (path);
        fs::create_directories (path);
    }

    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all (path, ignored);
    }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    fs::path path;
};

/** A folder in memory where the system has one, so that flushing to disk costs nothing, else
    the usual temporary folder. */
inline fs::path memoryBackedTemporaryParent()
{
#ifdef _WIN32
    return fs::temp_directory_path();
#else
    std::error_code error;
    const fs::path sharedMemory = "/dev/shm";
    return fs::is_directory (sharedMemory, error) && ::access (sharedMemory.c_str(), W_OK) == 0 ? sharedMemory
                                                                                                : fs::temp_directory_path();
#endif
}

/** Why a test cannot make the symbolic links it needs. */
inline constexpr const char* noSymbolicLinks =
    "no symbolic link can be made here (Windows makes them only in developer mode or with the privilege; Wine's call makes none)";

/** Makes `link` a symbolic link to `target`, a folder or a file that need not exist; false
    where the system makes none. */
inline bool makeSymbolicLink (const fs::path& target, const fs::path& link)
{
#ifdef _WIN32
    constexpr DWORD unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    const DWORD kind = fs::is_directory (target) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    const auto attributes = CreateSymbolicLinkW (link.c_str(), target.c_str(), kind | unprivileged)
                                ? GetFileAttributesW (link.c_str())
                                : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    std::error_code error;

    if (fs::is_directory (target))
        fs::create_directory_symlink (target, link, error);
    else
        fs::create_symlink (target, link, error);

    return ! error;
#endif
}

inline std::optional<std::string> contentOf (const fs::path& file)
{
    std::ifstream stream (file, std::ios::binary);

    if (! stream)
        return std::nullopt;

    return std::string (std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>());
}

inline void writeRaw (const fs::path& file, const std::string& content)
{
    std::ofstream stream (file, std::ios::binary | std::ios::trunc);
    stream << content;
    ASSERT_TRUE (stream.good()) << file;
}

/** The names in a folder, sorted. */
inline std::vector<std::string> entriesOf (const fs::path& folder)
{
    std::vector<std::string> names;

    for (const auto& entry : fs::directory_iterator (folder))
        names.push_back (entry.path().filename().string());

    std::sort (names.begin(), names.end());
    return names;
}
} // namespace files_test
