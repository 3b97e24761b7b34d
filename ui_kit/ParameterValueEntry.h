#pragma once

#include "ui_kit/ControlFeel.h"
#include "ui_kit/GestureCoalescer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace tamble4::ui
{
/** A small value box bound to one parameter: its name above its value as text. A click opens
    an inline editor for an exact value (Return commits, Escape cancels, leaving the editor
    commits or else cancels; an unusable value keeps the editor open with an error mark). The
    wheel and arrow keys nudge along a FeelSpec grid through a GestureCoalescer, and a click
    with the host's reset modifier sets the default. A typed value or a reset is one complete
    gesture, sent only when it differs from the current value. Message thread only. */
class ParameterValueEntry : public juce::Component,
                            public juce::SettableTooltipClient
{
public:
    ParameterValueEntry (juce::RangedAudioParameter& parameter, juce::String name, juce::String tooltip);
    ~ParameterValueEntry() override;

    /** An optional gate; empty means editable. */
    std::function<bool()> isEditable;

    /** Called before any edit, reset or nudge begins, so that the owner can finish the edits of
        other controls on the same parameter. */
    std::function<void()> onBeforeEdit;

    void beginEdit();

    /** True when the edit is over; false when the typed value was refused and the editor
        stays open with the error shown. */
    bool commitEdit();

    void cancelEdit();

    /** Ends a nudge gesture in progress. */
    void endInteraction();

    bool isEditing() const noexcept { return editing; }
    bool isShowingError() const noexcept { return showingError; }

    /** The coalescer of the wheel and key nudges, for owners that must end its gesture. */
    GestureCoalescer& getCoalescer() noexcept { return coalescer; }

    void setValueTextConverters (std::function<juce::String (float)> valueToText,
                                 std::function<std::optional<float> (const juce::String&)> textToValue);
    void setFeel (const FeelSpec& feel);
    void setColours (juce::Colour background, juce::Colour text, juce::Colour accent);
    void setScale (float scale);

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

private:
    bool canEdit();
    bool editingIsAllowed() const;
    void clearError();
    void applyEditorColours();
    void onEditorTextChanged();
    void onEditorFocusLost();

    juce::RangedAudioParameter& parameter;
    juce::String name;
    juce::String editStartText;
    juce::String rejectedText;
    float value = 0.0f; // in the parameter's own units, kept by the attachment
    float scale = 1.0f;
    bool editing = false;
    bool showingError = false;
    std::function<juce::String (float)> valueToText;
    std::function<std::optional<float> (const juce::String&)> textToValue;
    FeelSpec feel;
    juce::Colour backgroundColour { 0xFF14161A };
    juce::Colour textColour { 0xFFE0E3E8 };
    juce::Colour accentColour { 0xFFFF684E };
    juce::TextEditor editor;
    juce::ParameterAttachment attachment;
    GestureCoalescer coalescer;
    WheelAccumulator wheel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterValueEntry)
};

/** Sets the parameter to value (in its own units) as one complete gesture, and only when that
    differs from its current value. The set is skipped, but the gesture still ended, when the
    host deletes the entry during the begin. */
void setParameterValueAsGesture (juce::RangedAudioParameter& parameter,
                                 float value,
                                 juce::Component::SafePointer<ParameterValueEntry> entry);

/** Reads a typed number, ignoring surrounding white space and the suffix (any case) after it:
    with the suffix "%", "50", "50%" and " 50 % " all give 50. Locale-independent: the decimal
    point is always '.'. Hexadecimal, infinite, not-a-number, partly numeric and out-of-float-
    range texts give no value. */
std::optional<float> parseTypedNumber (const juce::String& text, const juce::String& suffix);
} // namespace tamble4::ui
