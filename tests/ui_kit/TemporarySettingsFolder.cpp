#include "TemporarySettingsFolder.h"

namespace
{
juce::File freshFolder()
{
    // Unique across test programs running side by side: a name that merely does not exist yet
    // could be picked by two of them at once, and the first to finish would delete both folders.
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("shared-settings-test-" + juce::Uuid().toString());
    folder.createDirectory();
    return folder;
}
} // namespace

TemporarySettingsFolder::TemporarySettingsFolder() :
    configHome (freshFolder()),
    pointedHere (testing_support::applicationDataVariable, configHome.getFullPathName().toStdString())
{
}

TemporarySettingsFolder::~TemporarySettingsFolder()
{
    // Settings released on other threads are deleted on the message thread: let that happen
    // before the folder goes.
    testing_support::runMessagesFor (20);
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
