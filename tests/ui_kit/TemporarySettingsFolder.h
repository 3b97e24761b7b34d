#pragma once

#include "tests/support/TestEnvironment.h"

#include <juce_core/juce_core.h>

/** Points the user's application-data folder at a fresh temporary folder while it exists, so
    that the shared settings file of a test is its own. */
class TemporarySettingsFolder
{
public:
    TemporarySettingsFolder();
    ~TemporarySettingsFolder();

    const juce::File& folder() const noexcept { return configHome; }

    /** Where the shared settings file lives inside it. */
    juce::File settingsFile() const;

    /** Writes the settings file on disk, as another process would. */
    void writeSettingsFile (const juce::String& text) const;

    /** A settings file in JUCE's XML properties format holding one value. */
    static juce::String propertiesXml (const juce::String& key, const juce::String& value);

private:
    const juce::File configHome;
    const testing_support::ScopedEnvironmentVariable pointedHere;

    JUCE_DECLARE_NON_COPYABLE (TemporarySettingsFolder)
};
