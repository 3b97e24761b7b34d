#include "panel/PanelRandom.h"

#include <gtest/gtest.h>

using dorvan::hw::PanelRandom;
using dorvan::hw::valueNoiseHash;

TEST (PanelRandom, DrawsTheUpperBitsOfAFortyEightBitCongruentialSequence)
{
    // Reference values worked out by hand from state' = (state * 0x5DEECE66D + 11) mod 2^48.
    const struct
    {
        uint64_t seed;
        std::vector<uint32_t> bits;
    } cases[] = { { 0, { 0u, 4232237u, 178803790u, 758674372u } },
                  { 42, { 16159453u, 3013487599u, 3954661394u } },
                  // Only the low 48 bits of the seed are state.
                  { 42 + (uint64_t (7) << 48), { 16159453u, 3013487599u, 3954661394u } } };

    for (const auto& c : cases)
    {
        PanelRandom random (c.seed);
        for (const auto expected : c.bits)
            EXPECT_EQ (random.nextBits(), expected) << "seed " << c.seed;
    }

    PanelRandom random (42);
    EXPECT_FLOAT_EQ (random.nextFloat(), (float) 16159453u / 4294967296.0f);
}

TEST (PanelRandom, AFloatDrawStaysBelowOne)
{
    // This seed's first draw has all 32 upper bits set, which converts to exactly 1.0f.
    PanelRandom allBitsSet (0x590fae12aa9);
    EXPECT_EQ (PanelRandom (0x590fae12aa9).nextBits(), 0xFFFFFFFFu);
    EXPECT_EQ (allBitsSet.nextFloat(), 0.99999988f);

    PanelRandom random (12345);
    for (int i = 0; i < 10000; ++i)
    {
        const auto u = random.nextFloat();
        ASSERT_GE (u, 0.0f);
        ASSERT_LT (u, 1.0f);
    }
}

TEST (PanelRandom, ValueNoiseHashMatchesItsReferenceValues)
{
    // ((x >> 8) & 0xFFFF) / 65535, with the 16-bit numerators worked out independently.
    const struct
    {
        int64_t n;
        uint64_t seed;
        int numerator;
    } cases[] = { { 0, 0, 0 }, { 1, 0, 5363 }, { -1, 0, 1683 }, { 5, 12345, 16259 }, { 123456789, 9223372036854775813ull, 54696 }, { -7, 7, 61345 } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (valueNoiseHash (c.n, c.seed), (float) c.numerator / 65535.0f) << c.n << ", " << c.seed;
}
