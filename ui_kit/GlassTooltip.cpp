/*
 * Lays out, places and paints tooltips as dark glass cards, and provides a tooltip window that
 * installs that look on itself. layoutTooltipText measures the tip in getTooltipBounds and lays it
 * out again in drawTooltip. Both steps must use the same fonts and width, or the text will not fit
 * the box that was measured. A tip is split into a bold title and a regular body at the first
 * separator when the title length is in range. The box is sized from the layout plus padding and
 * placed beside the pointer.
 */
#include "ui_kit/GlassTooltip.h"

#include "ui_kit/GlassPalette.h"
#include "ui_kit/UiFont.h"

#include <cmath>

namespace tamble4::ui
{
namespace palette = glass::palette;

namespace
{
constexpr float tipFontHeight = 13.0f;
constexpr int longestTitle = 47;
// Tips wrap at 316 pixels, and the box adds 24 pixels of horizontal and 18 of vertical padding;
// drawTooltip places the text near half of each padding.
constexpr float layoutWidth = 316.0f;
constexpr int horizontalPadding = 24, verticalPadding = 18;
constexpr float corner = 7.0f;

// Built once on first use and shared by every call.
const juce::String& separator()
{
    static const auto text = juce::String::fromUTF8 (" \xe2\x80\x94 ");
    return text;
}
} // namespace

GlassTooltipLookAndFeel::~GlassTooltipLookAndFeel() = default;

juce::TextLayout GlassTooltipLookAndFeel::layoutTooltipText (const juce::String& text, float maxWidth) const
{
    juce::AttributedString tip;
    tip.setJustification (juce::Justification::topLeft);
    tip.setLineSpacing (2.0f);
    tip.setWordWrap (juce::AttributedString::byWord);

    // indexOf gives -1 when the separator is absent and 0 when the tip starts with it; both fail
    // the range check, so the whole tip is regular.
    const auto titleLength = text.indexOf (separator());
    const auto regular = glass::uiFont (tipFontHeight, false);

    if (titleLength >= 1 && titleLength <= longestTitle)
    {
        tip.append (text.substring (0, titleLength), glass::uiFont (tipFontHeight, true), palette::brightText);
        tip.append (text.substring (titleLength), regular, palette::text);
    }
    else
    {
        tip.append (text, regular, palette::text);
    }

    juce::TextLayout layout;
    // The height limit is far beyond any tip, so only wrapping sets the height.
    layout.createLayout (tip, maxWidth, 1.0e7f);
    return layout;
}

juce::Rectangle<int> GlassTooltipLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> mousePosition, juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText, layoutWidth);
    // Rounded up so fractional layout sizes are not cut off.
    const auto w = (int) std::ceil (layout.getWidth()) + horizontalPadding;
    const auto h = (int) std::ceil (layout.getHeight()) + verticalPadding;

    // The box goes to the side of the pointer that has more room.
    const auto centreX = parentArea.getX() + parentArea.getWidth() / 2;
    const auto centreY = parentArea.getY() + parentArea.getHeight() / 2;
    // With the pointer in the right half, the box ends 12 pixels left of it; in the left half, it
    // starts 18 pixels right. Vertically the box goes 8 pixels above or 22 below.
    const auto x = mousePosition.x > centreX ? mousePosition.x - w - 12 : mousePosition.x + 18;
    const auto y = mousePosition.y > centreY ? mousePosition.y - h - 8 : mousePosition.y + 22;

    // The box is then moved, and shrunk if needed, to lie within the parent area.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void GlassTooltipLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // A half-pixel inset puts the 1-pixel outline on whole pixels.
    const auto w = (float) juce::jmax (width - 1, 0);
    const auto h = (float) juce::jmax (height - 1, 0);
    const juce::Rectangle<float> box (0.5f, 0.5f, w, h);

    juce::Path outline;
    outline.addRoundedRectangle (box, corner);

    g.setGradientFill (juce::ColourGradient::vertical (palette::cardTop, box.getY(), palette::cardBottom, box.getBottom()));
    g.fillPath (outline);

    {
        const juce::Graphics::ScopedSaveState insideBox (g);
        g.reduceClipRegion (outline);
        g.setColour (palette::cardHighlight);
        // A faint line along the top edge, clipped to the rounded outline.
        g.fillRect (juce::Rectangle<float> (4.7f, 1.3f, w - 8.4f, 1.0f));
    }

    g.setColour (palette::rim);
    g.drawRoundedRectangle (box, corner, 1.0f);

    // Laid out in the width the box was measured for: one pixel less (the outline's half-pixel
    // inset on either side) would wrap a tip that was measured to fit on one line.
    layoutTooltipText (text, (float) (width - horizontalPadding))
        .draw (g, { 12.5f, 9.5f, juce::jmax (w - (float) horizontalPadding, 0.0f), juce::jmax (h - (float) verticalPadding, 0.0f) });
}

GlassTooltipWindow::GlassTooltipWindow (juce::Component* parent, int delayMs) :
    juce::TooltipWindow (parent, delayMs)
{
    // Non-opaque, so what lies behind shows through the rounded corners.
    setOpaque (false);
    setLookAndFeel (&lookAndFeel);
}

GlassTooltipWindow::~GlassTooltipWindow()
{
    // Detaches the member look-and-feel here, because members are destroyed only after the
    // destructor body runs.
    setLookAndFeel (nullptr);
}
} // namespace tamble4::ui
