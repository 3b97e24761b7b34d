#include "engine/DorvanAudioProcessor.h"
#include "panel/FilmstripCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using dorvan::hw::FilmstripCache;
using dorvan::hw::filmstripFrame;

TEST (FilmstripFrame, TheNearestFrameOfTheProportionWithinTheStrip)
{
    const struct
    {
        double proportion;
        int lastFrame, frame;
    } cases[] = { { 0.0, 90, 0 },
                  { 0.5, 90, 45 },
                  { 0.5, 60, 30 },
                  { 1.0, 90, 90 },
                  { 1.0, 60, 60 },
                  { 0.9945, 90, 90 }, // 89.505 rounds up
                  { 0.9944, 90, 89 }, // 89.496 rounds down
                  { 0.5 / 90.0, 90, 1 }, // exactly half a frame rounds away from zero
                  { -0.2, 90, 0 },
                  { 1.7, 60, 60 },
                  { 1.0e300, 90, 90 },
                  { std::nan (""), 90, 0 },
                  { -INFINITY, 60, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (filmstripFrame (c.proportion, c.lastFrame), c.frame) << c.proportion << " of " << c.lastFrame;
}

TEST (FilmstripFrame, ASliderShowsItsValueAtTheRangeEndsAndNothingOfAnEmptyRange)
{
    juce::Slider slider;
    slider.setRange (-12.0, 12.0);
    const struct
    {
        double value;
        int frame;
    } cases[] = { { -12.0, 0 }, { 0.0, 45 }, { 12.0, 90 }, { -100.0, 0 }, { 100.0, 90 } };
    for (const auto& c : cases)
    {
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (filmstripFrame (slider, 90), c.frame) << c.value;
    }

    juce::Slider empty;
    empty.setRange (5.0, 5.0);
    empty.setValue (5.0, juce::dontSendNotification);
    EXPECT_EQ (filmstripFrame (empty, 90), 0);
    EXPECT_EQ (filmstripFrame (empty, 60), 0);
}

TEST (FilmstripFrame, SkewedParametersTurnThePointerWithTheDragNotWithTheirUnits)
{
    // DETECT (100 to 500 Hz) and OVERRIDE (20 to 120 Hz) are skewed: half the drag reaches
    // 200 Hz and 45 Hz. The pointer must then stand straight up, where the drag put it,
    // although those values lie far below the middle of their ranges in hertz.
    DorvanAudioProcessor processor;
    const struct
    {
        const char* id;
        double middle;
    } cases[] = { { "detect", 200.0 }, { "overrideFreq", 45.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        juce::SliderParameterAttachment attachment (*processor.parameters.getParameter (c.id), knob);

        knob.setValue (c.middle);
        EXPECT_EQ (filmstripFrame (knob, 90), 45);
        EXPECT_EQ (filmstripFrame (knob, 60), 30);

        // A quarter of the drag is a quarter of the turn.
        knob.setValue (knob.proportionOfLengthToValue (0.25));
        EXPECT_EQ (filmstripFrame (knob, 60), 15);

        knob.setValue (knob.getMinimum());
        EXPECT_EQ (filmstripFrame (knob, 60), 0);
        knob.setValue (knob.getMaximum());
        EXPECT_EQ (filmstripFrame (knob, 60), 60);
    }
}

namespace
{
/** A cache in use, counting how often it decoded a picture: every decode makes a new image,
    and the old ones stay alive here, so a new pixel-data object is a new decode. */
struct CountingCache
{
    explicit CountingCache (FilmstripCache::Strip strip) :
        cache (strip) {}

    juce::Image show (int frame)
    {
        auto image = cache.getFrame (frame);
        if (image.isValid() && seen.insert (image.getPixelData()).second)
        {
            ++decodes;
            kept.push_back (image);
        }
        return image;
    }

    bool holds (int frame) const
    {
        const auto& slots = cache.getSlots();
        return std::any_of (slots.begin(), slots.end(), [frame] (const auto& s)
                            { return s.frame == frame; });
    }

    FilmstripCache cache;
    std::set<const juce::ImagePixelData*> seen;
    std::vector<juce::Image> kept;
    int decodes = 0;
};
} // namespace

TEST (FilmstripCache, AFrameIsDecodedOnceAndThenRepaintedFromItsSlot)
{
    CountingCache counting (FilmstripCache::Strip::hero);
    const auto first = counting.show (45);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getWidth(), 512);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (counting.show (45), first);
    EXPECT_EQ (counting.decodes, 1);

    const auto& slot = counting.cache.getSlots().front();
    EXPECT_EQ (slot.frame, 45);
    EXPECT_EQ (slot.lastUse, 6u);
}

TEST (FilmstripCache, TurningThroughMoreFramesThanSlotsEvictsTheLeastRecentlyUsed)
{
    const struct
    {
        FilmstripCache::Strip strip;
        int slots, lastFrame, pictureSize;
    } strips[] = { { FilmstripCache::Strip::hero, 24, 90, 512 }, { FilmstripCache::Strip::small, 16, 60, 384 } };

    for (const auto& strip : strips)
    {
        SCOPED_TRACE (strip.slots);
        CountingCache counting (strip.strip);
        ASSERT_EQ ((int) counting.cache.getSlots().size(), strip.slots);
        EXPECT_EQ (counting.cache.getLastFrame(), strip.lastFrame);

        // Fill every slot, then touch frame 0 again so that frame 1 is the oldest.
        for (int frame = 0; frame < strip.slots; ++frame)
            EXPECT_EQ (counting.show (frame).getWidth(), strip.pictureSize);
        counting.show (0);
        EXPECT_EQ (counting.decodes, strip.slots);

        // One more frame than there are slots replaces the one drawn longest ago.
        counting.show (strip.slots);
        EXPECT_EQ (counting.decodes, strip.slots + 1);
        EXPECT_FALSE (counting.holds (1));
        EXPECT_TRUE (counting.holds (0));
        EXPECT_TRUE (counting.holds (strip.slots));

        // Returning to the evicted frame decodes it again, into the next oldest slot.
        counting.show (1);
        EXPECT_EQ (counting.decodes, strip.slots + 2);
        EXPECT_TRUE (counting.holds (1));
        EXPECT_FALSE (counting.holds (2));

        // Frames still held cost nothing.
        counting.show (0);
        counting.show (strip.slots);
        EXPECT_EQ (counting.decodes, strip.slots + 2);
    }
}

TEST (FilmstripCache, FramesOutsideTheStripDrawNothingAndChangeNoSlot)
{
    for (const auto& [strip, beyond] : { std::pair { FilmstripCache::Strip::hero, 91 }, std::pair { FilmstripCache::Strip::small, 61 } })
    {
        FilmstripCache cache (strip);
        cache.getFrame (3);
        const auto before = cache.getSlots();

        for (const auto frame : { beyond, -1, 1000 })
            EXPECT_FALSE (cache.getFrame (frame).isValid()) << frame;

        const auto& after = cache.getSlots();
        ASSERT_EQ (after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
        {
            EXPECT_EQ (after[i].frame, before[i].frame);
            EXPECT_EQ (after[i].lastUse, before[i].lastUse);
            EXPECT_EQ (after[i].image, before[i].image);
        }
        EXPECT_TRUE (cache.getFrame (beyond - 1).isValid()) << "the last frame exists";
    }
}

TEST (FilmstripCache, EachStripHasOneCacheForTheWholeProcess)
{
    auto& hero = FilmstripCache::shared (FilmstripCache::Strip::hero);
    auto& small = FilmstripCache::shared (FilmstripCache::Strip::small);
    EXPECT_EQ (&hero, &FilmstripCache::shared (FilmstripCache::Strip::hero));
    EXPECT_EQ (&small, &FilmstripCache::shared (FilmstripCache::Strip::small));
    EXPECT_NE (&hero, &small);
    EXPECT_EQ (hero.getLastFrame(), 90);
    EXPECT_EQ (small.getLastFrame(), 60);
    EXPECT_EQ (hero.getSlots().size(), 24u);
    EXPECT_EQ (small.getSlots().size(), 16u);
}
