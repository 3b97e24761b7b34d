/*
 * Loads an embedded image by resource name, or a null image when the lookup finds nothing.
 */
#include "panel/EmbeddedPicture.h"

#include "assets/EmbeddedImages.h"

namespace dorvan::hw
{
juce::Image embeddedPicture (const char* resourceName)
{
    // The lookup fills this in with the resource's byte count.
    int size = 0;
    const auto* data = lookupEmbeddedResource (resourceName, size);
    return data == nullptr ? juce::Image() : juce::ImageCache::getFromMemory (data, size);
}
} // namespace dorvan::hw
