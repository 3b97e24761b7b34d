#pragma once

#include <string>
#include <vector>

namespace quarle::presets
{
/** The contents of one preset file. IDs within params and keys within extras are unique; both
    lists keep their order through writing and reading. */
struct PresetData
{
    /** One automatable parameter: its ID and its normalised value (0..1 as captured; the file
        format keeps any finite float). */
    struct Param
    {
        std::string id;
        float value = 0.0f;
    };

    /** Text that the processor attaches when saving and reads back when loading; the value is
        arbitrary bytes. */
    struct Extra
    {
        std::string key;
        std::string value;
    };

    std::string productCode;
    std::string name;
    std::vector<Param> params;
    std::vector<Extra> extras;
};

/** One preset found in a preset folder: the display name stored in the file and the file's
    full path, both UTF-8. */
struct Entry
{
    std::string name;
    std::string path;
};
} // namespace quarle::presets
