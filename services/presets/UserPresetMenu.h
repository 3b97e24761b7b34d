#pragma once

#include "services/presets/Adapter.h"
#include "services/presets/PresetData.h"
#include "services/presets/PresetStore.h"
#include "services/presets/Result.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarle::presets
{
/** The user's own presets as a section of a pop-up menu, and what is chosen there: saving the
    current settings under a name (asking before replacing one), loading, renaming and deleting
    a preset, and showing the preset folder. It reaches the processor only through its adapter,
    so it serves any JUCE processor. Message thread only. */
class UserPresetMenu
{
public:
    // The section's item ids: every id from firstSectionId to lastSectionId belongs to it.
    static constexpr int firstSectionId = 10000;
    static constexpr int noPresetsId = 10000;
    static constexpr int saveId = 10001;
    static constexpr int showFolderId = 10002;
    static constexpr int firstLoadId = 10100;
    static constexpr int firstRenameId = 10500;
    static constexpr int firstDeleteId = 10900;
    static constexpr int lastSectionId = 11299;

    /** The most presets the section lists; the id ranges have room for exactly these. */
    static constexpr std::size_t maxListedPresets = 400;

    /** The dialogs take the owner's look-and-feel and are placed over it; it is not owned. */
    UserPresetMenu (Adapter adapterToUse, juce::Component* ownerComponent);

    /** Closes every dialog still open, without acting on it. */
    ~UserPresetMenu();

private:
    // First, so that it is released last, after everything that reaches the processor through it.
    Adapter adapter;

public:
    /** Called after a successful load with the new current preset name. */
    std::function<void (const juce::String&)> onPresetLoaded;

    /** Called after a successful save, rename or delete. */
    std::function<void()> onPresetsChanged;

    /** Lists the presets again and appends the section. */
    void addToMenu (juce::PopupMenu& menu);

    /** Acts on an id chosen from the section last built; false for an id that is not the
        section's, true for every id of it, also when nothing is done. */
    bool handleMenuResult (int id);

    /** A fresh store of this product's preset folders; every operation makes its own. */
    PresetStore makeStore() const;

    /** The parameters a preset holds, in processor order: those with an ID the preset format
        takes, other than the bypass parameter and the adapter's excluded IDs. */
    std::vector<juce::AudioProcessorParameterWithID*> collectPresetParameters() const;

    /** The current values under the given name, as typed. */
    PresetData capturePreset (const std::string& name) const;

    /** Sets every preset parameter from the preset (to its default where the preset has no
        value for it) inside the adapter's gestures. Refuses another product's preset and any
        thread but the message thread before anything is touched. */
    Result applyPreset (const PresetData& preset);

    /** Reads, checks and applies a listed preset. */
    Result loadEntry (const Entry& entry);

    /** Saves the current values under the name; unless `replace` is set, an existing preset of
        that name is left alone and reported with ResultCode::alreadyExists. */
    Result saveAs (const juce::String& name, bool replace);

    /** Creates the primary preset folder if needed and shows it in the file manager. */
    void showPresetFolder();

    /** The dialogs of the save, rename and delete flows. The entry is a copy, so a dialog acts
        on the right file whatever happens to the listing while it is open. */
    void promptSave();
    void promptRename (Entry entry);
    void confirmDelete (Entry entry);

    /** The name under which the current settings were last saved or loaded; empty when none. */
    const juce::String& getCurrentPresetName() const noexcept { return currentPresetName; }

    /** Forgets the current preset, as when settings that are no user preset are loaded. */
    void clearCurrentPresetName() { currentPresetName.clear(); }

private:
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message);
    void showTextDialog (const juce::String& title,
                         const juce::String& message,
                         const juce::String& initialText,
                         const juce::String& confirmText,
                         std::function<void (const juce::String&)> onConfirm);
    void showConfirm (const juce::String& title,
                      const juce::String& message,
                      const juce::String& confirmText,
                      std::function<void()> onConfirm);
    void showMessage (const juce::String& title, const std::string& message);

    Result renamePreset (const Entry& entry, const juce::String& newName);
    Result deletePreset (const Entry& entry);

    // What a confirmed dialog does: the work, then the outcome shown or taken note of.
    void finishSave (const juce::String& name);
    void finishRename (const Entry& entry, const juce::String& newName);
    void finishDelete (const Entry& entry);

    juce::Component* owner;
    std::vector<Entry> entries;
    juce::String currentPresetName;
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> openDialogs;
    std::shared_ptr<bool> alive;

    JUCE_DECLARE_NON_COPYABLE (UserPresetMenu)
};

/** The normalised value after the parameter's own conversions there and back: clamped, mapped
    into its range, snapped to a legal value and mapped back. */
float snapNormalisedValue (juce::RangedAudioParameter& parameter, float value);

/** The value to set so that the parameter reads back exactly `target`: the target itself when
    it survives the trip through the range, else the nearest float at most four steps above or
    below that comes back as the target (above first at each distance), else the target. */
float findRoundTripValue (juce::AudioProcessorParameter& parameter, float target);

/** The first maxListedPresets entries. */
std::vector<Entry> capEntryList (std::vector<Entry> listed);

/** True when there is a current preset and it has exactly this name, letter case included. */
bool isCurrentPreset (const std::string& entryName, const juce::String& currentName);
} // namespace quarle::presets
