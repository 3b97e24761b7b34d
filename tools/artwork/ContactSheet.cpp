/*
 * Draws one RGB contact-sheet image from the rendered pictures, found by file name. It has four
 * bands: a thumbnail grid for each filmstrip, the nine other pictures at full size wrapped into
 * rows, and a 200-pixel strip of controls placed on the brushed panel as the panel sizes them.
 * Each drawing helper takes the current y and returns the y below what it drew. The tall canvas is
 * finally cropped to that y. A name not found in the map yields an empty Image.
 */
#include "ContactSheet.h"

#include "ArtworkCatalogue.h"
#include "KnobArtwork.h"
#include "ToggleArtwork.h"
#include "panel/PanelDrawing.h"
#include "panel/PanelPalette.h"

namespace artwork
{
namespace
{
constexpr int sheetWidth = 1700;
constexpr int margin = 24;
constexpr int thumbnail = 96;
// ARGB hex colours, fully opaque.
const juce::Colour panel { 0xff17181b };
const juce::Colour caption { 0xff9b9891 };

juce::Image pictureNamed (const std::map<juce::String, juce::Image>& pictures, const juce::String& name)
{
    const auto found = pictures.find (name);
    return found == pictures.end() ? juce::Image() : found->second;
}

void drawCaption (juce::Graphics& g, const juce::String& text, int x, int y, int width)
{
    g.setColour (caption);
    g.setFont (juce::Font (13.0f));
    // Captions are 16 pixels tall, and text too wide for the box is shortened with an ellipsis.
    g.drawText (text, x, y, width, 16, juce::Justification::centredLeft, true);
}

/** Draws a picture scaled so that `sourceLength` of it spans `targetLength`, with its
        anchor (fractions of its size) on the given point, as the panel's controls place them. */
void drawPlaced (juce::Graphics& g, const juce::Image& image, juce::Point<float> at, float sourceLength, float targetLength, float anchorX, float anchorY)
{
    // k maps source pixels to target pixels. For example, sourceLength 100 and targetLength 50
    // give k = 0.5. Anchor 0.5, 0.5 then puts the image's centre on `at`.
    const auto k = targetLength / sourceLength;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image,
                            juce::AffineTransform::scale (k).translated (at.x - anchorX * (float) image.getWidth() * k,
                                                                         at.y - anchorY * (float) image.getHeight() * k));
}

/** Rows of filmstrip thumbnails; returns the y below them. */
int drawStrip (juce::Graphics& g, const std::map<juce::String, juce::Image>& pictures, bool hero, int y)
{
    const auto lastFrame = hero ? heroKnobLastFrame : smallKnobLastFrame;
    drawCaption (g, hero ? "knob_hero_000 to knob_hero_090 (512 x 512)" : "knob_small_000 to knob_small_060 (384 x 384)", margin, y, 600);
    y += 20;
    // (1700 − 48) / 96 rounds down to 17 thumbnails per row.
    const auto perRow = (sheetWidth - 2 * margin) / thumbnail;

    for (int frame = 0; frame <= lastFrame; ++frame)
    {
        const auto image = pictureNamed (pictures, knobFrameFileName (hero, frame));
        // Frame 20 lands in column 20 % 17 = 3 of row 20 / 17 = 1.
        const auto x = margin + (frame % perRow) * thumbnail, top = y + (frame / perRow) * thumbnail;
        // Each frame is scaled to fit the 96-pixel cell while keeping its aspect, centred in it.
        g.drawImage (image, juce::Rectangle<float> ((float) x, (float) top, (float) thumbnail, (float) thumbnail), juce::RectanglePlacement::centred);
    }
    // Row count is lastFrame / perRow + 1. The hero strip gives 90 / 17 + 1 = 6 rows (576 pixels)
    // and the small strip gives 4 rows (384 pixels).
    return y + ((lastFrame / perRow) + 1) * thumbnail + margin;
}

/** The controls at the sizes of the panel at its design size, labelled as the panel
        labels them. */
int drawInUse (juce::Graphics& g, const std::map<juce::String, juce::Image>& pictures, int y)
{
    drawCaption (g, "As the panel shows them (design size, on the panel's brushed metal)", margin, y, 600);
    y += 20;
    // The band is the sheet's full width and 200 pixels tall, and every control in it is centred
    // on or placed around its middle at y + 100.
    dorvan::hw::drawBrushedPanel (g, juce::Rectangle<int> (0, y, sheetWidth, 200).toFloat(), dorvan::hw::kPanelPalette.panel, 1, 1.0f);
    const auto knob = [&] (bool hero, int frame, float cx, float radius)
    {
        const auto image = pictureNamed (pictures, knobFrameFileName (hero, frame));
        // The body radius in the picture's pixels is scaled to the given on-panel radius, anchored
        // on the knob's centre in its picture.
        drawPlaced (g, image, { cx, (float) y + 100.0f }, KnobFraming::bodyRadius * (float) image.getWidth(), radius, KnobFraming::centreX, KnobFraming::centreY);
    };
    // renderKnobFrame turns frame 45 of 90 to mid-travel, pointing straight up. Small frames 0, 30
    // and 60 show the start, middle and end of travel.
    knob (true, 45, 120, 76);
    knob (false, 0, 290, 38);
    knob (false, 30, 390, 38);
    knob (false, 60, 490, 38);
    knob (false, 20, 600, 48);
    knob (false, 40, 700, 34);

    const auto toggle = [&] (const char* name, float cx)
    {
        const auto image = pictureNamed (pictures, name);
        drawPlaced (g, image, { cx, (float) y + 100.0f }, 0.3859f * (float) image.getWidth(), 0.75f * 40.0f, ToggleFraming::centreX, ToggleFraming::centreY);
    };
    toggle ("toggle_up.png", 790);
    toggle ("toggle_down.png", 850);

    const auto plate = [&] (const char* name, juce::Rectangle<float> bounds, bool wide, const juce::String& label, juce::Colour text)
    {
        const auto image = pictureNamed (pictures, name);
        const auto m = wide ? 386.0f : 180.0f, x0 = wide ? 197.0f : 90.0f, h = bounds.getHeight(), w = bounds.getWidth();
        const auto q = h / 17.0f;
        // Scale is the tighter of the height fit and the width fit. For a 130 × 34 wide plate, q =
        // 2 and k = min(32/100, 128/386) = 0.32. For a 60 × 34 narrow plate, k = min(0.32, 58/180)
        // = 0.32.
        const auto k = std::min (std::max (0.0f, h - q) / 100.0f, std::max (0.0f, w - q) / m);
        const auto transform = juce::AffineTransform::scale (k).translated (bounds.getX() + w / 2 - (m / 2 + x0) * k, bounds.getY() + h / 2 - 82.0f * k);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (image, transform);
        // The label box, given in picture pixels, goes through the same transform, so the text
        // lands on the plate's face.
        const auto face = (wide ? juce::Rectangle<float> (211, 70, 358, 48) : juce::Rectangle<float> (104, 70, 152, 48)).transformedBy (transform);
        g.setColour (text);
        // The font height is 6/17 of the bounds height, which is 12 for the 34-pixel plates.
        g.setFont (juce::Font (h * 6.0f / 17.0f).withExtraKerningFactor (0.06f));
        g.drawText (label, face, juce::Justification::centred, true);
    };
    const juce::Colour offText { 0xe6d6d3cc }, onText { 0xffffe6df };
    plate ("button_presets_up.png", { 920, (float) y + 60, 130, 34 }, true, "PRESETS", offText);
    plate ("button_presets_down.png", { 920, (float) y + 110, 130, 34 }, true, "PRESETS", offText);
    plate ("button_solo_up.png", { 1080, (float) y + 40, 60, 34 }, false, "SOLO", offText);
    plate ("button_solo_down.png", { 1080, (float) y + 85, 60, 34 }, false, "SOLO", offText);
    plate ("button_solo_lit.png", { 1080, (float) y + 130, 60, 34 }, false, "SOLO", onText);

    const auto jewel = [&] (const char* name, float cx)
    {
        const auto image = pictureNamed (pictures, name);
        drawPlaced (g, image, { cx, (float) y + 100.0f }, 0.615f * (float) image.getWidth(), 0.62f * 54.0f, 0.5f, 0.5f);
    };
    jewel ("jewel_lit.png", 1200);
    jewel ("jewel_off.png", 1260);
    // Returns the y below the 200-pixel band plus a margin.
    return y + 200 + margin;
}
} // namespace

juce::Image renderContactSheet (const std::map<juce::String, juce::Image>& pictures)
{
    // Sized for the content below: two strips, the full-size pictures and the strip in use.
    juce::Image sheet (juce::Image::RGB, sheetWidth, 3000, true);
    int y = margin;
    {
        // The Graphics context lives only in this block, so it is released before the image is
        // cropped and returned.
        juce::Graphics g (sheet);
        g.fillAll (panel);
        y = drawStrip (g, pictures, true, y);
        y = drawStrip (g, pictures, false, y);

        auto x = margin;
        auto rowHeight = 0;
        for (const auto* name : { "toggle_up.png", "toggle_down.png", "jewel_lit.png", "jewel_off.png", "button_presets_up.png", "button_presets_down.png", "button_solo_up.png", "button_solo_down.png", "button_solo_lit.png" })
        {
            const auto image = pictureNamed (pictures, name);
            // Wraps to a new row when the next picture would pass the right margin. The two
            // toggles and jewel_lit fit the first row (x reaches 1504), and jewel_off (1504 + 384
            // > 1676) starts the second.
            if (x + image.getWidth() > sheetWidth - margin)
            {
                x = margin;
                // rowHeight already includes the 18-pixel caption offset; 20 more pixels separate
                // the rows.
                y += rowHeight + 20;
                rowHeight = 0;
            }
            // The extension is dropped, giving captions such as "toggle_up (512 x 512)".
            drawCaption (g, juce::String (name).upToLastOccurrenceOf (".", false, false) + " (" + juce::String (image.getWidth()) + " x " + juce::String (image.getHeight()) + ")", x, y, image.getWidth());
            g.drawImageAt (image, x, y + 18);
            x += image.getWidth() + margin;
            rowHeight = std::max (rowHeight, image.getHeight() + 18);
        }
        y += rowHeight + margin;
        y = drawInUse (g, pictures, y);
    }
    // Cropped to the height actually used; anything drawn below y is cut off.
    return sheet.getClippedImage ({ 0, 0, sheetWidth, y });
}
} // namespace artwork
