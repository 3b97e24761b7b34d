#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace tamble4::ui::detail
{
/** The keys kept in the shared settings file, defined here once. The update cache keys are
    updateCachePrefix + product code + "." + field name ("latest", "page", "download",
    "checkedAt"). */
namespace settingsKeys
{
inline constexpr const char* showTooltips = "showTooltips";
inline constexpr const char* checkForUpdates = "checkForUpdates";
inline constexpr const char* updateCachePrefix = "updates.";
} // namespace settingsKeys

/** The one per-user settings file for interface options, shared by every editor window and
    by both deliverables: "QuarleUI.settings" in the folder "Quarle Audio" of the user's
    application-data folder, in JUCE's XML properties format, keys case-sensitive.

    One instance lives while anyone holds it; getInstance() hands out that instance, or makes
    a fresh one (which reads the file again) when nobody holds it. JUCE's properties file is a
    timer, so the instance is always destroyed on the message thread: when the last holder lets
    go on another thread, the deletion is posted there.

    Every writer sets the value and saves the file at once (setSharedValue). */
class SharedSettingsFile : public juce::ApplicationProperties
{
public:
    /** The live instance, or a new one when none is alive. Callable from any thread. */
    static std::shared_ptr<SharedSettingsFile> getInstance();

private:
    SharedSettingsFile();
    ~SharedSettingsFile() = default;

    static void destroyOnMessageThread (SharedSettingsFile*);

    JUCE_DECLARE_NON_COPYABLE (SharedSettingsFile)
};

/** The flag stored under key, read from the user file (opened if needed): true when the key is
    absent or there is no user file. */
bool getSharedBool (const std::shared_ptr<SharedSettingsFile>& settings, const juce::String& key);

/** Sets key to value in the user file and saves the file at once; does nothing when there is
    no user file. A failed save is not reported: the value stays in memory for the next save. */
void setSharedValue (SharedSettingsFile& settings, const juce::String& key, const juce::var& value);
} // namespace tamble4::ui::detail
