/*
 * Checks the processor's parameter list against a local table in order: id, name, version hint 1,
 * empty label, automatable, generic category, bool or float kind, float ranges and defaults.
 * Further tests check that a fresh processor's raw values are the defaults, that skew 0.5 puts the
 * middle of the frequency ranges low, that normalised values beyond 0 to 1 stay within range,
 * where isSwitchOn turns on, and that ParameterSnapshot defaults match the table.
 */
#include "engine/DorvanAudioProcessor.h"
#include "engine/ParameterSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct ParameterRow
{
    const char* id;
    const char* name;
    bool isSwitch;
    // For switches the range fields are zero and unused; defaultValue is in real units, 0 or 1 for
    // a switch.
    float start, end, interval, skew, defaultValue;
};

// The parameter table, in the processor's order.
const ParameterRow parameterTable[] = {
    { "blend", "Blend", false, 0.0f, 1.0f, 0.0001f, 1.0f, 0.5f },
    { "detect", "Detect", false, 100.0f, 500.0f, 0.1f, 0.5f, 350.0f },
    { "resonance", "Resonance", false, 0.0f, 1.0f, 0.0001f, 1.0f, 0.0f },
    { "clip", "Clip", false, 0.0f, 1.0f, 0.0001f, 1.0f, 0.0f },
    { "output", "Output", false, -12.0f, 12.0f, 0.01f, 1.0f, 0.0f },
    { "power", "Power", true, 0, 0, 0, 0, 1.0f },
    { "overrideOn", "Manual Override", true, 0, 0, 0, 0, 0.0f },
    { "overrideFreq", "Override Freq", false, 20.0f, 120.0f, 0.1f, 0.5f, 55.0f },
    { "subSolo", "Sub Solo", true, 0, 0, 0, 0, 0.0f },
    { "chip1On", "Chip 1", true, 0, 0, 0, 0, 1.0f },
    { "chip2On", "Chip 2", true, 0, 0, 0, 0, 1.0f },
    { "chip3On", "Chip 3", true, 0, 0, 0, 0, 1.0f },
    { "chip4On", "Chip 4", true, 0, 0, 0, 0, 1.0f },
    { "chip5On", "Chip 5", true, 0, 0, 0, 0, 1.0f },
    { "chip6On", "Chip 6", true, 0, 0, 0, 0, 1.0f },
};
} // namespace

TEST (ParameterTable, HasTheFifteenParametersInTableOrder)
{
    DorvanAudioProcessor processor;
    const auto& list = processor.getParameters();
    ASSERT_EQ (list.size(), (int) std::size (parameterTable));

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);

        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (list[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, row.id);
        EXPECT_EQ (withId->getName (100), row.name);
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_TRUE (withId->getLabel().isEmpty());
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // The tree's lookup by id must return the same object as the list entry.
        EXPECT_EQ (processor.parameters.getParameter (row.id), list[i]);

        if (row.isSwitch)
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (list[i]), nullptr);
            // A bool's normalised default is 0 or 1, so it compares directly with the table.
            EXPECT_EQ (withId->getDefaultValue(), row.defaultValue);
        }
        else
        {
            auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (list[i]);
            ASSERT_NE (floatParameter, nullptr);
            const auto& range = floatParameter->range;
            EXPECT_EQ (range.start, row.start);
            EXPECT_EQ (range.end, row.end);
            EXPECT_EQ (range.interval, row.interval);
            EXPECT_EQ (range.skew, row.skew);
            EXPECT_FALSE (range.symmetricSkew);
            // The normalised default is converted back to real units; FLOAT_EQ tolerates the
            // rounding in that round trip.
            EXPECT_FLOAT_EQ (range.convertFrom0to1 (withId->getDefaultValue()), row.defaultValue);
        }
    }
}

TEST (ParameterTable, FreshProcessorReportsTheDefaultsThroughItsRawValues)
{
    DorvanAudioProcessor processor;

    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.id);
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (row.id)->load(), row.defaultValue);
    }
}

TEST (ParameterTable, SkewedFrequenciesPutTheirMiddleLow)
{
    DorvanAudioProcessor processor;
    // Skew 0.5 maps p to p squared: 0.5 gives 0.25, so detect is 100 + 400 * 0.25 = 200 and
    // overrideFreq is 20 + 100 * 0.25 = 45.
    EXPECT_NEAR (processor.parameters.getParameterRange ("detect").convertFrom0to1 (0.5f), 200.0f, 0.05f);
    EXPECT_NEAR (processor.parameters.getParameterRange ("overrideFreq").convertFrom0to1 (0.5f), 45.0f, 0.05f);
}

TEST (ParameterTable, RangesHoldTheirBounds)
{
    DorvanAudioProcessor processor;

    for (const auto* id : { "detect", "overrideFreq" })
    {
        auto* parameter = processor.parameters.getParameter (id);
        const auto range = processor.parameters.getParameterRange (id);

        // -1 and 2 lie outside the normalised range and must still read within the real bounds.
        for (const auto normalised : { -1.0f, 0.0f, 1.0f, 2.0f })
        {
            parameter->setValueNotifyingHost (normalised);
            const auto value = processor.parameters.getRawParameterValue (id)->load();
            EXPECT_GE (value, range.start) << id;
            EXPECT_LE (value, range.end) << id;
        }
    }
}

TEST (SwitchReading, IsOnOnlyAboveOneHalf)
{
    struct Case
    {
        float raw;
        bool on;
    };

    // On only strictly above 0.5, so 0.5 itself is off; NaN and negative infinity must read as
    // off.
    const Case cases[] = { { 0.0f, false },
                           { 0.5f, false },
                           { std::nextafter (0.5f, 1.0f), true },
                           { 0.51f, true },
                           { 1.0f, true },
                           { std::numeric_limits<float>::quiet_NaN(), false },
                           { -std::numeric_limits<float>::infinity(), false } };

    for (const auto& c : cases)
        EXPECT_EQ (isSwitchOn (c.raw), c.on) << c.raw;
}

TEST (SwitchReading, SnapshotDefaultsMatchTheParameterTable)
{
    // A default snapshot must hold the table's default column, with each chip on.
    const ParameterSnapshot snapshot;
    EXPECT_EQ (snapshot.blend, 0.5f);
    EXPECT_EQ (snapshot.detect, 350.0f);
    EXPECT_EQ (snapshot.resonance, 0.0f);
    EXPECT_EQ (snapshot.clip, 0.0f);
    EXPECT_EQ (snapshot.output, 0.0f);
    EXPECT_EQ (snapshot.overrideFreq, 55.0f);
    EXPECT_TRUE (snapshot.power);
    EXPECT_FALSE (snapshot.overrideOn);
    EXPECT_FALSE (snapshot.subSolo);

    for (const auto on : snapshot.chipOn)
        EXPECT_TRUE (on);
}
