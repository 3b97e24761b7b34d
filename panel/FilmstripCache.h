#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace dorvan::hw
{
/** One decoded frame of a knob's filmstrip. */
struct FilmstripCacheSlot
{
    int32_t frame = -1; // -1 in an empty slot
    juce::Image image;
    uint32_t lastUse = 0;
};

/** The frame of a strip of lastFrame + 1 frames that shows proportion p of the knob's travel:
    the nearest frame, limited to the strip; frame 0 for a proportion that is not a number. */
int filmstripFrame (double proportion, int lastFrame);

/** The frame that shows a slider's value. The proportion is the slider's own (skewed where the
    slider's range is), the one its drag and its printed scale follow, so that the pointer moves
    evenly under the mouse and agrees with the legend. An empty range shows frame 0. */
int filmstripFrame (juce::Slider& slider, int lastFrame);

/** The decoded frames of one of the knobs' filmstrips, so that a knob decodes a frame only
    when it is not among the most recently drawn ones, and a knob at rest repaints from its
    cached frame. Message thread only; it takes no lock. */
class FilmstripCache
{
public:
    enum class Strip
    {
        hero, // the large knob: frames 0 to 90, 24 kept
        small // the small knobs: frames 0 to 60, 16 kept
    };

    explicit FilmstripCache (Strip strip);

    /** The process-wide cache of a strip, shared by every knob of that kind in every editor;
        created on first use and released at exit. */
    static FilmstripCache& shared (Strip strip);

    int getLastFrame() const noexcept { return lastFrame; }

    /** The picture of a frame: from its slot when one holds it, else decoded from the embedded
        data into the least recently used slot. Null when the strip has no such frame (no slot
        changes then). */
    juce::Image getFrame (int frame);

    const std::vector<FilmstripCacheSlot>& getSlots() const noexcept { return slots; }

private:
    const char* nameFormat;
    int lastFrame;
    std::vector<FilmstripCacheSlot> slots;
    uint32_t useCounter = 0;
};
} // namespace dorvan::hw
