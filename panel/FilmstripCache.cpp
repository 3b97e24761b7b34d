#include "panel/FilmstripCache.h"

#include "assets/EmbeddedImages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dorvan::hw
{
namespace
{
struct StripLayout
{
    const char* nameFormat;
    int lastFrame;
    size_t slots;
};

StripLayout layoutOf (FilmstripCache::Strip strip)
{
    return strip == FilmstripCache::Strip::hero ? StripLayout { "knob_hero_%03d_png", 90, 24 }
                                                : StripLayout { "knob_small_%03d_png", 60, 16 };
}
} // namespace

int filmstripFrame (double proportion, int lastFrame)
{
    if (! std::isfinite (proportion))
        return 0;
    // Rounds halves away from zero; the limit happens before the conversion so that huge
    // proportions cannot overflow it.
    const auto frame = std::round (std::clamp (proportion, 0.0, 1.0) * (double) lastFrame);
    return std::clamp ((int) frame, 0, lastFrame);
}

int filmstripFrame (juce::Slider& slider, int lastFrame)
{
    if (slider.getMaximum() <= slider.getMinimum())
        return 0;
    return filmstripFrame (slider.valueToProportionOfLength (slider.getValue()), lastFrame);
}

FilmstripCache::FilmstripCache (Strip strip)
{
    const auto layout = layoutOf (strip);
    nameFormat = layout.nameFormat;
    lastFrame = layout.lastFrame;
    slots.resize (layout.slots);
}

FilmstripCache& FilmstripCache::shared (Strip strip)
{
    // Each is made on its first use only.
    if (strip == Strip::hero)
    {
        static FilmstripCache hero (Strip::hero);
        return hero;
    }
    static FilmstripCache small (Strip::small);
    return small;
}

juce::Image FilmstripCache::getFrame (int frame)
{
    // An empty slot is marked by frame -1, which must not be found as a frame.
    if (frame < 0 || frame > lastFrame)
        return {};

    ++useCounter;

    for (auto& slot : slots)
    {
        if (slot.frame == frame)
        {
            slot.lastUse = useCounter;
            return slot.image;
        }
    }

    char name[32];
    std::snprintf (name, sizeof (name), nameFormat, frame);
    int size = 0;
    const auto* data = lookupEmbeddedResource (name, size);
    if (data == nullptr)
        return {};

    // The least recently used slot, the first of equals; empty slots (never used) go first.
    auto& slot = *std::min_element (slots.begin(), slots.end(), [] (const auto& a, const auto& b)
                                    { return a.lastUse < b.lastUse; });
    slot.frame = frame;
    slot.lastUse = useCounter;
    slot.image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    return slot.image;
}
} // namespace dorvan::hw
