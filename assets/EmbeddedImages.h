#pragma once

namespace dorvan::hw
{
/** The embedded picture with that name (the file name with the dot before the extension
    replaced by an underscore, e.g. "knob_hero_000_png"), with `size` set to its byte count;
    null with `size` 0 when the name is null, empty or not one of the pictures. */
const char* lookupEmbeddedResource (const char* name, int& size);
} // namespace dorvan::hw
