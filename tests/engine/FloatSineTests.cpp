#include "engine/FloatSine.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
// Phases as the voices produce them: a little below 0 up to a little above 2 pi.
constexpr double lowestPhase = -0.5;
constexpr double highestPhase = 6.9;

const lanes::Mask4 allLanes { -1, -1, -1, -1 };

/** Checks sin x, sin 2x and sin 3x of four phases, as the voices compute them. */
::testing::AssertionResult roundsLikeTheLibrary (const double (&x)[4])
{
    const lanes::Double4 phases { x[0], x[1], x[2], x[3] };
    const auto s = floatSine::sinCos (phases);
    const auto sine = floatSine::roundedLikeTheLibrary (s.sin, phases, allLanes).value;
    const auto twice = floatSine::roundedLikeTheLibrary (2.0 * s.sin * s.cos, 2.0 * phases, allLanes).value;
    const auto thrice = floatSine::roundedLikeTheLibrary (s.sin * (3.0 - 4.0 * s.sin * s.sin), 3.0 * phases, allLanes).value;

    for (int lane = 0; lane < 4; ++lane)
    {
        if (sine[lane] != (float) std::sin (x[lane]) || twice[lane] != (float) std::sin (2.0 * x[lane])
            || thrice[lane] != (float) std::sin (3.0 * x[lane]))
            return ::testing::AssertionFailure() << "at x = " << x[lane];
    }

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (FloatSine, RoundsEveryPhaseExactlyAsTheLibrarySine)
{
    juce::Random random (7);
    constexpr int numChecks = 500000;

    for (int i = 0; i < numChecks; ++i)
    {
        const auto grid = lowestPhase + (highestPhase - lowestPhase) * i / numChecks;
        const double x[4] = { grid,
                              lowestPhase + (highestPhase - lowestPhase) * random.nextDouble(),
                              lowestPhase + (highestPhase - lowestPhase) * random.nextDouble(),
                              grid + 1e-7 };
        ASSERT_TRUE (roundsLikeTheLibrary (x));
    }
}

TEST (FloatSine, HandlesTheBoundariesBetweenFloatsAndTheTablePoints)
{
    // Zeros, extremes and table points, where the values lie on or near a boundary.
    for (int k = -4; k <= 36; ++k)
    {
        for (const auto offset : { -1e-12, -1e-300, 0.0, 1e-300, 1e-12, 3e-9 })
        {
            const auto x = k * juce::MathConstants<double>::pi / 8.0 + offset;
            const double lanesOfX[4] = { x, x + 1e-15, -x, x * 0.5 };
            ASSERT_TRUE (roundsLikeTheLibrary (lanesOfX));
        }
    }
}
