/*
 * Checks the user-preset adapter that the processor builds: which processor, plugin code and
 * product name it names, which parameters it excludes, and which optional hooks it leaves empty.
 * getPresetParameters is expected to return all fifteen parameters except the excluded ones, in
 * processor order, matching IDs by exact case. The gesture callbacks are moved out of the adapter
 * and run after it is destroyed. Meanwhile a GestureRecorder on the processor logs each begin and
 * end, so their IDs can be compared with presetParameterIds.
 */
#include "engine/DorvanAudioProcessor.h"
#include "tests/support/GestureRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The parameters that presets hold, in the processor's order, and the ones they leave alone.
const std::vector<std::string> presetParameterIds { "blend", "detect", "resonance", "clip", "output", "chip1On", "chip2On", "chip3On", "chip4On", "chip5On", "chip6On" };
// These four plus the eleven above make up the fifteen parameters the processor reports.
const std::vector<std::string> excludedParameterIds { "power", "overrideOn", "overrideFreq", "subSolo" };

// Keeps the order of the given list, so order checks compare IDs position by position.
std::vector<std::string> idsOf (const std::vector<juce::AudioProcessorParameterWithID*>& parameters)
{
    std::vector<std::string> ids;

    for (const auto* parameter : parameters)
        ids.push_back (parameter->paramID.toStdString());

    return ids;
}

/** The IDs of the parameters in the recorded calls of one kind, in the order a host sees them. */
std::vector<std::string> idsIn (const testsupport::GestureRecorder& recorder, const juce::AudioProcessor& processor, testsupport::GestureEvent::Kind kind)
{
    std::vector<std::string> ids;

    for (const auto& event : recorder.events())
        if (event.kind == kind)
            ids.push_back (dynamic_cast<juce::AudioProcessorParameterWithID&> (*processor.getParameters()[event.parameterIndex]).paramID.toStdString());

    return ids;
}
} // namespace

TEST (PresetAdapter, NamesThisProcessorAndLeavesTheOptionalPartsEmpty)
{
    DorvanAudioProcessor processor;
    const auto adapter = processor.makeUserPresetAdapter();

    EXPECT_EQ (adapter.processor, &processor);
    EXPECT_EQ (adapter.pluginCode, "Dvrn");
    EXPECT_EQ (adapter.productName, "Dorvan Subharmonic Synthesizer");
    EXPECT_EQ (adapter.excludedParameterIds, excludedParameterIds);
    EXPECT_TRUE (adapter.beginGestures);
    EXPECT_TRUE (adapter.endGestures);
    // An empty std::function converts to false, so these expect the optional hooks to be unset.
    EXPECT_FALSE (adapter.skipParameter);
    EXPECT_FALSE (adapter.addExtras);
    EXPECT_FALSE (adapter.applyExtras);
    EXPECT_TRUE (adapter.folderOverride.empty());
}

TEST (PresetAdapter, PresetParametersAreAllButTheExcludedInProcessorOrder)
{
    DorvanAudioProcessor processor;
    EXPECT_EQ (idsOf (processor.getPresetParameters (excludedParameterIds)), presetParameterIds);
    // With nothing excluded every parameter comes back: 11 preset plus 4 excluded gives 15.
    EXPECT_EQ (idsOf (processor.getPresetParameters ({})).size(), 15u);

    // IDs are compared exactly: another letter case excludes nothing.
    const auto kept = idsOf (processor.getPresetParameters ({ "Blend", "detect", "DETECT", "chip1on" }));
    // Of the four IDs only the exact match "detect" removes anything, so 15 minus 1 leaves 14.
    EXPECT_EQ (kept.size(), 14u);
    EXPECT_EQ (kept.front(), "blend");
    EXPECT_EQ (std::count (kept.begin(), kept.end(), "detect"), 0);
    EXPECT_EQ (std::count (kept.begin(), kept.end(), "chip1On"), 1);
}

TEST (PresetAdapter, GesturesCoverExactlyThePresetParametersInProcessorOrder)
{
    DorvanAudioProcessor processor;
    const testsupport::GestureRecorder recorder (processor);
    using Kind = testsupport::GestureEvent::Kind;

    // The callbacks depend on nothing of the adapter once it is gone.
    std::function<void()> beginGestures, endGestures;
    {
        auto adapter = processor.makeUserPresetAdapter();
        beginGestures = std::move (adapter.beginGestures);
        endGestures = std::move (adapter.endGestures);
    }

    beginGestures();
    EXPECT_EQ (idsIn (recorder, processor, Kind::begin), presetParameterIds);
    EXPECT_EQ (recorder.events().size(), presetParameterIds.size());

    endGestures();
    EXPECT_EQ (idsIn (recorder, processor, Kind::end), presetParameterIds);
    // After both callbacks the log holds one begin and one end per preset parameter: 2 × 11 = 22
    // events.
    EXPECT_EQ (recorder.events().size(), 2 * presetParameterIds.size());
    EXPECT_EQ (recorder.firstFault(), "");
}
