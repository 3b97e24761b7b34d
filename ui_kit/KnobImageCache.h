#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace tamble4::glass
{
/** One slot of the knob image cache. An empty slot has diameter 0, lastUse 0 and no image. */
struct KnobImageCacheEntry
{
    uint32_t diameter = 0; // the requested diameter in logical pixels
    int32_t colourKey = 0; // ARGB of the quantised accent the image was rendered for
    juce::Image image;
    float scale = 0.0f; // the physical pixel scale the image was rendered for
    uint64_t lastUse = 0; // the cache clock at the slot's last use
};

/** The accent reduced to 24 hues and 16 saturation and brightness steps, opaque, as ARGB: small
    accent changes map to the same key and so reuse the rendered knobs. */
int32_t knobColourKey (juce::Colour accent);

/** The glass knob body of the given diameter (at least 8 logical pixels), with room for its
    shadow, rendered at the physical pixel scale and tinted by the colour key. Its logical size
    is the image size divided by the scale; the body is centred in it. */
juce::Image renderKnobImage (int diameter, float scale, int32_t colourKey);

/** Knob bodies rendered once per diameter, pixel scale and accent, kept in 24 slots. Each
    diameter has at most one slot: a request with another scale or accent re-renders it. A new
    diameter takes the least recently used slot. */
class KnobImageCache
{
public:
    static constexpr size_t slotCount = 24;

    /** The knob image for the diameter, scale and accent; it stays valid until its slot is
        reused. */
    const juce::Image& get (int diameter, float scale, juce::Colour accent);

    const std::array<KnobImageCacheEntry, slotCount>& getEntries() const noexcept { return slots; }

private:
    KnobImageCacheEntry& slotFor (uint32_t diameter);

    uint64_t clock = 0;
    std::array<KnobImageCacheEntry, slotCount> slots;
};
} // namespace tamble4::glass
