/*
 * Checks the knob image renderer and its cache. knobColourKey rounds an accent to a coarse, opaque
 * key. renderKnobImage draws a square image, padded for the shadow, at a pixel scale.
 * KnobImageCache keeps a fixed number of slots, one per diameter: a slot is re-rendered when its
 * scale or colour key changes, and the least recently used slot is replaced once all are full. The
 * two helpers read the cache's entries directly, so tests can check where images sit as well as
 * what is returned.
 */
#include "ui_kit/KnobImageCache.h"

#include <gtest/gtest.h>

#include <cmath>

using tamble4::glass::knobColourKey;
using tamble4::glass::KnobImageCache;
using tamble4::glass::renderKnobImage;

namespace
{
const juce::Colour accent { 0xFFFF4A2B };

// Counts the entries for a diameter, so tests can check that a new request re-renders the
// diameter's slot instead of adding a second one.
int slotsHolding (const KnobImageCache& cache, uint32_t diameter)
{
    const auto& entries = cache.getEntries();
    return (int) std::count_if (entries.begin(), entries.end(), [diameter] (const auto& e)
                                { return e.diameter == diameter; });
}

// Returns a pointer into the cache's own entries, or null when no entry holds the diameter.
const tamble4::glass::KnobImageCacheEntry* slotOf (const KnobImageCache& cache, uint32_t diameter)
{
    for (const auto& entry : cache.getEntries())
        if (entry.diameter == diameter)
            return &entry;

    return nullptr;
}
} // namespace

TEST (KnobColourKey, RoundsHueToTwentyFourthsAndTonesToSixteenths)
{
    const juce::uint32 red = 0xFFFF0000;
    EXPECT_EQ ((juce::uint32) knobColourKey (juce::Colour (red)), red);

    // 1/48 is halfway between two of the 24 hues.
    EXPECT_EQ ((juce::uint32) knobColourKey (juce::Colour (0.02f, 1.0f, 1.0f, (juce::uint8) 255)), red);
    // 0.02 lies below 1/48 (about 0.0208) and rounds to hue 0, so it stays red; 0.022 lies above
    // it and rounds up to 1/24.
    EXPECT_NE ((juce::uint32) knobColourKey (juce::Colour (0.022f, 1.0f, 1.0f, (juce::uint8) 255)), red);

    // 1/32 is halfway between two saturation or brightness steps.
    EXPECT_EQ ((juce::uint32) knobColourKey (juce::Colour (0.0f, 0.98f, 1.0f, (juce::uint8) 255)), red);
    // 0.98 is above 1 − 1/32 = 0.96875 and rounds to full saturation; 0.96 is below it and drops
    // to 15/16, so the key is no longer pure red.
    EXPECT_NE ((juce::uint32) knobColourKey (juce::Colour (0.0f, 0.96f, 1.0f, (juce::uint8) 255)), red);
    EXPECT_EQ ((juce::uint32) knobColourKey (juce::Colour (0.0f, 1.0f, 0.98f, (juce::uint8) 255)), red);

    // The key is opaque whatever the accent's alpha.
    EXPECT_EQ ((juce::uint32) knobColourKey (juce::Colour (0x80FF0000)), red);
}

TEST (KnobImage, SizeHoldsTheBodyAndItsShadowAtThePixelScale)
{
    const struct
    {
        int diameter;
        float scale;
        int pixels;
    } cases[] = {
        { 10, 1.0f, 16 }, // pad ceil(3) = 3
        { 10, 2.0f, 32 },
        { 20, 1.5f, 48 }, // pad 6, 32 units
        { 4, 1.0f, 14 }, // below 8 the knob is 8 units: pad 3
        { 0, 1.0f, 14 },
        { 13, 1.25f, 27 }, // pad ceil(3.9) = 4, 21 units, ceil(26.25)
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.diameter) + " at " + juce::String (c.scale));
        // Every case fits pad = ceil(0.3 × diameter) on each side, with the diameter first raised
        // to 8, and width = ceil((diameter + 2 × pad) × scale); for 20 at 1.5 that is pad 6, 32
        // units, 48 pixels.
        const auto image = renderKnobImage (c.diameter, c.scale, knobColourKey (accent));
        EXPECT_EQ (image.getWidth(), c.pixels);
        EXPECT_EQ (image.getHeight(), c.pixels);
    }
}

TEST (KnobImage, IsAnOpaqueDarkBodyLitFromAboveInsideATransparentSquare)
{
    const auto image = renderKnobImage (40, 1.0f, knobColourKey (accent));
    ASSERT_EQ (image.getWidth(), 64); // pad 12

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (63, 63).getAlpha(), 0);

    // At diameter 40 the body spans 12 to 52, so the centre and rows 13 and 51, one pixel inside
    // the top and bottom rims, all fall on it, while the corners lie in the padding.
    const auto centre = image.getPixelAt (32, 32);
    EXPECT_EQ (centre.getAlpha(), 255);
    EXPECT_LT (centre.getBrightness(), 0.25f);

    // The rim catches the light at twelve o'clock and lies in shade at six.
    const auto top = image.getPixelAt (32, 13);
    const auto bottom = image.getPixelAt (32, 51);
    EXPECT_GT (top.getBrightness(), bottom.getBrightness() + 0.2f);
}

TEST (KnobImageCache, SameRequestHitsAndReturnsTheSameImage)
{
    KnobImageCache cache;
    const auto first = cache.get (30, 1.0f, accent);
    // A scale one float step above 1.0 must still hit, so the cache's scale match allows at least
    // this difference.
    const auto second = cache.get (30, std::nextafter (1.0f, 2.0f), accent);

    EXPECT_EQ (first, second);
    EXPECT_EQ (slotsHolding (cache, 30), 1);
    // After two requests the hit slot carries 2, showing that the hit refreshed its use stamp.
    EXPECT_EQ (slotOf (cache, 30)->lastUse, 2u);
}

TEST (KnobImageCache, AnAccentOnlySlightlyDifferentReusesTheImage)
{
    KnobImageCache cache;
    const auto first = cache.get (30, 1.0f, accent);

    // 0xFFFF4B2C differs from the accent by one step in green and blue and lands on the same key;
    // a blue accent does not.
    EXPECT_EQ (cache.get (30, 1.0f, juce::Colour (0xFFFF4B2C)), first);
    EXPECT_NE (cache.get (30, 1.0f, juce::Colour (0xFF2B4AFF)), first);
}

TEST (KnobImageCache, AnotherScaleOrAccentReRendersTheDiametersOneSlot)
{
    KnobImageCache cache;
    const auto atOne = cache.get (30, 1.0f, accent);
    const auto atTwo = cache.get (30, 2.0f, accent);

    EXPECT_NE (atOne, atTwo);
    // Diameter 30 pads by 9 to 48 units, giving 48 pixels at scale 1 and 96 at scale 2.
    EXPECT_EQ (atTwo.getWidth(), 2 * atOne.getWidth());
    EXPECT_EQ (slotsHolding (cache, 30), 1);
    // The re-render stays in the first slot rather than taking one of the free ones.
    EXPECT_EQ (&cache.getEntries()[0], slotOf (cache, 30));

    // Two displays of different scale evict each other's image.
    EXPECT_NE (cache.get (30, 1.0f, accent), atOne);

    const auto& slot = *slotOf (cache, 30);
    EXPECT_EQ (slot.colourKey, knobColourKey (accent));
    EXPECT_FLOAT_EQ (slot.scale, 1.0f);
}

TEST (KnobImageCache, EmptySlotsFillInOrderThenTheLeastRecentlyUsedIsReplaced)
{
    KnobImageCache cache;
    std::vector<juce::Image> images;

    // Distinct diameters 10, 11 and so on fill every slot in turn.
    for (int diameter = 10; diameter < 10 + (int) KnobImageCache::slotCount; ++diameter)
        images.push_back (cache.get (diameter, 1.0f, accent));

    for (size_t i = 0; i < KnobImageCache::slotCount; ++i)
        EXPECT_EQ (cache.getEntries()[i].diameter, 10 + i);

    // 10 is used again, so 11 is now the least recently used.
    EXPECT_EQ (cache.get (10, 1.0f, accent), images[0]);
    // All slots are full, so diameter 50 takes the slot with the oldest use, which is 11's at
    // index 1.
    cache.get (50, 1.0f, accent);

    EXPECT_EQ (slotsHolding (cache, 11), 0);
    EXPECT_EQ (cache.getEntries()[1].diameter, 50u);
    EXPECT_EQ (slotOf (cache, 10)->image, images[0]);
    EXPECT_EQ (slotOf (cache, 12)->image, images[2]);
}

TEST (KnobImageCache, ASmallDiameterRecordsTheRequestAndRendersEightUnits)
{
    KnobImageCache cache;
    const auto image = cache.get (5, 1.0f, accent);

    // Diameter 5 is drawn as 8 units with pad 3, giving 14 pixels, while the entry keeps the 5
    // that was asked for so a later request for 5 matches it.
    EXPECT_EQ (image.getWidth(), 14);
    EXPECT_EQ (cache.getEntries()[0].diameter, 5u);
}
