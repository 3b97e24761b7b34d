/*
 * Loads the built VST3 bundle through JUCE's plug-in hosting classes and checks it as a host would
 * see it: its description, its parameters and their defaults, the bus layouts it accepts, audio
 * processing, state restore into a second instance, and opening its editor. The fixture's SetUp
 * scans the bundle, keeps the one description found, and creates an instance from it. The state
 * test calls createInstance again to get a fresh instance, and every test runs at 48 kHz with
 * 512-sample blocks.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
// The build must define DORVAN_VST3_BUNDLE as a string path; if no plug-in is found there, SetUp's
// first assertion fails.
const juce::String bundlePath { DORVAN_VST3_BUNDLE };

// Loads the bundle once per test, as a host would, and keeps the instance for the test.
class HostedPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager owns the added format, and createPluginInstance needs it to match the
        // description's format.
        formats.addFormat (new juce::VST3PluginFormat());

        juce::OwnedArray<juce::PluginDescription> types;
        // A temporary format object scans the bundle file; exactly one plug-in type is expected
        // from it.
        juce::VST3PluginFormat().findAllTypesForFile (types, juce::File (bundlePath).getFullPathName());
        ASSERT_EQ (types.size(), 1) << "no plug-in found in " << bundlePath;
        description = *types[0];

        // A failed ASSERT here ends the test before its body runs, so each test body can use
        // instance without checking it.
        instance = createInstance();
        ASSERT_NE (instance, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        // On success the error string stays empty; any text it holds is printed with the failure.
        auto created = formats.createPluginInstance (description, 48000.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return created;
    }

    static juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return layout;
    }

    static void pumpMessages (int milliseconds)
    {
        // Runs the message loop, so that window creation and teardown happen before the next
        // check.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Normalised default of a skewed range, from the range's own definition.
float normalisedDefault (float start, float end, float skew, float value)
{
    // This inverts a skewed range with the skew used as an exponent on the proportion. For
    // example, Detect gives pow (250 / 400, 0.5) ≈ 0.791, and Override Freq gives pow (35 / 100,
    // 0.5) ≈ 0.592.
    return std::pow ((value - start) / (end - start), skew);
}
} // namespace

TEST_F (HostedPlugin, DescribesItselfAsTheProduct)
{
    EXPECT_EQ (description.name, "Dorvan Subharmonic Synthesizer");
    EXPECT_EQ (description.manufacturerName, "Quarle Audio");
    EXPECT_EQ (description.version, "0.2.10");
    EXPECT_EQ (description.category, "Fx|Bass");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (instance->getName(), "Dorvan Subharmonic Synthesizer");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
}

TEST_F (HostedPlugin, ExposesItsFifteenParametersWithTheirDefaults)
{
    struct Expected
    {
        const char* name;
        float normalisedDefault;
    };

    const Expected expected[] = {
        { "Blend", 0.5f },
        { "Detect", normalisedDefault (100, 500, 0.5f, 350) },
        { "Resonance", 0.0f },
        { "Clip", 0.0f },
        { "Output", 0.5f },
        { "Power", 1.0f },
        { "Manual Override", 0.0f },
        { "Override Freq", normalisedDefault (20, 120, 0.5f, 55) },
        { "Sub Solo", 0.0f },
        { "Chip 1", 1.0f },
        { "Chip 2", 1.0f },
        { "Chip 3", 1.0f },
        { "Chip 4", 1.0f },
        { "Chip 5", 1.0f },
        { "Chip 6", 1.0f },
    };

    // The VST3 wrapper adds its own bypass parameter after the processor's.
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (expected) + 1);

    // The processor's parameters are expected in the order of this table; the state test relies on
    // the same indices.
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        // A maximum length of 100 keeps the names from being shortened.
        EXPECT_EQ (parameters[(int) i]->getName (100), expected[i].name);
        EXPECT_NEAR (parameters[(int) i]->getValue(), expected[i].normalisedDefault, 1.0e-4f);
        EXPECT_NEAR (parameters[(int) i]->getDefaultValue(), expected[i].normalisedDefault, 1.0e-4f);
    }
}

TEST_F (HostedPlugin, AcceptsMatchingMonoAndStereoOnly)
{
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
}

TEST_F (HostedPlugin, ProcessesAudio)
{
    // The channel counts are set before preparing, so the instance prepares for two inputs and two
    // outputs.
    instance->setPlayConfigDetails (2, 2, 48000.0, 512);
    instance->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    double phase = 0.0;

    for (int block = 0; block < 100; ++block)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto sample = (float) (0.5 * std::sin (phase));
            // Each sample advances 2π·55/48000 ≈ 0.0072 rad. One hundred blocks of 512 samples
            // make 51200 samples, about 1.07 s.
            phase += juce::MathConstants<double>::twoPi * 55.0 / 48000.0;
            buffer.setSample (0, i, sample);
            buffer.setSample (1, i, sample);
        }

        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }

    // Only the last block is measured. The input peaks at 0.5, so the output must not have fallen
    // silent.
    EXPECT_GT (buffer.getMagnitude (0, buffer.getNumSamples()), 0.1f);
    instance->releaseResources();
}

TEST_F (HostedPlugin, StateRestoresIntoAFreshInstance)
{
    auto& parameters = instance->getParameters();
    // Indices 0, 4, 5 and 14 are Blend, Output, Power and Chip 6 in the expected order.
    parameters[0]->setValueNotifyingHost (0.8f); // blend
    parameters[4]->setValueNotifyingHost (0.25f); // output
    parameters[5]->setValueNotifyingHost (0.0f); // power
    parameters[14]->setValueNotifyingHost (0.0f); // chip 6

    juce::MemoryBlock state;
    instance->getStateInformation (state);

    auto fresh = createInstance();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (state.getData(), (int) state.getSize());

    for (const auto index : { 0, 4, 5, 14 })
        EXPECT_NEAR (fresh->getParameters()[index]->getValue(), parameters[index]->getValue(), 1.0e-4f) << index;

    // Detect was never changed, so it must come back at its default of about 0.791.
    EXPECT_NEAR (fresh->getParameters()[1]->getValue(), normalisedDefault (100, 500, 0.5f, 350), 1.0e-4f);
}

TEST_F (HostedPlugin, OpensItsEditor)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display: the editor test runs under Xvfb";

    ASSERT_TRUE (instance->hasEditor());
    // The editor is owned here, so it is destroyed before the fixture releases the instance.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    editor->setVisible (true);
    // Putting the editor on the desktop gives it a native window, which is why the test needs a
    // display.
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    pumpMessages (200);
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_GT (editor->getHeight(), 0);

    editor.reset();
    pumpMessages (50);
}
