/*
 * Tests the process-wide shared settings object against a temporary settings folder supplied by
 * the fixture. getInstance hands out one shared instance while any caller holds it, and reads the
 * file afresh once all holders are gone. getSharedBool reads flags as integers and falls back to
 * defaults when the file is missing or damaged; setSharedValue saves at once. Later tests race
 * threads on getInstance and on writes, release the last holder on a worker, and make the settings
 * folder impossible to create.
 */
#include "ui_kit/SharedSettingsFile.h"

#include "TemporarySettingsFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using tamble4::ui::detail::getSharedBool;
using tamble4::ui::detail::setSharedValue;
using tamble4::ui::detail::SharedSettingsFile;

namespace
{
class SharedSettings : public ::testing::Test
{
protected:
    // Both helpers forward to TemporarySettingsFolder, which owns the folder the settings file
    // lives in for the test.
    juce::File settingsFile() const { return temporary.settingsFile(); }
    void writeSettingsFile (const juce::String& text) const { temporary.writeSettingsFile (text); }
    static juce::String propertiesXml (const juce::String& key, const juce::String& value) { return TemporarySettingsFolder::propertiesXml (key, value); }

    TemporarySettingsFolder temporary;
    // A reference into temporary, which is declared first and so is built before it.
    const juce::File& configHome = temporary.folder();
};
} // namespace

TEST_F (SharedSettings, MissingFileReadsAsDefaults)
{
    auto settings = SharedSettingsFile::getInstance();
    auto* userFile = settings->getUserSettings();
    ASSERT_NE (userFile, nullptr);

    EXPECT_FALSE (settingsFile().exists());
    // With no file, both flags read as true and the update keys fall back to the defaults given.
    EXPECT_TRUE (getSharedBool (settings, "showTooltips"));
    EXPECT_TRUE (getSharedBool (settings, "checkForUpdates"));
    EXPECT_EQ (userFile->getValue ("updates.Dvrn.latest", ""), "");
    EXPECT_EQ (userFile->getValue ("updates.Dvrn.checkedAt", "0").getLargeIntValue(), 0);
}

TEST_F (SharedSettings, LivesInQuarleAudioFolderOfTheApplicationDataFolder)
{
    auto settings = SharedSettingsFile::getInstance();
    setSharedValue (*settings, "showTooltips", false);

    // The first write creates the file, and the user settings point at that same path.
    ASSERT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (settings->getUserSettings()->getFile(), settingsFile());
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("<VALUE name=\"showTooltips\" val=\"0\"/>"));
}

TEST_F (SharedSettings, DamagedFileReadsAsDefaults)
{
    const juce::String damaged[] = {
        "",
        "not a settings file",
        "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"showTooltips\" val=\"0\"",
        "<?xml version=\"1.0\"?>\n<OTHER>\n  <VALUE name=\"showTooltips\" val=\"0\"/>\n</OTHER>\n",
        juce::String::fromUTF8 ("\xff\xfe\x00\x01garbage"),
    };

    // No instance is held between passes, so each pass reads its own damaged text afresh.
    for (const auto& text : damaged)
    {
        SCOPED_TRACE (text.toStdString());
        writeSettingsFile (text);

        auto settings = SharedSettingsFile::getInstance();
        EXPECT_TRUE (getSharedBool (settings, "showTooltips"));
        EXPECT_EQ (settings->getUserSettings()->getValue ("updates.Dvrn.checkedAt", "0"), "0");
    }
}

TEST_F (SharedSettings, StoredFlagsReadAsTheirIntegerValue)
{
    const struct
    {
        const char* stored;
        bool expected;
    } cases[] = {
        { "0", false },
        { "1", true },
        { "7", true },
        { "-1", true },
        { "yes", false },
        { "", false },
    };

    // Any nonzero integer reads as true; text that is not a number, such as "yes" or empty, reads
    // as 0 and so false.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        writeSettingsFile (propertiesXml ("showTooltips", c.stored));

        EXPECT_EQ (getSharedBool (SharedSettingsFile::getInstance(), "showTooltips"), c.expected);
    }
}

TEST_F (SharedSettings, KeysAreCaseSensitive)
{
    writeSettingsFile (propertiesXml ("ShowTooltips", "0"));

    auto settings = SharedSettingsFile::getInstance();
    EXPECT_TRUE (getSharedBool (settings, "showTooltips"));
    // Only the stored spelling finds the 0; the other spelling falls back to the default true.
    EXPECT_FALSE (getSharedBool (settings, "ShowTooltips"));
}

TEST_F (SharedSettings, WrittenValuesAreSavedAtOnceAndReadBack)
{
    {
        auto settings = SharedSettingsFile::getInstance();
        setSharedValue (*settings, "showTooltips", false);
        setSharedValue (*settings, "updates.Dvrn.latest", "0.3.0");
        setSharedValue (*settings, "updates.Dvrn.checkedAt", juce::String ((juce::int64) 1717171717171));

        // Saved before any timer or destruction could have written it.
        EXPECT_TRUE (settingsFile().loadFileAsString().contains ("0.3.0"));
        EXPECT_FALSE (settings->getUserSettings()->needsToBeSaved());
    }

    // The inner block released the only holder, so this instance reads the file again.
    auto fresh = SharedSettingsFile::getInstance();
    EXPECT_FALSE (getSharedBool (fresh, "showTooltips"));
    EXPECT_TRUE (getSharedBool (fresh, "checkForUpdates"));
    EXPECT_EQ (fresh->getUserSettings()->getValue ("updates.Dvrn.latest"), "0.3.0");
    EXPECT_EQ (fresh->getUserSettings()->getValue ("updates.Dvrn.checkedAt", "0").getLargeIntValue(), 1717171717171);
}

TEST_F (SharedSettings, SameInstanceWhileHeldAndAFreshReadAfterRelease)
{
    auto first = SharedSettingsFile::getInstance();
    auto second = SharedSettingsFile::getInstance();
    EXPECT_EQ (first.get(), second.get());
    EXPECT_TRUE (getSharedBool (first, "showTooltips"));

    // Another process changes the file: the live instance keeps its own copy of the values.
    writeSettingsFile (propertiesXml ("showTooltips", "0"));
    // A getInstance call while first and second are held returns the live instance, which still
    // reads true.
    EXPECT_TRUE (getSharedBool (SharedSettingsFile::getInstance(), "showTooltips"));

    first.reset();
    EXPECT_TRUE (getSharedBool (second, "showTooltips"));
    second.reset();

    // With both holders gone, the next instance reads the file and sees the 0.
    EXPECT_FALSE (getSharedBool (SharedSettingsFile::getInstance(), "showTooltips"));
}

TEST_F (SharedSettings, ThreadsAskingAtOnceShareOneInstance)
{
    constexpr int threadCount = 8;
    // One slot per thread, sized before the threads start, so each thread writes only its own
    // element.
    std::vector<std::shared_ptr<SharedSettingsFile>> received (threadCount);
    std::atomic<bool> go { false };
    std::vector<std::thread> threads;

    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back ([&, i]
                              {
                                  // Spinning until go lines the threads up so their getInstance
                                  // calls overlap.
                                  while (! go.load())
                                      std::this_thread::yield();
                                  received[(size_t) i] = SharedSettingsFile::getInstance(); });

    go = true;

    for (auto& thread : threads)
        thread.join();

    for (const auto& settings : received)
        EXPECT_EQ (settings.get(), received.front().get());
}

TEST_F (SharedSettings, ReleasedOnAWorkerItIsDestroyedOnTheMessageThread)
{
    auto settings = SharedSettingsFile::getInstance();
    // Unsaved on purpose: the properties file writes it when it is destroyed.
    settings->getUserSettings()->setValue ("probe", 42);
    // setValue alone leaves the file unwritten.
    ASSERT_FALSE (settingsFile().exists());

    std::thread worker ([held = std::move (settings)]() mutable
                        { held.reset(); });
    worker.join();

    // Right after the worker drops the last holder nothing is saved yet; the file appears only
    // once the message loop runs the destruction.
    EXPECT_FALSE (settingsFile().exists()) << "destroyed on the worker";
    EXPECT_TRUE (testing_support::runMessagesUntil ([this]
                                                    { return settingsFile().existsAsFile(); },
                                                    2000));
    // A fresh instance reads 42, so the value written on destruction reached the file.
    EXPECT_EQ (SharedSettingsFile::getInstance()->getUserSettings()->getIntValue ("probe"), 42);
}

TEST_F (SharedSettings, WritesFromAWorkerAndTheMessageThreadAtOnceAreAllKept)
{
    constexpr int writesPerThread = 40;
    auto settings = SharedSettingsFile::getInstance();
    // The message thread opens the file first, as the editor and the checker do.
    ASSERT_NE (settings->getUserSettings(), nullptr);

    std::atomic<bool> go { false };
    std::thread worker ([&]
                        {
                            while (! go.load())
                                std::this_thread::yield();
                            for (int i = 0; i < writesPerThread; ++i)
                                setSharedValue (*settings, "updates.Test.field" + juce::String (i), i); });

    go = true;
    // The message thread writes its own keys while the worker writes others.
    for (int i = 0; i < writesPerThread; ++i)
        setSharedValue (*settings, "message" + juce::String (i), -i);

    worker.join();
    // Drops the last holder, so the next getInstance reads everything back from the file.
    settings.reset();

    auto fresh = SharedSettingsFile::getInstance();
    auto* userFile = fresh->getUserSettings();

    for (int i = 0; i < writesPerThread; ++i)
    {
        EXPECT_EQ (userFile->getIntValue ("updates.Test.field" + juce::String (i), -1000), i);
        // -1000 lies outside both ranges of values written, so a lost key shows as a mismatch.
        EXPECT_EQ (userFile->getIntValue ("message" + juce::String (i), -1000), -i);
    }
}

TEST_F (SharedSettings, AFailedSaveKeepsTheValueInMemory)
{
    // A plain file where the folder should be: the settings folder cannot be made.
    ASSERT_TRUE (configHome.getChildFile ("Quarle Audio").replaceWithText ("in the way"));

    auto settings = SharedSettingsFile::getInstance();
    setSharedValue (*settings, "showTooltips", false);

    // The value set is still read back even though the save could not succeed.
    EXPECT_FALSE (getSharedBool (settings, "showTooltips"));
}
