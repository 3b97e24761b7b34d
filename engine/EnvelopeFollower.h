#pragma once

#include <cmath>

/** The coefficient of a one-pole follower with time constant t seconds at the given rate,
    1 - e^(-1 / (rate * t)), in single precision. */
float onePoleCoefficient (double sampleRate, double seconds) noexcept;

/** One step of a follower that rises with one coefficient and falls with another. */
inline float followEnvelope (float value, float input, float rise, float fall) noexcept
{
    return value + (input - value) * (input > value ? rise : fall);
}

/** An envelope follower of a rectified signal, with attack and release times. */
struct EnvelopeFollower
{
    float value = 0.0f;
    float attack = 0.0f;
    float release = 0.0f;

    void setTimes (double sampleRate, double attackSeconds, double releaseSeconds) noexcept
    {
        attack = onePoleCoefficient (sampleRate, attackSeconds);
        release = onePoleCoefficient (sampleRate, releaseSeconds);
    }

    void reset() noexcept { value = 0.0f; }

    void process (float rectifiedInput) noexcept { value = followEnvelope (value, rectifiedInput, attack, release); }
};
