/*
 * Computes the one-pole coefficient that EnvelopeFollower::setTimes uses.
 */
#include "engine/EnvelopeFollower.h"

#include <cmath>

float onePoleCoefficient (double sampleRate, double seconds) noexcept
{
    return 1.0f - std::exp (-1.0f / (float) (sampleRate * seconds));
}
