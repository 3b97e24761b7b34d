#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace testsupport
{
/** One embedded picture as the panel's table lists it. */
struct ExpectedPicture
{
    std::string name;
    int width, height;
};

/** The 161 pictures: the two filmstrips, the toggles, the plates and the lamps. */
std::vector<ExpectedPicture> expectedPictures();

/** An embedded picture, decoded; null when the name is not embedded. */
juce::Image decodeEmbedded (const std::string& name);

/** The name of a filmstrip frame, e.g. "knob_hero_007_png". */
std::string knobFrameName (bool hero, int frame);

/** A decoded picture's pixels, for measuring it quickly. */
class Pixels
{
public:
    explicit Pixels (const juce::Image& image);

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    juce::Rectangle<int> getBounds() const noexcept { return { width, height }; }

    /** The pixel, premultiplied. */
    juce::PixelARGB at (int x, int y) const { return pixels[(size_t) (y * width + x)]; }

    /** A pixel's alpha (0 to 255). */
    int alphaAt (int x, int y) const { return at (x, y).getAlpha(); }

    /** A pixel's colour without its alpha: its perceived brightness, 0 to 255. */
    float brightnessAt (int x, int y) const;

    /** The bounds of the pixels whose alpha is at least minimumAlpha. */
    juce::Rectangle<int> opaqueBounds (int minimumAlpha) const;

private:
    int width, height;
    std::vector<juce::PixelARGB> pixels;
};
/** The pixels of an embedded picture. */
inline Pixels embeddedPixels (const std::string& name) { return Pixels (decodeEmbedded (name)); }

/** The largest difference of any premultiplied channel (alpha included) between two pictures
    in an area. */
int largestDifference (const Pixels& a, const Pixels& b, juce::Rectangle<int> area);
} // namespace testsupport
