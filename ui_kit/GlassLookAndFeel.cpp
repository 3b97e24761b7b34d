/*
 * Implements the glass look-and-feel. The constructor sets JUCE colour IDs from the palette and
 * the default accents. Each drawing override sizes its area, then paints through the shared plate
 * and bezel routines or through cached knob images. The accent pair is the state every draw reads:
 * setAccentColours also rewrites the colour IDs derived from the primary accent, and knob images
 * are looked up with the current accent. Slider and button drawing runs inside a DrawingFrame, and
 * a label whose parent is a slider is drawn as a value label with a per-slider text height.
 */
#include "ui_kit/GlassLookAndFeel.h"

#include "ui_kit/GlassDrawing.h"
#include "ui_kit/GlassPalette.h"
#include "ui_kit/UiFont.h"

namespace tamble4::glass
{
namespace
{
// Opacity of the transparency layer that a disabled slider or button is drawn into.
constexpr float disabledOpacity = 0.38f;
// Fully transparent, used to hide the backgrounds and outlines of text boxes, editors and combo
// boxes.
const juce::Colour transparent { 0x00000000 };

/** The frame every slider and button drawing runs in: the caller's graphics state is kept, and
    a disabled component (or one inside a disabled parent) is drawn whole in a dimmed layer. */
class DrawingFrame
{
public:
    // The state is saved before the layer begins so the destructor can undo both in reverse order.
    DrawingFrame (juce::Graphics& graphics, const juce::Component& component) :
        g (graphics), dimmed (! component.isEnabled())
    {
        g.saveState();

        if (dimmed)
            g.beginTransparencyLayer (disabledOpacity);
    }

    // The layer ends before the saved state comes back, the reverse of the constructor's order, so
    // the dimmed layer is composited inside the caller's saved clip and transform.
    ~DrawingFrame()
    {
        if (dimmed)
            g.endTransparencyLayer();

        g.restoreState();
    }

    // A copy would end the layer and restore the state a second time.
    DrawingFrame (const DrawingFrame&) = delete;
    DrawingFrame& operator= (const DrawingFrame&) = delete;

private:
    juce::Graphics& g;
    const bool dimmed;
};

// Curved joints and rounded caps, used for the rotary arcs and the combo arrow.
juce::PathStrokeType roundedStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Angles are in radians, measured as in onCircle; the final true starts a new subpath, so the arc
// strokes on its own.
juce::Path arc (juce::Point<float> centre, float radius, float fromRadians, float toRadians)
{
    juce::Path path;
    path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromRadians, toRadians, true);
    return path;
}

// Angles as JUCE measures them: 0 at twelve o'clock, growing clockwise.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

juce::Line<float> radialLine (juce::Point<float> centre, float fromRadius, float toRadius, float angle)
{
    return { onCircle (centre, fromRadius, angle), onCircle (centre, toRadius, angle) };
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

// Null when the label's parent is not a slider; this is how a slider's value text box is told
// apart from other labels.
juce::Slider* sliderOwning (const juce::Label& label)
{
    return dynamic_cast<juce::Slider*> (label.getParentComponent());
}

void drawRotaryTicks (juce::Graphics& g, juce::Point<float> centre, float arcRadius, float knobRadius, float startAngle, float endAngle)
{
    // 21 ticks give 20 equal steps from the start angle to the end angle; every fifth one (indices
    // 0, 5, 10, 15 and 20) is brighter as a major tick.
    constexpr int tickCount = 21;
    constexpr int majorEvery = 5;
    const auto inner = knobRadius + 2.5f;
    // Ticks start 2.5 pixels outside the knob and stop 5 pixels inside the arc or 5.8 pixels
    // beyond the knob, whichever is nearer the knob.
    const auto outer = juce::jmin (arcRadius - 5.0f, knobRadius + 5.8f);

    for (int i = 0; i < tickCount; ++i)
    {
        // With a start of -2.5 rad and an end of 2.5 rad, i = 10 gives -2.5 + 10 * 5 / 20 = 0,
        // which is twelve o'clock.
        const auto angle = startAngle + (float) i * (endAngle - startAngle) / (float) (tickCount - 1);
        g.setColour (palette::tick.withAlpha (i % majorEvery == 0 ? 0.55f : 0.32f));
        g.drawLine (radialLine (centre, inner, outer, angle), 1.0f);
    }
}
} // namespace

GlassLookAndFeel::GlassLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, palette::windowBackground);
    setColour (juce::Label::textColourId, palette::text);
    setColour (juce::Label::textWhenEditingColourId, palette::brightText);
    setColour (juce::Slider::textBoxBackgroundColourId, transparent);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Slider::textBoxTextColourId, palette::brightText);
    setColour (juce::TextEditor::backgroundColourId, palette::panel);
    setColour (juce::TextEditor::outlineColourId, transparent);
    setColour (juce::TextEditor::focusedOutlineColourId, transparent);
    setColour (juce::TextEditor::textColourId, palette::brightText);
    setColour (juce::ComboBox::backgroundColourId, palette::panel);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::ComboBox::textColourId, palette::text);
    setColour (juce::ComboBox::arrowColourId, palette::muted);
    setColour (juce::PopupMenu::backgroundColourId, palette::panel);
    setColour (juce::PopupMenu::textColourId, palette::text);

    // The defaults go through the same setter callers use, so the colour IDs derived from the
    // accent are set from construction.
    setAccentColours (juce::Colour (0xFFFF4A2B), juce::Colour (0xFFFF7861));
}

GlassLookAndFeel::~GlassLookAndFeel() = default;

// Only the primary accent feeds the derived colour IDs; the secondary is read only at draw time.
void GlassLookAndFeel::setAccentColours (juce::Colour newAccent, juce::Colour newAccent2)
{
    accent = newAccent;
    accent2 = newAccent2;

    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha ((juce::uint8) 230));
    setColour (juce::PopupMenu::highlightedTextColourId, palette::ink);
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 89));
    setColour (juce::CaretComponent::caretColourId, accent);
}

float GlassLookAndFeel::valueTextHeight (const juce::Slider& slider)
{
    // A slider without the property reads the default false and gets 13.5.
    return (bool) slider.getProperties().getWithDefault ("t4TightValue", false) ? 10.5f : 13.5f;
}

const juce::Image& GlassLookAndFeel::getKnobImage (int diameter, float scale)
{
    // The accent is read at call time, so images fetched after setAccentColours use the new
    // accent.
    return knobImageCache.get (diameter, scale, accent);
}

void GlassLookAndFeel::drawKnobImage (juce::Graphics& g, int diameter, juce::Point<float> centre)
{
    // The scale never goes below 1. An image 60 pixels wide at scale 2 is drawn 30 logical pixels
    // wide, centred on centre.
    const auto scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto& image = getKnobImage (diameter, scale);
    const juce::Rectangle<float> logicalSize ((float) image.getWidth() / scale, (float) image.getHeight() / scale);

    // Images are drawn at the current colour's opacity: draw this one at full strength.
    g.setOpacity (1.0f);
    g.drawImage (image, logicalSize.withCentre (centre));
}

//==============================================================================
void GlassLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // When the button is disabled, the frame dims all of it: plate or bezel, and focus ring.
    const DrawingFrame frame (g, button);
    // Two pixels per side are left for the glow and the focus ring; a corner of half the height
    // makes a pill.
    const auto w = (float) juce::jmax (0, button.getWidth() - 4);
    const auto h = (float) juce::jmax (0, button.getHeight() - 4);
    const auto corner = h / 2.0f;

    // A toggled-on button is lit. The plate sits 0.6 pixels further in than the bezel on each
    // side, so its 1.8-pixel glow, reaching w + 3.2, stays inside the w + 4 width.
    if (button.getToggleState())
        drawGlassPlate (g, { 2.6f, 2.6f, juce::jmax (0.0f, w - 1.2f), juce::jmax (0.0f, h - 1.2f) }, accent, accent2, corner, shouldDrawButtonAsDown);
    else
        drawGlassBezel (g, { 2.0f, 2.0f, w, h }, corner, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // Only the button's own focus shows here; a focused child draws its own.
    if (button.hasKeyboardFocus (false))
    {
        g.setColour (accent.withAlpha ((juce::uint8) 166));
        // The ring runs from 0.6 to w + 3.4, enclosing the glow just inside the component.
        g.drawRoundedRectangle ({ 0.6f, 0.6f, w + 2.8f, h + 2.8f }, corner + 1.4f, 1.2f);
    }
}

juce::Font GlassLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // A fixed size and kerning; the button height is ignored.
    return uiFont (10.5f, true).withExtraKerningFactor (0.08f);
}

void GlassLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted, bool)
{
    const DrawingFrame frame (g, button);
    g.setFont (getTextButtonFont (button, button.getHeight()));

    // 4 pixels of horizontal padding each side; fitted text stays on one line and is shrunk or
    // truncated to fit.
    const juce::Rectangle<int> area (4, 0, juce::jmax (0, button.getWidth() - 8), button.getHeight());
    const auto drawText = [&] (juce::Rectangle<int> where)
    { g.drawFittedText (button.getButtonText(), where, juce::Justification::centred, 1); };

    if (button.getToggleState())
    {
        // A lit button first gets a dark copy of the text 1 pixel lower, then the ink text is
        // drawn over it.
        g.setColour (accent.darker (0.55f).withAlpha ((juce::uint8) 140));
        drawText (area.translated (0, 1));
        g.setColour (palette::ink);
    }
    else
    {
        // An unlit button brightens its text on hover.
        g.setColour (shouldDrawButtonAsHighlighted ? palette::brightText : palette::text);
    }

    drawText (area);
}

//==============================================================================
juce::Font GlassLookAndFeel::getPopupMenuFont()
{
    return uiFont (13.0f, false);
}

//==============================================================================
void GlassLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int, juce::ComboBox& box)
{
    constexpr float corner = 8.0f;
    // Inset 0.8 pixels so the bezel rim and the focus outline stay within the component bounds.
    const juce::Rectangle<float> area (0.8f, 0.8f, juce::jmax (0.0f, (float) width - 1.6f), juce::jmax (0.0f, (float) height - 1.6f));

    // isMouseOver (true) counts the box's children, so hovering its inner label still highlights
    // the bezel.
    drawGlassBezel (g, area, corner, box.isMouseOver (true), isButtonDown);

    // Focus on a child, such as the editor of an editable box, also shows the ring.
    if (box.hasKeyboardFocus (true))
    {
        g.setColour (accent.withAlpha ((juce::uint8) 166));
        g.drawRoundedRectangle (area, corner, 1.0f);
    }

    // A downward chevron 8 pixels wide and 4.5 tall, centred 14 pixels in from the right edge.
    const auto ax = area.getRight() - 14.0f;
    const auto ay = area.getCentreY() + 0.5f;
    juce::Path arrow;
    arrow.startNewSubPath (ax - 4.0f, ay - 2.0f);
    arrow.lineTo (ax, ay + 2.5f);
    arrow.lineTo (ax + 4.0f, ay - 2.0f);

    g.setColour (palette::muted);
    g.strokePath (arrow, roundedStroke (1.6f));
}

juce::Font GlassLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return uiFont (10.5f, true).withExtraKerningFactor (0.06f);
}

//==============================================================================
void GlassLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto* slider = sliderOwning (label);

    // Labels not owned by a slider get the base drawing with their own colours and fonts.
    if (slider == nullptr)
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    // While the value is typed, the label's text editor shows instead.
    if (label.isBeingEdited())
        return;

    // Disabled value labels are dimmed here with alpha 102 of 255, since labels are not drawn
    // through a DrawingFrame.
    g.setColour (palette::brightText.withAlpha ((juce::uint8) (label.isEnabled() ? 255 : 102)));
    // The same height that getLabelFont returns for this label.
    g.setFont (uiFont (valueTextHeight (*slider), true));
    g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), 1);
}

juce::Font GlassLookAndFeel::getLabelFont (juce::Label& label)
{
    if (const auto* slider = sliderOwning (label))
        return uiFont (valueTextHeight (*slider), true);

    // Other labels keep the font they were given.
    return label.getFont();
}

//==============================================================================
void GlassLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle, float endAngle, juce::Slider& slider)
{
    // The frame dims the whole slider, knob image, arcs and rings, when it is disabled.
    const DrawingFrame frame (g, slider);

    constexpr int margin = 6;
    const auto w = (float) juce::jmax (0, width - 2 * margin);
    const auto h = (float) juce::jmax (0, height - 2 * margin);
    const auto d = juce::jmin (w, h);
    const auto radius = d / 2.0f;
    const auto left = (float) (x + margin) + (w - d) / 2.0f;
    const auto top = (float) (y + margin) + (h - d) / 2.0f;
    // The knob square is the largest square within a 6-pixel margin, centred. In a 100 by 80 box,
    // w is 88, h is 68 and d is 68; left is x + 16, top is y + 6 and the radius is 34.
    const juce::Point<float> centre (left + radius, top + radius);

    const auto arcRadius = radius - 4.5f;
    // With radius 34, the arc radius is 29.5 and the knob radius is about 19.47.
    const auto knobRadius = 0.66f * arcRadius;
    // sliderPos is the normalised position from 0 to 1, mapped linearly onto the arc's angle
    // range.
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);

    constexpr int smallestKnob = 10;
    // The diameter is rounded to whole pixels, with a floor of 10; a knob radius of 19.47 gives
    // 39.
    drawKnobImage (g, juce::jmax (smallestKnob, juce::roundToInt (2.0f * knobRadius)), centre);

    // The ring lies one pixel outside the knob square; focus takes precedence over hover.
    const juce::Rectangle<float> ring (left - 1.0f, top - 1.0f, d + 2.0f, d + 2.0f);

    if (slider.hasKeyboardFocus (true))
    {
        g.setColour (palette::brightText.withAlpha (0.65f));
        g.drawEllipse (ring, 1.3f);
    }
    else if (slider.isMouseOverOrDragging())
    {
        g.setColour (palette::brightText.withAlpha (0.25f));
        g.drawEllipse (ring, 0.8f);
    }

    // Ticks need room between the knob and the arc.
    constexpr float tickRoom = 10.5f;

    // The gap is 0.34 of the arc radius, so ticks appear only from an arc radius of about 30.9; at
    // 29.5 the gap is about 10.0 and no ticks are drawn.
    if (arcRadius - knobRadius >= tickRoom)
        drawRotaryTicks (g, centre, arcRadius, knobRadius, startAngle, endAngle);

    // The full track from start to end angle is drawn first, under the value arc.
    g.setColour (palette::rim.withAlpha ((juce::uint8) 230));
    g.strokePath (arc (centre, arcRadius, startAngle, endAngle), roundedStroke (1.6f));

    // Below this the value arc would be a dot under the end dot.
    constexpr float smallestValueArc = 0.004f;

    if (sliderPos > smallestValueArc)
    {
        const auto valueArc = arc (centre, arcRadius, startAngle, angle);
        g.setColour (accent.withAlpha ((juce::uint8) 41));
        // A wide faint stroke under the narrow gradient stroke forms the glow.
        g.strokePath (valueArc, roundedStroke (9.0f));

        // The gradient runs across the arc's square from bottom-left to top-right.
        g.setGradientFill ({ accent, centre.x - arcRadius, centre.y + arcRadius, accent2, centre.x + arcRadius, centre.y - arcRadius, false });
        g.strokePath (valueArc, roundedStroke (3.0f));
    }

    g.setColour (palette::brightText.withAlpha ((juce::uint8) 235));
    // The pointer spans 45% to 88% of the knob radius at the value's angle.
    g.drawLine (radialLine (centre, 0.45f * knobRadius, 0.88f * knobRadius, angle), 2.0f);

    // The end dot marks the value on the arc: a faint 9-pixel halo under a solid 4.2-pixel dot.
    const auto endDot = onCircle (centre, arcRadius, angle);
    g.setColour (accent2.withAlpha ((juce::uint8) 89));
    fillCircle (g, endDot, 9.0f);
    g.setColour (accent2);
    fillCircle (g, endDot, 4.2f);
}

void GlassLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const DrawingFrame frame (g, slider);

    const auto vertical = style == juce::Slider::LinearVertical;

    // Only the plain horizontal and vertical styles are drawn here; every other linear style goes
    // to the base class.
    if (! vertical && style != juce::Slider::LinearHorizontal)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    constexpr float trackThickness = 5.0f;
    constexpr float trackCorner = 2.5f;
    const auto tw = vertical ? trackThickness : juce::jmax (8.0f, (float) width - 8.0f);
    const auto th = vertical ? juce::jmax (8.0f, (float) height - 8.0f) : trackThickness;
    // The track is 5 pixels thick and runs the length less 4 pixels at each end, at least 8 long,
    // centred in the bounds.
    const juce::Rectangle<float> track ((float) x + ((float) width - tw) / 2.0f, (float) y + ((float) height - th) / 2.0f, tw, th);

    g.setColour (palette::linearTrack);
    g.fillRoundedRectangle (track, trackCorner);

    // A dark line inside the track's left or top edge and a faint light line outside its right or
    // bottom edge give an inset look.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
    g.fillRect (vertical ? juce::Rectangle<float> (track.getX(), track.getY() + 1.5f, 1.2f, juce::jmax (0.0f, th - 3.0f))
                         : juce::Rectangle<float> (track.getX() + 1.5f, track.getY(), juce::jmax (0.0f, tw - 3.0f), 1.2f));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
    g.fillRect (vertical ? juce::Rectangle<float> (track.getRight() + 0.4f, track.getY() + 1.5f, 1.0f, th - 3.0f)
                         : juce::Rectangle<float> (track.getX() + 1.5f, track.getBottom() + 0.4f, tw - 3.0f, 1.0f));

    // sliderPos is in pixels; clamping keeps the fill and the thumb on the track.
    const auto p = vertical ? juce::jlimit (track.getY(), track.getBottom(), sliderPos)
                            : juce::jlimit (track.getX(), track.getRight(), sliderPos);
    // The vertical fill runs from the thumb to the bottom, the horizontal fill from the left end
    // to the thumb.
    const auto filled = vertical ? track.withTop (p) : track.withRight (p);

    // A fill of 1 pixel or less is skipped, so a slider at its minimum shows bare track.
    if ((vertical ? filled.getHeight() : filled.getWidth()) > 1.0f)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 51));
        g.fillRoundedRectangle (filled.expanded (2.0f), 4.5f);

        g.setGradientFill ({ accent, filled.getBottomLeft(), accent2, filled.getTopRight(), false });
        g.fillRoundedRectangle (filled, trackCorner);
    }

    constexpr int smallestThumb = 12, largestThumb = 20;
    // The thumb is the cross-axis size less 4, clamped to 12 through 20; a 30-pixel-tall
    // horizontal slider gets 20.
    const auto thumb = juce::jlimit (smallestThumb, largestThumb, (vertical ? width : height) - 4);
    const auto thumbCentre = vertical ? juce::Point<float> (track.getCentreX(), p) : juce::Point<float> (p, track.getCentreY());
    drawKnobImage (g, thumb, thumbCentre);

    if (slider.hasKeyboardFocus (true))
    {
        g.setColour (palette::brightText.withAlpha ((juce::uint8) 166));
        g.drawRoundedRectangle ({ (float) x + 1.0f, (float) y + 1.0f, juce::jmax (0.0f, (float) width - 2.0f), juce::jmax (0.0f, (float) height - 2.0f) }, 4.0f, 1.2f);
    }

    // The grip mark spans 42% of the thumb, perpendicular to travel: 8.4 pixels on a 20-pixel
    // thumb.
    const auto halfMark = 0.21f * (float) thumb;
    const auto across = vertical ? juce::Point<float> (halfMark, 0.0f) : juce::Point<float> (0.0f, halfMark);
    g.setColour (palette::brightText.withAlpha ((juce::uint8) 235));
    g.drawLine ({ thumbCentre - across, thumbCentre + across }, 1.6f);
}

juce::Label* GlassLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base text box is restyled: transparent while showing, panel-backed with an accent
    // outline while editing. The accent is copied now, so a later accent change does not reach an
    // existing box.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, palette::brightText);
    label->setColour (juce::Label::backgroundColourId, transparent);
    label->setColour (juce::Label::outlineColourId, transparent);
    label->setColour (juce::Label::backgroundWhenEditingColourId, palette::panel);
    label->setColour (juce::Label::outlineWhenEditingColourId, accent.withAlpha ((juce::uint8) 153));
    return label;
}
} // namespace tamble4::glass
