/*
 * Tests parseTypedNumber on its own, then ParameterValueEntry inside a test window, driven by
 * synthetic clicks, keys and wheel notches on a manual clock. The GestureRecorder logs each begin,
 * set and end the entry sends to the processor's parameters, so each test checks both the
 * resulting value and the shape of the gesture. Typed values, resets and nudges each make one
 * gesture, and refused or unchanged input sends nothing. Later tests delete the entry from inside
 * recorder callbacks to check that gestures still end, and the last test writes a picture of the
 * painted states.
 */
#include "ui_kit/ParameterValueEntry.h"

#include "tests/support/GestureRecorder.h"
#include "tests/support/GuiTestHarness.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>

using tamble4::ui::FeelSpec;
using tamble4::ui::ParameterValueEntry;
using tamble4::ui::parseTypedNumber;
using testsupport::GestureEvent;
using testsupport::SyntheticInput;

namespace
{
// One parse input, the suffix it may end with, and the expected value, or nullopt when the text
// must be refused.
struct ParseCase
{
    const char* text;
    const char* suffix;
    std::optional<float> expected;
};

// Accepted cases allow spaces around the number and before the suffix, exponents, one leading sign
// and a bare leading or trailing point; refused cases cover text without digits, stray or doubled
// characters, a wrong suffix, hexadecimal and special forms the C library would read, and values
// beyond float range.
const ParseCase parseCases[] = {
    { "50", "%", 50.0f },
    { "50%", "%", 50.0f },
    { "50 %", "%", 50.0f },
    { "  50 % ", "%", 50.0f },
    { "1e2", "", 100.0f },
    { "12 dB", "dB", 12.0f },
    { " -3.5 DB ", "dB", -3.5f }, // the suffix ignores case
    { "-0.25", "", -0.25f },
    { ".5", "", 0.5f },
    { "5.", "", 5.0f },
    { "+5", "", 5.0f },
    { "3.4028234e38", "", 3.4028234e38f },
    { "dB", "dB", std::nullopt },
    { "", "", std::nullopt },
    { "   ", "%", std::nullopt },
    { "abc", "", std::nullopt },
    { "5x", "", std::nullopt },
    { "5 0", "", std::nullopt },
    { "50%%", "%", std::nullopt },
    { "50 Hz", "dB", std::nullopt },
    { "+-5", "", std::nullopt },
    { "--5", "", std::nullopt },
    { "2,5", "", std::nullopt }, // the decimal point is '.' whatever the locale
    { "0x10", "", std::nullopt }, // hexadecimal is not a number here
    { "0x1p3", "", std::nullopt },
    { "inf", "", std::nullopt },
    { "-infinity", "", std::nullopt },
    { "nan", "", std::nullopt },
    { "1e39", "", std::nullopt }, // beyond the largest float
    { "-1e39", "", std::nullopt },
    { "1e400", "", std::nullopt }, // beyond any double
    { "\xd9\xa1\xd9\xa2", "", std::nullopt }, // digits of another script
};
} // namespace

TEST (ParseTypedNumber, ReadsPlainNumbersWithAnOptionalSuffix)
{
    for (const auto& c : parseCases)
    {
        SCOPED_TRACE (testing::Message() << "\"" << c.text << "\" with suffix \"" << c.suffix << "\"");
        const auto result = parseTypedNumber (juce::String::fromUTF8 (c.text), c.suffix);
        // ASSERT stops the case when acceptance differs, so a refused result is never dereferenced
        // below.
        ASSERT_EQ (result.has_value(), c.expected.has_value());

        if (result.has_value())
        {
            EXPECT_FLOAT_EQ (*result, *c.expected);
        }
    }
}

TEST (ParseTypedNumber, IgnoresTheProcessLocale)
{
    // A locale with a decimal comma: a host may set one.
#if JUCE_WINDOWS
    // Windows has its locales built in.
    if (std::setlocale (LC_NUMERIC, "German_Germany.1252") == nullptr)
        GTEST_SKIP() << "the C library knows no German locale";
#else
    // Compiled into a temporary folder.
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    // localedef compiles the German definition into the temporary folder, and LOCPATH below lets
    // setlocale find it there; a nonzero exit skips the test instead of failing it.
    const auto command = "localedef -i de_DE -f UTF-8 '" + folder.getFile().getChildFile ("de_DE.UTF-8").getFullPathName() + "' 2>/dev/null";

    if (std::system (command.toRawUTF8()) != 0)
        GTEST_SKIP() << "localedef could not build a German locale";

    setenv ("LOCPATH", folder.getFile().getFullPathName().toRawUTF8(), 1);
    ASSERT_NE (std::setlocale (LC_NUMERIC, "de_DE.UTF-8"), nullptr);
#endif
    // strtod reads "2,5" as 2.5 only under a decimal-comma locale, which shows the locale was in
    // force while parseTypedNumber ran.
    const auto commaRead = std::strtod ("2,5", nullptr);

    const auto withPoint = parseTypedNumber ("2.5", {});
    const auto withComma = parseTypedNumber ("2,5", {});

    // The C locale is restored before any expectation can end the test early, so later tests run
    // under the usual locale.
    std::setlocale (LC_NUMERIC, "C");
#if ! JUCE_WINDOWS
    unsetenv ("LOCPATH");
#endif

    EXPECT_EQ (commaRead, 2.5); // the locale was in force
    ASSERT_TRUE (withPoint.has_value());
    EXPECT_EQ (*withPoint, 2.5f);
    EXPECT_FALSE (withComma.has_value());
}

namespace
{
// Finds the entry's TextEditor child; throwing stops a test that would otherwise go on without an
// editor.
juce::TextEditor& editorOf (ParameterValueEntry& entry)
{
    for (auto* child : entry.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return *editor;

    throw std::logic_error ("the entry has no editor");
}

/** The converters the panel gives a hertz box. */
juce::String hertzText (float v)
{
    // One decimal place: 350 shows as "350.0 Hz", and the range ends read "100.0 Hz" and "500.0
    // Hz".
    return juce::String (v, 1) + " Hz";
}

std::optional<float> hertzValue (const juce::String& text)
{
    return parseTypedNumber (text, "Hz");
}

class ParameterValueEntryTest : public testing::Test
{
protected:
    ParameterValueEntryTest()
    {
        window.add (*entry, { 20, 20, 120, 44 });
        window.add (other, { 20, 100, 120, 44 });
        // Clears whatever the set-up recorded, so each test's log starts empty.
        recorder.clear();
    }

    void TearDown() override
    {
        // The entry is destroyed before the recorder's fault check, so anything its destruction
        // sends, such as the end of an open gesture, is checked too; the host override is cleared
        // so it does not carry into the next test.
        entry.reset();
        tamble4::ui::overrideModifierSchemeHostForTesting (std::nullopt);
        EXPECT_EQ (recorder.firstFault(), "");
    }

    void type (const juce::String& text)
    {
        // Each character is sent as a key press whose key code and text character are both that
        // character.
        for (auto c : text)
            input.key (juce::KeyPress ((int) c, {}, c));
    }

    void pressReturn() { input.key (juce::KeyPress (juce::KeyPress::returnKey)); }

    void clickEntry (juce::ModifierKeys keys = {})
    {
        clock.advance (1000); // not part of a double-click
        input.click (*entry, { 60, 30 }, keys);
    }

    float frequency() const { return processor.frequency.get(); }
    std::string log() const { return recorder.describe (processor.frequency); }

    testsupport::ManualClock clock;
    testsupport::TestProcessor processor;
    testsupport::GestureRecorder recorder { processor };
    testsupport::TestWindow window;
    SyntheticInput input { window, &clock };
    // Held by pointer so tests can delete it mid-gesture; other stays a plain member and is the
    // target for clicks elsewhere.
    std::unique_ptr<ParameterValueEntry> entry = std::make_unique<ParameterValueEntry> (processor.frequency, "Frequency", "The frequency.");
    ParameterValueEntry other { processor.gain, "Gain", "The gain." };
};
} // namespace

TEST_F (ParameterValueEntryTest, ReturningTheUnchangedTextClosesTheEditorAndSendsNothing)
{
    clickEntry();
    ASSERT_TRUE (entry->isEditing());
    EXPECT_TRUE (editorOf (*entry).hasKeyboardFocus (false));
    // The editor opens with the current frequency, 350, in one-decimal text.
    EXPECT_EQ (editorOf (*entry).getText(), "350.0");

    pressReturn();
    EXPECT_FALSE (entry->isEditing());
    EXPECT_FALSE (editorOf (*entry).isVisible());
    EXPECT_EQ (log(), "");
}

TEST_F (ParameterValueEntryTest, ATypedValueIsOneCompleteGesture)
{
    clickEntry();
    type ("250");
    pressReturn();

    EXPECT_FALSE (entry->isEditing());
    EXPECT_EQ (log(), "begin set end");
    EXPECT_EQ (recorder.valuesSet (processor.frequency), std::vector<float> { 250.0f });
    EXPECT_EQ (frequency(), 250.0f);
}

TEST_F (ParameterValueEntryTest, ATypedValueSnapsToTheInterval)
{
    clickEntry();
    type ("250.04");
    pressReturn();
    // 250.04 reaches the parameter as 250, so the typed value is snapped before it is sent.
    EXPECT_EQ (recorder.valuesSet (processor.frequency), std::vector<float> { 250.0f });
}

TEST_F (ParameterValueEntryTest, ATypedValueEqualToTheCurrentOneSendsNothing)
{
    clickEntry();
    type ("350"); // other text than the editor started with, but the same value
    pressReturn();

    EXPECT_FALSE (entry->isEditing());
    EXPECT_EQ (log(), "");
}

TEST_F (ParameterValueEntryTest, ReturnOnTheFocusedEntryBeginsAndEscapeCancels)
{
    entry->grabKeyboardFocus();
    // Return on a focused entry that is not editing opens the editor, as a click does.
    pressReturn();
    ASSERT_TRUE (entry->isEditing());

    type ("300");
    input.key (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (entry->isEditing());
    EXPECT_EQ (log(), "");
    EXPECT_EQ (frequency(), 350.0f);
}

TEST_F (ParameterValueEntryTest, AnUnusableValueKeepsTheEditorOpenWithTheRangeMessage)
{
    entry->setValueTextConverters (hertzText, hertzValue);
    clickEntry();
    type ("600");
    pressReturn();

    // The range ends are formatted by the converter set above.
    const auto message = "Invalid value. Enter 100.0 Hz to 500.0 Hz";
    EXPECT_TRUE (entry->isEditing());
    EXPECT_TRUE (entry->isShowingError());
    EXPECT_EQ (editorOf (*entry).getText(), "600");
    EXPECT_EQ (editorOf (*entry).getTooltip(), message);
    EXPECT_EQ (entry->getDescription(), message);
    EXPECT_EQ (log(), "");

    // Changing the text takes the error away; the value is still unusable.
    type ("0");
    EXPECT_FALSE (entry->isShowingError());
    EXPECT_EQ (editorOf (*entry).getTooltip(), "The frequency.");
    EXPECT_EQ (entry->getDescription(), "");
}

TEST_F (ParameterValueEntryTest, ClickingElsewhereDropsARefusedValue)
{
    clickEntry();
    type ("abc");
    pressReturn();
    ASSERT_TRUE (entry->isShowingError());

    // The click on other both ends this edit and starts editing there.
    input.click (other, { 60, 30 });
    EXPECT_FALSE (entry->isEditing());
    EXPECT_FALSE (entry->isShowingError());
    EXPECT_TRUE (other.isEditing());
    EXPECT_EQ (log(), "");
}

TEST_F (ParameterValueEntryTest, ClickingElsewhereCommitsAUsableValue)
{
    clickEntry();
    type ("400");
    input.click (other, { 60, 30 });

    EXPECT_FALSE (entry->isEditing());
    EXPECT_EQ (log(), "begin set end");
    EXPECT_EQ (frequency(), 400.0f);
}

TEST_F (ParameterValueEntryTest, APercentConverterScalesTheTypedNumber)
{
    // Through this converter the mix shows as 50.00 %, so its value starts at 0.5; typing "20 %"
    // parses to 20, which is scaled to 0.2.
    ParameterValueEntry mix { processor.mix, "Mix", {} };
    window.add (mix, { 200, 20, 120, 44 });
    mix.setValueTextConverters ([] (float v)
                                { return juce::String (v * 100.0f, 2) + " %"; },
                                [] (const juce::String& text) -> std::optional<float>
                                {
                                    const auto n = parseTypedNumber (text, "%");
                                    return n.has_value() ? std::optional<float> (*n * 0.01f) : std::nullopt;
                                });

    input.click (mix, { 60, 30 });
    EXPECT_EQ (editorOf (mix).getText(), "50.00 %");
    type ("20 %");
    pressReturn();

    const auto values = recorder.valuesSet (processor.mix);
    ASSERT_EQ (values.size(), 1u);
    // Near rather than equal, since 20 × 0.01f need not equal 0.2f exactly.
    EXPECT_NEAR (values[0], 0.2f, 1.0e-6f);
}

TEST_F (ParameterValueEntryTest, AResetClickSetsTheDefaultOnlyWhenItDiffers)
{
    // Moves the frequency off its default of 350 first, then clears the recorder so only the
    // reset's gesture is logged.
    processor.frequency.setValueNotifyingHost (processor.frequency.convertTo0to1 (200.0f));
    recorder.clear();

    clickEntry (juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE (entry->isEditing());
    EXPECT_EQ (log(), "begin set end");
    EXPECT_EQ (frequency(), 350.0f);

    // Already at the default, the second reset sends nothing, so the log keeps only the first
    // gesture.
    clickEntry (juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (log(), "begin set end");
}

TEST_F (ParameterValueEntryTest, UnderTheAvidHostAltClickResetsAndCtrlClickEdits)
{
    tamble4::ui::overrideModifierSchemeHostForTesting (juce::PluginHostType::AvidProTools);
    processor.frequency.setValueNotifyingHost (processor.frequency.convertTo0to1 (200.0f));
    recorder.clear();

    clickEntry (juce::ModifierKeys::altModifier);
    EXPECT_EQ (log(), "begin set end");
    EXPECT_EQ (frequency(), 350.0f);

    clickEntry (juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (entry->isEditing());
}

TEST_F (ParameterValueEntryTest, ArrowKeysNudgeAndShiftIsFine)
{
    entry->setFeel (FeelSpec::pitch (350));
    entry->grabKeyboardFocus();

    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (frequency(), 370.0f); // the next semitone of A = 440 Hz

    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (frequency(), 372.1f); // and the next tenth of one

    // Ctrl and alt arrows are not consumed and change nothing, so the gesture keeps two sets and
    // stays open.
    EXPECT_FALSE (input.key (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (input.key (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ (frequency(), 372.1f);
    EXPECT_EQ (log(), "begin set set");

    // The nudge gesture stays open until endInteraction closes it.
    entry->endInteraction();
    EXPECT_EQ (log(), "begin set set end");
}

TEST_F (ParameterValueEntryTest, WheelNotchesMakeOneGestureThatEndsWhenThePointerLeaves)
{
    entry->setFeel (FeelSpec::pitch (350));

    // Notches 100 ms apart fall inside one gesture, since the idle time checked below is longer
    // than this gap.
    for (int i = 0; i < 3; ++i)
    {
        clock.advance (100);
        input.wheel (*entry, { 60, 30 }, SyntheticInput::notch (0.42f));
    }

    EXPECT_EQ (log(), "begin set set set");
    EXPECT_NEAR (frequency(), 415.3f, 1.0e-3f); // three semitones of A = 440 Hz up from 350 Hz

    // Moving the pointer off the entry ends the wheel gesture at once, without waiting for the
    // idle time.
    input.moveTo (window.content(), { 300, 250 });
    EXPECT_EQ (log(), "begin set set set end");
}

TEST_F (ParameterValueEntryTest, WheelNotchesEndAfterTheIdleTime)
{
    input.wheel (*entry, { 60, 30 }, SyntheticInput::notch (0.42f));
    // Advances manual time by at most 1000 ms, waiting for the idle end.
    ASSERT_TRUE (clock.advanceUntil ([this]
                                     { return log() == "begin set end"; },
                                     1000));

    const auto events = recorder.eventsFor (processor.frequency);
    // events[1] is the set and events[2] the end, so the idle gap must lie between 400 and 460 ms.
    EXPECT_GE (events[2].timeMs - events[1].timeMs, 400u);
    EXPECT_LE (events[2].timeMs - events[1].timeMs, 460u);
}

TEST_F (ParameterValueEntryTest, TheWheelIsIgnoredWhileTyping)
{
    clickEntry();
    input.wheel (*entry, { 60, 30 }, SyntheticInput::notch (0.42f));
    // While the editor is open, a notch sends no gesture.
    EXPECT_EQ (log(), "");
}

TEST_F (ParameterValueEntryTest, BeforeEditRunsBeforeEditsResetsAndNudges)
{
    // The counter rises once for the click that opens the editor, once for the reset click and
    // once for the wheel nudge.
    int calls = 0;
    entry->onBeforeEdit = [&]
    { ++calls; };

    clickEntry();
    EXPECT_EQ (calls, 1);
    entry->cancelEdit();

    clickEntry (juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (calls, 2);

    input.wheel (*entry, { 60, 30 }, SyntheticInput::notch (0.42f));
    EXPECT_EQ (calls, 3);
}

TEST_F (ParameterValueEntryTest, DisablingWhileTypingDiscardsTheTextAndEndsANudge)
{
    clickEntry();
    type ("400");
    // Disabling while typing drops "400" without sending it.
    entry->setEnabled (false);
    EXPECT_FALSE (entry->isEditing());
    EXPECT_EQ (log(), "");
    EXPECT_EQ (frequency(), 350.0f);

    entry->setEnabled (true);
    input.wheel (*entry, { 60, 30 }, SyntheticInput::notch (0.42f));
    // Disabling during a wheel gesture ends it instead of waiting for the idle time.
    entry->setEnabled (false);
    EXPECT_EQ (log(), "begin set end");
}

TEST_F (ParameterValueEntryTest, RescalingRescalesTheTextBeingEdited)
{
    clickEntry();
    const auto heightBefore = editorOf (*entry).getTextHeight();
    entry->setScale (2.0f);
    EXPECT_GT (editorOf (*entry).getTextHeight(), 1.4 * heightBefore); // unchanged if only new text were rescaled
    EXPECT_EQ (editorOf (*entry).getBounds(), juce::Rectangle<int> (10, 36, 100, 2));
}

namespace
{
struct EntryDeletionCase
{
    GestureEvent::Kind deletedAt;
    const char* expectedLog;
};

// Each case deletes the entry when the recorder sees that event kind; the expected log is what
// must still reach the parameter.
const EntryDeletionCase entryDeletionCases[] = {
    { GestureEvent::begin, "begin end" }, // the value is not sent for a deleted entry
    { GestureEvent::set, "begin set end" },
    { GestureEvent::end, "begin set end" },
};
} // namespace

TEST_F (ParameterValueEntryTest, ATypedValueEndsItsGestureWhenTheHostDeletesTheEntry)
{
    for (const auto& c : entryDeletionCases)
    {
        SCOPED_TRACE (c.expectedLog);
        // Each pass starts from 350 with an empty log, and makes a fresh entry when the previous
        // pass deleted it.
        processor.frequency.setValueNotifyingHost (processor.frequency.convertTo0to1 (350.0f));
        recorder.clear();

        if (entry == nullptr)
        {
            entry = std::make_unique<ParameterValueEntry> (processor.frequency, "Frequency", "The frequency.");
            window.add (*entry, { 20, 20, 120, 44 });
        }

        // The lambda captures c and entry by reference and is cleared after the Return, before c
        // goes out of scope.
        recorder.onEvent = [&] (const GestureEvent& event)
        {
            if (event.kind == c.deletedAt)
                entry.reset();
        };

        clickEntry();
        type ("250");
        pressReturn();
        recorder.onEvent = nullptr;

        EXPECT_TRUE (entry == nullptr);
        EXPECT_EQ (log(), c.expectedLog);
    }
}

TEST_F (ParameterValueEntryTest, ANudgeEndsItsGestureWhenTheHostDeletesTheEntry)
{
    recorder.onEvent = [&] (const GestureEvent& event)
    {
        if (event.kind == GestureEvent::set)
            entry.reset();
    };

    // The entry is deleted at the first set; the clock then passes the idle time and messages are
    // pumped, and the gesture must still end.
    input.wheel (*entry, { 60, 30 }, SyntheticInput::notch (0.42f));
    recorder.onEvent = nullptr;
    clock.advance (1000);
    testsupport::pumpMessages (100);

    EXPECT_TRUE (entry == nullptr);
    EXPECT_EQ (log(), "begin set end");
}

TEST_F (ParameterValueEntryTest, PaintsItsStatesWithTheErrorOutline)
{
    entry->setValueTextConverters (hertzText, hertzValue);
    other.setValueTextConverters ([] (float v)
                                  { return juce::String (v, 2) + " dB"; },
                                  {});
    const auto snapshot = [] (ParameterValueEntry& e)
    { return e.createComponentSnapshot (e.getLocalBounds(), true, 2.0f); };

    std::vector<juce::Image> states;
    // Snapshots are taken at scale 2: idle and focused from other, then typing, error and disabled
    // from the entry.
    states.push_back (snapshot (other)); // idle

    other.grabKeyboardFocus();
    states.push_back (snapshot (other)); // focused

    clickEntry();
    type ("250");
    states.push_back (snapshot (*entry)); // typing

    type ("0");
    pressReturn();
    ASSERT_TRUE (entry->isShowingError());
    const auto withError = snapshot (*entry);
    states.push_back (withError);

    // The outline's straight left edge is fully covered by the error colour.
    EXPECT_EQ (withError.getPixelAt (0, withError.getHeight() / 2).getARGB(), 0xFFFF8677u);

    // Cancelling first means the last snapshot shows only the disabled look.
    entry->cancelEdit();
    entry->setEnabled (false);
    states.push_back (snapshot (*entry)); // disabled

    // Each snapshot gets a 100-pixel row on a 260-pixel-wide board with a 10-pixel margin.
    juce::Image board (juce::Image::ARGB, 260, 20 + 100 * (int) states.size(), true);
    {
        juce::Graphics g (board);
        g.fillAll (juce::Colour (0xFF2A2D33));

        for (size_t i = 0; i < states.size(); ++i)
            g.drawImageAt (states[i], 10, 10 + 100 * (int) i);
    }

    // The old file is deleted first, so a failed write cannot leave a previous picture in place.
    const auto file = juce::File (DORVAN_PICTURE_FOLDER).getChildFile ("ui_kit_value_entries@2x.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (board, out));
}
