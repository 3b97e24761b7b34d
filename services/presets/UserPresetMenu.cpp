/*
 * Builds the user-preset section of a pop-up menu and carries out what is picked there. addToMenu
 * lists the store's presets into entries and gives each one a load, a rename and a delete id.
 * handleMenuResult maps a chosen id back to that same list, so it must follow the addToMenu that
 * built the menu being answered. Save, rename and delete go through asynchronous modal dialogs
 * whose callbacks call the finish methods; these do the file work through a fresh PresetStore,
 * then show a failure or update currentPresetName and call onPresetsChanged. The shared alive flag
 * makes a callback that runs after the menu is gone do nothing.
 */
#include "services/presets/UserPresetMenu.h"

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "services/AtomicFileWriter.h"
#include "services/presets/PresetNames.h"
#include "services/presets/PresetTextFormat.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace quarle::presets
{
namespace
{
/** The text field takes no more than a name may hold. */
constexpr int maxNameCharacters = 64;

/** How many float steps the round-trip search goes each way. */
constexpr int roundTripSearchSteps = 4;

// Dialog results.
constexpr int confirmed = 1;
// Also the result of Escape and of a dialog closed by the destructor; the callbacks act only on
// confirmed.
constexpr int cancelled = 0;

// Key under which the name field is added to the dialog and read back in its callback; both must
// use the same one.
const juce::String nameEditorId { "name" };

// Titles of the message windows; their body is the failing Result's message.
const juce::String couldNotLoad { "Could not load preset" };
const juce::String couldNotSave { "Could not save preset" };
const juce::String couldNotRename { "Could not rename preset" };
const juce::String couldNotDelete { "Could not delete preset" };

bool succeeded (const Result& result) { return result.code == ResultCode::ok; }

std::string presetFileNameFor (const std::string& trimmedName)
{
    // The name is turned into a file name by fileNameForPreset and given the preset extension;
    // saving and renaming both build file names this way.
    return fileNameForPreset (trimmedName) + std::string (presetFileExtension);
}

/** The listed entry that an id of the range starting at `first` stands for, or nothing. */
const Entry* entryFor (const std::vector<Entry>& entries, int id, int first)
{
    // An id below first would wrap to a huge index and be refused too. Example: id 10103 with
    // first 10100 gives index 3, the fourth listed entry, or nothing when fewer than four are
    // listed.
    const auto index = (std::size_t) (id - first);
    return index < entries.size() ? &entries[index] : nullptr;
}

/** A file path, as UTF-8, of the file name in the folder; nothing when either has no path. */
std::optional<std::string> fileInFolder (const std::string& folder, const std::string& fileName)
{
    std::filesystem::path folderPath, filePath;
    std::string joined;

    // Fails as a whole when the folder text cannot be made a path, the file name cannot be joined
    // to it, or the joined path cannot be written back as UTF-8.
    if (! platform::pathFromUtf8 (folder, folderPath) || ! joinPath (folderPath, fileName, filePath)
        || ! platform::pathToUtf8 (filePath, joined))
        return std::nullopt;

    return joined;
}

bool isInFolder (const std::string& file, const std::string& folder)
{
    std::filesystem::path filePath, folderPath;
    std::error_code error;
    // The file's parent folder is compared with the folder by identity on disk, not by spelling;
    // when that cannot be decided the error is kept in error and the answer is false.
    return platform::pathFromUtf8 (file, filePath) && platform::pathFromUtf8 (folder, folderPath)
           && std::filesystem::equivalent (filePath.parent_path(), folderPath, error);
}
} // namespace

UserPresetMenu::UserPresetMenu (Adapter adapterToUse, juce::Component* ownerComponent) :
    adapter (std::move (adapterToUse)),
    owner (ownerComponent),
    alive (std::make_shared<bool> (true))
{
}

UserPresetMenu::~UserPresetMenu()
{
    *alive = false;

    // The flag is cleared first, so the callbacks of dialogs closed here, which hold their own
    // copy of alive, find it false and neither touch this menu nor act. Dialogs already deleted
    // are null SafePointers and are skipped.
    for (auto& dialog : openDialogs)
        if (dialog != nullptr)
            dialog->exitModalState (cancelled);
}

//==============================================================================
void UserPresetMenu::addToMenu (juce::PopupMenu& menu)
{
    // The listing is refreshed each time the menu is built and kept, capped at 400, so that
    // handleMenuResult can map an index back to the entry the user saw.
    entries = capEntryList (makeStore().list());

    menu.addSeparator();
    menu.addSectionHeader ("User");

    // A disabled placeholder; its id is firstSectionId, which handleMenuResult claims and ignores.
    if (entries.empty())
        menu.addItem (noPresetsId, "No saved presets yet", false);

    juce::PopupMenu renameMenu, deleteMenu;

    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const auto name = juce::String::fromUTF8 (entries[i].name.c_str());
        // Entry i gets ids firstLoadId + i, firstRenameId + i and firstDeleteId + i; with at most
        // 400 entries each stays inside its 400-wide range. The load item is ticked when its name
        // equals the current preset's exactly.
        menu.addItem (firstLoadId + (int) i, name, true, isCurrentPreset (entries[i].name, currentPresetName));
        renameMenu.addItem (firstRenameId + (int) i, name);
        deleteMenu.addItem (firstDeleteId + (int) i, name);
    }

    menu.addSeparator();
    menu.addItem (saveId, "Save preset...");
    // The submenus are shown but disabled when there is nothing to rename or delete.
    menu.addSubMenu ("Rename preset", renameMenu, ! entries.empty());
    menu.addSubMenu ("Delete preset", deleteMenu, ! entries.empty());
    menu.addItem (showFolderId, "Show preset folder");
}

bool UserPresetMenu::handleMenuResult (int id)
{
    // An id outside 10000 to 11299 belongs to another part of the menu and is left to the caller.
    if (id < firstSectionId || id > lastSectionId)
        return false;

    // Ranges are tested from the highest start down, so each id reaches its own branch: 10905 is
    // neither save nor folder, is at least firstDeleteId, and deletes entry 5. Section ids that
    // fit no item, such as the placeholder, fall through and are still claimed.
    if (id == saveId)
    {
        promptSave();
    }
    else if (id == showFolderId)
    {
        showPresetFolder();
    }
    else if (id >= firstDeleteId)
    {
        if (const auto* entry = entryFor (entries, id, firstDeleteId))
            confirmDelete (*entry);
    }
    else if (id >= firstRenameId)
    {
        if (const auto* entry = entryFor (entries, id, firstRenameId))
            promptRename (*entry);
    }
    else if (id >= firstLoadId)
    {
        // An index past the current listing does nothing.
        if (const auto* entry = entryFor (entries, id, firstLoadId))
            if (const auto result = loadEntry (*entry); ! succeeded (result))
                showMessage (couldNotLoad, result.message);
    }

    return true;
}

//==============================================================================
PresetStore UserPresetMenu::makeStore() const
{
    // A non-empty override replaces the candidate folders entirely; otherwise they are derived
    // from the product name.
    auto folders = adapter.folderOverride.empty() ? presetFolderCandidates (adapter.productName)
                                                  : adapter.folderOverride;
    return PresetStore (adapter.pluginCode, std::move (folders));
}

std::vector<juce::AudioProcessorParameterWithID*> UserPresetMenu::collectPresetParameters() const
{
    const auto& excluded = adapter.excludedParameterIds;
    const auto* bypass = adapter.processor->getBypassParameter();
    std::vector<juce::AudioProcessorParameterWithID*> presetParameters;

    for (auto* parameter : adapter.processor->getParameters())
    {
        // Parameters without a string ID cannot be matched in a preset by ID, so they are left
        // out.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        if (withId == nullptr || parameter == bypass)
            continue;

        const auto id = withId->paramID.toStdString();

        // Kept only when the adapter does not exclude it and the preset format accepts the ID.
        if (std::find (excluded.begin(), excluded.end(), id) == excluded.end() && isValidParameterId (id))
            presetParameters.push_back (withId);
    }

    return presetParameters;
}

PresetData UserPresetMenu::capturePreset (const std::string& name) const
{
    PresetData preset;
    preset.productCode = adapter.pluginCode;
    preset.name = name;

    for (const auto* parameter : collectPresetParameters())
        preset.params.push_back ({ parameter->paramID.toStdString(), parameter->getValue() });

    if (adapter.addExtras)
        adapter.addExtras (preset);

    return preset;
}

Result UserPresetMenu::applyPreset (const PresetData& preset)
{
    // Both refusals come before beginGestures, so a refused preset leaves every parameter and
    // gesture untouched.
    if (preset.productCode != adapter.pluginCode)
        return { ResultCode::otherProduct, ResultMessage::otherProduct };

    if (! juce::MessageManager::existsAndIsCurrentThread())
        return { ResultCode::wrongThread, ResultMessage::wrongThread };

    if (adapter.beginGestures)
        adapter.beginGestures();

    for (auto* parameter : collectPresetParameters())
    {
        const auto id = parameter->paramID.toStdString();

        // A skipped parameter keeps its current value: it is neither set from the preset nor reset
        // to its default.
        if (adapter.skipParameter && adapter.skipParameter (id))
            continue;

        const auto stored = std::find_if (preset.params.begin(), preset.params.end(), [&id] (const auto& p)
                                          { return p.id == id; });
        // A parameter the preset does not name is reset to its default, so loading gives the same
        // state whatever was set before.
        const auto value = stored != preset.params.end() ? stored->value : parameter->getDefaultValue();

        // Stored values outside 0 to 1 are clamped first; the search then picks the value that
        // reads back as exactly that number.
        parameter->setValueNotifyingHost (findRoundTripValue (*parameter, std::clamp (value, 0.0f, 1.0f)));
    }

    if (adapter.applyExtras)
        adapter.applyExtras (preset);

    if (adapter.endGestures)
        adapter.endGestures();

    return {};
}

Result UserPresetMenu::loadEntry (const Entry& entry)
{
    PresetData preset;

    // Each step returns on failure before the next: a failed read changes no parameter, and the
    // current name changes only after the preset is applied.
    if (auto result = makeStore().load (entry.path, preset); ! succeeded (result))
        return result;

    if (auto result = applyPreset (preset); ! succeeded (result))
        return result;

    // The new current name is the preset's own stored name, not the listing entry's.
    currentPresetName = juce::String::fromUTF8 (preset.name.c_str());

    if (onPresetLoaded)
        onPresetLoaded (currentPresetName);

    return {};
}

Result UserPresetMenu::saveAs (const juce::String& name, bool replace)
{
    const auto store = makeStore();
    // Settings are captured with the name as typed; the name is then checked and replaced by the
    // trimmed form validatePresetName returns.
    auto preset = capturePreset (name.toStdString());

    std::string trimmed;

    if (auto result = validatePresetName (preset.name, trimmed); ! succeeded (result))
        return result;

    preset.name = trimmed;
    std::string text;

    // The text is built before any folder is looked at, so a preset that cannot be written out
    // fails without touching disk.
    if (auto result = writePresetText (preset, text); ! succeeded (result))
        return result;

    if (store.folders.empty())
        return { ResultCode::noPresetFolder, ResultMessage::noPresetFolder };

    Entry existing;
    // existing receives the preset found, whose own name is shown in the alreadyExists message.
    const auto exists = store.findByName (trimmed, existing);

    if (exists && ! replace)
        return { ResultCode::alreadyExists, alreadyExistsMessage (existing.name) };

    const auto fileName = presetFileNameFor (trimmed);
    auto written = false;

    // Folders are tried in order and the loop stops at the first successful write; a folder whose
    // path cannot be built is skipped. Example: with two folders where writing to the first fails,
    // the preset lands in the second.
    for (auto folder = store.folders.begin(); folder != store.folders.end() && ! written; ++folder)
    {
        auto target = fileInFolder (*folder, fileName);

        // Where letter case makes names differ, the preset being replaced may be spelled
        // otherwise: that file is replaced, so that no second one appears beside it.
        if (target && exists && isInFolder (existing.path, *folder))
            target = existing.path;

        written = target && writeFileAtomically (*target, text);
    }

    if (! written)
        return { ResultCode::fileOperationFailed, ResultMessage::writeFailed };

    currentPresetName = juce::String::fromUTF8 (trimmed.c_str());

    if (onPresetsChanged)
        onPresetsChanged();

    return {};
}

void UserPresetMenu::showPresetFolder()
{
    const auto folder = makeStore().primaryFolder();
    std::filesystem::path folderPath;

    if (folder.empty() || ! platform::pathFromUtf8 (folder, folderPath))
        return;

    // Nothing is shown to the user either way: a folder that cannot be made is not revealed.
    std::error_code error;
    std::filesystem::create_directories (folderPath, error);

    if (std::filesystem::is_directory (folderPath, error))
        platform::showFolderInFileManager (folder);
}

//==============================================================================
void UserPresetMenu::promptSave()
{
    // The field starts with the current preset name, so saving again under it leads to the replace
    // prompt.
    showTextDialog ("Save preset", "Name this preset:", currentPresetName, "Save", [this] (const juce::String& name)
                    { finishSave (name); });
}

void UserPresetMenu::promptRename (Entry entry)
{
    const auto name = juce::String::fromUTF8 (entry.name.c_str());

    showTextDialog ("Rename preset", "New name:", name, "Rename", [this, entry = std::move (entry)] (const juce::String& newName)
                    { finishRename (entry, newName); });
}

void UserPresetMenu::confirmDelete (Entry entry)
{
    const auto message = "Delete \"" + juce::String::fromUTF8 (entry.name.c_str()) + "\"? This cannot be undone.";

    showConfirm ("Delete preset?", message, "Delete", [this, entry = std::move (entry)]
                 { finishDelete (entry); });
}

void UserPresetMenu::finishSave (const juce::String& name)
{
    // This first attempt never overwrites; an existing name turns into a second dialog.
    const auto result = saveAs (name, false);

    if (result.code == ResultCode::alreadyExists)
    {
        const auto question = juce::String::fromUTF8 (result.message.c_str()) + " Replace it with the current settings?";

        // The name is captured by value and saveAs runs again on confirmation, so the settings
        // written are those current when Replace is pressed.
        showConfirm ("Replace preset?", question, "Replace", [this, name]
                     {
                         if (const auto replaced = saveAs (name, true); ! succeeded (replaced))
                             showMessage (couldNotSave, replaced.message); });
    }
    else if (! succeeded (result))
    {
        showMessage (couldNotSave, result.message);
    }
}

void UserPresetMenu::finishRename (const Entry& entry, const juce::String& newName)
{
    const auto result = renamePreset (entry, newName);

    if (! succeeded (result))
    {
        showMessage (couldNotRename, result.message);
        return;
    }

    // renamePreset returns only a Result, so the trimmed name is worked out again; the same name
    // already passed validation there.
    if (isCurrentPreset (entry.name, currentPresetName))
    {
        std::string trimmed;
        validatePresetName (newName.toStdString(), trimmed);
        currentPresetName = juce::String::fromUTF8 (trimmed.c_str());
    }

    if (onPresetsChanged)
        onPresetsChanged();
}

void UserPresetMenu::finishDelete (const Entry& entry)
{
    const auto result = deletePreset (entry);

    if (! succeeded (result))
    {
        showMessage (couldNotDelete, result.message);
        return;
    }

    // Deleting the current preset leaves no current name, though its settings stay in effect.
    if (isCurrentPreset (entry.name, currentPresetName))
        currentPresetName.clear();

    if (onPresetsChanged)
        onPresetsChanged();
}

Result UserPresetMenu::renamePreset (const Entry& entry, const juce::String& newName)
{
    const auto store = makeStore();
    PresetData preset;

    // The old file is read first, so its stored settings, not the current ones, are written under
    // the new name.
    if (auto result = store.load (entry.path, preset); ! succeeded (result))
        return result;

    std::string trimmed;

    if (auto result = validatePresetName (newName.toStdString(), trimmed); ! succeeded (result))
        return result;

    std::filesystem::path oldFile;

    if (auto result = store.checkPresetPath (entry.path, oldFile); ! succeeded (result))
        return result;

    // A new name that differs from the old only in letter case names the same file where the
    // file system ignores case: the preset is rewritten without asking whether the name is taken.
    const auto newFileName = presetFileNameFor (trimmed);
    std::string oldFileName;
    platform::pathToUtf8 (oldFile.filename(), oldFileName);
    // Compared by ASCII lower case only. Example: when the new file name differs from the old only
    // in letter case, sameFile is true and the taken-name check is skipped.
    const auto sameFile = toLowerAscii (newFileName) == toLowerAscii (oldFileName);

    if (Entry existing; ! sameFile && store.findByName (trimmed, existing))
        return { ResultCode::alreadyExists, alreadyExistsMessage (existing.name) };

    preset.name = trimmed;
    std::string text;

    if (auto result = writePresetText (preset, text); ! succeeded (result))
        return result;

    std::filesystem::path newFile;
    std::string target;

    // The new file goes in the old file's folder, not in the store's first folder.
    if (! joinPath (oldFile.parent_path(), newFileName, newFile) || ! platform::pathToUtf8 (newFile, target))
        return { ResultCode::invalidName, ResultMessage::notAFileName };

    // The new file is written before the old is removed, so a failed write leaves the preset under
    // its old name.
    if (! writeFileAtomically (target, text))
        return { ResultCode::fileOperationFailed, ResultMessage::renameFailed };

    // The old file goes unless it is the one just written: a name that differs only in letter
    // case is the same file where the file system ignores case, and another file where it does
    // not. Both files remain when the old one cannot be removed; the rename has still happened.
    if (std::error_code ignored; ! std::filesystem::equivalent (oldFile, newFile, ignored))
        std::filesystem::remove (oldFile, ignored);

    return {};
}

Result UserPresetMenu::deletePreset (const Entry& entry)
{
    std::filesystem::path file;

    if (auto result = makeStore().checkPresetPath (entry.path, file); ! succeeded (result))
        return result;

    std::error_code error;
    // remove returns false when there was nothing to remove; that counts as failure, as does any
    // reported error.
    const auto removed = std::filesystem::remove (file, error);

    if (! removed || error)
        return { ResultCode::fileOperationFailed, ResultMessage::deleteFailed };

    return {};
}

//==============================================================================
juce::AlertWindow* UserPresetMenu::createAlertWindow (const juce::String& title, const juce::String& message)
{
    // The window is created with new and later passed to enterModalState with deletion on
    // dismissal, so nothing here deletes it. owner, which may be null, is its associated
    // component.
    auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, owner);

    if (owner != nullptr)
        window->setLookAndFeel (&owner->getLookAndFeel());

    // SafePointers of windows already dismissed and deleted are null; pruning them here keeps the
    // list from growing with every dialog shown.
    openDialogs.erase (std::remove (openDialogs.begin(), openDialogs.end(), nullptr), openDialogs.end());
    openDialogs.emplace_back (window);
    return window;
}

void UserPresetMenu::showTextDialog (const juce::String& title,
                                     const juce::String& message,
                                     const juce::String& initialText,
                                     const juce::String& confirmText,
                                     std::function<void (const juce::String&)> onConfirm)
{
    auto* window = createAlertWindow (title, message);
    window->addTextEditor (nameEditorId, initialText, {});
    auto* nameField = window->getTextEditor (nameEditorId);
    // Typing is limited to 64 characters, the longest name allowed.
    nameField->setInputRestrictions (maxNameCharacters);
    // Return confirms and Escape cancels; 1 and 0 are the results the callback receives.
    window->addButton (confirmText, confirmed, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", cancelled, juce::KeyPress (juce::KeyPress::escapeKey));

    const juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);

    window->enterModalState (true,
                             juce::ModalCallbackFunction::create ([alive = alive, safeWindow, onConfirm = std::move (onConfirm)] (int result)
                                                                  {
                                                                      // The callback owns a copy of alive, so it can check
                                                                      // it after the menu is gone; a window already
                                                                      // deleted leaves no text to read.
                                                                      if (! *alive || result != confirmed || safeWindow == nullptr)
                                                                          return;

                                                                      const auto* editor = safeWindow->getTextEditor (nameEditorId);
                                                                      // A missing editor gives an empty name, which then
                                                                      // goes through the same name check.
                                                                      onConfirm (editor != nullptr ? editor->getText() : juce::String()); }),
                             true);

    // The window hands the keyboard to its first button; the user has come to type a name.
    nameField->grabKeyboardFocus();
}

void UserPresetMenu::showConfirm (const juce::String& title,
                                  const juce::String& message,
                                  const juce::String& confirmText,
                                  std::function<void()> onConfirm)
{
    auto* window = createAlertWindow (title, message);
    window->addButton (confirmText, confirmed, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", cancelled, juce::KeyPress (juce::KeyPress::escapeKey));

    window->enterModalState (true,
                             juce::ModalCallbackFunction::create ([alive = alive, onConfirm = std::move (onConfirm)] (int result)
                                                                  {
                                                                      if (*alive && result == confirmed)
                                                                          onConfirm(); }),
                             true);
}

void UserPresetMenu::showMessage (const juce::String& title, const std::string& message)
{
    auto* window = createAlertWindow (title, juce::String::fromUTF8 (message.c_str()));
    window->addButton ("OK", confirmed, juce::KeyPress (juce::KeyPress::returnKey));
    // No callback: dismissing only closes and deletes the window.
    window->enterModalState (true, nullptr, true);
}

//==============================================================================
float snapNormalisedValue (juce::RangedAudioParameter& parameter, float value)
{
    return parameter.convertTo0to1 (parameter.convertFrom0to1 (value));
}

float findRoundTripValue (juce::AudioProcessorParameter& parameter, float target)
{
    // Without a range the value cannot be checked, so the target is set as it is.
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&parameter);

    if (ranged == nullptr)
        return target;

    const auto comesBackAsTarget = [ranged, target] (float candidate)
    { return snapNormalisedValue (*ranged, candidate) == target; };

    // Most targets come back unchanged and need no search.
    if (comesBackAsTarget (target))
        return target;

    auto up = target, down = target;

    // Goes outward one float at a time, above then below, at most four steps each way. nexttoward
    // stops at its bound: a target of 1.0 keeps up at 1.0, and 0.0 keeps down at 0.0, so the
    // search stays within 0 to 1.
    for (int step = 0; step < roundTripSearchSteps; ++step)
    {
        up = std::nexttoward (up, 1.0L);
        down = std::nexttoward (down, 0.0L);

        if (comesBackAsTarget (up))
            return up;

        if (comesBackAsTarget (down))
            return down;
    }

    // When no nearby float comes back exactly, the target itself is set.
    return target;
}

std::vector<Entry> capEntryList (std::vector<Entry> listed)
{
    if (listed.size() > UserPresetMenu::maxListedPresets)
        listed.resize (UserPresetMenu::maxListedPresets);

    return listed;
}

bool isCurrentPreset (const std::string& entryName, const juce::String& currentName)
{
    // An empty current name matches nothing, not even an entry with an empty name.
    return currentName.isNotEmpty() && currentName.toStdString() == entryName;
}
} // namespace quarle::presets
