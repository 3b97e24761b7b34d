/*
 * Tests the user preset section of the plugin's popup menu: how the section is laid out and
 * numbered, which menu results it claims, and what saving, loading and showing the preset folder
 * do. Most tests share a fixture that gives each test a temporary application data folder, the
 * real processor, and a menu built on that processor's adapter, so presets land in a fresh folder.
 * The rest build the menu on a bare adapter over a test processor. They check which parameters a
 * preset holds, the order of adapter callbacks, the search for a value that survives the
 * parameter's range conversions, and the list cap and current-preset helpers.
 */
#include "engine/DorvanAudioProcessor.h"
#include "platform/Desktop.h"
#include "services/presets/PresetNames.h"
#include "services/presets/UserPresetMenu.h"
#include "tests/services/PresetMenuTestSupport.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace preset_menu_test;

namespace
{
/** The real processor and a menu on its adapter, with the presets in a temporary folder. */
class UserPresetMenuTest : public ::testing::Test
{
protected:
    // Asks the menu's store for its primary folder on every call and converts it to a path, so
    // tests compare and build paths with std::filesystem.
    fs::path presetFolder() const { return fs::path (menu.makeStore().primaryFolder()); }

    // Declared first, so the temporary application data is in place before the processor and menu
    // are constructed, and outlives them on teardown.
    TemporaryApplicationData applicationData;
    DorvanAudioProcessor processor;
    // The menu works through the adapter the processor makes for it; its second argument is null
    // in every test here.
    UserPresetMenu menu { processor.makeUserPresetAdapter(), nullptr };
};

// Finds a parameter by its ID with a linear search; the reference dynamic_cast throws
// std::bad_cast for a parameter without an ID.
float valueOf (juce::AudioProcessor& processor, const char* id)
{
    for (auto* parameter : processor.getParameters())
        if (dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).paramID == id)
            return parameter->getValue();

    // An unknown ID records a non-fatal failure and returns -1, which lies outside the normalised
    // range, so any comparison made with it also fails.
    ADD_FAILURE() << id;
    return -1.0f;
}

float normalised (const juce::AudioProcessorParameter& parameter)
{
    // getValue gives the normalised value, which is what presets store and what the round-trip
    // tests compare.
    return parameter.getValue();
}

std::vector<int> idsOf (const std::vector<MenuItem>& items)
{
    // Collects item IDs in menu order, so a whole submenu can be checked against one expected
    // vector.
    std::vector<int> ids;

    for (const auto& item : items)
        ids.push_back (item.id);

    return ids;
}
} // namespace

//==============================================================================
TEST_F (UserPresetMenuTest, KeepsPresetsInsideTheApplicationDataFolder)
{
    const auto folder = presetFolder();
    // The preset folder is expected exactly three levels below the temporary application data
    // folder.
    EXPECT_EQ (folder.parent_path().parent_path().parent_path(), applicationData.folder.path);
    EXPECT_EQ (folder.filename(), "Dorvan Subharmonic Synthesizer");
}

TEST_F (UserPresetMenuTest, AnEmptyFolderGivesTheEmptySection)
{
    const auto items = sectionOf (menu);

    // With no presets the section has seven items: the header, the disabled placeholder 10000, a
    // separator, Save 10001, the two disabled and empty Rename and Delete submenus, and Show
    // folder 10002.
    ASSERT_EQ (items.size(), 7u);
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[0].text, "User");
    EXPECT_EQ (items[1].id, 10000);
    EXPECT_EQ (items[1].text, "No saved presets yet");
    EXPECT_FALSE (items[1].enabled);
    EXPECT_TRUE (items[2].separator);
    EXPECT_EQ (items[3].id, 10001);
    EXPECT_EQ (items[3].text, "Save preset...");
    EXPECT_TRUE (items[3].enabled);

    for (const auto index : { 4, 5 })
    {
        EXPECT_TRUE (items[(size_t) index].hasSubMenu);
        EXPECT_FALSE (items[(size_t) index].enabled);
        EXPECT_TRUE (items[(size_t) index].subMenu.empty());
    }

    EXPECT_EQ (items[4].text, "Rename preset");
    EXPECT_EQ (items[5].text, "Delete preset");
    EXPECT_EQ (items[6].id, 10002);
    EXPECT_EQ (items[6].text, "Show preset folder");
    EXPECT_TRUE (items[6].enabled);
}

TEST_F (UserPresetMenuTest, TheSectionIsSetApartFromWhatComesBefore)
{
    juce::PopupMenu popup;
    popup.addItem (1, "Factory preset");
    // addToMenu is given a popup that already holds an item, so the test can check what the
    // section puts before its header.
    menu.addToMenu (popup);

    const auto items = itemsOf (popup);
    ASSERT_GE (items.size(), 3u);
    EXPECT_EQ (items[0].id, 1);
    // A separator is expected between the earlier item and the section's header.
    EXPECT_TRUE (items[1].separator);
    EXPECT_TRUE (items[2].header);
}

TEST_F (UserPresetMenuTest, ListsPresetsByNameWithLoadRenameAndDeleteIds)
{
    // The names are written in mixed case; the expected order below is alphabetical regardless of
    // case, with "beta" second.
    for (const auto* name : { "beta", "Alpha", "Gamma" })
        writePresetFile (presetFolder(), std::string (name) + ".qrpreset", dorvanPreset (name));

    // Saving Delta also makes it the current preset, which is why it alone is ticked below.
    ASSERT_EQ (menu.saveAs ("Delta", false).code, ResultCode::ok);

    const auto items = sectionOf (menu);
    const std::vector<std::string> names { "Alpha", "beta", "Delta", "Gamma" };

    EXPECT_EQ (findItem (items, "No saved presets yet"), nullptr);

    for (size_t i = 0; i < names.size(); ++i)
    {
        const auto& item = items[1 + i];
        // Load IDs start at 10100 and follow list order, so Alpha is 10100 and Gamma 10103.
        EXPECT_EQ (item.id, 10100 + (int) i);
        EXPECT_EQ (item.text, names[i]);
        EXPECT_TRUE (item.enabled);
        EXPECT_EQ (item.ticked, names[i] == "Delta") << names[i];
    }

    const auto* rename = findItem (items, "Rename preset");
    const auto* remove = findItem (items, "Delete preset");
    ASSERT_NE (rename, nullptr);
    ASSERT_NE (remove, nullptr);
    EXPECT_TRUE (rename->enabled);
    EXPECT_TRUE (remove->enabled);
    // Rename IDs start at 10500 and Delete IDs at 10900, in the same order as the load items, and
    // no submenu item is ticked even for the current preset.
    EXPECT_EQ (idsOf (rename->subMenu), (std::vector<int> { 10500, 10501, 10502, 10503 }));
    EXPECT_EQ (idsOf (remove->subMenu), (std::vector<int> { 10900, 10901, 10902, 10903 }));

    for (size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ (rename->subMenu[i].text, names[i]);
        EXPECT_EQ (remove->subMenu[i].text, names[i]);
        EXPECT_FALSE (rename->subMenu[i].ticked);
        EXPECT_FALSE (remove->subMenu[i].ticked);
    }
}

TEST_F (UserPresetMenuTest, ListsAtMostFourHundredPresetsButLooksUpAll)
{
    // Writes Preset 1000 to Preset 1404, five more than the section lists.
    for (int i = 0; i < 405; ++i)
    {
        const auto name = "Preset " + std::to_string (1000 + i);
        writePresetFile (presetFolder(), name + ".qrpreset", dorvanPreset (name));
    }

    const auto items = sectionOf (menu);
    std::vector<int> loadIds;

    // Load items are the plain items with IDs from 10100; the header, separators and the two
    // submenus are left out.
    for (const auto& item : items)
        if (! item.separator && ! item.header && ! item.hasSubMenu && item.id >= 10100)
            loadIds.push_back (item.id);

    ASSERT_EQ (loadIds.size(), 400u);
    EXPECT_EQ (loadIds.front(), 10100);
    EXPECT_EQ (loadIds.back(), 10499);
    // The 400th preset is Preset 1399 (1000 + 399), and it takes the last load ID, 10100 + 399 =
    // 10499.
    EXPECT_EQ (findItem (items, "Preset 1399")->id, 10499);
    EXPECT_EQ (findItem (items, "Preset 1400"), nullptr);
    // Each range is 400 IDs wide: Rename ends at 10500 + 399 = 10899 and Delete at 10900 + 399 =
    // 11299.
    EXPECT_EQ (idsOf (findItem (items, "Rename preset")->subMenu).back(), 10899);
    EXPECT_EQ (idsOf (findItem (items, "Delete preset")->subMenu).back(), 11299);

    // A preset past the first 400 still holds its name.
    const auto taken = menu.saveAs ("preset 1404", false);
    EXPECT_EQ (taken.code, ResultCode::alreadyExists);
    // The message quotes the stored name "Preset 1404", not the lower-case spelling that was
    // typed.
    EXPECT_EQ (taken.message, "A preset called \"Preset 1404\" already exists.");
}

TEST_F (UserPresetMenuTest, ClaimsExactlyItsOwnIdsAndIgnoresThoseThatNameNothing)
{
    writePresetFile (presetFolder(), "Only.qrpreset", dorvanPreset ("Only"));
    // Builds the section once, with a single preset listed, before the results are handled.
    sectionOf (menu);

    // IDs outside 10000 to 11299, including the neighbours 9999 and 11300, are not claimed.
    for (const auto id : { -1, 0, 1, 32, 9999, 11300, 20000 })
        EXPECT_FALSE (menu.handleMenuResult (id)) << id;

    const auto blendBefore = valueOf (processor, "blend");

    // These IDs fall inside the section's ranges but name no action or preset, such as the
    // reserved 10003 or the second load slot 10101 when only one preset exists; they are claimed
    // yet open no dialog.
    for (const auto id : { 10000, 10003, 10050, 10099, 10101, 10499, 10501, 10899, 10901, 11299 })
    {
        EXPECT_TRUE (menu.handleMenuResult (id)) << id;
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << id;
    }

    // The claimed but empty IDs change no parameter, add or remove no file, and set no current
    // preset.
    EXPECT_EQ (valueOf (processor, "blend"), blendBefore);
    EXPECT_EQ (presetFilesIn (presetFolder()), (std::vector<std::string> { "Only.qrpreset" }));
    EXPECT_TRUE (menu.getCurrentPresetName().isEmpty());
}

//==============================================================================
TEST_F (UserPresetMenuTest, SavingTrimsTheNameAndMakesItCurrent)
{
    // Spaces around the name are dropped from both the file name and the name stored in the file.
    ASSERT_EQ (menu.saveAs ("  Deep Sub  ", false).code, ResultCode::ok);

    EXPECT_EQ (presetFilesIn (presetFolder()), (std::vector<std::string> { "Deep Sub.qrpreset" }));
    EXPECT_EQ (readPresetFile (presetFolder() / "Deep Sub.qrpreset").name, "Deep Sub");
    EXPECT_EQ (menu.getCurrentPresetName(), "Deep Sub");
}

TEST_F (UserPresetMenuTest, SavingRefusesBadNamesAndTakenOnesAndWritesNothing)
{
    ASSERT_EQ (menu.saveAs ("Deep Sub", false).code, ResultCode::ok);
    const auto original = files_test::contentOf (presetFolder() / "Deep Sub.qrpreset");

    struct Case
    {
        const char* name;
        std::int32_t code;
        const char* message;
    };

    // Each case names its expected code and message: empty or blank names, a name of dots only, a
    // control character, and names that match Deep Sub when case and surrounding spaces are
    // ignored.
    const Case cases[] = {
        { "", ResultCode::invalidName, "A preset needs a name." },
        { "   ", ResultCode::invalidName, "A preset needs a name." },
        { "...", ResultCode::invalidName, "Please use letters or numbers in the name." },
        { "tab\there", ResultCode::invalidName, "Preset names cannot contain control characters." },
        { "deep sub", ResultCode::alreadyExists, "A preset called \"Deep Sub\" already exists." },
        { " DEEP SUB ", ResultCode::alreadyExists, "A preset called \"Deep Sub\" already exists." },
    };

    // A parameter is changed first, so an accidental overwrite of Deep Sub would alter the file's
    // content, which the last check compares.
    processor.getParameters()[0]->setValueNotifyingHost (0.9f);

    for (const auto& c : cases)
    {
        const auto result = menu.saveAs (juce::String::fromUTF8 (c.name), false);
        EXPECT_EQ (result.code, c.code) << c.name;
        EXPECT_EQ (result.message, c.message) << c.name;
        // A refused save leaves the current preset name as it was.
        EXPECT_EQ (menu.getCurrentPresetName(), "Deep Sub") << c.name;
    }

    EXPECT_EQ (presetFilesIn (presetFolder()), (std::vector<std::string> { "Deep Sub.qrpreset" }));
    EXPECT_EQ (files_test::contentOf (presetFolder() / "Deep Sub.qrpreset"), original);
}

TEST_F (UserPresetMenuTest, ReplacingAPresetNamedInAnotherCaseOverwritesItsFile)
{
    ASSERT_EQ (menu.saveAs ("Deep Sub", false).code, ResultCode::ok);
    processor.getParameters()[0]->setValueNotifyingHost (0.9f);

    // With replace set to true, a name that differs only in case counts as the same preset and is
    // allowed.
    ASSERT_EQ (menu.saveAs ("deep sub", true).code, ResultCode::ok);

    const auto files = presetFilesIn (presetFolder());
    // The old file is replaced rather than joined by a second one, and it now holds the new
    // spelling and the changed value.
    ASSERT_EQ (files.size(), 1u);
    const auto preset = readPresetFile (presetFolder() / files[0]);
    EXPECT_EQ (preset.name, "deep sub");
    EXPECT_EQ (preset.params[0].value, valueOf (processor, "blend"));
    EXPECT_EQ (menu.getCurrentPresetName(), "deep sub");
}

TEST_F (UserPresetMenuTest, SavingWithoutAnyPresetFolderSaysSo)
{
    // While this guard lives no application data folder can be found, so there is nowhere for the
    // store to keep presets.
    const testing_support::ScopedNoApplicationDataFolder noFolder;

    const auto result = menu.saveAs ("Deep Sub", false);
    EXPECT_EQ (result.code, ResultCode::noPresetFolder);
    EXPECT_EQ (result.message, "Could not find a place to keep presets.");
}

TEST_F (UserPresetMenuTest, AFailedWriteLeavesTheFolderAndTheCurrentNameAlone)
{
    // Saves a first preset so the test can show that a failed save does not change the current
    // name.
    ASSERT_EQ (menu.saveAs ("Kept", false).code, ResultCode::ok);

    // A folder where the preset file should go cannot be replaced by a file.
    fs::create_directories (presetFolder() / "Blocked.qrpreset");

    const auto result = menu.saveAs ("Blocked", false);
    // The directory in the file's place makes the write fail, and this is reported as a file
    // operation error.
    EXPECT_EQ (result.code, ResultCode::fileOperationFailed);
    EXPECT_EQ (result.message, "Could not write the preset. Check the presets folder and free space.");
    EXPECT_EQ (menu.getCurrentPresetName(), "Kept");
    // The blocking directory is still listed next to Kept, so the failed write neither removed it
    // nor added a file.
    EXPECT_EQ (presetFilesIn (presetFolder()), (std::vector<std::string> { "Blocked.qrpreset", "Kept.qrpreset" }));
}

TEST_F (UserPresetMenuTest, CallsItsCallbacksOnlyOnSuccess)
{
    int changes = 0;
    std::vector<juce::String> loaded;
    // The callbacks only count and record calls, so each check below shows exactly which
    // operations fired them.
    menu.onPresetsChanged = [&changes]
    { ++changes; };
    menu.onPresetLoaded = [&loaded] (const juce::String& name)
    { loaded.push_back (name); };

    ASSERT_EQ (menu.saveAs ("One", false).code, ResultCode::ok);
    EXPECT_NE (menu.saveAs ("one", false).code, ResultCode::ok);
    EXPECT_NE (menu.saveAs ("", false).code, ResultCode::ok);
    // Only the first save fired onPresetsChanged; the duplicate and the empty name were refused
    // without it.
    EXPECT_EQ (changes, 1);

    const auto entries = menu.makeStore().list();
    ASSERT_EQ (entries.size(), 1u);
    // The current name is cleared first, so the check after loading shows that loadEntry set it
    // again.
    menu.clearCurrentPresetName();
    ASSERT_EQ (menu.loadEntry (entries[0]).code, ResultCode::ok);
    EXPECT_EQ (loaded, (std::vector<juce::String> { "One" }));
    EXPECT_EQ (menu.getCurrentPresetName(), "One");

    // Deleting the file behind the listed entry makes the next load fail, and a failed load fires
    // neither callback.
    fs::remove (presetFolder() / "One.qrpreset");
    EXPECT_NE (menu.loadEntry (entries[0]).code, ResultCode::ok);
    EXPECT_EQ (loaded.size(), 1u);
    EXPECT_EQ (changes, 1);
}

TEST_F (UserPresetMenuTest, ShowsThePresetFolderCreatingItFirst)
{
    std::vector<std::vector<std::string>> launches;
    // The hook records each command line it is given instead of launching anything, and returns
    // true for success.
    const platform::launches::ScopedLaunchHook hook ([&launches] (const std::vector<std::string>& commandLine)
                                                     { launches.push_back (commandLine); return true; });

    const auto folder = presetFolder();
    // The folder must not exist yet, so the test shows that handling Show folder creates it.
    ASSERT_FALSE (fs::exists (folder));

    EXPECT_TRUE (menu.handleMenuResult (10002));
    EXPECT_TRUE (fs::is_directory (folder));
    ASSERT_EQ (launches.size(), 1u);
    // A single launch is expected, passing the folder opener and the folder's path.
    EXPECT_EQ (launches[0], (std::vector<std::string> { testing_support::folderOpener, folder.string() }));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (UserPresetMenuTest, ShowsNoFolderThatCannotBeMade)
{
    int launches = 0;
    const platform::launches::ScopedLaunchHook hook ([&launches] (const std::vector<std::string>&)
                                                     { ++launches; return true; });

    // The application-data folder is a file, so no preset folder can be made inside it.
    const auto blocked = applicationData.folder.path / "blocked";
    // An empty regular file stands where the application data folder will be pointed, so no preset
    // folder can be created inside it.
    files_test::writeRaw (blocked, "");
    const testing_support::ScopedEnvironmentVariable configHome (testing_support::applicationDataVariable, blocked.string());

    menu.showPresetFolder();
    // When the folder cannot be created nothing is launched and no dialog is left open; the second
    // call checks the same with no application data folder at all.
    EXPECT_EQ (launches, 0);

    const testing_support::ScopedNoApplicationDataFolder noFolder;
    menu.showPresetFolder();
    EXPECT_EQ (launches, 0);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

//==============================================================================
namespace
{
/** A processor with parameters that presets must leave out: a bypass switch, and IDs that
    the preset format cannot hold. */
class ProcessorWithOddParameters : public testsupport::TestProcessor
{
public:
    // The test processor's own parameters come first; these are added after them and each tests
    // one rule: the bypass, an ID with a space, an ID of 129 characters, one of 128 characters,
    // and "Gain", which differs from the excluded "gain" only in case.
    ProcessorWithOddParameters()
    {
        addParameter (bypass = new juce::AudioParameterBool ({ "bypass", 1 }, "Bypass", false));
        addParameter (new juce::AudioParameterFloat ({ "has space", 1 }, "Spaced", 0.0f, 1.0f, 0.5f));
        addParameter (new juce::AudioParameterFloat ({ std::string (129, 'x'), 1 }, "Long", 0.0f, 1.0f, 0.5f));
        addParameter (new juce::AudioParameterFloat ({ std::string (128, 'y'), 1 }, "Longest", 0.0f, 1.0f, 0.5f));
        addParameter (new juce::AudioParameterFloat ({ "Gain", 1 }, "Gain in capitals", 0.0f, 1.0f, 0.5f));
    }

    // Reporting the Boolean as the bypass parameter is what makes the menu leave it out of
    // presets.
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }

private:
    juce::AudioParameterBool* bypass = nullptr;
};

/** An adapter with nothing but the processor, the product code and a folder of its own. */
Adapter bareAdapter (juce::AudioProcessor& processor, const fs::path& folder)
{
    // Sets only the processor, the product code "Test", one excluded ID and a folder override;
    // every callback stays empty.
    Adapter adapter;
    adapter.processor = &processor;
    adapter.pluginCode = "Test";
    adapter.excludedParameterIds = { "gain" };
    adapter.folderOverride = { folder.string() };
    return adapter;
}
} // namespace

TEST (UserPresetMenuParameters, LeaveOutTheBypassTheExcludedAndIdsTheFormatCannotHold)
{
    const files_test::TemporaryFolder folder;
    ProcessorWithOddParameters processor;
    const UserPresetMenu menu (bareAdapter (processor, folder.path), nullptr);

    std::vector<std::string> ids;

    for (const auto* parameter : menu.collectPresetParameters())
        ids.push_back (parameter->paramID.toStdString());

    // Kept are mix and frequency, the 128-character ID and "Gain": so 128 characters is the
    // longest ID accepted, and exclusion matches case exactly.
    EXPECT_EQ (ids, (std::vector<std::string> { "mix", "frequency", std::string (128, 'y'), "Gain" }));
}

TEST (UserPresetMenuParameters, AnAdapterWithoutCallbacksSavesAndLoadsInItsOwnFolders)
{
    const files_test::TemporaryFolder folder;
    const auto presets = folder.path / "my presets";
    testsupport::TestProcessor processor;
    UserPresetMenu menu (bareAdapter (processor, presets), nullptr);

    processor.mix.setValueNotifyingHost (0.125f);
    processor.gain.setValueNotifyingHost (0.75f);
    const auto savedMix = normalised (processor.mix);
    ASSERT_EQ (menu.saveAs ("Plain", false).code, ResultCode::ok);
    // With a folder override, the store's primary folder is the override itself.
    EXPECT_EQ (menu.makeStore().primaryFolder(), presets.string());

    PresetData stored;
    // The saved file must parse with the product code "Test" and hold only mix and frequency, with
    // no extras since the adapter has no callback to add them.
    ASSERT_EQ (parsePresetText (*files_test::contentOf (presets / "Plain.qrpreset"), "Test", stored).code, ResultCode::ok);
    ASSERT_EQ (stored.params.size(), 2u);
    EXPECT_EQ (stored.params[0].id, "mix");
    EXPECT_EQ (stored.params[1].id, "frequency");
    EXPECT_TRUE (stored.extras.empty());

    processor.mix.setValueNotifyingHost (0.5f);
    processor.gain.setValueNotifyingHost (0.25f);
    // Recorded after the change, so the check after loading shows that loading leaves the excluded
    // gain alone.
    const auto gainBeforeLoad = normalised (processor.gain);

    const auto entries = menu.makeStore().list();
    ASSERT_EQ (entries.size(), 1u);
    ASSERT_EQ (menu.loadEntry (entries[0]).code, ResultCode::ok);
    EXPECT_EQ (normalised (processor.mix), savedMix);
    EXPECT_EQ (normalised (processor.gain), gainBeforeLoad); // excluded: kept
}

TEST (UserPresetMenuParameters, CallbacksFrameTheValuesAndExtrasTravelWithThePreset)
{
    const files_test::TemporaryFolder folder;
    testsupport::TestProcessor processor;
    auto adapter = bareAdapter (processor, folder.path);
    std::vector<std::string> calls;

    // Each callback records its call, so the log shows the order in which a load runs them.
    adapter.beginGestures = [&calls]
    { calls.push_back ("begin"); };
    adapter.endGestures = [&calls]
    { calls.push_back ("end"); };
    adapter.skipParameter = [&calls] (const std::string& id)
    {
        calls.push_back ("skip? " + id);
        // Only frequency is skipped, so a load restores mix and leaves frequency alone.
        return id == "frequency";
    };
    adapter.addExtras = [] (PresetData& preset)
    {
        // At save time the two parameter values are already in the preset when addExtras runs.
        EXPECT_EQ (preset.params.size(), 2u);
        // The value holds a newline, to show that an extra's value comes back from the file
        // unchanged.
        preset.extras.push_back ({ "colour", "deep\nblue" });
    };
    adapter.applyExtras = [&calls] (const PresetData& preset)
    {
        ASSERT_EQ (preset.extras.size(), 1u);
        calls.push_back ("extras " + preset.extras[0].value);
    };

    UserPresetMenu menu (std::move (adapter), nullptr);
    processor.mix.setValueNotifyingHost (0.25f);
    processor.frequency.setValueNotifyingHost (0.0f);
    const auto savedMix = normalised (processor.mix);
    ASSERT_EQ (menu.saveAs ("With extras", false).code, ResultCode::ok);

    processor.frequency.setValueNotifyingHost (1.0f);
    processor.mix.setValueNotifyingHost (1.0f);
    // Only calls made by the load are kept for the order check.
    calls.clear();

    const auto entries = menu.makeStore().list();
    ASSERT_EQ (entries.size(), 1u);
    ASSERT_EQ (menu.loadEntry (entries[0]).code, ResultCode::ok);

    // Loading begins gestures, asks about each parameter in stored order, applies the extras, then
    // ends gestures.
    EXPECT_EQ (calls, (std::vector<std::string> { "begin", "skip? mix", "skip? frequency", "extras deep\nblue", "end" }));
    EXPECT_EQ (normalised (processor.mix), savedMix);
    EXPECT_EQ (normalised (processor.frequency), 1.0f); // skipped
}

//==============================================================================
namespace
{
// Moves a value by whole float steps with nextafter, up towards 1 for positive counts and down
// towards 0 for negative ones; stepsAway (0.5f, 1) is the next float above 0.5.
float stepsAway (float value, int steps)
{
    for (; steps > 0; --steps)
        value = std::nextafter (value, 1.0f);

    for (; steps < 0; ++steps)
        value = std::nextafter (value, 0.0f);

    return value;
}

/** A parameter whose trip through its range sends the values at the given float steps from
    the target back as the target, and every other value a little off, as a range whose
    conversions round differently each way would. */
std::unique_ptr<juce::AudioParameterFloat> parameterReturningTargetFrom (float target, std::vector<int> steps)
{
    // The listed steps are turned into the exact float values that come back as the target.
    std::vector<float> returningValues;

    for (const auto step : steps)
        returningValues.push_back (stepsAway (target, step));

    // Used for both the conversion from 0 to 1 and the snap, so only the conversion back to
    // normalised differs from the identity.
    const auto identity = [] (float, float, float value)
    { return value; };
    const auto toNormalised = [target, returningValues] (float, float, float value)
    {
        // The list is checked first, so a step of 0 lets the target itself come back as the
        // target.
        if (std::find (returningValues.begin(), returningValues.end(), value) != returningValues.end())
            return target;

        // Otherwise the target comes back as half of itself, failing the trip, and every other
        // value comes back unchanged.
        return value == target ? target * 0.5f : value;
    };

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "p", 1 }, "P", juce::NormalisableRange<float> (0.0f, 1.0f, identity, toNormalised, identity), 0.5f);
}
} // namespace

TEST (RoundTripValue, FindsTheNearestValueThatComesBackAsTheTarget)
{
    struct Case
    {
        std::vector<int> returningSteps;
        int expectedStep;
    };

    // Each case lists the steps that come back as the target and the step the search should find:
    // nearer steps first on either side, above before below at the same distance, at most four
    // steps away, and otherwise the target unchanged.
    const Case cases[] = {
        { { 0 }, 0 }, // the target survives the trip itself
        { { 0, 1 }, 0 },
        { { 1, -1 }, 1 }, // above before below at the same distance
        { { -1 }, -1 },
        { { -2, 3 }, -2 }, // nearer first, whichever side
        { { 4 }, 4 },
        { { -4 }, -4 },
        { { 5, -5 }, 0 }, // no further than four steps: the target unchanged
        { {}, 0 },
    };

    // The three targets repeat every case at different float spacings.
    for (const auto target : { 0.3f, 0.5f, 0.9f })
    {
        for (const auto& c : cases)
        {
            const auto parameter = parameterReturningTargetFrom (target, c.returningSteps);
            const auto found = findRoundTripValue (*parameter, target);
            EXPECT_EQ (found, stepsAway (target, c.expectedStep)) << target << " " << ::testing::PrintToString (c.returningSteps);
        }
    }
}

TEST (RoundTripValue, SnapsAsTheParameterDoes)
{
    // The range runs from 0 to 10 with a step of 1, so only the normalised values 0, 0.1, 0.2 and
    // so on up to 1 are legal.
    juce::AudioParameterFloat stepped ({ "s", 1 }, "S", juce::NormalisableRange<float> (0.0f, 10.0f, 1.0f), 0.0f);
    // 0.33 is 3.3 in the range, which snaps to 3 and comes back as 0.3; values outside 0 to 1 are
    // clamped to the nearest end.
    EXPECT_EQ (snapNormalisedValue (stepped, 0.33f), 0.3f);
    EXPECT_EQ (snapNormalisedValue (stepped, 1.5f), 1.0f);
    EXPECT_EQ (snapNormalisedValue (stepped, -0.5f), 0.0f);

    // A value that no legal value maps to is set as it is.
    EXPECT_EQ (findRoundTripValue (stepped, 0.33f), 0.33f);
    // 0.3 is a legal value, so it comes back as itself.
    EXPECT_EQ (findRoundTripValue (stepped, 0.3f), 0.3f);
}

TEST (UserPresetMenuHelpers, CapTheListAndTellTheCurrentPreset)
{
    // 401 default entries with a name only on element 399; the cap keeps the first 400, so that
    // entry ends the list.
    std::vector<Entry> entries (401);
    entries[399].name = "last kept";
    const auto capped = capEntryList (std::move (entries));
    ASSERT_EQ (capped.size(), 400u);
    EXPECT_EQ (capped.back().name, "last kept");
    // A list under the cap is returned at full length.
    EXPECT_EQ (capEntryList (std::vector<Entry> (3)).size(), 3u);

    // The current preset must match exactly, including case, and an empty current name never
    // matches, not even an empty name.
    EXPECT_TRUE (isCurrentPreset ("Deep Sub", "Deep Sub"));
    EXPECT_FALSE (isCurrentPreset ("deep sub", "Deep Sub"));
    EXPECT_FALSE (isCurrentPreset ("", ""));
    EXPECT_FALSE (isCurrentPreset ("Deep Sub", ""));
}
