/*
 * A boxed parameter readout that doubles as an exact-value editor. The attachment copies each
 * parameter change into value and repaints. Clicks or Return open the inline TextEditor, and
 * commitEdit parses the text, checks the range and sends one gesture through
 * setParameterValueAsGesture. Wheel and arrow keys go to the GestureCoalescer instead. Because
 * onBeforeEdit, coalescer flushes and host notifications may run outside code, several methods
 * check a SafePointer after them before touching members. parseTypedNumber is the default text
 * reader.
 */
#include "ui_kit/ParameterValueEntry.h"

#include "platform/JuceCompat.h"
#include "ui_kit/UiFont.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tamble4::ui
{
namespace
{
const juce::Colour errorColour { 0xFFFF8677 };
constexpr float cornerSize = 4.0f;
constexpr float valueFontHeight = 14.0f;
constexpr float nameFontHeight = 10.0f;
constexpr float nameKerning = 0.06f;
constexpr float errorMarkFontHeight = 12.0f;

// Rounds a design size to whole pixels: 15 at scale 1.25 is 18.75, which becomes 19.
int scaled (float designPixels, float scale)
{
    return juce::roundToInt (designPixels * scale);
}
} // namespace

// The default text snaps the value to a legal one and asks the parameter for its own text of at
// most 64 characters; the default reader uses no suffix. The attachment has no undo manager.
ParameterValueEntry::ParameterValueEntry (juce::RangedAudioParameter& p, juce::String displayName, juce::String tooltip) :
    parameter (p),
    name (std::move (displayName)),
    valueToText ([&p] (float v)
                 { return p.getText (p.convertTo0to1 (p.getNormalisableRange().snapToLegalValue (v)), 64); }),
    textToValue ([] (const juce::String& text)
                 { return parseTypedNumber (text, {}); }),
    attachment (
        p,
        [this] (float newValue)
        {
            value = newValue;
            repaint();
        },
        nullptr)
{
    setName (name);
    setTitle (name);
    setWantsKeyboardFocus (true);
    setTooltip (tooltip);
    setRepaintsOnMouseActivity (true); // the outline shows the hover

    editor.setName (name + " exact value");
    editor.setFont (tamble4::glass::uiFont (valueFontHeight * scale, false));
    editor.setJustification (juce::Justification::centredLeft);
    editor.setSelectAllWhenFocused (true);
    editor.setMultiLine (false);
    editor.onTextChange = [this]
    { onEditorTextChanged(); };
    editor.onReturnKey = [this]
    { commitEdit(); };
    editor.onEscapeKey = [this]
    { cancelEdit(); };
    editor.onFocusLost = [this]
    { onEditorFocusLost(); };
    addChildComponent (editor);

    // The coalescer needs the parameter before any nudge; the initial update fills value now, so
    // the first paint shows the current setting.
    coalescer.setParameter (&parameter);
    attachment.sendInitialUpdate();
    applyEditorColours();
}

ParameterValueEntry::~ParameterValueEntry()
{
    // Destroying the focused editor can fire its focus-lost callback; clearing it and the editing
    // flag keeps that from committing, and the flush ends any open nudge gesture.
    editing = false;
    editor.onFocusLost = nullptr; // destroying the editor must not commit
    coalescer.flush();
}

bool ParameterValueEntry::editingIsAllowed() const
{
    // An empty gate means editable.
    return ! isEditable || isEditable();
}

bool ParameterValueEntry::canEdit()
{
    const SafePointer<ParameterValueEntry> self (this);

    // The callback may end gestures elsewhere, or delete this entry.
    if (onBeforeEdit)
    {
        // A copy of the callback is called, so it stays alive even if it reassigns onBeforeEdit or
        // deletes this entry.
        const auto callback = onBeforeEdit;
        callback();
    }

    return self != nullptr && editingIsAllowed();
}

void ParameterValueEntry::beginEdit()
{
    // The gate is checked before canEdit so that a closed gate never runs onBeforeEdit, and again
    // after the flush, which can run host code.
    if (! isEnabled() || editing || ! editingIsAllowed() || ! canEdit())
        return;

    const SafePointer<ParameterValueEntry> self (this);
    coalescer.flush(); // a running nudge gesture ends before typing

    if (self == nullptr || ! editingIsAllowed())
        return;

    clearError();
    editing = true;
    // The starting text is kept so that commitEdit can tell an untouched edit.
    editStartText = valueToText (value);
    editor.setText (editStartText, false);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    editor.selectAll();
    repaint();
}

bool ParameterValueEntry::commitEdit()
{
    if (! editing)
        return true;

    const auto text = editor.getText();

    // Unchanged text only closes the editor; parsing it back could move a value whose display is
    // rounded, such as 0.333 shown as 0.33.
    if (text == editStartText)
    {
        cancelEdit();
        return true;
    }

    // With the gate closed, the editor stays open without an error mark.
    if (! editingIsAllowed())
        return false;

    const auto typed = textToValue (text);
    const auto range = parameter.getNormalisableRange();

    // The range check runs on the value as typed, both ends included, before snapping; missing,
    // infinite and not-a-number results fall through to the error.
    if (typed.has_value() && std::isfinite (*typed) && *typed >= range.start && *typed <= range.end)
    {
        const auto newValue = range.snapToLegalValue (*typed);
        // The edit state is cleared before the gesture, because the gesture may delete this entry.
        editing = false;
        clearError();
        editor.setVisible (false);

        const SafePointer<ParameterValueEntry> self (this);

        // The parameter is touched only when the snapped value differs from the displayed one.
        if (! compat::exactlyEqual (newValue, value))
            setParameterValueAsGesture (parameter, newValue, self);

        if (self != nullptr)
            repaint();

        return true;
    }

    // The refused text is remembered so that the mark stays until the user changes it; the message
    // names both range ends in display text.
    const auto message = "Invalid value. Enter " + valueToText (range.start) + " to " + valueToText (range.end);
    showingError = true;
    rejectedText = text;
    editor.setTooltip (message);
    setDescription (message);
    resized();
    repaint();
    return false;
}

void ParameterValueEntry::cancelEdit()
{
    editing = false;
    clearError();
    editor.setVisible (false);
    repaint();
}

void ParameterValueEntry::clearError()
{
    // The layout is refreshed only when an error was actually removed.
    const auto wasShowingError = showingError;
    showingError = false;
    rejectedText = {};
    setDescription ({});
    editor.setTooltip (getTooltip());

    if (wasShowingError)
        resized();
}

void ParameterValueEntry::endInteraction()
{
    const SafePointer<ParameterValueEntry> self (this);
    coalescer.flush();

    if (self != nullptr)
        repaint();
}

void ParameterValueEntry::applyEditorColours()
{
    editor.setColour (juce::TextEditor::backgroundColourId, backgroundColour);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::highlightColourId, accentColour.withAlpha ((juce::uint8) 0x4C));
}

void ParameterValueEntry::onEditorTextChanged()
{
    // The error stays only while the refused text is still there.
    if (! (showingError && editor.getText() == rejectedText))
        clearError();

    repaint();
}

void ParameterValueEntry::onEditorFocusLost()
{
    if (! editing)
        return;

    // Changed text under a closed gate is neither committed nor dropped: the editor keeps it.
    if (editor.getText() != editStartText && ! editingIsAllowed())
        return;

    // A refused value is dropped when the user clicks elsewhere; Return keeps it on screen.
    if (! commitEdit())
        cancelEdit();
}

void ParameterValueEntry::setValueTextConverters (std::function<juce::String (float)> newValueToText,
                                                  std::function<std::optional<float> (const juce::String&)> newTextToValue)
{
    // An open edit is cancelled first, since its start text came from the old converter.
    cancelEdit();
    valueToText = std::move (newValueToText);
    textToValue = std::move (newTextToValue);
    repaint();
}

void ParameterValueEntry::setFeel (const FeelSpec& newFeel)
{
    // The argument is copied before the flush so that it survives whatever the flush triggers, and
    // pending nudges finish on the old feel.
    const auto copy = newFeel;
    const SafePointer<ParameterValueEntry> self (this);
    coalescer.flush();

    if (self != nullptr)
        feel = copy;
}

void ParameterValueEntry::setColours (juce::Colour background, juce::Colour text, juce::Colour accent)
{
    backgroundColour = background;
    textColour = text;
    accentColour = accent;
    applyEditorColours();
    repaint();
}

void ParameterValueEntry::setScale (float newScale)
{
    scale = newScale;

    // JUCE 7's setFont only affects text typed afterwards; an edit in progress is rescaled too.
    editor.applyFontToAllText (tamble4::glass::uiFont (valueFontHeight * scale, false));
    resized();
    repaint();
}

void ParameterValueEntry::mouseExit (const juce::MouseEvent&)
{
    // Leaving the box ends any wheel gesture.
    endInteraction();
}

void ParameterValueEntry::focusLost (FocusChangeType)
{
    // Also when focus moves into the editor: a nudge gesture ends before typing.
    endInteraction();
}

void ParameterValueEntry::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || e.mods.isRightButtonDown() || ! editingIsAllowed())
        return;

    // Only the exact reset modifier set resets; any other set of modifiers opens the editor.
    if (e.mods.withoutMouseButtons().getRawFlags() != currentModifierScheme().resetToDefault)
    {
        beginEdit();
        return;
    }

    if (! canEdit())
        return;

    const SafePointer<ParameterValueEntry> self (this);
    // A reset cancels any edit and ends any nudge first; the default is stored normalised, so it
    // is converted to the parameter's own units for the gesture.
    cancelEdit();
    coalescer.flush();

    if (self != nullptr && editingIsAllowed())
        setParameterValueAsGesture (parameter, parameter.convertFrom0to1 (parameter.getDefaultValue()), self);
}

void ParameterValueEntry::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    // The wheel is not passed on to the parent, also when it is ignored here.
    if (! isEnabled() || editing || e.mods.isAnyMouseButtonDown() || ! editingIsAllowed())
        return;

    // The accumulator turns wheel travel into whole steps; 0 means not enough travel yet.
    const auto steps = wheel.consume (details, e.eventTime.toMilliseconds());

    if (steps == 0)
    {
        coalescer.keepAlive(); // slow smooth travel keeps the gesture open
        return;
    }

    if (canEdit())
        coalescer.nudge (steps, feel, e.mods.isShiftDown());
}

bool ParameterValueEntry::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        beginEdit();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::escapeKey && editing)
    {
        cancelEdit();
        return true;
    }

    const auto mods = key.getModifiers();

    // Shift is the only modifier allowed with the arrows; any other leaves the key unhandled so it
    // can be used elsewhere.
    if (mods.withoutFlags (juce::ModifierKeys::shiftModifier).isAnyModifierKeyDown())
        return false;

    const auto direction = arrowKeyDirection (key);

    if (direction == 0)
        return false;

    if (editingIsAllowed() && canEdit())
        coalescer.nudge (direction, feel, mods.isShiftDown());

    // An arrow is consumed even when no nudge was sent.
    return true;
}

void ParameterValueEntry::enablementChanged()
{
    if (isEnabled())
    {
        repaint();
        return;
    }

    // Disabling closes any edit and ends any nudge gesture.
    cancelEdit();
    endInteraction();
}

void ParameterValueEntry::resized()
{
    // The editor sits under the name row: at scale 2 it starts at y = 6 + 30 = 36 and is 10 pixels
    // narrower than the box.
    const auto insetX = scaled (5.0f, scale);
    const auto insetY = scaled (3.0f, scale);
    const auto nameRow = scaled (15.0f, scale);
    editor.setBounds (insetX,
                      insetY + nameRow,
                      std::max (getWidth() - 2 * insetX, 0),
                      std::max (std::max (getHeight() - 2 * insetY, 0) - nameRow, 0));
}

void ParameterValueEntry::paint (juce::Graphics& g)
{
    // One less than the size, with the 0.5 offsets, keeps the 1-pixel lines on pixel centres
    // inside the bounds.
    const auto w = (float) std::max (getWidth() - 1, 0);
    const auto h = (float) std::max (getHeight() - 1, 0);
    const auto enabled = isEnabled();

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (0.5f, 0.5f, w, h, cornerSize);

    // A shadow under the top edge and a faint light along the bottom: the box sits in the panel.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x47));
    g.drawLine (4.5f, 1.5f, w - 3.5f, 1.5f, 1.0f);
    g.setColour (textColour.withAlpha ((juce::uint8) 0x0D));
    g.drawLine (4.5f, h - 0.5f, w - 3.5f, h - 0.5f, 1.0f);

    const auto focused = hasKeyboardFocus (true);
    // An error outranks focus, and focus outranks hover.
    const auto outline = showingError ? errorColour
                         : focused    ? accentColour
                                      : textColour.withAlpha (isMouseOver (true) ? 0.45f : 0.16f);
    g.setColour (outline);
    g.drawRoundedRectangle (0.5f, 0.5f, w, h, cornerSize, (focused || showingError) ? 1.4f : 1.0f);

    const auto padY = scaled (4.0f, scale);
    const auto padX = scaled (9.0f, scale);
    const auto innerW = std::max (getWidth() - 2 * padX, 0);
    const auto innerH = std::max (getHeight() - 2 * padY, 0);
    // The name row is at most the inner height; while an error shows, 16 design pixels are taken
    // from the name's width for the mark.
    const auto nameH = std::min (innerH, scaled (14.0f, scale));
    const auto errorMarkW = showingError ? scaled (16.0f, scale) : 0;

    g.setColour (textColour.withAlpha (enabled ? 0.65f : 0.3f));
    g.setFont (tamble4::glass::uiFont (nameFontHeight * scale, false).withExtraKerningFactor (nameKerning));
    g.drawText (name.toUpperCase(), padX, padY, std::max (innerW - errorMarkW, 0), nameH, juce::Justification::centredLeft);

    if (showingError)
    {
        const auto markW = std::min (innerW, scaled (14.0f, scale));
        g.setColour (textColour);
        g.setFont (tamble4::glass::uiFont (errorMarkFontHeight * scale, false));
        g.drawText ("!", padX + innerW - markW, padY, markW, nameH, juce::Justification::centred);
    }

    if (editing)
        return; // the editor shows the text

    g.setColour (enabled ? textColour : textColour.withAlpha (0.4f));
    g.setFont (tamble4::glass::uiFont (valueFontHeight * scale, false));
    // The value fills the space below the name row.
    g.drawText (valueToText (value), padX, padY + nameH, innerW, innerH - nameH, juce::Justification::centredLeft);
}

void setParameterValueAsGesture (juce::RangedAudioParameter& parameter,
                                 float value,
                                 juce::Component::SafePointer<ParameterValueEntry> entry)
{
    const auto range = parameter.getNormalisableRange();
    // The snapped value is compared in the normalised form that getValue returns.
    const auto normalised = range.convertTo0to1 (range.snapToLegalValue (value));

    if (compat::approximatelyEqual (normalised, parameter.getValue()) || entry == nullptr)
        return;

    parameter.beginChangeGesture();

    // Checked again because beginChangeGesture can reach the host, which may delete the entry.
    if (entry != nullptr)
        parameter.setValueNotifyingHost (normalised);

    parameter.endChangeGesture(); // also when the host deleted the entry during the begin
}

std::optional<float> parseTypedNumber (const juce::String& text, const juce::String& suffix)
{
    auto trimmed = text.trim();

    // The suffix and any space before it are removed: with "%", " 50 % " trims to "50 %", then "50
    // ", then "50".
    if (suffix.isNotEmpty() && trimmed.endsWithIgnoreCase (suffix))
        trimmed = trimmed.dropLastCharacters (suffix.length()).trimEnd();

    if (trimmed.isEmpty())
        return std::nullopt;

    // The text is non-empty here, so reading the first character is in bounds.
    const auto bytes = trimmed.toStdString();
    const auto* first = bytes.data();
    const auto* const last = first + bytes.size();

    // std::from_chars ignores the process locale (a host may set one with a decimal comma) and,
    // in its general format, reads no hexadecimal; unlike strtod it takes no leading plus.
    if (*first == '+' && last - first > 1 && first[1] != '-')
        ++first;

    auto result = 0.0;
    // The general format takes both "12.5" and "1e3"; the end must reach the last character, so
    // "5abc" fails, and "inf" or "nan" fail the finiteness test.
    const auto [end, error] = std::from_chars (first, last, result, std::chars_format::general);

    if (error != std::errc() || end != last || ! std::isfinite (result))
        return std::nullopt;

    // Values beyond the float range, such as 1e39, are refused rather than turned into infinity by
    // the cast.
    if (std::abs (result) > (double) std::numeric_limits<float>::max())
        return std::nullopt;

    return (float) result;
}
} // namespace tamble4::ui
