/*
 * Finds, lists and opens the preset files of one product code inside a list of candidate folders,
 * turning UTF-8 folder text into filesystem paths through the platform layer. list walks each
 * folder and reads only the head of each file that has the preset extension, through
 * readPresetHeader. It keeps the first file seen for each display name, ignoring ASCII case.
 * findByName maps a validated name to a file name and looks for it folder by folder. load accepts
 * a path only after checkPresetPath confirms it sits directly inside one of the folders, then
 * sizes, reads and parses it with the store's productCode.
 */
#include "services/presets/PresetStore.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Unicode.h"
#include "services/presets/PresetNames.h"
#include "services/presets/PresetTextFormat.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace quarle::presets
{
namespace fs = std::filesystem;

namespace
{
// The platform's preferred separator as a char ('\\' on Windows, '/' elsewhere), used only to join
// folder text in presetFolderCandidatesFrom.
constexpr auto separator = static_cast<char> (fs::path::preferred_separator);

// Listing runs whenever the preset menu opens, so its work is bounded.
constexpr std::size_t maxListedPresets = 1000;
// Counts every directory entry, preset or not, so a folder crowded with other files still ends its
// walk after 2000 entries.
constexpr std::size_t maxExaminedEntriesPerFolder = 2000;
// A header whose third line does not end within these bytes has no LF for readLine to find, so
// readPresetHeader fails and listing leaves that file out.
constexpr std::size_t headSize = 4096;

// The product name becomes the last folder of the preset path, so it is kept short and free of
// separators, quotes, wildcards and the other bytes listed next.
constexpr std::size_t maxProductNameLength = 120;
constexpr std::string_view forbiddenInProductName = "\"*/:<>?\\|";

bool isUsableProductName (std::string_view name) noexcept
{
    // Refuses empty text, "." and "..", and names ending in a dot or a space; for example "Synth."
    // and "Synth " both fail.
    if (name.empty() || name.size() > maxProductNameLength || name == "." || name == ".."
        || name.back() == '.' || name.back() == ' ')
        return false;

    return std::none_of (name.begin(),
                         name.end(),
                         [] (char c)
                         {
                             // Cast so bytes of 0x80 and above, as in UTF-8 multi-byte text, are
                             // not negative and stay allowed; control bytes below 0x20 and DEL are
                             // refused.
                             const auto byte = static_cast<unsigned char> (c);
                             return byte < 0x20 || byte == 0x7f
                                    || forbiddenInProductName.find (c) != std::string_view::npos;
                         });
}

bool isRegularFile (const fs::path& path)
{
    std::error_code error;
    // status follows symbolic links, so a link to a regular file counts as one; the error_code
    // overload reports failure instead of throwing, and any error gives false.
    return fs::is_regular_file (fs::status (path, error)) && ! error;
}

bool isDirectory (const fs::path& path)
{
    std::error_code error;
    return fs::is_directory (fs::status (path, error)) && ! error;
}

bool isSeparator (char c) noexcept { return c == '/' || c == '\\'; }

/** True when a segment of the text, with slash and backslash both counted as
        separators, is exactly "..". */
bool hasParentSegment (std::string_view path) noexcept
{
    // The loop runs one step past the end so the last segment is checked too; for example
    // "a/..\\b" splits into a, .. and b and gives true, while "a..b" gives false.
    std::size_t start = 0;

    for (std::size_t i = 0; i <= path.size(); ++i)
    {
        if (i == path.size() || isSeparator (path[i]))
        {
            if (path.substr (start, i - start) == "..")
                return true;

            start = i + 1;
        }
    }

    return false;
}

/** A folder spelled one way: separators made the platform's own and merged, "." segments
        gone, and one separator at the end. */
fs::path::string_type normalisedFolder (const fs::path& folder)
{
    // Appending an empty component adds the trailing separator, and lexically_normal works on the
    // text alone, so "/data/x" and "/data/x/./" both become "/data/x/" without touching the disk.
    return (folder / "").lexically_normal().native();
}

/** The display name and product code a file's header gives, when it has a valid one. */
bool readHeaderOf (const fs::path& file, std::string& productCode, std::string& displayName)
{
    std::string head;
    std::size_t position = 0;
    // Only ResultCode::ok counts, so a file of a newer format version is treated like a damaged
    // one and is left out.
    return readFileHead (file, head) && readPresetHeader (head, position, productCode, displayName).code == ResultCode::ok;
}

/** On file systems that tell letter case apart, the file in the folder whose name equals
        the given one regardless of ASCII case; preset names, and so their files, are one
        preset whatever their case. */
bool findIgnoringCase (const fs::path& folder, std::string_view fileName, fs::path& out)
{
    // Directory errors end the scan quietly with false; when several names differ only in case,
    // the first in directory order wins.
    const auto wanted = toLowerAscii (fileName);
    std::error_code error;

    for (fs::directory_iterator entry (folder, error), end; ! error && entry != end; entry.increment (error))
    {
        // Names with no UTF-8 form turn into empty strings, which do not match the wanted name.
        if (toLowerAscii (pathToUtf8 (entry->path().filename())) == wanted && isRegularFile (entry->path()))
        {
            out = entry->path();
            return true;
        }
    }

    return false;
}

Result missingOr (const fs::path& file, Result otherwise)
{
    // A file that another program removed while it was being read is missing, not unreadable.
    if (! isRegularFile (file))
        return { ResultCode::fileMissing, ResultMessage::fileMissing };

    return otherwise;
}
} // namespace

// A missing application-data folder becomes an empty string, which presetFolderCandidatesFrom
// turns into no candidates at all.
std::vector<std::string> presetFolderCandidates (const std::string& productName)
{
    return presetFolderCandidatesFrom (platform::userApplicationDataFolder().value_or (""), productName);
}

std::vector<std::string> presetFolderCandidatesFrom (const std::string& applicationDataFolder,
                                                     const std::string& productName)
{
    if (applicationDataFolder.empty() || ! isUsableProductName (productName))
        return {};

    // Joined as text with the native separator into a single candidate; nothing here checks that
    // the folder exists.
    return { applicationDataFolder + separator + "Quarle Audio" + separator + "Presets" + separator + productName };
}

bool utf8ToWide (std::string_view text, std::u16string& out)
{
    return platform::utf8ToUtf16 (text, out);
}

std::string pathToUtf8 (const fs::path& path)
{
    std::string text;
    // A failed conversion gives an empty string, which list treats as an unusable file name.
    return platform::pathToUtf8 (path, text) ? text : std::string();
}

bool joinPath (const fs::path& folder, std::string_view fileName, fs::path& out)
{
    // Builds the path on the native string instead of operator/, which would discard the folder
    // when the name is absolute or carries a root name; here such a name still lands under the
    // folder. Working on a copy lets out be folder itself.
    fs::path name;

    if (! platform::pathFromUtf8 (fileName, name))
        return false;

    auto joined = folder.native();
    // A trailing '/' counts as well as the native separator, so "dir/" does not become "dir//"; an
    // empty folder yields the name alone.
    const auto endsWithSeparator = ! joined.empty()
                                   && (joined.back() == fs::path::preferred_separator || joined.back() == '/');

    if (! joined.empty() && ! endsWithSeparator)
        joined += fs::path::preferred_separator;

    joined += name.native();
    out = fs::path (std::move (joined));
    return true;
}

bool readFileHead (const fs::path& path, std::string& out)
{
    // An empty read gives false, so a zero-length file never reaches the header parser.
    return isRegularFile (path) && platform::readFileStart (path, headSize, out) && ! out.empty();
}

bool compareEntriesByName (const Entry& a, const Entry& b)
{
    const auto lowerA = toLowerAscii (a.name);
    const auto lowerB = toLowerAscii (b.name);
    // Names equal after lowering are ordered by their bytes; for example "Bass" comes before
    // "bass" because 'B' (0x42) is below 'b' (0x62).
    return lowerA != lowerB ? lowerA < lowerB : a.name < b.name;
}

PresetStore::PresetStore (std::string productCodeToAccept, std::vector<std::string> candidateFolders) :
    productCode (std::move (productCodeToAccept)), folders (std::move (candidateFolders))
{
}

std::string PresetStore::primaryFolder() const
{
    // Folder text with no path form, or a folder that is not an existing directory, is passed
    // over.
    for (const auto& folder : folders)
        if (fs::path path; platform::pathFromUtf8 (folder, path) && isDirectory (path))
            return folder;

    return folders.empty() ? std::string() : folders.front();
}

std::vector<Entry> PresetStore::list() const
{
    std::vector<Entry> entries;
    // Lower-cased display names already listed; a later file whose name differs from one kept only
    // in case is dropped, so earlier folders and earlier directory entries win.
    std::unordered_set<std::string> takenNames;

    for (const auto& folder : folders)
    {
        fs::path folderPath;

        if (! platform::pathFromUtf8 (folder, folderPath))
            continue;

        std::error_code error;
        std::size_t examined = 0;

        for (fs::directory_iterator entry (folderPath, error), end; ! error && entry != end; entry.increment (error))
        {
            // Checked before any work on the entry: the 2000 cap restarts for each folder, while
            // the 1000 cap spans all folders together.
            if (++examined > maxExaminedEntriesPerFolder || entries.size() >= maxListedPresets)
                break;

            const auto fileName = pathToUtf8 (entry->path().filename());
            fs::path file;
            std::string fileProductCode, displayName;

            // Each condition skips the entry: a name with no UTF-8 form, another extension, an
            // unreadable or invalid header, another product's code, or a display name already
            // taken.
            if (fileName.empty() || ! hasPresetExtension (fileName) || ! joinPath (folderPath, fileName, file)
                || ! readHeaderOf (file, fileProductCode, displayName) || fileProductCode != productCode
                || ! takenNames.insert (toLowerAscii (displayName)).second)
                continue;

            entries.push_back ({ std::move (displayName), pathToUtf8 (file) });
        }
    }

    // Sorting after collection makes the order independent of directory iteration, though which
    // duplicate survived still depends on it.
    std::sort (entries.begin(), entries.end(), compareEntriesByName);
    return entries;
}

bool PresetStore::findByName (const std::string& name, Entry& out) const
{
    std::string trimmed;

    // An invalid name finds nothing; a valid one comes back trimmed and is the only form used from
    // here on.
    if (validatePresetName (name, trimmed).code != ResultCode::ok)
        return false;

    const auto fileName = fileNameForPreset (trimmed) + std::string (presetFileExtension);

    for (const auto& folder : folders)
    {
        fs::path folderPath, file;

        if (! platform::pathFromUtf8 (folder, folderPath) || ! joinPath (folderPath, fileName, file))
            continue;

        // Tries the exact spelling first, then a case-insensitive scan; the first folder holding
        // either form ends the search.
        if (! isRegularFile (file) && ! findIgnoringCase (folderPath, fileName, file))
            continue;

        std::string fileProductCode, displayName;
        out.path = pathToUtf8 (file);
        // The stored display name is used only when the header reads as valid; a damaged file or
        // one of another product still counts as found and takes the trimmed name.
        out.name = readHeaderOf (file, fileProductCode, displayName) ? displayName : trimmed;
        return true;
    }

    return false;
}

Result PresetStore::load (const std::string& path, PresetData& out) const
{
    // Reset first, so a failed load never leaves an earlier preset in out.
    out = {};
    fs::path file;

    if (auto check = checkPresetPath (path, file); check.code != ResultCode::ok)
        return check;

    std::error_code error;
    const auto size = fs::file_size (file, error);

    if (error)
        return missingOr (file, { ResultCode::readFailed, ResultMessage::readFailed });

    // Refused before reading, so an oversized file is never pulled into memory.
    if (size > maxPresetFileSize)
        return { ResultCode::tooLarge, ResultMessage::fileTooLarge };

    // One byte more than a preset may have shows a file that grew since it was sized.
    std::string text;

    if (! platform::readFileStart (file, maxPresetFileSize + 1, text))
        return missingOr (file, { ResultCode::readFailed, ResultMessage::readFailed });

    // For example, a file sized at 1048576 bytes that grows before the read yields 1048577 bytes
    // here and is refused instead of being parsed cut short.
    if (text.size() > maxPresetFileSize)
        return { ResultCode::tooLarge, ResultMessage::fileTooLarge };

    // Passing the store's productCode makes a valid preset of another product fail with
    // otherProduct.
    return parsePresetText (text, productCode, out);
}

bool PresetStore::resolvePresetPath (const std::string& path, fs::path& out) const
{
    return checkPresetPath (path, out).code == ResultCode::ok;
}

Result PresetStore::checkPresetPath (const std::string& path, fs::path& out) const
{
    fs::path candidate;

    // Checked in this order, so a path outside the folders is reported as outsideStore even when
    // no file exists there.
    if (! isInsideFolders (path, candidate))
        return { ResultCode::outsideStore, ResultMessage::outsideStore };

    if (! isRegularFile (candidate))
        return { ResultCode::fileMissing, ResultMessage::fileMissing };

    out = std::move (candidate);
    return {};
}

bool PresetStore::isInsideFolders (const std::string& path, fs::path& out) const
{
    fs::path candidate;

    // hasParentSegment runs on the raw text before conversion, so ".." in either slash form is
    // refused even where lexical normalisation would fold it away.
    if (path.empty() || hasParentSegment (path) || ! platform::pathFromUtf8 (path, candidate))
        return false;

    const auto fileName = candidate.filename();

    // The last component must be a real file name with the preset extension; "." and ".." are
    // refused explicitly.
    if (fileName.empty() || fileName == "." || fileName == ".." || ! hasPresetExtension (pathToUtf8 (fileName)))
        return false;

    // Compared as spelled, letter case included: a path is only accepted in the form the store
    // itself hands out, not through another spelling or a link to the folder.
    const auto parent = normalisedFolder (candidate.parent_path());
    // Each folder is normalised the same way as the parent, so "dir", "dir/" and "dir/./" all
    // match a file directly inside "dir"; a file in a subfolder has a longer parent and matches
    // none.
    const auto isParent = [&parent] (const std::string& folder)
    {
        fs::path folderPath;
        return platform::pathFromUtf8 (folder, folderPath) && normalisedFolder (folderPath) == parent;
    };

    if (std::none_of (folders.begin(), folders.end(), isParent))
        return false;

    // The path is handed back as passed, not in its normalised form.
    out = std::move (candidate);
    return true;
}
} // namespace quarle::presets
