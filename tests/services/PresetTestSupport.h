/*
 * Helpers shared by the preset tests: sealing hand-built preset text, comparing two records field
 * by field with parameter values compared by bit pattern, and a filled record with an emptiness
 * check, used to show that a failure clears its output.
 */
#pragma once

#include "services/presets/PresetData.h"
#include "services/presets/PresetTextFormat.h"
#include "services/presets/Result.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace presets_test
{
using namespace quarle::presets;

/** Closes a hand-made preset body with its end line. */
inline std::string sealed (const std::string& body)
{
    // The end line is "end ", the body's check value as 16 lower-case hex digits, and a newline:
    // 21 bytes in all.
    return body + "end " + toHexFixed (presetHash (body), 16) + "\n";
}

inline std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    // Compares floats by their bits, so 0.0 and -0.0 differ and only exact round trips pass.
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

inline void expectSamePreset (const PresetData& actual, const PresetData& expected)
{
    EXPECT_EQ (actual.productCode, expected.productCode);
    EXPECT_EQ (actual.name, expected.name);
    ASSERT_EQ (actual.params.size(), expected.params.size());

    for (std::size_t i = 0; i < expected.params.size(); ++i)
    {
        EXPECT_EQ (actual.params[i].id, expected.params[i].id) << i;
        EXPECT_EQ (bitsOf (actual.params[i].value), bitsOf (expected.params[i].value)) << i;
    }

    ASSERT_EQ (actual.extras.size(), expected.extras.size());

    for (std::size_t i = 0; i < expected.extras.size(); ++i)
    {
        EXPECT_EQ (actual.extras[i].key, expected.extras[i].key) << i;
        EXPECT_EQ (actual.extras[i].value, expected.extras[i].value) << i;
    }
}

inline bool isEmpty (const PresetData& preset)
{
    // True only when all four fields are empty.
    return preset.productCode.empty() && preset.name.empty() && preset.params.empty() && preset.extras.empty();
}

/** A record with something in every field, to show that a failure clears it. */
inline PresetData filledRecord()
{
    return { "Junk", "Junk", { { "junk", 1.0f } }, { { "junk", "junk" } } };
}
} // namespace presets_test
