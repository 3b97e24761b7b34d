#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace artwork
{
/** One picture of every embedded image, by file name: the two filmstrips as rows of
    thumbnails, the other pictures at full size, and a strip of the controls at the sizes the
    panel shows them, on the panel's colour. */
juce::Image renderContactSheet (const std::map<juce::String, juce::Image>& pictures);
} // namespace artwork
