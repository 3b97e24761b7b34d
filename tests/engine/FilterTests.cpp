/*
 * Measures the engine's filters against their design formulas: the fourth-order low-pass against
 * the analytic Butterworth curve, the voice band-pass at its pitch and half-power points, and the
 * peaking filter's gain at the sub frequency. Each response comes from testSignals::magnitudeDb,
 * given a per-sample callable, a frequency, the sample rate and a length. Other tests fix the
 * redesign thresholds and check that a redesign keeps the filter state. They also check that four
 * side-by-side lanes match four single voices bit for bit, and how resonance maps to peak and
 * harmonic amounts.
 */
#include "TestSignals.h"

#include "engine/ButterworthLowPass4.h"
#include "engine/PeakingFilter.h"
#include "engine/SubVoiceBank.h"

#include <gtest/gtest.h>

#include <cmath>

using testSignals::magnitudeDb;

namespace
{
constexpr double sampleRate = 48000.0;
// 96000 samples is two seconds at 48 kHz.
constexpr int impulseLength = 96000;

/** The analytic magnitude of a fourth-order Butterworth low-pass made by the bilinear transform
    with its cutoff prewarped: |H|^2 = 1 / (1 + (tan (w/2) / tan (wc/2))^8). */
double butterworthDb (double frequency, double cutoff)
{
    // At the cutoff the ratio is 1, which gives -10 log10 2 = -3.0103 dB. At twice the cutoff the
    // ratio is a little over 2, so 1 + ratio^8 is above 257 and the result falls below -24 dB.
    const auto ratio = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate)
                       / std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    return -10.0 * std::log10 (1.0 + std::pow (ratio, 8.0));
}
} // namespace

TEST (ButterworthLowPass4, FollowsTheAnalyticButterworthResponse)
{
    for (const auto cutoff : { 100.0f, 350.0f, 500.0f })
    {
        ButterworthLowPass4 filter;
        filter.prepare (sampleRate, cutoff);
        const auto response = [&] (double frequency)
        {
            // The reset makes each frequency start from silence, so the same filter can be
            // measured again and again.
            filter.reset();
            return magnitudeDb ([&] (float x)
                                { return filter.process (x); },
                                frequency,
                                sampleRate,
                                impulseLength);
        };

        SCOPED_TRACE (cutoff);
        EXPECT_NEAR (response (cutoff), -3.0103, 0.01);

        // Ratios on both sides of the cutoff, each within 0.02 dB of the formula.
        for (const auto ratio : { 0.1, 0.5, 0.8, 1.25, 2.0, 4.0 })
            EXPECT_NEAR (response (cutoff * ratio), butterworthDb (cutoff * ratio, cutoff), 0.02) << ratio;
    }
}

TEST (ButterworthLowPass4, RedesignsOnlyForAChangeOfAHundredthOfAHertz)
{
    ButterworthLowPass4 filter;
    filter.prepare (sampleRate, 350.0f);

    // 350.005 is less than 0.01 Hz from 350, so the design stays at 350; 350.02 is 0.02 Hz away
    // and is taken.
    filter.setCutoff (350.005f, false);
    EXPECT_EQ (filter.getCutoff(), 350.0f);

    filter.setCutoff (350.02f, false);
    EXPECT_EQ (filter.getCutoff(), 350.02f);

    // Only 0.005 Hz from 350.02, but the forced flag redesigns anyway.
    filter.setCutoff (350.025f, true);
    EXPECT_EQ (filter.getCutoff(), 350.025f);
}

TEST (ButterworthLowPass4, KeepsItsStateAcrossARedesign)
{
    ButterworthLowPass4 redesigned, untouched;
    redesigned.prepare (sampleRate, 350.0f);
    untouched.prepare (sampleRate, 350.0f);

    // 100 samples of a constant 1 build up internal state that the redesign must keep.
    for (int i = 0; i < 100; ++i)
    {
        redesigned.process (1.0f);
        untouched.process (1.0f);
    }

    // The same design again (forced) must continue the signal, not restart it.
    redesigned.setCutoff (350.0f, true);
    EXPECT_EQ (redesigned.process (1.0f), untouched.process (1.0f));
}

TEST (VoiceBandPass, PeaksAtUnityAtItsPitchWithQ4)
{
    for (const auto pitch : { 30.0f, 55.0f, 110.0f, 300.0f })
    {
        const auto design = VoiceBandPassDesign::forPitch (pitch, sampleRate);
        const auto response = [&] (double frequency)
        {
            // A fresh filter for each measurement, so nothing carries over between frequencies.
            VoiceBandPass<float> bandPass { design.b0, design.b2, design.a1, design.a2 };
            return magnitudeDb ([&] (float x)
                                { return bandPass.process (x); },
                                frequency,
                                sampleRate,
                                impulseLength);
        };

        SCOPED_TRACE (pitch);
        EXPECT_NEAR (response (pitch), 0.0, 0.01);

        // Q 4: the half-power points lie at f (sqrt (1 + 1/(4 Q^2)) -+ 1/(2 Q)).
        const auto halfSpan = 1.0 / 8.0;
        const auto centre = std::sqrt (1.0 + halfSpan * halfSpan);
        EXPECT_NEAR (response (pitch * (centre - halfSpan)), -3.0103, 0.05);
        EXPECT_NEAR (response (pitch * (centre + halfSpan)), -3.0103, 0.05);
        // One octave above the pitch the response must be at least 12 dB down.
        EXPECT_LT (response (pitch * 2.0), -12.0);
    }
}

TEST (VoiceBandPass, SideBySideLanesFilterLikeOneVoiceEach)
{
    const float pitches[] = { 41.0f, 55.0f, 97.0f, 180.0f };
    VoiceBandPass<lanes::Float4> lanesTogether;
    VoiceBandPass<float> single[4];

    for (int v = 0; v < 4; ++v)
    {
        const auto design = VoiceBandPassDesign::forPitch (pitches[v], sampleRate);
        single[v] = { design.b0, design.b2, design.a1, design.a2 };
        // Lane v of each coefficient holds voice v's design.
        lanesTogether.b0[v] = design.b0;
        lanesTogether.b2[v] = design.b2;
        lanesTogether.a1[v] = design.a1;
        lanesTogether.a2[v] = design.a2;
    }

    const auto input = testSignals::bassLine (sampleRate, 4000);

    for (const auto x : input)
    {
        const auto together = lanesTogether.process (x);

        for (int v = 0; v < 4; ++v)
            ASSERT_EQ (together[v], single[v].process (x));
    }
}

TEST (VoiceBandPass, RedesignsOnlyForAMoveOfHalfAPercent)
{
    SubVoiceBank voices;
    voices.prepare (sampleRate);
    voices.retune (1, 100.0f, 1.0f);

    // 100.3 is 0.3% from 100, under half a percent, so only pitch follows. 104 is 4% away and
    // redesigns.
    voices.retune (1, 100.3f, 1.0f);
    EXPECT_EQ (voices.getVoice (1).designedPitch, 100.0f);
    EXPECT_EQ (voices.getVoice (1).pitch, 100.3f);

    voices.retune (1, 104.0f, 1.0f);
    EXPECT_EQ (voices.getVoice (1).designedPitch, 104.0f);

    // After reset, even a 0.1% move from 104 redesigns, so reset does not keep the previous design
    // pitch.
    voices.reset();
    voices.retune (1, 104.1f, 1.0f);
    EXPECT_EQ (voices.getVoice (1).designedPitch, 104.1f);
}

TEST (PeakingFilter, GivesSixDecibelsAtTheSubFrequencyFromResonanceFiftyFivePercent)
{
    const auto frequency = 27.5f;

    for (const auto resonance : { 0.55f, 0.8f, 1.0f })
    {
        // 0.55, 0.8 and 1.0 all give +6 dB, so the peak stops growing at 0.55.
        const auto amounts = ResonanceAmounts::forResonance (resonance);
        PeakingFilter filter;
        filter.prepare (sampleRate);
        filter.updateDesign (amounts.active, frequency, amounts.peakAmount);
        ASSERT_TRUE (filter.isActive());

        const auto response = [&] (double f)
        { return magnitudeDb ([&] (float x)
                              { return filter.process (x); },
                              f,
                              sampleRate,
                              4 * impulseLength); };

        SCOPED_TRACE (resonance);
        EXPECT_NEAR (response (frequency), 6.0, 0.01);
        // At 2000 Hz, far above the peak, the response is flat.
        EXPECT_NEAR (response (2000.0), 0.0, 0.05);
    }
}

TEST (PeakingFilter, ResonanceBelowFiftyFivePercentGivesAProportionalPeak)
{
    // 0.275 is half of 0.55.
    const auto amounts = ResonanceAmounts::forResonance (0.275f);
    EXPECT_TRUE (amounts.active);
    EXPECT_FLOAT_EQ (amounts.peakAmount, 0.375f);
    EXPECT_EQ (amounts.harmonicAmount, 0.0f);

    // Harmonics start above 0.45 and reach 0.8 at full resonance.
    EXPECT_EQ (ResonanceAmounts::forResonance (0.45f).harmonicAmount, 0.0f);
    EXPECT_FLOAT_EQ (ResonanceAmounts::forResonance (1.0f).harmonicAmount, 0.8f);
    // Harmonics rise linearly from 0.45: 0.725 is halfway to 1.0 and gets half of 0.8.
    EXPECT_FLOAT_EQ (ResonanceAmounts::forResonance (0.725f).harmonicAmount, 0.4f);
}

TEST (PeakingFilter, ZeroResonanceBypassesTheFilterEntirely)
{
    const auto amounts = ResonanceAmounts::forResonance (0.0f);
    EXPECT_FALSE (amounts.active);
    EXPECT_EQ (amounts.peakAmount, 0.0f);

    PeakingFilter filter;
    filter.prepare (sampleRate);
    filter.updateDesign (amounts.active, 27.5f, amounts.peakAmount);
    EXPECT_FALSE (filter.isActive());

    // Tiny values and values beyond unity both come back unchanged.
    for (const auto x : { 0.3f, -1.0f, 1e-20f, 7.5f })
        EXPECT_EQ (filter.process (x), x);
}

TEST (PeakingFilter, IsInactiveWithoutASubFrequency)
{
    PeakingFilter filter;
    filter.prepare (sampleRate);
    // Asking for an active filter at 0 Hz still leaves it inactive; the same request at 27.5 Hz
    // activates it.
    filter.updateDesign (true, 0.0f, 0.75f);
    EXPECT_FALSE (filter.isActive());

    filter.updateDesign (true, 27.5f, 0.75f);
    EXPECT_TRUE (filter.isActive());
}
