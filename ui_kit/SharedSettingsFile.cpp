/*
 * Holds the per-user interface settings in one JUCE properties file. storageOptions places the
 * file under the platform's application-data folder and falls back to JUCE's own when the platform
 * gives none. getInstance makes or shares one process-wide instance whose deleter routes
 * destruction to the message thread. getSharedBool reads flags that default to true, and
 * setSharedValue writes a value and saves at once.
 */
#include "ui_kit/SharedSettingsFile.h"

#include "platform/Folders.h"
#include "platform/ProcessWideInstance.h"

namespace tamble4::ui::detail
{
namespace
{
juce::File userApplicationDataFolder()
{
    // The platform folder is used when available; otherwise JUCE's own user application-data
    // location.
    if (const auto folder = platform::userApplicationDataFolder())
        return juce::File (juce::String::fromUTF8 (folder->c_str()));

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::PropertiesFile::Options storageOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "QuarleUI";
    options.filenameSuffix = ".settings";
    // The full folder: on Linux JUCE would take a bare folder name relative to the home folder.
    options.folderName = userApplicationDataFolder().getChildFile ("Quarle Audio").getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Writers through setSharedValue save at once, so this delay applies only to other writes.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

} // namespace

SharedSettingsFile::SharedSettingsFile()
{
    setStorageParameters (storageOptions());
}

void SharedSettingsFile::destroyOnMessageThread (SharedSettingsFile* settings)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // With no message manager, or already on its thread, the settings are deleted here at once.
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        delete settings;
        return;
    }

    // The callback holds the only reference. Should the message manager refuse the post (it
    // is shutting down), the dropped callback releases the settings here instead.
    std::shared_ptr<SharedSettingsFile> owner (settings, [] (SharedSettingsFile* s)
                                               { delete s; });
    juce::MessageManager::callAsync ([owner = std::move (owner)]() mutable
                                     { owner.reset(); });
}

std::shared_ptr<SharedSettingsFile> SharedSettingsFile::getInstance()
{
    static platform::ProcessWideInstance<SharedSettingsFile> instance;
    // Handing over this deleter makes every final release of the instance go through
    // destroyOnMessageThread.
    return instance.getOrMake ([]
                               { return std::shared_ptr<SharedSettingsFile> (new SharedSettingsFile(), &destroyOnMessageThread); });
}

bool getSharedBool (const std::shared_ptr<SharedSettingsFile>& settings, const juce::String& key)
{
    jassert (settings != nullptr);

    // An absent key reads as true, as does a missing user file.
    if (auto* userFile = settings->getUserSettings())
        return userFile->getBoolValue (key, true);

    return true;
}

void setSharedValue (SharedSettingsFile& settings, const juce::String& key, const juce::var& value)
{
    if (auto* userFile = settings.getUserSettings())
    {
        userFile->setValue (key, value);
        // saveIfNeeded writes now instead of waiting for the save timer.
        userFile->saveIfNeeded();
    }
}
} // namespace tamble4::ui::detail
