#pragma once

#include "services/presets/PresetData.h"
#include "services/presets/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Where user presets live and what the preset folders hold. Nothing is cached: every call
// looks at the file system afresh, so files that other programs add, change or remove are
// seen at the next call.
namespace quarle::presets
{
/** The candidate preset folders of a product, most preferred first: the preset folder inside
    the user's application-data folder, or none when there is no such folder or the product
    name cannot be a folder name. */
std::vector<std::string> presetFolderCandidates (const std::string& productName);

/** presetFolderCandidates for a given application-data folder. */
std::vector<std::string> presetFolderCandidatesFrom (const std::string& applicationDataFolder,
                                                     const std::string& productName);

/** Strict UTF-8 to UTF-16; false for text that is not strict UTF-8. */
bool utf8ToWide (std::string_view text, std::u16string& out);

/** A path as UTF-8, or an empty string when it has no UTF-8 form. */
std::string pathToUtf8 (const std::filesystem::path& path);

/** The folder with a file name (UTF-8) appended as one more component; false when the name is
    not UTF-8. `out` may be `folder` itself. */
bool joinPath (const std::filesystem::path& folder, std::string_view fileName, std::filesystem::path& out);

/** The first bytes (at most 4096) of a regular file, links followed; false when the path is
    no regular file, cannot be read or is empty. */
bool readFileHead (const std::filesystem::path& path, std::string& out);

/** The order of listed presets: by display name regardless of ASCII letter case, then by the
    exact bytes. */
bool compareEntriesByName (const Entry& a, const Entry& b);

/** The preset folders of one product and the questions the preset menu asks of them. */
class PresetStore
{
public:
    PresetStore (std::string productCodeToAccept, std::vector<std::string> candidateFolders);

    /** The first folder that exists, else the first candidate, else an empty string. */
    std::string primaryFolder() const;

    /** This product's presets in the folders, sorted; at most 1000, from at most 2000 entries
        of each folder. Only the first lines of each file are read. */
    std::vector<Entry> list() const;

    /** Whether a file for the name exists in a folder, whatever it holds; `out` then names its
        path and the display name stored in it (else the trimmed name). */
    bool findByName (const std::string& name, Entry& out) const;

    /** Reads and checks a preset file; `out` is filled only on success. */
    Result load (const std::string& path, PresetData& out) const;

    /** Whether the path is a preset file directly inside one of the folders, spelled as the
        folder is; `out` then receives the path as passed. */
    bool resolvePresetPath (const std::string& path, std::filesystem::path& out) const;

    /** resolvePresetPath, telling a path outside the folders (outsideStore) from a preset
        file that is not there (fileMissing), so that a file removed by another program is
        reported as missing. */
    Result checkPresetPath (const std::string& path, std::filesystem::path& out) const;

    std::string productCode;
    std::vector<std::string> folders;

private:
    bool isInsideFolders (const std::string& path, std::filesystem::path& out) const;
};
} // namespace quarle::presets
