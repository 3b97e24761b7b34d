/*
 * Provides the shared picture helpers: the list of the 161 expected names and sizes, the decoding
 * of an embedded picture by name, and Pixels, a copy of a decoded image that can be measured.
 * Pixels reads every pixel once into a row-major vector, so later reads by coordinate are plain
 * vector accesses.
 */
#include "PictureTestHelpers.h"

#include "assets/EmbeddedImages.h"

#include <cstdio>

namespace testsupport
{
std::string knobFrameName (bool hero, int frame)
{
    char name[32];
    // %03d pads the frame number with zeros to three digits, so hero frame 7 becomes
    // knob_hero_007_png.
    std::snprintf (name, sizeof (name), hero ? "knob_hero_%03d_png" : "knob_small_%03d_png", frame);
    return name;
}

std::vector<ExpectedPicture> expectedPictures()
{
    std::vector<ExpectedPicture> pictures;
    // Frames 0 to 90 inclusive make 91 hero frames, then 0 to 60 make 61 small frames, so both
    // filmstrips come before the other pictures.
    for (int frame = 0; frame <= 90; ++frame)
        pictures.push_back ({ knobFrameName (true, frame), 512, 512 });
    for (int frame = 0; frame <= 60; ++frame)
        pictures.push_back ({ knobFrameName (false, frame), 384, 384 });

    const std::vector<ExpectedPicture> others { { "toggle_up_png", 512, 512 },
                                                { "toggle_down_png", 512, 512 },
                                                { "button_presets_up_png", 780, 180 },
                                                { "button_presets_down_png", 780, 180 },
                                                { "button_solo_up_png", 360, 180 },
                                                { "button_solo_down_png", 360, 180 },
                                                { "button_solo_lit_png", 360, 180 },
                                                { "jewel_lit_png", 384, 384 },
                                                { "jewel_off_png", 384, 384 } };
    pictures.insert (pictures.end(), others.begin(), others.end());
    return pictures;
}

juce::Image decodeEmbedded (const std::string& name)
{
    int size = 0;
    const auto* data = dorvan::hw::lookupEmbeddedResource (name.c_str(), size);
    // A name that is not embedded gives an empty juce::Image, which callers detect with isValid.
    return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

Pixels::Pixels (const juce::Image& image) :
    width (image.getWidth()), height (image.getHeight())
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // Pixels are stored row by row at index y * width + x, the same index Pixels::at reads.
    pixels.reserve ((size_t) (width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back (data.getPixelColour (x, y).getPixelARGB());
}

float Pixels::brightnessAt (int x, int y) const
{
    auto p = at (x, y);
    // Undoing the premultiplication makes a half-transparent pixel report the brightness of its
    // colour instead of a darker value.
    p.unpremultiply();
    return juce::Colour (p.getRed(), p.getGreen(), p.getBlue()).getPerceivedBrightness() * 255.0f;
}

juce::Rectangle<int> Pixels::opaqueBounds (int minimumAlpha) const
{
    // These are sentinels: right stays -1 until some pixel reaches minimumAlpha.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (alphaAt (x, y) >= minimumAlpha)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    // The +1 is needed because leftTopRightBottom takes exclusive right and bottom edges. A single
    // qualifying pixel at (3, 5) gives x 3, y 5, width 1 and height 1; no qualifying pixel gives
    // an empty rectangle.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

int largestDifference (const Pixels& a, const Pixels& b, juce::Rectangle<int> area)
{
    int largest = 0;
    // The area must lie inside both pictures, because at indexes the vector without bounds checks.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.at (x, y), q = b.at (x, y);
            // The channels compared are premultiplied, so a result of 2 means some channel, alpha
            // included, moved by two steps.
            for (const auto d : { p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue() })
                largest = std::max (largest, std::abs (d));
        }
    return largest;
}
} // namespace testsupport
