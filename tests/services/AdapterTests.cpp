/*
 * Tests that moving an Adapter carries every member, callbacks included, to the new object and
 * leaves the source's strings, lists and callbacks empty, while the processor pointer is only
 * copied. filledAdapter makes each callback log into a shared vector, so calls through the moved
 * adapter show that its callbacks came along.
 */
#include "services/presets/Adapter.h"

#include "services/presets/PresetData.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using quarle::presets::Adapter;
using quarle::presets::PresetData;

/** An adapter with something in every member; each callback leaves its mark in `calls`. */
Adapter filledAdapter (juce::AudioProcessor* processor, std::vector<std::string>& calls)
{
    Adapter adapter;
    adapter.processor = processor;
    adapter.pluginCode = "Abcd";
    adapter.productName = "A product name long enough to live outside the small-string buffer";
    adapter.excludedParameterIds = { "one", "two" };
    // The callbacks capture calls by reference, so calls must outlive any adapter built here.
    adapter.beginGestures = [&calls]
    { calls.push_back ("begin"); };
    adapter.endGestures = [&calls]
    { calls.push_back ("end"); };
    adapter.skipParameter = [&calls] (const std::string& id)
    { calls.push_back ("skip " + id); return true; };
    adapter.addExtras = [&calls] (PresetData&)
    { calls.push_back ("add"); };
    adapter.applyExtras = [&calls] (const PresetData&)
    { calls.push_back ("apply"); };
    adapter.folderOverride = { "/a", "/b" };
    return adapter;
}
} // namespace

TEST (Adapter, MovingTakesEverythingAndLeavesTheSourceEmpty)
{
    juce::AudioProcessorGraph processor;
    std::vector<std::string> calls;
    auto source = filledAdapter (&processor, calls);

    // Move construction is what is tested; assignment is not used.
    const Adapter moved (std::move (source));

    EXPECT_EQ (moved.processor, &processor);
    EXPECT_EQ (moved.pluginCode, "Abcd");
    EXPECT_EQ (moved.productName, "A product name long enough to live outside the small-string buffer");
    EXPECT_EQ (moved.excludedParameterIds, (std::vector<std::string> { "one", "two" }));
    EXPECT_EQ (moved.folderOverride, (std::vector<std::string> { "/a", "/b" }));

    PresetData preset;
    moved.beginGestures();
    moved.skipParameter ("x");
    moved.addExtras (preset);
    moved.applyExtras (preset);
    moved.endGestures();
    // The order is that of the calls above, not any order set inside Adapter.
    EXPECT_EQ (calls, (std::vector<std::string> { "begin", "skip x", "add", "apply", "end" }));

    // A raw pointer has no moved-from state, so the source keeps the same address.
    EXPECT_EQ (source.processor, &processor);
    EXPECT_TRUE (source.pluginCode.empty());
    EXPECT_TRUE (source.productName.empty());
    EXPECT_TRUE (source.excludedParameterIds.empty());
    EXPECT_TRUE (source.folderOverride.empty());
    // An empty std::function converts to false.
    EXPECT_FALSE (source.beginGestures);
    EXPECT_FALSE (source.endGestures);
    EXPECT_FALSE (source.skipParameter);
    EXPECT_FALSE (source.addExtras);
    EXPECT_FALSE (source.applyExtras);
}
