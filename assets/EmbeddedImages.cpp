#include "assets/EmbeddedImages.h"

#include <DorvanImages.h>

namespace dorvan::hw
{
const char* lookupEmbeddedResource (const char* name, int& size)
{
    // The generated lookup hashes the name and switches on the hash; a null name hashes like
    // an empty one, and neither matches a picture.
    return dorvan_images::getNamedResource (name, size);
}
} // namespace dorvan::hw
