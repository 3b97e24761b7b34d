#pragma once

#include "engine/EnvelopeFollower.h"

/** One generator voice: it band-passes the detector signal around its pitch, follows that band's
    envelope and runs a sine at half the pitch whose phase is pulled toward 0 and pi in turn at
    the band's positive-going crossings, so that the sub keeps a fixed phase to the input. */
class SubVoice
{
public:
    /** Constant 0 dB peak band-pass with Q 4 around the voice's pitch, in transposed direct form
        II (its b1 is 0). Designed in double precision, run in single precision. */
    class BandPass
    {
    public:
        void prepare (double sampleRate) noexcept;

        /** Clears the state and forgets the design, so that the next retune redesigns. */
        void reset() noexcept;

        /** Redesigns for the pitch unless it moved by less than 0.5 % of the current design. The
            state is kept. */
        void retune (float pitch) noexcept;

        float process (float x) noexcept
        {
            const auto y = b0 * x + z1;
            z1 = z2 - a1 * y;
            z2 = b2 * x - a2 * y;
            return y;
        }

        float getDesignedPitch() const noexcept { return designedPitch; }

    private:
        double sampleRate = 48000.0;
        float designedPitch = 0.0f;
        float b0 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float z1 = 0.0f, z2 = 0.0f;
    };

    SubVoice();

    /** Sets the rate and every coefficient that depends on it, then resets. */
    void prepare (double sampleRate) noexcept;

    /** Silence at phase 0 with no pitch; rates and coefficients stay. */
    void reset() noexcept;

    /** Follows a pitch in Hz (the voice sounds at half of it) toward a target level of 0 to 1. */
    void retune (float newPitch, float newTarget) noexcept;

    /** Changes the target and keeps the pitch. */
    void setTarget (float newTarget) noexcept { target = newTarget; }

    /** One sample of the voice from the detector output; returns the voice output and leaves the
        band's envelope for the mix. Only for a voice that has a pitch. */
    float process (float detectorSample, float harmonicAmount) noexcept;

    bool hasPitch() const noexcept { return pitch > 0.0f; }
    float getPitch() const noexcept { return pitch; }
    float getTarget() const noexcept { return target; }
    float getAmplitude() const noexcept { return amplitude; }
    float getEnvelope() const noexcept { return envelope.value; }
    double getPhase() const noexcept { return phase; }
    const BandPass& getBandPass() const noexcept { return bandPass; }

private:
    void followCrossings (float band) noexcept;
    double takeCorrection() noexcept;
    float oscillatorOutput (float harmonicAmount) const noexcept;

    double sampleRate = 48000.0;
    double phase = 0.0;
    double remainingCorrection = 0.0;
    double correctionStep = 0.0;
    EnvelopeFollower envelope;
    float amplitude = 0.0f;
    float gate = 0.0f;
    float pitch = 0.0f;
    float smoothedTarget = 0.0f;
    float targetCoefficient = 0.0f;
    float target = 0.0f;
    bool flip = false;
    bool armed = false;
    BandPass bandPass;
};
