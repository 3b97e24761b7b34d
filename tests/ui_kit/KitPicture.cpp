/*
 * Builds a board of the kit's glass controls and writes snapshots of it as PNG files, so a person
 * can look at the result. The top 460 px hold knobs, linear sliders, buttons and a combo box in
 * the glass look. The 640 px below are an editor-sized area whose two knobs are covered by a
 * shortcut sheet. paintOverChildren adds glass plates, bezels and a tooltip on top of the
 * children. The test snapshots the board at scales 1 and 2.
 */
#include "ui_kit/GlassDrawing.h"
#include "ui_kit/GlassLookAndFeel.h"
#include "ui_kit/GlassTooltip.h"
#include "ui_kit/ShortcutSheet.h"

#include <gtest/gtest.h>

// Renders the kit's glass parts into one picture in the build folder, for a person to look at.
namespace
{
class Board : public juce::Component
{
public:
    Board()
    {
        // Setting the look on the board lets every child without a look of its own use it too.
        setLookAndFeel (&lookAndFeel);
        // The 460 px gallery sits above the 640 px editor area, which starts at y = 460.
        setSize (1160, 460 + 640);

        // The four rotary knobs share a style, a 70 x 20 text box, the range 0 to 1 and two
        // decimals; their values and enabled flags then differ, showing high, partial, zero and
        // disabled states.
        for (auto* slider : { &bigKnob, &smallKnob, &zeroKnob, &disabledKnob })
        {
            slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 20);
            slider->setRange (0.0, 1.0);
            slider->setNumDecimalPlacesToDisplay (2);
            addAndMakeVisible (*slider);
        }

        bigKnob.setValue (0.68);
        smallKnob.setValue (0.3);
        zeroKnob.setValue (0.0);
        disabledKnob.setValue (0.5);
        disabledKnob.setEnabled (false);
        bigKnob.setBounds (30, 30, 150, 176);
        smallKnob.setBounds (200, 60, 80, 106);
        zeroKnob.setBounds (300, 60, 80, 106);
        disabledKnob.setBounds (400, 60, 80, 106);

        for (auto* slider : { &horizontal, &vertical })
        {
            slider->setRange (0.0, 1.0);
            slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            addAndMakeVisible (*slider);
        }

        horizontal.setSliderStyle (juce::Slider::LinearHorizontal);
        horizontal.setValue (0.62);
        horizontal.setBounds (30, 240, 300, 24);
        vertical.setSliderStyle (juce::Slider::LinearVertical);
        vertical.setValue (0.4);
        vertical.setBounds (500, 40, 24, 170);

        // One button is toggled on so the on, off and disabled looks appear side by side.
        onButton.setToggleState (true, juce::dontSendNotification);
        onButton.setBounds (30, 290, 110, 30);
        offButton.setBounds (150, 290, 110, 30);
        disabledButton.setBounds (270, 290, 110, 30);
        disabledButton.setEnabled (false);
        // Item ids start at 1, so setSelectedId (1) shows the first entry.
        box.addItemList ({ "Factory: Deep 808", "User: Tight" }, 1);
        box.setSelectedId (1);
        box.setBounds (30, 340, 220, 30);

        for (auto* component : std::initializer_list<juce::Component*> { &onButton, &offButton, &disabledButton, &box })
            addAndMakeVisible (component);

        // Below: an editor-sized area with a few controls, covered by the shortcut sheet.
        editor.setBounds (0, 460, 1160, 640);
        addAndMakeVisible (editor);

        for (auto* knob : { &editorKnobA, &editorKnobB })
        {
            knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob->setValue (0.7);
            editor.addAndMakeVisible (*knob);
        }

        editorKnobA.setBounds (120, 120, 200, 200);
        editorKnobB.setBounds (840, 300, 200, 200);

        // The controls section is added first, and the keys below are added after section is set
        // to "PANEL".
        tamble4::ui::ShortcutSheet::Content content;
        content.addControlsSection();
        content.section = "PANEL";
        content.addKey (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?'), "Show this guide", {});
        content.add ({ juce::KeyPress ('['), juce::KeyPress (']') }, "[ ]", "Previous or next factory preset", {});
        content.addKey (juce::KeyPress (juce::KeyPress::spaceKey), "Power on or off", {});
        content.addKey (juce::KeyPress ('s', juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier), 0), "Save the current settings as a user preset", {});
        content.addKey (juce::KeyPress (juce::KeyPress::escapeKey), "Close this guide", {});

        // The sheet is added hidden, sized to the whole editor area, given its rows and then
        // shown, so it covers the two knobs.
        editor.addChildComponent (sheet);
        sheet.setBounds (editor.getLocalBounds());
        sheet.setRows (content.rows);
        sheet.setVisible (true);
    }

    // Clearing the look before the members are destroyed keeps the board from referring to a
    // destroyed lookAndFeel.
    ~Board() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xFF050608));
    }

    void paintOverChildren (juce::Graphics& g) override
    {
        // Plates and bezels are drawn over the children, in rows 50 px apart, each row varying the
        // flags.
        const auto plate = juce::Rectangle<float> (560.0f, 40.0f, 140.0f, 34.0f);
        tamble4::glass::drawGlassPlate (g, plate, lookAndFeel.getAccent(), lookAndFeel.getAccent2(), 17.0f, false);
        tamble4::glass::drawGlassPlate (g, plate.translated (0.0f, 50.0f), lookAndFeel.getAccent(), lookAndFeel.getAccent2(), 17.0f, true);
        tamble4::glass::drawGlassBezel (g, plate.translated (160.0f, 0.0f), 17.0f, false, false);
        tamble4::glass::drawGlassBezel (g, plate.translated (160.0f, 50.0f), 17.0f, true, false);
        tamble4::glass::drawGlassBezel (g, plate.translated (160.0f, 100.0f), 17.0f, false, true);

        const auto tip = juce::String::fromUTF8 ("Options \xe2\x80\x94 tooltips and the keyboard shortcut guide.");
        // Placed as if the pointer were at (560, 250): left of the board's centre at x 580 and
        // above its centre at y 550, so the box starts at 578, 272.
        const auto tipBounds = tooltipLook.getTooltipBounds (tip, { 560, 250 }, getLocalBounds());
        // setOrigin moves drawing so the tooltip's box at 0, 0 lands on tipBounds, and the saved
        // state restores the origin afterwards.
        const juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (tipBounds.getPosition());
        tooltipLook.drawTooltip (g, tip, tipBounds.getWidth(), tipBounds.getHeight());
    }

private:
    tamble4::glass::GlassLookAndFeel lookAndFeel;
    tamble4::ui::GlassTooltipLookAndFeel tooltipLook;
    juce::Slider bigKnob, smallKnob, zeroKnob, disabledKnob, horizontal, vertical;
    juce::TextButton onButton { "POWER" }, offButton { "SOLO" }, disabledButton { "OFF" };
    juce::ComboBox box;
    juce::Component editor;
    juce::Slider editorKnobA, editorKnobB;
    tamble4::ui::ShortcutSheet sheet;
};
} // namespace

TEST (KitPicture, RendersTheGlassPartsIntoTheBuildFolder)
{
    Board board;

    for (const auto& [scale, name] : { std::pair { 1.0f, "ui_kit_picture.png" }, { 2.0f, "ui_kit_picture@2x.png" } })
    {
        // Passing true includes the children, so the controls and the sheet appear in the picture.
        const auto picture = board.createComponentSnapshot (board.getLocalBounds(), true, scale);
        const auto file = juce::File (DORVAN_PICTURE_FOLDER).getChildFile (name);
        // The old file is deleted first because FileOutputStream writes at the end of a file that
        // already exists.
        file.deleteFile();

        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }
}
