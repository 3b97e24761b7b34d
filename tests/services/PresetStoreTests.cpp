/*
 * Tests the preset store against real folders inside a temporary directory. It covers how
 * candidate preset folders are built from the application data folder and the product name, and
 * which folder becomes primary. It also covers how listing filters, deduplicates, sorts and caps
 * entries, how a name is mapped to a file, which paths are accepted as presets in the store, and
 * which result codes loading gives. The fixture creates the product's folder in SetUp and aims a
 * store for code "Dvrn" at it. Several expected results come from the folder's enumeration order,
 * because that order differs between platforms.
 */
#include "PresetTestSupport.h"
#include "TemporaryFolder.h"
#include "platform/FaultSeam.h"
#include "services/presets/PresetStore.h"
#include "tests/support/TestEnvironment.h"

#include <set>

using namespace presets_test;
using namespace files_test;

namespace
{
// Used both as the last folder component and as input to the candidate functions; it contains
// spaces, which the table below shows are allowed.
const std::string productName = "Dorvan Subharmonic Synthesizer";
// The platform separator as a one-character string, so expected folders are joined the same way
// the candidate functions join them.
const std::string separator (1, static_cast<char> (fs::path::preferred_separator));

#if JUCE_WINDOWS
// The user part holds non-ASCII UTF-8 bytes, so the test shows that candidate building keeps them
// unchanged.
const std::string someApplicationDataFolder = "C:\\Users\\J\xc3\xb6rg\\AppData\\Roaming";
#else
const std::string someApplicationDataFolder = "/tmp/J\xc3\xb6rg/config";
#endif

// Writes a one-parameter preset with no extras and returns its text. Passing another product code
// makes a foreign preset. If writing fails, the calling test is marked failed, but the text is
// still returned.
std::string presetText (const std::string& name, const std::string& product = "Dvrn")
{
    std::string text;
    const auto result = writePresetText ({ product, name, { { "blend", 0.25f } }, {} }, text);
    EXPECT_EQ (result.code, 0) << result.message;
    return text;
}

// Keeps only display names, in list order, so one comparison checks both filtering and sorting.
std::vector<std::string> namesOf (const std::vector<Entry>& entries)
{
    std::vector<std::string> names;

    for (const auto& entry : entries)
        names.push_back (entry.name);

    return names;
}

/** The file names of a folder in the order the file system reports them. */
std::vector<std::string> enumerationOrder (const fs::path& folder)
{
    std::vector<std::string> names;

    // Only the file name is kept, and callers join it back onto the folder. Tests use this order
    // to predict which files the store meets first.
    for (const auto& entry : fs::directory_iterator (folder))
        names.push_back (entry.path().filename().string());

    return names;
}

// Members initialise in declaration order, so root exists before folder is formed from it, and
// folder is formed before store is built on it.
class PresetStoreTest : public ::testing::Test
{
protected:
    TemporaryFolder root;
    // Laid out as root, then the vendor folder, then Presets, then the product name, matching the
    // layout that presetFolderCandidatesFrom builds under the application data folder.
    fs::path folder = root.path / "Quarle Audio" / "Presets" / productName;
    // The store is built before SetUp creates the folder, so these tests rely on the store
    // checking its folders when called rather than when constructed.
    PresetStore store { "Dvrn", { folder.string() } };

    void SetUp() override { fs::create_directories (folder); }

    // The file name and the preset name inside the file are independent. Tests use this to show
    // that listing reports the name stored in the file.
    fs::path addPreset (const std::string& fileName, const std::string& name, const std::string& product = "Dvrn")
    {
        writeRaw (folder / fileName, presetText (name, product));
        return folder / fileName;
    }

    // Fills the record with junk first, so a failing load must clear it before the test's isEmpty
    // check passes.
    Result loadInto (const std::string& path, PresetData& out) const
    {
        out = filledRecord();
        return store.load (path, out);
    }
};
} // namespace

// Each product name maps to exactly one folder or to none. 120 bytes pass and 121 fail. Names that
// are empty, are only dots, end in a dot or a space, or hold a separator, reserved punctuation,
// TAB or DEL are refused. A leading dot and non-ASCII letters are allowed.
TEST (PresetFolders, CandidatesFollowTheProductName)
{
    const auto& appData = someApplicationDataFolder;
    // Builds the single expected folder the same way the store is expected to build it:
    // application data, vendor, Presets, then the name.
    const auto folderOf = [&] (const std::string& name)
    { return appData + separator + "Quarle Audio" + separator + "Presets" + separator + name; };

    const std::pair<std::string, bool> names[] = {
        { productName, true },
        { std::string (120, 'n'), true },
        { std::string (121, 'n'), false },
        { "Tief B\xc3\xa4ss", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "Name.", false },
        { "Name ", false },
        { ".Name", true },
        { "a:b", false },
        { "a/b", false },
        { "a\\b", false },
        { "a\"b", false },
        { "a*b", false },
        { "a<b", false },
        { "a>b", false },
        { "a?b", false },
        { "a|b", false },
        { "a\tb", false },
        { "a\x7f", false },
    };

    for (const auto& [name, usable] : names)
    {
        const auto candidates = presetFolderCandidatesFrom (appData, name);
        EXPECT_EQ (candidates, usable ? std::vector<std::string> { folderOf (name) } : std::vector<std::string>()) << name;
    }

    // Without an application data folder there is nowhere to put presets, even for a valid product
    // name.
    EXPECT_TRUE (presetFolderCandidatesFrom ("", productName).empty());
}

// With the application data variable set to a known folder, presetFolderCandidates gives the same
// single folder that presetFolderCandidatesFrom would give.
TEST (PresetFolders, LiveInTheUsersApplicationDataFolder)
{
    const testing_support::ScopedEnvironmentVariable appData (testing_support::applicationDataVariable,
                                                              someApplicationDataFolder);

    EXPECT_EQ (presetFolderCandidates (productName),
               std::vector<std::string> { someApplicationDataFolder + separator + "Quarle Audio" + separator + "Presets" + separator + productName });
}

// A lone missing candidate is still returned as primary but lists nothing. With several
// candidates, the first existing one wins. A candidate with an invalid UTF-8 byte is passed over.
// An empty candidate list gives an empty primary folder and an empty list.
TEST_F (PresetStoreTest, PrimaryFolderIsTheFirstThatExists)
{
    const auto missing = (root.path / "missing").string();
    EXPECT_EQ (PresetStore ("Dvrn", { missing }).primaryFolder(), missing);
    EXPECT_TRUE (PresetStore ("Dvrn", { missing }).list().empty());
    EXPECT_EQ (PresetStore ("Dvrn", { missing, folder.string() }).primaryFolder(), folder.string());
    EXPECT_EQ (PresetStore ("Dvrn", { "bad\x80", folder.string() }).primaryFolder(), folder.string());
    EXPECT_EQ (PresetStore ("Dvrn", {}).primaryFolder(), "");
    EXPECT_TRUE (PresetStore ("Dvrn", {}).list().empty());

    // A folder reached through a link works like the folder itself.
    if (! makeSymbolicLink (folder, root.path / "linked"))
        GTEST_SKIP() << noSymbolicLinks;

    addPreset ("a.qrpreset", "Alpha");
    const PresetStore linked ("Dvrn", { (root.path / "linked").string() });
    // The primary folder is the link path as given, not its target, and the listed entry's path
    // loads through the link.
    EXPECT_EQ (linked.primaryFolder(), (root.path / "linked").string());
    ASSERT_EQ (namesOf (linked.list()), std::vector<std::string> { "Alpha" });

    PresetData out;
    EXPECT_EQ (linked.load (linked.list()[0].path, out).code, 0);
}

// Only regular files with the preset extension, matched regardless of letter case, whose header
// names this product are listed. Left out are another product's preset, a file without the
// extension, a temporary leftover, a directory named like a preset, an empty file and a file
// without a header. The expected order ignores case, so "beta" sits between "Alpha" and "Damaged".
// The name starting with a byte above ASCII sorts last.
TEST_F (PresetStoreTest, ListsThisProductsPresetsSorted)
{
    addPreset ("b.qrpreset", "beta");
    addPreset ("PRESET.QRPRESET", "Alpha");
    addPreset ("z.qrpreset", "Zeta");
    addPreset ("ae.qrpreset", "\xc3\x84ther");
    addPreset ("other.qrpreset", "Other", "Othr");
    addPreset ("no extension", "Missing Extension");
    addPreset ("leftover.qrpreset.tmp-1-0", "Leftover");
    fs::create_directory (folder / "sub.qrpreset");
    writeRaw (folder / "empty.qrpreset", "");
    writeRaw (folder / "junk.qrpreset", "not a preset\n");

    // A damaged body is listed: listing reads only the first lines.
    auto damaged = presetText ("Damaged");
    // Flips the low bit of a digit in the end line's check value. The header stays readable, but
    // the file as a whole no longer checks out.
    damaged[damaged.size() - 3] ^= 1;
    writeRaw (folder / "damaged.qrpreset", damaged);

    const auto entries = store.list();
    EXPECT_EQ (namesOf (entries),
               (std::vector<std::string> { "Alpha", "beta", "Damaged", "Zeta", "\xc3\x84ther" }));

    for (const auto& entry : entries)
        EXPECT_EQ (fs::path (entry.path).parent_path(), folder) << entry.path;

    // The entry keeps the file name's letter case as it is on disk.
    EXPECT_EQ (entries[0].path, (folder / "PRESET.QRPRESET").string());
}

// A link in the folder to a preset stored elsewhere is listed under the link's own path in the
// folder. A link whose target does not exist is left out.
TEST_F (PresetStoreTest, ListsALinkToAPresetElsewhereButNotADanglingLink)
{
    addPreset ("a.qrpreset", "Alpha");
    writeRaw (root.path / "elsewhere.qrpreset", presetText ("Linked"));

    if (! makeSymbolicLink (root.path / "elsewhere.qrpreset", folder / "link.qrpreset")
        || ! makeSymbolicLink (root.path / "gone.qrpreset", folder / "dangling.qrpreset"))
        GTEST_SKIP() << noSymbolicLinks;

    const auto entries = store.list();
    EXPECT_EQ (namesOf (entries), (std::vector<std::string> { "Alpha", "Linked" }));

    for (const auto& entry : entries)
        EXPECT_EQ (fs::path (entry.path).parent_path(), folder) << entry.path;
}

// Three files whose names differ only in letter case give one entry. The file kept is the first
// the enumeration yields, so the expected path comes from enumerationOrder instead of being fixed.
TEST_F (PresetStoreTest, NamesAlikeButForLetterCaseAreListedOnce)
{
    addPreset ("one.qrpreset", "Deep Sub");
    addPreset ("two.qrpreset", "DEEP SUB");
    addPreset ("three.qrpreset", "deep sub");

    std::string firstFound;

    // Only the first enumerated file name is needed, so the loop stops after one pass.
    for (const auto& fileName : enumerationOrder (folder))
    {
        firstFound = fileName;
        break;
    }

    const auto entries = store.list();
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].path, (folder / firstFound).string());

    // Across folders, the earlier folder wins.
    const auto second = root.path / "second";
    fs::create_directory (second);
    writeRaw (second / "x.qrpreset", presetText ("Deep Sub"));
    writeRaw (second / "y.qrpreset", presetText ("Other"));
    const auto both = PresetStore ("Dvrn", { second.string(), folder.string() }).list();
    ASSERT_EQ (namesOf (both), (std::vector<std::string> { "Deep Sub", "Other" }));
    EXPECT_EQ (both[0].path, (second / "x.qrpreset").string());
}

// Each pair must compare strictly one way. Names equal apart from case fall back to byte order, so
// "Alpha" comes first. A prefix comes first. '_' (0x5F) is above 'Z' (0x5A) but below 'z' (0x7A),
// so the "_under" pair passes only if case is folded to lower.
TEST_F (PresetStoreTest, EntriesAreOrderedRegardlessOfCaseThenByBytes)
{
    const std::pair<Entry, Entry> ordered[] = {
        { { "alpha", "" }, { "Beta", "" } },
        { { "Alpha", "" }, { "alpha", "" } },
        { { "ab", "" }, { "abc", "" } },
        { { "_under", "" }, { "Zeta", "" } },
        { { "z", "" }, { "\xc3\x84", "" } },
    };

    for (const auto& [first, second] : ordered)
    {
        EXPECT_TRUE (compareEntriesByName (first, second)) << first.name << " < " << second.name;
        EXPECT_FALSE (compareEntriesByName (second, first)) << second.name << " < " << first.name;
    }
}

// 1200 presets are written but only 1000 are listed. They are the first 1000 in enumeration order,
// then sorted, not the first 1000 by name.
TEST_F (PresetStoreTest, ListingStopsAfter1000PresetsAsReported)
{
    for (int i = 0; i < 1200; ++i)
        addPreset ("Preset " + std::to_string (i) + ".qrpreset", "Preset " + std::to_string (i));

    std::set<std::string> firstReported;

    // Collects full paths of the first 1000 enumerated files. Every listed entry must be one of
    // them.
    for (const auto& fileName : enumerationOrder (folder))
        if (firstReported.size() < 1000)
            firstReported.insert ((folder / fileName).string());

    const auto entries = store.list();
    ASSERT_EQ (entries.size(), 1000u);
    EXPECT_TRUE (std::is_sorted (entries.begin(), entries.end(), compareEntriesByName));

    for (const auto& entry : entries)
        EXPECT_EQ (firstReported.count (entry.path), 1u) << entry.path;

    // A preset past the listed ones can still be found by name.
    for (int i = 0; i < 1200; ++i)
    {
        Entry found;
        ASSERT_TRUE (store.findByName ("Preset " + std::to_string (i), found)) << i;
    }
}

// The 1900 text files plus 300 presets make 2200 entries. Non-preset files count toward the 2000
// examined, so the list holds exactly the presets that enumeration placed within the first 2000.
TEST_F (PresetStoreTest, ListingExaminesAtMost2000EntriesOfAFolder)
{
    for (int i = 0; i < 1900; ++i)
        writeRaw (folder / ("notes-" + std::to_string (i) + ".txt"), "x");

    for (int i = 0; i < 300; ++i)
        addPreset ("p" + std::to_string (i) + ".qrpreset", "Preset " + std::to_string (i));

    std::size_t presetsWithin2000 = 0, position = 0;

    for (const auto& fileName : enumerationOrder (folder))
        if (++position <= 2000 && fileName.rfind ("p", 0) == 0)
            ++presetsWithin2000;

    // If enumeration put every preset within the first 2000, the cap would go unseen, so the test
    // stops here instead of passing for the wrong reason.
    ASSERT_LT (presetsWithin2000, 300u) << "the file system reported every preset early";
    EXPECT_EQ (store.list().size(), presetsWithin2000);
}

// findByName maps a name to a file in the folder without requiring that the file parses.
// Surrounding spaces are trimmed, and a damaged file and another product's preset are still found.
// A '/' in the name becomes '_' in the file name. The entry's name is the one stored in the file
// when that can be read; otherwise it is the trimmed name asked for.
TEST_F (PresetStoreTest, FindsAFileForANameWhateverItHolds)
{
#if JUCE_WINDOWS
    constexpr bool caseInsensitiveFileNames = true;
#else
    constexpr bool caseInsensitiveFileNames = false;
#endif
    addPreset ("Deep Sub.qrpreset", "Deep Sub");
    writeRaw (folder / "Damaged.qrpreset", "garbage");
    addPreset ("Foreign.qrpreset", "Foreign Name", "Othr");
    addPreset ("x_y.qrpreset", "x:y");

    const std::tuple<std::string, std::string, std::string> found[] = {
        { "Deep Sub", "Deep Sub", "Deep Sub.qrpreset" },
        { "  Deep Sub  ", "Deep Sub", "Deep Sub.qrpreset" },
        { "Damaged", "Damaged", "Damaged.qrpreset" },
        { "Foreign", "Foreign Name", "Foreign.qrpreset" },
        { "x/y", "x:y", "x_y.qrpreset" },
        // Preset names are one preset whatever their letter case, also where file names are not.
        // Where they are (Windows), the file is found under the name asked for.
        { "DEEP SUB", "Deep Sub", caseInsensitiveFileNames ? "DEEP SUB.qrpreset" : "Deep Sub.qrpreset" },
        { "deep sub", "Deep Sub", caseInsensitiveFileNames ? "deep sub.qrpreset" : "Deep Sub.qrpreset" },
    };

    for (const auto& [name, displayName, fileName] : found)
    {
        Entry entry;
        ASSERT_TRUE (store.findByName (name, entry)) << name;
        EXPECT_EQ (entry.name, displayName) << name;
        EXPECT_EQ (entry.path, (folder / fileName).string()) << name;
    }

    // A directory named like a preset must not count as a match for "Folder".
    fs::create_directory (folder / "Folder.qrpreset");

    // Names that are missing, empty, only dots, or hold a TAB are not found.
    for (const std::string name : { "Missing", "", "...", "Folder", "De\tep" })
    {
        Entry entry;
        EXPECT_FALSE (store.findByName (name, entry)) << name;
    }
}

// A path is accepted only when it names an existing regular preset file directly inside a store
// folder. Doubled separators and "." components are tolerated. Any "..", a nested folder, a file
// outside, the folder spelled in other letter case, another extension, a bare extension, the
// folder itself, a missing file, a directory, invalid UTF-8 and a relative path are refused.
TEST_F (PresetStoreTest, ResolvesOnlyPresetFilesDirectlyInsideItsFolders)
{
    const auto preset = addPreset ("Deep Sub.qrpreset", "Deep Sub");
    fs::create_directory (folder / "sub");
    writeRaw (folder / "sub" / "Nested.qrpreset", presetText ("Nested"));
    writeRaw (root.path / "Outside.qrpreset", presetText ("Outside"));
    writeRaw (folder / "notes.txt", presetText ("Notes"));
    fs::create_directory (folder / "Folder.qrpreset");

    const auto otherCase = root.path / "Quarle Audio" / "Presets" / "dorvan subharmonic synthesizer";
    fs::create_directory (otherCase);
    writeRaw (otherCase / "Deep Sub.qrpreset", presetText ("Deep Sub"));

    const auto inFolder = folder.string() + "/";
    const std::pair<std::string, bool> paths[] = {
        { preset.string(), true },
        { folder.string() + "//Deep Sub.qrpreset", true },
        { folder.string() + "/./Deep Sub.qrpreset", true },
        { (root.path / "Quarle Audio" / "." / "Presets" / productName / "Deep Sub.qrpreset").string(), true },
        { "", false },
        { inFolder + "../" + productName + "/Deep Sub.qrpreset", false },
        { inFolder + "sub/../Deep Sub.qrpreset", false },
        { inFolder + "a\\..\\Deep Sub.qrpreset", false },
        { inFolder + "sub/Nested.qrpreset", false },
        { (root.path / "Outside.qrpreset").string(), false },
        { (otherCase / "Deep Sub.qrpreset").string(), false },
        { inFolder + "notes.txt", false },
        { inFolder + ".qrpreset", false },
        { inFolder, false },
        { inFolder + "Missing.qrpreset", false },
        { inFolder + "Folder.qrpreset", false },
        { inFolder + "bad\x80.qrpreset", false },
        { "Deep Sub.qrpreset", false },
    };

    // On success out receives the path as given, not a normalised form. On refusal out is left
    // untouched.
    for (const auto& [path, accepted] : paths)
    {
        fs::path out = "untouched";
        EXPECT_EQ (store.resolvePresetPath (path, out), accepted) << path;
        EXPECT_EQ (out, accepted ? fs::path (path) : fs::path ("untouched")) << path;
    }
}

// The file is the same, but a path through a link to the folder is refused, because the link is
// not one of the store's folders.
TEST_F (PresetStoreTest, RefusesAPresetReachedThroughALinkedFolder)
{
    addPreset ("Deep Sub.qrpreset", "Deep Sub");

    if (! makeSymbolicLink (folder, root.path / "alias"))
        GTEST_SKIP() << noSymbolicLinks;

    fs::path out = "untouched";
    EXPECT_FALSE (store.resolvePresetPath ((root.path / "alias" / "Deep Sub.qrpreset").string(), out));
    EXPECT_EQ (out, fs::path ("untouched"));
}

// A good file loads exactly. The failing cases map to codes: 8 when the check fails, 9 for another
// product, 6 outside the store (also when reached through ".."), and 5 for a missing file or a
// directory. Each failure leaves the prefilled record empty.
TEST_F (PresetStoreTest, LoadsAndChecksAPresetFile)
{
    const auto preset = addPreset ("Deep Sub.qrpreset", "Deep Sub");
    PresetData out;
    ASSERT_EQ (loadInto (preset.string(), out).code, 0);
    expectSamePreset (out, { "Dvrn", "Deep Sub", { { "blend", 0.25f } }, {} });

    auto damaged = presetText ("Damaged");
    damaged[damaged.size() - 3] ^= 1;
    writeRaw (folder / "Damaged.qrpreset", damaged);
    addPreset ("Foreign.qrpreset", "Foreign", "Othr");
    writeRaw (root.path / "Outside.qrpreset", presetText ("Outside"));
    fs::create_directory (folder / "Folder.qrpreset");

    const auto inFolder = folder.string() + "/";
    const std::tuple<std::string, std::int32_t, std::string> cases[] = {
        { inFolder + "Damaged.qrpreset", 8, "The preset file is damaged." },
        { inFolder + "Foreign.qrpreset", 9, "This preset belongs to a different plugin." },
        { (root.path / "Outside.qrpreset").string(), 6, "That is not one of this plugin's presets." },
        { inFolder + "../Outside.qrpreset", 6, "That is not one of this plugin's presets." },
        { inFolder + "Missing.qrpreset", 5, "The preset file is missing." },
        { inFolder + "Folder.qrpreset", 5, "The preset file is missing." },
    };

    for (const auto& [path, code, message] : cases)
    {
        const auto result = loadInto (path, out);
        EXPECT_EQ (result.code, code) << path;
        EXPECT_EQ (result.message, message) << path;
        EXPECT_TRUE (isEmpty (out)) << path;
    }
}

// Removing the file after listing leaves a stale entry. Loading it and checkPresetPath both report
// 5, and resolvePresetPath refuses it.
TEST_F (PresetStoreTest, APresetRemovedByAnotherProgramIsMissing)
{
    addPreset ("Deep Sub.qrpreset", "Deep Sub");
    const auto entries = store.list();
    ASSERT_EQ (entries.size(), 1u);

    fs::remove (entries[0].path);

    PresetData out;
    const auto result = loadInto (entries[0].path, out);
    EXPECT_EQ (result.code, 5);
    EXPECT_EQ (result.message, "The preset file is missing.");
    EXPECT_TRUE (isEmpty (out));

    fs::path resolved;
    EXPECT_EQ (store.checkPresetPath (entries[0].path, resolved).code, 5);
    EXPECT_FALSE (store.resolvePresetPath (entries[0].path, resolved));
}

TEST_F (PresetStoreTest, SizeLimitsAndReadFailures)
{
    const auto path = (folder / "Large.qrpreset").string();
    // One byte over maxPresetFileSize is refused with code 7 and its own message, not as a parse
    // failure.
    writeRaw (path, std::string (maxPresetFileSize + 1, 'x'));

    PresetData out;
    auto result = loadInto (path, out);
    EXPECT_EQ (result.code, 7);
    EXPECT_EQ (result.message, "That file is too large to be a preset.");

    // A file of exactly the largest size is read whole and parsed.
    writeRaw (path, std::string (maxPresetFileSize, 'x'));
    EXPECT_EQ (loadInto (path, out).message, "This is not a Quarle preset.");

    addPreset ("Deep Sub.qrpreset", "Deep Sub");
    // Fails every readFile call with FileError::other and leaves other file calls alone. The
    // preset is still found, so the result is 4 (read failed) rather than 5 (missing).
    const platform::faults::ScopedHooks unreadable ([] (platform::FileCall call, const fs::path&, const fs::path&)
                                                    { return call == platform::FileCall::readFile
                                                                 ? std::optional (platform::FileError::other)
                                                                 : std::nullopt; });
    result = loadInto ((folder / "Deep Sub.qrpreset").string(), out);
    EXPECT_EQ (result.code, 4);
    EXPECT_EQ (result.message, "Could not read the preset.");
    EXPECT_TRUE (isEmpty (out));

    // Listing passes over files it cannot read.
    EXPECT_TRUE (store.list().empty());
}

// utf8ToWide converts to UTF-16 and fails on an invalid byte. pathToUtf8 gives an empty string for
// a path that cannot be written as UTF-8. joinPath adds a separator only when one is missing,
// refuses an invalid UTF-8 part, and works when the output is also the base. readFileHead returns
// at most 4096 bytes and fails on an empty file, a missing file or a directory.
TEST (PresetStoreHelpers, PathConversionsAndJoining)
{
    std::u16string wide;
    EXPECT_TRUE (utf8ToWide ("Tief \xc3\xa4 \xf0\x9f\x98\x80", wide));
    EXPECT_EQ (wide, u"Tief \u00e4 \U0001F600");
    EXPECT_FALSE (utf8ToWide ("a\x80", wide));

    EXPECT_EQ (pathToUtf8 (fs::u8path ("/tmp/Tief \xc3\xa4")), "/tmp/Tief \xc3\xa4");
#if JUCE_WINDOWS
    EXPECT_EQ (pathToUtf8 (fs::path (std::wstring (L"C:\\bad\xd800"))), "");
#else
    EXPECT_EQ (pathToUtf8 (fs::path ("/tmp/bad\xff")), "");
#endif

    fs::path joined;
    ASSERT_TRUE (joinPath ("/tmp/presets", "Deep Sub.qrpreset", joined));
    EXPECT_EQ (joined, fs::path ("/tmp/presets/Deep Sub.qrpreset"));
    ASSERT_TRUE (joinPath ("/tmp/presets/", "Deep Sub.qrpreset", joined));
    EXPECT_EQ (joined, fs::path ("/tmp/presets/Deep Sub.qrpreset"));
    EXPECT_FALSE (joinPath ("/tmp/presets", "bad\x80", joined));

    fs::path same = "/tmp/presets";
    ASSERT_TRUE (joinPath (same, "a.qrpreset", same));
    EXPECT_EQ (same, fs::path ("/tmp/presets/a.qrpreset"));

    TemporaryFolder folder;
    std::string head;
    writeRaw (folder.path / "big", std::string (5000, 'h'));
    ASSERT_TRUE (readFileHead (folder.path / "big", head));
    EXPECT_EQ (head, std::string (4096, 'h'));
    writeRaw (folder.path / "empty", "");
    EXPECT_FALSE (readFileHead (folder.path / "empty", head));
    EXPECT_FALSE (readFileHead (folder.path / "missing", head));
    EXPECT_FALSE (readFileHead (folder.path, head));
}
