#include "TemporarySettingsFolder.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
#if JUCE_WINDOWS
constexpr const char* configHomeVariable = "APPDATA";
#else
constexpr const char* configHomeVariable = "XDG_CONFIG_HOME";
#endif

void setEnvironment (const char* name, const std::optional<std::string>& value)
{
#if JUCE_WINDOWS
    _putenv_s (name, value.value_or ("").c_str());
#else
    if (value)
        setenv (name, value->c_str(), 1);
    else
        unsetenv (name);
#endif
}

std::optional<std::string> environment (const char* name)
{
    if (const auto* value = std::getenv (name))
        return std::string (value);

    return std::nullopt;
}
} // namespace

TemporarySettingsFolder::TemporarySettingsFolder() :
    // Unique across test programs running side by side: a name that merely does not exist yet
    // could be picked by two of them at once, and the first to finish would delete both folders.
    configHome (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("shared-settings-test-" + juce::Uuid().toString())),
    previous (environment (configHomeVariable))
{
    configHome.createDirectory();
    setEnvironment (configHomeVariable, configHome.getFullPathName().toStdString());
}

TemporarySettingsFolder::~TemporarySettingsFolder()
{
    // Settings released on other threads are deleted on the message thread: let that happen
    // before the folder goes.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        messageManager->runDispatchLoopUntil (20);

    setEnvironment (configHomeVariable, previous);
    configHome.deleteRecursively();
}

juce::File TemporarySettingsFolder::settingsFile() const
{
    return configHome.getChildFile ("Quarle Audio").getChildFile ("QuarleUI.settings");
}

void TemporarySettingsFolder::writeSettingsFile (const juce::String& text) const
{
    settingsFile().getParentDirectory().createDirectory();
    settingsFile().replaceWithText (text);
}

juce::String TemporarySettingsFolder::propertiesXml (const juce::String& key, const juce::String& value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"" + key + "\" val=\"" + value + "\"/>\n</PROPERTIES>\n";
}
