/*
 * Records each fill, image and glyph the software renderer is asked to draw, then forwards the
 * call so pixels are still drawn. record maps the given bounds into image pixels with the
 * renderer's current transform. It stores them with the fill in force and the number of open
 * transparency layers, which the layer overrides keep count of. The query methods filter that
 * list. Canvas builds an image, a renderer on it and a Graphics on the renderer, and scales
 * drawing to pixels.
 */
#include "RecordingGraphics.h"

std::vector<RecordingRenderer::Operation> RecordingRenderer::matching (const std::function<bool (const Operation&)>& predicate) const
{
    std::vector<Operation> found;

    for (const auto& operation : operations)
        if (predicate (operation))
            found.push_back (operation);

    return found;
}

std::vector<RecordingRenderer::Operation> RecordingRenderer::fillsIn (juce::Colour colour) const
{
    return matching ([colour] (const Operation& o)
                     { return o.kind == Kind::fill && o.fill.isColour() && o.fill.colour == colour; });
}

std::vector<RecordingRenderer::Operation> RecordingRenderer::gradientsFrom (juce::Colour colour) const
{
    return matching ([colour] (const Operation& o)
                     { return o.kind == Kind::fill && o.fill.isGradient() && o.fill.gradient->getColour (0) == colour; });
}

void RecordingRenderer::record (Kind kind, juce::Rectangle<float> boundsInUserSpace, const juce::AffineTransform& transform, const juce::Image& image)
{
    // Combines the call's own transform with the current state's, so a path spanning 0 to 10 under
    // a scale of 2 is stored as 0 to 20 in image pixels.
    const auto toImage = stack->transform.getTransformWith (transform);
    operations.push_back ({ kind, stack->fillType, boundsInUserSpace.transformedBy (toImage), depth, image });
}

void RecordingRenderer::fillRect (const juce::Rectangle<int>& r, bool replaceExistingContents)
{
    record (Kind::fill, r.toFloat());
    LowLevelGraphicsSoftwareRenderer::fillRect (r, replaceExistingContents);
}

void RecordingRenderer::fillRect (const juce::Rectangle<float>& r)
{
    record (Kind::fill, r);
    LowLevelGraphicsSoftwareRenderer::fillRect (r);
}

void RecordingRenderer::fillRectList (const juce::RectangleList<float>& list)
{
    record (Kind::fill, list.getBounds());
    LowLevelGraphicsSoftwareRenderer::fillRectList (list);
}

void RecordingRenderer::fillPath (const juce::Path& path, const juce::AffineTransform& transform)
{
    record (Kind::fill, path.getBounds(), transform);
    LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
}

void RecordingRenderer::drawImage (const juce::Image& image, const juce::AffineTransform& transform)
{
    record (Kind::image, image.getBounds().toFloat(), transform, image);
    LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
}

void RecordingRenderer::drawGlyph (int glyphNumber, const juce::AffineTransform& transform)
{
    // A glyph is recorded with empty bounds; only its kind, fill and depth are meaningful.
    record (Kind::glyph, {}, transform);
    LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
}

void RecordingRenderer::beginTransparencyLayer (float opacity)
{
    layerOpacities.push_back (opacity);
    ++depth;
    LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer (opacity);
}

void RecordingRenderer::endTransparencyLayer()
{
    // Only the depth goes back down; layerOpacities keeps an entry for every layer that was
    // opened.
    --depth;
    LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
}

// Members are built in declared order, so the image exists before the renderer targets it, and the
// renderer exists before g draws through it.
Canvas::Canvas (int width, int height, float scale) :
    image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true),
    renderer (image),
    g (renderer)
{
    // Callers draw in logical units that land scaled in the image: 100 × 40 at 1.5 gives a 150 ×
    // 60 image.
    g.addTransform (juce::AffineTransform::scale (scale));
}
