#pragma once

#include "services/presets/PresetData.h"
#include "services/presets/PresetTextFormat.h"
#include "services/presets/UserPresetMenu.h"
#include "tests/services/TemporaryFolder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace preset_menu_test
{
namespace fs = std::filesystem;
using namespace quarle::presets;

/** The user's application-data folder moved into a fresh temporary folder, so that presets are
    saved there and never in the real home folder. */
class TemporaryApplicationData
{
public:
    files_test::TemporaryFolder folder;

private:
    testing_support::ScopedEnvironmentVariable variable { testing_support::applicationDataVariable, folder.path.string() };
};

/** A preset file written directly into a folder, as another copy of the program would. */
inline fs::path writePresetFile (const fs::path& folder, const std::string& fileName, const PresetData& preset)
{
    std::string text;
    EXPECT_EQ (writePresetText (preset, text).code, ResultCode::ok) << preset.name;
    fs::create_directories (folder);
    files_test::writeRaw (folder / fileName, text);
    return folder / fileName;
}

/** A preset of this product with the given name and one parameter value. */
inline PresetData dorvanPreset (const std::string& name, float blend = 0.25f)
{
    return { "Dvrn", name, { { "blend", blend } }, {} };
}

/** A preset file as the store reads it; empty when it cannot be read. */
inline PresetData readPresetFile (const fs::path& file)
{
    PresetData preset;
    const auto text = files_test::contentOf (file);
    EXPECT_TRUE (text.has_value()) << file;

    if (text)
    {
        EXPECT_EQ (parsePresetText (*text, "Dvrn", preset).code, ResultCode::ok) << file;
    }

    return preset;
}

/** The preset files of a folder, sorted; empty when the folder does not exist. */
inline std::vector<std::string> presetFilesIn (const fs::path& folder)
{
    return fs::is_directory (folder) ? files_test::entriesOf (folder) : std::vector<std::string> {};
}

/** What a built menu shows of one item. */
struct MenuItem
{
    int id = 0;
    std::string text;
    bool enabled = false, ticked = false, separator = false, header = false;
    std::vector<MenuItem> subMenu;
    bool hasSubMenu = false;
};

inline std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;

    for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next();)
    {
        const auto& item = iterator.getItem();
        MenuItem shown;
        shown.id = item.itemID;
        shown.text = item.text.toStdString();
        shown.enabled = item.isEnabled;
        shown.ticked = item.isTicked;
        shown.separator = item.isSeparator;
        shown.header = item.isSectionHeader;
        shown.hasSubMenu = item.subMenu != nullptr;

        if (shown.hasSubMenu)
            shown.subMenu = itemsOf (*item.subMenu);

        items.push_back (std::move (shown));
    }

    return items;
}

/** The section as the menu builds it into an empty pop-up menu. */
inline std::vector<MenuItem> sectionOf (UserPresetMenu& menu)
{
    juce::PopupMenu popup;
    menu.addToMenu (popup);
    return itemsOf (popup);
}

inline const MenuItem* findItem (const std::vector<MenuItem>& items, const std::string& text)
{
    for (const auto& item : items)
        if (item.text == text)
            return &item;

    return nullptr;
}
} // namespace preset_menu_test
