#include "engine/DorvanAudioProcessor.h"
#include "services/presets/PresetNames.h"
#include "services/presets/UserPresetMenu.h"
#include "tests/services/PresetMenuTestSupport.h"
#include "tests/support/GuiTestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace preset_menu_test;

namespace
{
const juce::KeyPress returnKey { juce::KeyPress::returnKey };
const juce::KeyPress escapeKey { juce::KeyPress::escapeKey };
const juce::KeyPress selectAllKey { 'a', juce::ModifierKeys::commandModifier, 0 };

/** The real processor and a menu on its adapter, owned by a component in a real window, with
    the presets in a temporary folder; the dialogs are driven by keys as a user would. */
class UserPresetDialogTest : public ::testing::Test
{
protected:
    UserPresetDialogTest() { window.add (owner, { 0, 0, 600, 400 }); }

    ~UserPresetDialogTest() override
    {
        menu.reset();
        EXPECT_TRUE (testsupport::pumpUntil (noAlertWindowLeft));
    }

    static bool noAlertWindowLeft()
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)) != nullptr)
                return false;

        return true;
    }

    const fs::path& presetFolder() const { return folder; }

    /** The dialog on top, once it is there and has the keyboard. */
    juce::AlertWindow* dialog()
    {
        juce::AlertWindow* shown = nullptr;
        testsupport::pumpUntil ([&shown]
                                {
                                    shown = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
                                    return shown != nullptr && shown->isShowing() && juce::Component::getCurrentlyFocusedComponent() != nullptr
                                           && shown->isParentOf (juce::Component::getCurrentlyFocusedComponent()); });

        // What the window posted to itself arrives before any key a user could press.
        testsupport::pumpMessages (10);
        return shown;
    }

    bool noDialogLeft()
    {
        return testsupport::pumpUntil ([]
                                       { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
    }

    void press (const juce::KeyPress& key) { input.key (key); }

    /** Presses a key that answers the dialog on top, and waits until that dialog has gone. The
        button it triggers acts a message later. */
    void answer (const juce::KeyPress& key)
    {
        const auto* answered = juce::Component::getCurrentlyModalComponent();
        input.key (key);
        EXPECT_TRUE (testsupport::pumpUntil ([answered]
                                             { return juce::Component::getCurrentlyModalComponent() != answered; }));
    }

    void type (const juce::String& text)
    {
        for (const auto character : text)
            input.key (juce::KeyPress ((int) character, {}, character));
    }

    /** Replaces the text of the dialog's name field as a user would, and confirms with Return. */
    void enterName (const juce::String& name)
    {
        press (selectAllKey);
        press (juce::KeyPress (juce::KeyPress::backspaceKey));
        type (name);
        answer (returnKey);
    }

    /** Opens the prompt of a menu id and checks that it is the expected one. */
    juce::AlertWindow* open (int id)
    {
        EXPECT_TRUE (menu->handleMenuResult (id));
        return dialog();
    }

    /** Makes a new menu, opens the prompt of a menu id on it and, where the prompt asks for a
        name, types one: a dialog a user has filled in but not yet answered. */
    juce::Component::SafePointer<juce::AlertWindow> openOnAFreshMenuWithANameTyped (int id)
    {
        menu = std::make_unique<UserPresetMenu> (processor.makeUserPresetAdapter(), &owner);
        sectionOf (*menu);
        const juce::Component::SafePointer<juce::AlertWindow> prompt (open (id));

        if (prompt != nullptr && prompt->getTextEditor ("name") != nullptr)
            type ("Written anyway");

        return prompt;
    }

    /** After a failure: the message window shows the title and message; Return closes it. */
    void expectMessage (const std::string& title, const std::string& message)
    {
        auto* shown = dialog();
        ASSERT_NE (shown, nullptr) << title;
        EXPECT_EQ (shown->getName().toStdString(), title);
        EXPECT_EQ (shown->getDescription().toStdString(), title + ". " + message);
        EXPECT_EQ (buttonsOf (*shown), (std::vector<std::string> { "OK" }));
        answer (returnKey);
        EXPECT_TRUE (noDialogLeft());
    }

    static std::vector<std::string> buttonsOf (juce::AlertWindow& window)
    {
        std::vector<std::string> texts;

        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                texts.push_back (button->getButtonText().toStdString());

        return texts;
    }

    static std::string nameFieldOf (juce::AlertWindow& window)
    {
        auto* editor = window.getTextEditor ("name");
        return editor != nullptr ? editor->getText().toStdString() : "(none)";
    }

    void writePresets (std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            writePresetFile (presetFolder(), std::string (name) + ".qrpreset", dorvanPreset (name, 0.1f + 0.1f * (float) presetFilesIn (presetFolder()).size()));

        sectionOf (*menu);
    }

    TemporaryApplicationData applicationData;
    DorvanAudioProcessor processor;
    testsupport::TestWindow window { 600, 400 };
    juce::Component owner;
    std::unique_ptr<UserPresetMenu> menu = std::make_unique<UserPresetMenu> (processor.makeUserPresetAdapter(), &owner);
    testsupport::SyntheticInput input { window };
    const fs::path folder { menu->makeStore().primaryFolder() };
};
} // namespace

TEST_F (UserPresetDialogTest, SavingUnderANewNameWritesThePresetAndMakesItCurrent)
{
    auto* prompt = open (10001);
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getName(), "Save preset");
    EXPECT_EQ (prompt->getDescription(), "Save preset. Name this preset:");
    EXPECT_EQ (buttonsOf (*prompt), (std::vector<std::string> { "Save", "Cancel" }));
    EXPECT_EQ (nameFieldOf (*prompt), "");

    type ("  Deep Sub ");
    answer (returnKey);
    EXPECT_TRUE (noDialogLeft());

    EXPECT_EQ (presetFilesIn (presetFolder()), (std::vector<std::string> { "Deep Sub.qrpreset" }));
    EXPECT_EQ (readPresetFile (presetFolder() / "Deep Sub.qrpreset").name, "Deep Sub");
    EXPECT_EQ (menu->getCurrentPresetName(), "Deep Sub");

    // The next prompt offers the name again, and the menu ticks the preset.
    prompt = open (10001);
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (nameFieldOf (*prompt), "Deep Sub");
    answer (escapeKey);
    EXPECT_TRUE (noDialogLeft());

    const auto items = sectionOf (*menu);
    ASSERT_NE (findItem (items, "Deep Sub"), nullptr);
    EXPECT_TRUE (findItem (items, "Deep Sub")->ticked);
}

TEST_F (UserPresetDialogTest, TheNameFieldTakesAtMostSixtyFourCharacters)
{
    auto* prompt = open (10001);
    ASSERT_NE (prompt, nullptr);
    type (juce::String::repeatedString ("x", 70));
    EXPECT_EQ (nameFieldOf (*prompt), std::string (64, 'x'));

    answer (escapeKey);
    EXPECT_TRUE (noDialogLeft());
    EXPECT_TRUE (presetFilesIn (presetFolder()).empty());
}

TEST_F (UserPresetDialogTest, AnExistingNameInAnyLetterCaseAsksBeforeReplacing)
{
    ASSERT_EQ (menu->saveAs ("Deep Sub", false).code, ResultCode::ok);
    const auto file = presetFolder() / "Deep Sub.qrpreset";
    const auto original = files_test::contentOf (file);
    processor.parameters.getParameter ("blend")->setValueNotifyingHost (0.9f);

    const auto askToReplace = [this]
    {
        ASSERT_NE (open (10001), nullptr);
        enterName ("DEEP SUB");

        auto* question = dialog();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "Replace preset?");
        EXPECT_EQ (question->getDescription(), "Replace preset?. A preset called \"Deep Sub\" already exists. Replace it with the current settings?");
        EXPECT_EQ (buttonsOf (*question), (std::vector<std::string> { "Replace", "Cancel" }));
    };

    askToReplace();
    answer (escapeKey);
    EXPECT_TRUE (noDialogLeft());
    EXPECT_EQ (files_test::contentOf (file), original);
    EXPECT_EQ (presetFilesIn (presetFolder()).size(), 1u);
    EXPECT_EQ (menu->getCurrentPresetName(), "Deep Sub");

    askToReplace();
    answer (returnKey);
    EXPECT_TRUE (noDialogLeft());

    const auto files = presetFilesIn (presetFolder());
    ASSERT_EQ (files.size(), 1u);
    const auto replaced = readPresetFile (presetFolder() / files[0]);
    EXPECT_EQ (replaced.name, "DEEP SUB");
    EXPECT_EQ (replaced.params[0].value, processor.parameters.getParameter ("blend")->getValue());
    EXPECT_EQ (menu->getCurrentPresetName(), "DEEP SUB");
}

TEST_F (UserPresetDialogTest, BadNamesAreRefusedWithTheirMessages)
{
    struct Case
    {
        const char* typed;
        const char* message;
    };

    for (const auto& c : { Case { "", "A preset needs a name." },
                           Case { "    ", "A preset needs a name." },
                           Case { "...", "Please use letters or numbers in the name." } })
    {
        ASSERT_NE (open (10001), nullptr);
        enterName (c.typed);
        expectMessage ("Could not save preset", c.message);
    }

    EXPECT_TRUE (presetFilesIn (presetFolder()).empty());
    EXPECT_TRUE (menu->getCurrentPresetName().isEmpty());
}

TEST_F (UserPresetDialogTest, RenamingRewritesThePresetUnderItsNewName)
{
    writePresets ({ "Alpha", "Beta" });
    const auto alpha = readPresetFile (presetFolder() / "Alpha.qrpreset");
    ASSERT_EQ (menu->loadEntry (menu->makeStore().list()[0]).code, ResultCode::ok);
    processor.parameters.getParameter ("blend")->setValueNotifyingHost (0.9f);

    auto* prompt = open (10500);
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getName(), "Rename preset");
    EXPECT_EQ (prompt->getDescription(), "Rename preset. New name:");
    EXPECT_EQ (buttonsOf (*prompt), (std::vector<std::string> { "Rename", "Cancel" }));
    EXPECT_EQ (nameFieldOf (*prompt), "Alpha");

    enterName (" Gamma ");
    EXPECT_TRUE (noDialogLeft());

    EXPECT_EQ (presetFilesIn (presetFolder()), (std::vector<std::string> { "Beta.qrpreset", "Gamma.qrpreset" }));
    const auto gamma = readPresetFile (presetFolder() / "Gamma.qrpreset");
    EXPECT_EQ (gamma.name, "Gamma");
    ASSERT_EQ (gamma.params.size(), alpha.params.size());
    EXPECT_EQ (gamma.params[0].value, alpha.params[0].value); // the file's values, not the current ones
    EXPECT_EQ (menu->getCurrentPresetName(), "Gamma");

    // Renaming another preset leaves the current name alone.
    sectionOf (*menu);
    ASSERT_NE (open (10500), nullptr); // Beta
    enterName ("Delta");
    EXPECT_TRUE (noDialogLeft());
    EXPECT_EQ (presetFilesIn (presetFolder()), (std::vector<std::string> { "Delta.qrpreset", "Gamma.qrpreset" }));
    EXPECT_EQ (menu->getCurrentPresetName(), "Gamma");
}

TEST_F (UserPresetDialogTest, RenamingToTheSameNameInAnotherCaseKeepsOneFile)
{
    writePresets ({ "Alpha" });

    ASSERT_NE (open (10500), nullptr);
    enterName ("ALPHA");
    EXPECT_TRUE (noDialogLeft());

    const auto files = presetFilesIn (presetFolder());
    ASSERT_EQ (files.size(), 1u);
    EXPECT_EQ (toLowerAscii (files[0]), "alpha.qrpreset");
    EXPECT_EQ (readPresetFile (presetFolder() / files[0]).name, "ALPHA");
}

TEST_F (UserPresetDialogTest, RenamingRefusesBadAndTakenNamesAndChangesNothing)
{
    writePresets ({ "Alpha", "Beta" });
    const auto before = presetFilesIn (presetFolder());
    const auto alphaText = files_test::contentOf (presetFolder() / "Alpha.qrpreset");

    struct Case
    {
        const char* typed;
        std::string message;
    };

    for (const auto& c : { Case { "", "A preset needs a name." },
                           Case { "..", "Please use letters or numbers in the name." },
                           Case { "beta", "A preset called \"Beta\" already exists." } })
    {
        ASSERT_NE (open (10500), nullptr) << c.typed;
        enterName (c.typed);
        expectMessage ("Could not rename preset", c.message);
    }

    EXPECT_EQ (presetFilesIn (presetFolder()), before);
    EXPECT_EQ (files_test::contentOf (presetFolder() / "Alpha.qrpreset"), alphaText);
}

TEST_F (UserPresetDialogTest, DeletingAsksFirstAndRemovesOnlyThatPreset)
{
    writePresets ({ "Alpha", "Beta" });
    ASSERT_EQ (menu->loadEntry (menu->makeStore().list()[0]).code, ResultCode::ok);

    const auto askToDelete = [this]
    {
        auto* question = open (10900);
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "Delete preset?");
        EXPECT_EQ (question->getDescription(), "Delete preset?. Delete \"Alpha\"? This cannot be undone.");
        EXPECT_EQ (buttonsOf (*question), (std::vector<std::string> { "Delete", "Cancel" }));
    };

    askToDelete();
    answer (escapeKey);
    EXPECT_TRUE (noDialogLeft());
    EXPECT_EQ (presetFilesIn (presetFolder()).size(), 2u);
    EXPECT_EQ (menu->getCurrentPresetName(), "Alpha");

    askToDelete();
    answer (returnKey);
    EXPECT_TRUE (noDialogLeft());
    EXPECT_EQ (presetFilesIn (presetFolder()), (std::vector<std::string> { "Beta.qrpreset" }));
    EXPECT_TRUE (menu->getCurrentPresetName().isEmpty());

    const auto items = sectionOf (*menu);
    ASSERT_NE (findItem (items, "Beta"), nullptr);
    EXPECT_FALSE (findItem (items, "Beta")->ticked);
}

TEST_F (UserPresetDialogTest, ADialogActsOnItsOwnEntryWhenTheListChanges)
{
    writePresets ({ "Beta" });
    ASSERT_NE (open (10900), nullptr); // Beta, the first entry

    // The section is rebuilt while the dialog is open; another preset is now first.
    writePresets ({ "Alpha" });
    answer (returnKey);
    EXPECT_TRUE (noDialogLeft());

    EXPECT_EQ (presetFilesIn (presetFolder()), (std::vector<std::string> { "Alpha.qrpreset" }));
}

TEST_F (UserPresetDialogTest, AFileRemovedSinceTheListingIsReportedUnderTheFlowsTitle)
{
    writePresets ({ "Alpha" });
    fs::remove (presetFolder() / "Alpha.qrpreset");

    const auto missing = [this]
    {
        PresetData ignored;
        return menu->makeStore().load ((presetFolder() / "Alpha.qrpreset").string(), ignored).message;
    }();

    EXPECT_TRUE (menu->handleMenuResult (10100));
    expectMessage ("Could not load preset", missing);

    ASSERT_NE (open (10500), nullptr);
    enterName ("Beta");
    expectMessage ("Could not rename preset", missing);

    ASSERT_NE (open (10900), nullptr);
    answer (returnKey);
    auto* shown = dialog();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getName(), "Could not delete preset");
    answer (returnKey);
    EXPECT_TRUE (noDialogLeft());
    EXPECT_TRUE (presetFilesIn (presetFolder()).empty());
}

TEST_F (UserPresetDialogTest, ADamagedPresetIsReportedWhenLoaded)
{
    auto text = *files_test::contentOf (writePresetFile (presetFolder(), "Broken.qrpreset", dorvanPreset ("Broken")));
    text[text.size() - 2] = text[text.size() - 2] == '0' ? '1' : '0'; // the check value no longer fits
    files_test::writeRaw (presetFolder() / "Broken.qrpreset", text);

    const auto items = sectionOf (*menu);
    ASSERT_NE (findItem (items, "Broken"), nullptr);
    const auto blend = processor.parameters.getParameter ("blend")->getValue();

    EXPECT_TRUE (menu->handleMenuResult (10100));
    expectMessage ("Could not load preset", "The preset file is damaged.");
    EXPECT_EQ (processor.parameters.getParameter ("blend")->getValue(), blend);
    EXPECT_TRUE (menu->getCurrentPresetName().isEmpty());
}

TEST_F (UserPresetDialogTest, DestroyingTheMenuClosesItsDialogsAndNothingRunsAfterwards)
{
    writePresets ({ "Alpha" });
    const auto before = presetFilesIn (presetFolder());

    for (const auto id : { 10001, 10500, 10900 })
    {
        const auto prompt = openOnAFreshMenuWithANameTyped (id);
        ASSERT_NE (prompt, nullptr) << id;

        menu.reset();
        EXPECT_TRUE (testsupport::pumpUntil ([&prompt]
                                             { return prompt == nullptr; }))
            << id;

        press (returnKey);
        testsupport::pumpMessages (20);
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << id;
        EXPECT_EQ (presetFilesIn (presetFolder()), before) << id;
    }
}

TEST_F (UserPresetDialogTest, AnAnswerThatArrivesAfterTheMenuIsGoneDoesNothing)
{
    writePresets ({ "Alpha" });
    const auto before = presetFilesIn (presetFolder());

    for (const auto id : { 10001, 10500, 10900 })
    {
        const auto prompt = openOnAFreshMenuWithANameTyped (id);
        ASSERT_NE (prompt, nullptr) << id;

        // The confirm button has been clicked; its answer is delivered a message later, when
        // the editor that held the menu may already be gone.
        prompt->exitModalState (1);
        menu.reset();

        EXPECT_TRUE (testsupport::pumpUntil ([&prompt]
                                             { return prompt == nullptr; }))
            << id;
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << id;
        EXPECT_EQ (presetFilesIn (presetFolder()), before) << id;
    }
}

TEST_F (UserPresetDialogTest, DialogsTakeTheOwnersLookAndFeel)
{
    juce::LookAndFeel_V4 ownLook { juce::LookAndFeel_V4::getLightColourScheme() };
    window.content().setLookAndFeel (&ownLook);

    const juce::Component::SafePointer<juce::AlertWindow> prompt (open (10001));
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (&prompt->getLookAndFeel(), &ownLook);

    press (escapeKey);
    EXPECT_TRUE (testsupport::pumpUntil ([&prompt]
                                         { return prompt == nullptr; }));
    window.content().setLookAndFeel (nullptr);
}
