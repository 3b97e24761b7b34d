/*
 * Drives the real processor through a UserPresetMenu built on its preset adapter, saving presets
 * to a temporary folder and loading them back. Values are compared as normalised parameter values
 * keyed by ID, and bit for bit where exactness matters, so rounding in the stepped or skewed
 * ranges would show. GestureRecorder logs the begin, set and end calls that a load makes. The
 * tests check the order of those calls and that the four live controls never change. They also
 * check how missing, out-of-range and unknown file entries are handled, and which requests are
 * refused before anything is touched.
 */
#include "TestSignals.h"

#include "engine/DorvanAudioProcessor.h"
#include "services/presets/UserPresetMenu.h"
#include "tests/services/PresetMenuTestSupport.h"
#include "tests/support/GestureRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace preset_menu_test;

namespace
{
using testSignals::setParameter;

const std::vector<std::string> presetParameterIds { "blend", "detect", "resonance", "clip", "output", "chip1On", "chip2On", "chip3On", "chip4On", "chip5On", "chip6On" };
// A preset neither stores nor restores these; each load test checks they keep the values they had.
const std::vector<std::string> liveParameterIds { "power", "overrideOn", "overrideFreq", "subSolo" };

// Copies the float's bytes so comparisons are of exact bit patterns, which tells 0.0 from -0.0 and
// lets a NaN match itself, unlike EXPECT_EQ on floats.
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

juce::RangedAudioParameter& parameter (DorvanAudioProcessor& processor, const std::string& id)
{
    // getParameter gives null for an unknown ID and this dereferences it, so callers here pass
    // only IDs the processor has.
    return *processor.parameters.getParameter (id);
}

std::map<std::string, float> normalisedValues (DorvanAudioProcessor& processor)
{
    std::map<std::string, float> values;

    // Covers all fifteen parameters, live ones included, so the maps show both what a load changes
    // and what it leaves.
    for (auto* p : processor.getParameters())
        values[dynamic_cast<juce::AudioProcessorParameterWithID&> (*p).paramID.toStdString()] = p->getValue();

    return values;
}

/** Settings that differ from the defaults everywhere, on values that the stepped and skewed
    ranges must hit exactly. */
void setDistinctValues (DorvanAudioProcessor& processor)
{
    setParameter (processor, "blend", 0.8123f);
    setParameter (processor, "detect", 123.4f);
    setParameter (processor, "resonance", 0.0007f);
    setParameter (processor, "clip", 0.45f);
    setParameter (processor, "output", -3.21f);
    setParameter (processor, "power", 0.0f);
    setParameter (processor, "overrideOn", 1.0f);
    setParameter (processor, "overrideFreq", 61.7f);
    setParameter (processor, "subSolo", 1.0f);

    // Only chips two and five are turned off, so the saved preset mixes on and off switches.
    for (const auto* chip : { "chip2On", "chip5On" })
        setParameter (processor, chip, 0.0f);
}

/** The real processor, a menu on its adapter, and the presets in a temporary folder. */
class PresetLoadTest : public ::testing::Test
{
protected:
    // The store's primary folder, where saveAs writes and where the tests read and write preset
    // files directly.
    fs::path presetFolder() const { return fs::path (menu.makeStore().primaryFolder()); }

    Entry onlyEntry() const
    {
        const auto entries = menu.makeStore().list();
        EXPECT_EQ (entries.size(), 1u);
        // Returns an empty Entry when the list is empty, so the failed expectation above is
        // reported instead of calling front on an empty vector.
        return entries.empty() ? Entry {} : entries.front();
    }

    std::string idOf (const testsupport::GestureEvent& event) const
    {
        return dynamic_cast<juce::AudioProcessorParameterWithID&> (*processor.getParameters()[event.parameterIndex]).paramID.toStdString();
    }

    // Declared before processor and menu, so it is built first and destroyed last.
    TemporaryApplicationData applicationData;
    DorvanAudioProcessor processor;
    UserPresetMenu menu { processor.makeUserPresetAdapter(), nullptr };
};
} // namespace

TEST_F (PresetLoadTest, ASavedPresetHoldsTheProductCodeAndTheElevenPresetParameters)
{
    setDistinctValues (processor);
    ASSERT_EQ (menu.saveAs ("Deep Sub", false).code, ResultCode::ok);

    // saveAs names the file after the preset, adding the .qrpreset extension.
    const auto preset = readPresetFile (presetFolder() / "Deep Sub.qrpreset");
    EXPECT_EQ (preset.productCode, "Dvrn");
    EXPECT_EQ (preset.name, "Deep Sub");
    EXPECT_TRUE (preset.extras.empty());

    const auto current = normalisedValues (processor);
    ASSERT_EQ (preset.params.size(), presetParameterIds.size());

    for (size_t i = 0; i < presetParameterIds.size(); ++i)
    {
        EXPECT_EQ (preset.params[i].id, presetParameterIds[i]);
        // The file stores the normalised value, and it must match the processor's to the bit.
        EXPECT_EQ (bitsOf (preset.params[i].value), bitsOf (current.at (presetParameterIds[i]))) << presetParameterIds[i];
    }
}

TEST_F (PresetLoadTest, ASavedPresetLoadsIntoAFreshProcessorExactly)
{
    setDistinctValues (processor);
    ASSERT_EQ (menu.saveAs ("Deep Sub", false).code, ResultCode::ok);
    const auto saved = normalisedValues (processor);

    DorvanAudioProcessor fresh;
    UserPresetMenu freshMenu (fresh.makeUserPresetAdapter(), nullptr);
    // Taken before the load, so the live controls can be checked to be untouched afterwards.
    const auto liveBefore = normalisedValues (fresh);

    ASSERT_EQ (freshMenu.loadEntry (onlyEntry()).code, ResultCode::ok);
    EXPECT_EQ (freshMenu.getCurrentPresetName(), "Deep Sub");

    const auto loaded = normalisedValues (fresh);

    for (const auto& id : presetParameterIds)
        EXPECT_EQ (bitsOf (loaded.at (id)), bitsOf (saved.at (id))) << id;

    for (const auto& id : liveParameterIds)
        EXPECT_EQ (loaded.at (id), liveBefore.at (id)) << id;

    // The stepped and skewed ranges land on the very values that were set.
    EXPECT_EQ (parameter (fresh, "detect").convertFrom0to1 (loaded.at ("detect")), parameter (processor, "detect").convertFrom0to1 (saved.at ("detect")));
    // Raw values are in the plain ranges, so these check the conversion back from normalised
    // values as well as the stored numbers.
    EXPECT_EQ (fresh.parameters.getRawParameterValue ("detect")->load(), processor.parameters.getRawParameterValue ("detect")->load());
    EXPECT_EQ (fresh.parameters.getRawParameterValue ("output")->load(), processor.parameters.getRawParameterValue ("output")->load());
    EXPECT_EQ (fresh.parameters.getRawParameterValue ("blend")->load(), processor.parameters.getRawParameterValue ("blend")->load());
}

TEST_F (PresetLoadTest, LoadingOpensEveryGestureThenSetsThenClosesInProcessorOrder)
{
    setDistinctValues (processor);
    ASSERT_EQ (menu.saveAs ("Deep Sub", false).code, ResultCode::ok);

    // Other settings, among them the live controls, which a preset leaves alone.
    for (const auto& id : presetParameterIds)
        parameter (processor, id).setValueNotifyingHost (parameter (processor, id).getDefaultValue());

    // Moves two live controls away from the values they had when the preset was saved, so a load
    // that wrote them would show.
    setParameter (processor, "power", 1.0f);
    setParameter (processor, "overrideFreq", 100.0f);
    const auto before = normalisedValues (processor);

    // Created after the resets above, so only the load's calls are recorded.
    const testsupport::GestureRecorder recorder (processor);
    ASSERT_EQ (menu.loadEntry (onlyEntry()).code, ResultCode::ok);

    const auto& events = recorder.events();
    const auto n = presetParameterIds.size();
    // One begin, one set and one end per preset parameter gives 3 × 11 = 33 events: all begins
    // first, then all sets, then all ends.
    ASSERT_EQ (events.size(), 3 * n);

    for (size_t i = 0; i < n; ++i)
    {
        EXPECT_EQ (events[i].kind, testsupport::GestureEvent::begin) << i;
        EXPECT_EQ (events[n + i].kind, testsupport::GestureEvent::set) << i;
        EXPECT_EQ (events[2 * n + i].kind, testsupport::GestureEvent::end) << i;

        for (const auto offset : { size_t (0), n, 2 * n })
            EXPECT_EQ (idOf (events[offset + i]), presetParameterIds[i]) << offset + i;
    }

    EXPECT_EQ (recorder.firstFault(), "");

    const auto after = normalisedValues (processor);

    for (const auto& id : liveParameterIds)
        EXPECT_EQ (after.at (id), before.at (id)) << id;

    // detect went back to its default above and the preset holds 123.4, so the load must change
    // it.
    EXPECT_NE (after.at ("detect"), before.at ("detect"));
}

TEST_F (PresetLoadTest, AParameterMissingFromTheFileGoesToItsDefaultAndStoredValuesAreClamped)
{
    // chip3On, blend and clip are preset parameters; power is live and unknown is no parameter, so
    // both must be ignored, while 1.5 and -0.25 lie outside 0..1.
    writePresetFile (presetFolder(), "Partial.qrpreset", { "Dvrn", "Partial", { { "chip3On", 0.0f }, { "blend", 1.5f }, { "clip", -0.25f }, { "power", 0.0f }, { "unknown", 0.5f } }, {} });

    setDistinctValues (processor);
    const auto before = normalisedValues (processor);
    ASSERT_EQ (menu.loadEntry (onlyEntry()).code, ResultCode::ok);
    const auto after = normalisedValues (processor);

    // Stored values are clamped to the normalised range: 1.5 becomes 1 and -0.25 becomes 0.
    EXPECT_EQ (after.at ("blend"), 1.0f);
    EXPECT_EQ (after.at ("clip"), 0.0f);
    EXPECT_EQ (after.at ("chip3On"), 0.0f);

    // Each preset parameter absent from the file returns to its default, not to the value it had
    // before the load.
    for (const auto* id : { "detect", "resonance", "output", "chip1On", "chip2On", "chip4On", "chip5On", "chip6On" })
        EXPECT_EQ (after.at (id), parameter (processor, id).getDefaultValue()) << id;

    // detect's default in its plain range is 350.
    EXPECT_EQ (parameter (processor, "detect").convertFrom0to1 (after.at ("detect")), 350.0f);

    for (const auto& id : liveParameterIds)
        EXPECT_EQ (after.at (id), before.at (id)) << id;
}

TEST_F (PresetLoadTest, AnotherThreadIsRefusedBeforeAnythingIsTouched)
{
    setDistinctValues (processor);
    ASSERT_EQ (menu.saveAs ("Deep Sub", false).code, ResultCode::ok);
    // Reading the file back gives a PresetData that applyPreset takes directly, with no menu
    // entry.
    PresetData preset = readPresetFile (presetFolder() / "Deep Sub.qrpreset");

    // Every parameter goes to its default first, so any write by the refused call would be
    // visible.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (p->getDefaultValue());

    const auto before = normalisedValues (processor);
    const testsupport::GestureRecorder recorder (processor);

    Result result;
    std::thread other ([&]
                       { result = menu.applyPreset (preset); });
    other.join();

    // The refusal carries this code and message, records no gestures and leaves every value as it
    // was.
    EXPECT_EQ (result.code, 13);
    EXPECT_EQ (result.message, "Presets must be loaded from the plugin window.");
    EXPECT_TRUE (recorder.events().empty());
    EXPECT_EQ (normalisedValues (processor), before);

    // Another product's preset is refused first, on any thread.
    preset.productCode = "Othr";
    // Called on the test's own thread; the product-code check refuses it before any gesture.
    const auto foreign = menu.applyPreset (preset);
    EXPECT_EQ (foreign.code, 9);
    EXPECT_EQ (foreign.message, "This preset belongs to a different plugin.");
    EXPECT_TRUE (recorder.events().empty());
}
