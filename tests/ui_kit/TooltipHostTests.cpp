/*
 * Tests for the tooltip host, which creates or deletes a tooltip window inside its owner and adds
 * Options menu items that read and write the shared settings file. Each test points the
 * application-data folder at a fresh temporary folder, so the file it writes is its own. Owner
 * records what the file on disk says about tooltips whenever a child arrives or is deleted, which
 * shows whether a setting was stored before the window changed. Other tests hold on to menu items
 * past changes in state, or past deleting the owner or the host, and check what those items do
 * then.
 */
#include "ui_kit/TooltipHost.h"

#include "TemporarySettingsFolder.h"

#include <gtest/gtest.h>

using tamble4::ui::GlassTooltipWindow;
using tamble4::ui::TooltipHost;
using tamble4::ui::detail::getSharedBool;
using tamble4::ui::detail::setSharedValue;

namespace
{
const auto shortcutsText = juce::String::fromUTF8 ("Keyboard shortcuts\xe2\x80\xa6");

struct MenuEntry
{
    juce::String text;
    bool isHeader, isEnabled, isTicked;
    std::function<void()> action;
};

// Flattens the menu into copies of each item's text, flags and action, so the actions can be
// called after the menu is gone.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text, item.isSectionHeader, item.isEnabled, item.isTicked, item.action });
    }

    return entries;
}

MenuEntry entryNamed (const juce::PopupMenu& menu, const juce::String& text)
{
    for (auto& entry : entriesOf (menu))
        if (entry.text == text)
            return entry;

    // A missing item fails the test and returns an empty entry.
    ADD_FAILURE() << "no item " << text;
    return {};
}

/** An editor stand-in that notes what the settings file on disk says about tooltips at the
    moments a tooltip window arrives in it and is deleted. */
class Owner : public juce::Component,
              private juce::ComponentListener
{
public:
    explicit Owner (const TemporarySettingsFolder& folder) :
        settingsFolder (folder) {}

    // Notes the stored value only for children not seen before, then listens to each of them so
    // that its deletion is noted too.
    void childrenChanged() override
    {
        for (auto* child : getChildren())
            if (! watched.contains (child))
            {
                noteStoredValue();
                watched.add (child);
                child->addComponentListener (this);
            }
    }

    void componentBeingDeleted (juce::Component& child) override
    {
        noteStoredValue();
        watched.removeFirstMatchingValue (&child);
    }

    void noteStoredValue()
    {
        const auto onDisk = settingsFolder.settingsFile().loadFileAsString();
        // "-" stands for a file that is missing or has no showTooltips value.
        storedWhenWindowsChanged.add (onDisk.contains ("name=\"showTooltips\" val=\"1\"") ? "1" : onDisk.contains ("name=\"showTooltips\" val=\"0\"") ? "0"
                                                                                                                                                      : "-");
    }

    int tooltipWindows() const
    {
        int count = 0;

        for (auto* child : getChildren())
            count += dynamic_cast<GlassTooltipWindow*> (child) != nullptr ? 1 : 0;

        return count;
    }

    juce::StringArray storedWhenWindowsChanged;

private:
    const TemporarySettingsFolder& settingsFolder;
    juce::Array<juce::Component*> watched;
};

class TooltipHostTest : public ::testing::Test
{
protected:
    // Members are built in declaration order and destroyed in reverse. The folder is redirected
    // before the host reads settings, and the host is deleted before its owner and before the
    // folder goes.
    TemporarySettingsFolder folder;
    std::unique_ptr<Owner> owner = std::make_unique<Owner> (folder);
    std::unique_ptr<TooltipHost> host = std::make_unique<TooltipHost> (*owner);

    juce::PopupMenu optionsMenu()
    {
        juce::PopupMenu menu;
        host->addOptionsSection (menu);
        return menu;
    }

    // Reads through the shared settings singleton, the same instance the host holds.
    bool stored (const char* key) { return getSharedBool (tamble4::ui::detail::SharedSettingsFile::getInstance(), key); }
};
} // namespace

TEST_F (TooltipHostTest, EnablingMakesOneWindowInTheOwnerAndDisablingDeletesIt)
{
    EXPECT_FALSE (host->areTooltipsEnabled());
    host->setTooltipsEnabled (false);
    EXPECT_EQ (owner->tooltipWindows(), 0);

    // Enabling twice still leaves one window.
    host->setTooltipsEnabled (true);
    host->setTooltipsEnabled (true);
    EXPECT_TRUE (host->areTooltipsEnabled());
    EXPECT_EQ (owner->tooltipWindows(), 1);

    host->setTooltipsEnabled (false);
    EXPECT_FALSE (host->areTooltipsEnabled());
    EXPECT_EQ (owner->tooltipWindows(), 0);
}

TEST_F (TooltipHostTest, OptionsSectionListsBothOptionsWithTheirTicks)
{
    host->setTooltipsEnabled (true);
    // Check for updates is turned off so that its tick differs from Show tooltips and from the
    // shortcuts item.
    setSharedValue (*host->getSettings(), "checkForUpdates", false);

    juce::PopupMenu menu = optionsMenu();
    host->addShortcutsItem (menu, [] {});
    const auto entries = entriesOf (menu);

    ASSERT_EQ (entries.size(), 4u);
    EXPECT_EQ (entries[0].text, "OPTIONS");
    EXPECT_TRUE (entries[0].isHeader);

    EXPECT_EQ (entries[1].text, "Show tooltips");
    EXPECT_TRUE (entries[1].isEnabled);
    EXPECT_TRUE (entries[1].isTicked);

    EXPECT_EQ (entries[2].text, "Check for updates");
    EXPECT_TRUE (entries[2].isEnabled);
    EXPECT_FALSE (entries[2].isTicked);

    EXPECT_EQ (entries[3].text, shortcutsText);
    EXPECT_TRUE (entries[3].isEnabled);
    EXPECT_FALSE (entries[3].isTicked);

    host->setTooltipsEnabled (false);
    setSharedValue (*host->getSettings(), "checkForUpdates", true);
    const auto later = entriesOf (optionsMenu());
    EXPECT_FALSE (later[1].isTicked);
    EXPECT_TRUE (later[2].isTicked);
}

TEST_F (TooltipHostTest, ShowTooltipsStoresTheNewStateBeforeSwitching)
{
    // Each menu is rebuilt before the action is called, so the item reflects the current state.
    entryNamed (optionsMenu(), "Show tooltips").action();
    EXPECT_TRUE (host->areTooltipsEnabled());
    EXPECT_TRUE (stored ("showTooltips"));

    entryNamed (optionsMenu(), "Show tooltips").action();
    EXPECT_FALSE (host->areTooltipsEnabled());
    EXPECT_FALSE (stored ("showTooltips"));

    // The file on disk held the new value each time the window came or went.
    EXPECT_EQ (owner->storedWhenWindowsChanged, juce::StringArray ({ "1", "0" }));
}

// The Show tooltips item flips the state current when it runs, not the tick it showed: this stale
// ticked menu switches tooltips on.
TEST_F (TooltipHostTest, AStaleShowTooltipsItemTogglesTheCurrentState)
{
    host->setTooltipsEnabled (true);
    const auto staleMenu = optionsMenu(); // shows the item ticked
    host->setTooltipsEnabled (false);

    entryNamed (staleMenu, "Show tooltips").action();
    EXPECT_TRUE (host->areTooltipsEnabled());
    EXPECT_TRUE (stored ("showTooltips"));
}

// Unlike Show tooltips, Check for updates stores the opposite of the tick captured when its menu
// was built.
TEST_F (TooltipHostTest, CheckForUpdatesStoresTheOppositeOfTheTickShown)
{
    const auto tickedMenu = optionsMenu();
    entryNamed (tickedMenu, "Check for updates").action();
    EXPECT_FALSE (stored ("checkForUpdates"));

    const auto untickedMenu = optionsMenu();
    EXPECT_FALSE (entryNamed (untickedMenu, "Check for updates").isTicked);
    entryNamed (untickedMenu, "Check for updates").action();
    EXPECT_TRUE (stored ("checkForUpdates"));

    // The stale ticked menu stores what its tick promised, whatever happened since.
    entryNamed (tickedMenu, "Check for updates").action();
    EXPECT_FALSE (stored ("checkForUpdates"));
    EXPECT_FALSE (host->areTooltipsEnabled()) << "nothing else changes";
}

TEST_F (TooltipHostTest, ShortcutsItemCallsItsCallback)
{
    int shown = 0;
    juce::PopupMenu menu;
    host->addShortcutsItem (menu, [&shown]
                            { ++shown; });
    // A shortcuts item added with an empty callback still has an action, which does nothing.
    host->addShortcutsItem (menu, {});

    const auto entries = entriesOf (menu);
    entries[0].action();
    entries[1].action(); // no callback: nothing happens
    EXPECT_EQ (shown, 1);
}

TEST_F (TooltipHostTest, ItemsOfADeletedOwnerDoNothing)
{
    int shown = 0;
    juce::PopupMenu menu = optionsMenu();
    host->addShortcutsItem (menu, [&shown]
                            { ++shown; });
    const auto entries = entriesOf (menu);

    // Deleting the owner leaves the host alive, but its items then show nothing, switch nothing on
    // and write no settings file.
    owner.reset();
    for (const auto& entry : entries)
        if (entry.action)
            entry.action();

    EXPECT_EQ (shown, 0);
    EXPECT_FALSE (host->areTooltipsEnabled());
    EXPECT_FALSE (folder.settingsFile().exists());
}

TEST_F (TooltipHostTest, ItemsOfADeletedHostDoNothing)
{
    int shown = 0;
    juce::PopupMenu menu = optionsMenu();
    host->addShortcutsItem (menu, [&shown]
                            { ++shown; });
    const auto entries = entriesOf (menu);

    // With the host gone, its items create no window and write nothing.
    host.reset();
    for (const auto& entry : entries)
        if (entry.action)
            entry.action();

    EXPECT_EQ (shown, 0);
    EXPECT_EQ (owner->getNumChildComponents(), 0);
    EXPECT_FALSE (folder.settingsFile().exists());
}

TEST_F (TooltipHostTest, HoldsTheSharedSettingsInstance)
{
    EXPECT_EQ (host->getSettings(), tamble4::ui::detail::SharedSettingsFile::getInstance());

    // The file changes on disk while the first host still holds the instance, so only a fresh
    // instance can see the "0".
    folder.writeSettingsFile (TemporarySettingsFolder::propertiesXml ("checkForUpdates", "0"));
    host.reset();

    // Released with the host: the next instance reads the file again.
    juce::PopupMenu menu;
    // A new host gets a newly read instance, so its menu shows Check for updates unticked.
    host = std::make_unique<TooltipHost> (*owner);
    EXPECT_FALSE (entryNamed (optionsMenu(), "Check for updates").isTicked);
}
