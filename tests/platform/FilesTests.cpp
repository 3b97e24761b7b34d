/*
 * Tests the platform file layer against the real disk: creating a file only where no entry has the
 * name, writing and flushing bytes unchanged, moving with or without replacing the destination,
 * converting paths to and from UTF-8, and reading the start of a file. Each test gets its own
 * folder from the PlatformFiles fixture. Failures are checked through lastFileError, read right
 * after the failing call and before any other platform call.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using platform::ExistingDestination;
using platform::FileError;

namespace
{
// A fresh folder of the system's temporary folder for each test, removed afterwards.
class PlatformFiles : public ::testing::Test
{
protected:
    // A fresh Uuid in the name keeps concurrent or leftover runs from sharing a folder; SetUp
    // fails the test if the folder already exists, because create_directory then returns false.
    const fs::path folder = fs::temp_directory_path() / ("dorvan-platform-files-" + juce::Uuid().toString().toStdString());

    void SetUp() override { ASSERT_TRUE (fs::create_directory (folder)); }

    void TearDown() override
    {
        // The error_code overload keeps TearDown from throwing when the removal fails.
        std::error_code ignored;
        fs::remove_all (folder, ignored);
    }

    // Returns nullopt when the file cannot be opened, which the tests tell apart from an empty
    // file.
    static std::optional<std::string> contentOf (const fs::path& file)
    {
        std::ifstream stream (file, std::ios::binary);

        if (! stream)
            return std::nullopt;

        return std::string (std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>());
    }

    static void writeRaw (const fs::path& file, const std::string& content)
    {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before the next line runs.
        std::ofstream (file, std::ios::binary) << content;
    }
};

std::string utf8Of (const fs::path& path)
{
    // Copying the characters gives a plain std::string whether u8string returns std::string or
    // std::u8string.
    const auto text = path.u8string();
    return std::string (text.begin(), text.end());
}
} // namespace

TEST_F (PlatformFiles, CreatesANewEmptyFileOnlyWhereNothingHasTheName)
{
    const auto file = folder / "new.tmp";
    const auto handle = platform::createNewFile (file);
    ASSERT_NE (handle, platform::invalidFileHandle);
    EXPECT_TRUE (platform::closeFile (handle));
    EXPECT_EQ (contentOf (file), "");

    // A second create on the same name must fail rather than truncate the existing file.
    EXPECT_EQ (platform::createNewFile (file), platform::invalidFileHandle);
    EXPECT_EQ (platform::lastFileError(), FileError::alreadyExists);

    // A folder counts as a taken name too.
    fs::create_directory (folder / "taken");
    EXPECT_EQ (platform::createNewFile (folder / "taken"), platform::invalidFileHandle);
    EXPECT_EQ (platform::lastFileError(), FileError::alreadyExists);

    // A missing parent folder gives notFound rather than alreadyExists.
    EXPECT_EQ (platform::createNewFile (folder / "missing" / "new.tmp"), platform::invalidFileHandle);
    EXPECT_EQ (platform::lastFileError(), FileError::notFound);
}

TEST_F (PlatformFiles, WritesTheBytesAsGivenAndOthersMayReadMeanwhile)
{
    const auto file = folder / "written.tmp";
    // The explicit length of 16 keeps the embedded NUL and what follows it; the lone LF and the
    // CRLF check that no line endings are translated.
    const std::string content ("line\nCR\r\nnul\0end", 16);
    const auto handle = platform::createNewFile (file);
    ASSERT_NE (handle, platform::invalidFileHandle);

    std::uint32_t written = 0;
    EXPECT_TRUE (platform::writeFile (handle, content.data(), (std::uint32_t) content.size(), written));
    EXPECT_EQ (written, content.size());
    EXPECT_TRUE (platform::flushFile (handle));
    // This read happens while the handle is still open, so the file must be open to other readers
    // and the flush must have made the bytes visible.
    EXPECT_EQ (contentOf (file), content) << "a reader while the file is open";

    EXPECT_TRUE (platform::closeFile (handle));
    EXPECT_EQ (contentOf (file), content);
}

TEST_F (PlatformFiles, ReplacingMoveTakesTheDestinationsPlace)
{
    const auto source = folder / "new.tmp";
    const auto destination = folder / "preset.qrpreset";
    writeRaw (source, "new");
    writeRaw (destination, "old");

    EXPECT_TRUE (platform::moveFile (source, destination, ExistingDestination::replace));
    EXPECT_EQ (contentOf (destination), "new");
    EXPECT_FALSE (fs::exists (source));

    // This second move checks that replace also works when no destination exists.
    writeRaw (source, "newer");
    fs::remove (destination);
    EXPECT_TRUE (platform::moveFile (source, destination, ExistingDestination::replace));
    EXPECT_EQ (contentOf (destination), "newer");
}

TEST_F (PlatformFiles, RefusingMoveLeavesAnExistingDestinationAlone)
{
    const auto source = folder / "preset.qrpreset.bak-1-0";
    const auto destination = folder / "preset.qrpreset";
    writeRaw (source, "backup");
    writeRaw (destination, "other");

    // refuse must fail with alreadyExists and leave both files as they were.
    EXPECT_FALSE (platform::moveFile (source, destination, ExistingDestination::refuse));
    EXPECT_EQ (platform::lastFileError(), FileError::alreadyExists);
    EXPECT_EQ (contentOf (source), "backup");
    EXPECT_EQ (contentOf (destination), "other");

    fs::remove (destination);
    EXPECT_TRUE (platform::moveFile (source, destination, ExistingDestination::refuse));
    EXPECT_EQ (contentOf (destination), "backup");
    EXPECT_FALSE (fs::exists (source));
}

TEST_F (PlatformFiles, MovingAMissingFileFailsAsNotFound)
{
    for (const auto existing : { ExistingDestination::replace, ExistingDestination::refuse })
    {
        EXPECT_FALSE (platform::moveFile (folder / "missing", folder / "anywhere", existing));
        EXPECT_EQ (platform::lastFileError(), FileError::notFound);
    }
}

TEST_F (PlatformFiles, Utf8PathsNameTheFilesOnDisk)
{
    // Latin, CJK and a character beyond the BMP (a surrogate pair in UTF-16).
    const std::string name = "Tiefer B\xc3\xa4ss \xe4\xbd\x8e\xe9\x9f\xb3 \xf0\x9d\x84\x9e.qrpreset";
    fs::path file;
    // The path is built from UTF-8 text joined with '/', the way callers holding names as text
    // would build it.
    ASSERT_TRUE (platform::pathFromUtf8 (utf8Of (folder) + "/" + name, file));

    const auto handle = platform::createNewFile (file);
    ASSERT_NE (handle, platform::invalidFileHandle);
    EXPECT_TRUE (platform::closeFile (handle));

    // The folder holds only this file, so its first entry is the name as stored on disk.
    const auto listed = fs::directory_iterator (folder)->path().filename();
    EXPECT_EQ (listed, fs::u8path (name));
    std::string listedName;
    ASSERT_TRUE (platform::pathToUtf8 (listed, listedName));
    EXPECT_EQ (listedName, name);
}

TEST_F (PlatformFiles, TextThatIsNotUtf8IsNoPath)
{
    fs::path path;
    EXPECT_FALSE (platform::pathFromUtf8 ("bad\x80name", path));
    EXPECT_FALSE (platform::pathFromUtf8 ("overlong \xc0\xaf", path));
    // Empty text is valid UTF-8 and gives an empty path.
    EXPECT_TRUE (platform::pathFromUtf8 ("", path));
    EXPECT_TRUE (path.empty());

    // A name the system allows that has no UTF-8 form.
#if JUCE_WINDOWS
    const fs::path unpaired (std::wstring (L"lone \xd800 surrogate"));
#else
    const fs::path unpaired ("lone \xff byte");
#endif
    std::string text;
    EXPECT_FALSE (platform::pathToUtf8 (unpaired, text));
}

TEST_F (PlatformFiles, ReadsTheStartOfAFileAsStored)
{
    const auto file = folder / "preset.qrpreset";
    const std::string content ("QUARLE-PRESET 1\r\nproduct Dvrn\n\0tail", 35);
    writeRaw (file, content);

    std::string start;
    // 17 bytes end exactly after the CRLF of the first line: 15 characters plus CR and LF, kept as
    // stored.
    ASSERT_TRUE (platform::readFileStart (file, 17, start));
    EXPECT_EQ (start, "QUARLE-PRESET 1\r\n");
    // A limit larger than the file gives all 35 bytes, including the NUL and the tail.
    ASSERT_TRUE (platform::readFileStart (file, 4096, start));
    EXPECT_EQ (start, content);

    EXPECT_FALSE (platform::readFileStart (folder / "missing", 4096, start));
    // A folder fails the same way as a missing file.
    EXPECT_FALSE (platform::readFileStart (folder, 4096, start)) << "a folder";
}
