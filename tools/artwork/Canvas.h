#pragma once

#include "Shading.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace artwork
{
/** A picture under construction: premultiplied linear-light samples, composited layer by layer
    and written out as an 8-bit sRGB image with alpha. */
class Canvas
{
public:
    /** The colour and coverage of a layer at a point of the picture, in pixel units. */
    using Shader = std::function<Sample (float x, float y)>;

    Canvas (int width, int height);

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    /** Composites a layer over the picture; each pixel averages samplesPerAxis² stratified
        samples of the shader, so edges and fine machining come out antialiased. */
    void paint (const Shader& shader, int samplesPerAxis);

    /** Composites another canvas of the same size over this one. */
    void paint (const Canvas& layer);

    /** A soft shadow of this layer's silhouette: its alpha moved by (dx, dy), blurred with a
        Gaussian of the given deviation, in black at the given strength. */
    Canvas shadow (float dx, float dy, float sigma, float strength) const;

    Sample at (int x, int y) const { return pixels[(size_t) (y * width + x)]; }

    /** The picture as an 8-bit ARGB image (sRGB, highlights rolled off smoothly). */
    juce::Image toImage() const;

private:
    std::vector<float> blurredAlpha (float dx, float dy, float sigma) const;

    int width, height;
    std::vector<Sample> pixels;
};
} // namespace artwork
