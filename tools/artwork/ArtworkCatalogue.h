#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace artwork
{
/** One picture of the panel's artwork: its file name, its size and how to render it. */
struct Picture
{
    juce::String fileName;
    int width, height;
    std::function<juce::Image()> render;
};

constexpr int heroKnobSize = 512, heroKnobLastFrame = 90;
constexpr int smallKnobSize = 384, smallKnobLastFrame = 60;

/** Every picture the panel embeds, filmstrips first. */
std::vector<Picture> allPictures();

/** The file name of a filmstrip frame, e.g. "knob_hero_007.png". */
juce::String knobFrameFileName (bool hero, int frame);
} // namespace artwork
