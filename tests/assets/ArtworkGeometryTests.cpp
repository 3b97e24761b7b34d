// The drawing code places the pictures by fixed fractions of their size; these tests measure
// the artwork itself (from its alpha and colours) against those figures.
#include "PictureTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::embeddedPixels;
using testsupport::knobFrameName;

namespace
{
constexpr int opaque = 250;
constexpr int nose = 245; // the shadow next to the body is dark, but never this dark
constexpr double pi = 3.14159265358979;

struct Circle
{
    double cx, cy, radius;
};

/** The knob's body from its opaque pixels: centre and radius of the disc of equal area. The
    pointer's nose, which leaves the body, is cut away beyond 1.03 nominal radii. */
Circle measureKnobBody (const testsupport::Pixels& image)
{
    const auto w = image.getWidth(), h = image.getHeight();
    const auto nominalX = 0.5 * w, nominalY = 0.48524 * h, reach = 1.03 * 0.3301 * w;
    double count = 0, sumX = 0, sumY = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image.alphaAt (x, y) >= opaque && std::hypot (x + 0.5 - nominalX, y + 0.5 - nominalY) <= reach)
            {
                ++count;
                sumX += x + 0.5;
                sumY += y + 0.5;
            }
    return { sumX / count, sumY / count, std::sqrt (count / pi) };
}

/** Opaque pixels in a ring about the centre (inner and outer radii in body radii). */
std::vector<juce::Point<double>> opaqueInRing (const testsupport::Pixels& image, const Circle& body, double inner, double outer, int minimumAlpha)
{
    std::vector<juce::Point<double>> points;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto dx = x + 0.5 - body.cx, dy = y + 0.5 - body.cy;
            const auto r = std::hypot (dx, dy) / body.radius;
            if (r > inner && r < outer && image.alphaAt (x, y) >= minimumAlpha)
                points.push_back ({ dx, dy });
        }
    return points;
}

/** The pointer's direction in degrees from twelve o'clock, clockwise, from the pointer's nose:
    the only part of the knob outside its body. */
double pointerAngle (const testsupport::Pixels& image, const Circle& body)
{
    double sx = 0, sy = 0;
    for (const auto& p : opaqueInRing (image, body, 1.03, 1.3, nose))
    {
        const auto length = std::hypot (p.x, p.y);
        sx += p.x / length;
        sy += p.y / length;
    }
    return std::atan2 (sx, -sy) * 180.0 / pi;
}

double pointerTipDistance (const testsupport::Pixels& image, const Circle& body)
{
    double furthest = 0;
    for (const auto& p : opaqueInRing (image, body, 0.0, 1.5, nose))
        furthest = std::max (furthest, std::hypot (p.x, p.y));
    return furthest / body.radius;
}

struct Strip
{
    bool hero;
    int lastFrame, size;
};

const Strip strips[] = { { true, 90, 512 }, { false, 60, 384 } };
} // namespace

TEST (KnobArtwork, TheBodyHasTheStatedCentreAndRadiusInEveryFrame)
{
    for (const auto& strip : strips)
        for (int frame = 0; frame <= strip.lastFrame; frame += 5)
        {
            SCOPED_TRACE (knobFrameName (strip.hero, frame));
            const auto image = embeddedPixels (knobFrameName (strip.hero, frame));
            const auto body = measureKnobBody (image);
            const auto side = (double) strip.size;
            EXPECT_NEAR (body.radius / side, 0.3301, 0.002);
            EXPECT_NEAR (body.cx, 0.5 * side, 0.6);
            EXPECT_NEAR (body.cy, 0.48524 * side, 0.6);

            // Around the body only the pointer's nose and the soft shadow.
            const auto ring = opaqueInRing (image, body, 1.03, 1.5, opaque);
            EXPECT_LT ((double) ring.size(), 0.03 * pi * body.radius * body.radius);
        }
}

TEST (KnobArtwork, ThePointerTurnsThroughTwoHundredSeventyDegrees)
{
    for (const auto& strip : strips)
        for (int frame = 0; frame <= strip.lastFrame; ++frame)
        {
            SCOPED_TRACE (knobFrameName (strip.hero, frame));
            const auto image = embeddedPixels (knobFrameName (strip.hero, frame));
            const auto body = measureKnobBody (image);
            EXPECT_NEAR (pointerAngle (image, body), -135.0 + 270.0 * frame / strip.lastFrame, 1.0);
        }
}

TEST (KnobArtwork, MinimumMiddleAndMaximumPointLowerLeftUpAndLowerRight)
{
    for (const auto& strip : strips)
    {
        const auto expected = { std::pair { 0, -135.0 }, std::pair { strip.lastFrame / 2, 0.0 }, std::pair { strip.lastFrame, 135.0 } };
        for (const auto& [frame, angle] : expected)
        {
            SCOPED_TRACE (knobFrameName (strip.hero, frame));
            const auto image = embeddedPixels (knobFrameName (strip.hero, frame));
            const auto body = measureKnobBody (image);
            EXPECT_NEAR (pointerAngle (image, body), angle, 0.5);
            EXPECT_NEAR (pointerTipDistance (image, body), 1.09, 0.025);

            // The white index line runs along the pointer on the knob's top.
            const auto radians = angle * pi / 180.0;
            const auto along = [&] (double offset, double distance)
            {
                return image.brightnessAt ((int) (body.cx + std::sin (radians + offset) * distance * body.radius),
                                           (int) (body.cy - std::cos (radians + offset) * distance * body.radius));
            };
            EXPECT_GT (along (0.0, 0.5), 180.0f);
            EXPECT_LT (along (pi / 2, 0.5), 140.0f);
            EXPECT_LT (along (-pi / 2, 0.5), 140.0f);
        }
    }
}

TEST (ToggleArtwork, TheBaseIsCentredAsStatedAndOnlyTheLeverMoves)
{
    const auto up = embeddedPixels ("toggle_up_png"), down = embeddedPixels ("toggle_down_png");
    const auto w = up.getWidth(), h = up.getHeight();
    const auto cx = 0.5 * w, cy = 0.46512 * h;

    for (const auto* picture : { &up, &down })
    {
        // The base's row through its centre is free of the lever on both sides.
        const auto row = (int) cy;
        int left = w, right = -1;
        for (int x = 0; x < w; ++x)
            if (picture->alphaAt (x, row) >= opaque)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
        EXPECT_NEAR (0.5 * (left + right + 1), cx, 1.0);
        EXPECT_NEAR ((right + 1 - left) / (double) w, 0.43, 0.01);

        // A column a little left of the lever crosses the base symmetrically about its centre.
        const auto column = (int) (cx - 0.07 * w);
        int top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
            if (picture->alphaAt (column, y) >= opaque && std::abs (y - cy) < 0.25 * w)
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
        EXPECT_NEAR (0.5 * (top + bottom + 1), cy, 1.0);
    }

    // Up shows the lever above the base, down below it.
    const auto leverPixels = [&] (const testsupport::Pixels& image, bool above)
    {
        int count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((above ? y < cy - 0.25 * w : y > cy + 0.25 * w) && image.alphaAt (x, y) >= opaque)
                    ++count;
        return count;
    };
    EXPECT_GT (leverPixels (up, true), 1000);
    EXPECT_EQ (leverPixels (up, false), 0);
    EXPECT_GT (leverPixels (down, false), 1000);
    EXPECT_EQ (leverPixels (down, true), 0);

    // Left of the lever and its shadow, which falls to the right, the pictures agree.
    EXPECT_LE (testsupport::largestDifference (up, down, { 0, 0, (int) (cx - 0.06 * w), h }), 2);
}

namespace
{
struct PlateCase
{
    const char* name;
    juce::Rectangle<int> face;
    int footprintWidth;
};

const PlateCase plates[] = { { "button_presets_up_png", { 211, 70, 358, 48 }, 386 },
                             { "button_presets_down_png", { 211, 70, 358, 48 }, 386 },
                             { "button_solo_up_png", { 104, 70, 152, 48 }, 180 },
                             { "button_solo_down_png", { 104, 70, 152, 48 }, 180 },
                             { "button_solo_lit_png", { 104, 70, 152, 48 }, 180 } };

double meanBrightness (const testsupport::Pixels& image, juce::Rectangle<int> area)
{
    double sum = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.brightnessAt (x, y);
    return sum / (area.getWidth() * area.getHeight());
}
} // namespace

TEST (PlateArtwork, TheBodyIsCentredOnRowEightyTwoAndCarriesTheFace)
{
    for (const auto& plate : plates)
    {
        SCOPED_TRACE (plate.name);
        const auto image = embeddedPixels (plate.name);
        const auto body = image.opaqueBounds (opaque);
        EXPECT_NEAR (body.toFloat().getCentreX(), 0.5f * (float) image.getWidth(), 0.5f);
        EXPECT_NEAR (body.toFloat().getCentreY(), 82.0f, 1.0f);

        // The face lies on the body.
        EXPECT_TRUE (body.contains (plate.face));
        for (int y = plate.face.getY(); y < plate.face.getBottom(); ++y)
            for (int x = plate.face.getX(); x < plate.face.getRight(); ++x)
                ASSERT_GE (image.alphaAt (x, y), opaque) << x << ", " << y;

        // The body and its shadow fit the footprint about the centre.
        const auto footprint = juce::Rectangle<int> (plate.footprintWidth, 100).withCentre ({ image.getWidth() / 2, 82 });
        EXPECT_TRUE (footprint.contains (image.opaqueBounds (3))) << image.opaqueBounds (3).toString();
    }
}

TEST (PlateArtwork, PressedAndLitPlatesKeepTheFramingAndOnlyTheLitOneGlows)
{
    const auto bodyOf = [] (const char* name)
    { return embeddedPixels (name).opaqueBounds (opaque); };
    EXPECT_EQ (bodyOf ("button_presets_down_png"), bodyOf ("button_presets_up_png"));
    EXPECT_EQ (bodyOf ("button_solo_down_png"), bodyOf ("button_solo_up_png"));
    EXPECT_EQ (bodyOf ("button_solo_lit_png"), bodyOf ("button_solo_up_png"));

    const juce::Rectangle<int> face { 104, 70, 152, 48 };
    const auto up = meanBrightness (embeddedPixels ("button_solo_up_png"), face);
    EXPECT_GT (meanBrightness (embeddedPixels ("button_solo_lit_png"), face), up + 25.0);
    EXPECT_LT (std::abs (meanBrightness (embeddedPixels ("button_solo_down_png"), face) - up), 15.0);
}

TEST (JewelArtwork, TheBezelIsCentredAndTheLitLampGlows)
{
    const auto lit = embeddedPixels ("jewel_lit_png"), off = embeddedPixels ("jewel_off_png");
    const auto w = lit.getWidth();

    for (const auto* picture : { &lit, &off })
    {
        const auto bezel = picture->opaqueBounds (opaque).toFloat();
        EXPECT_NEAR (bezel.getCentreX(), 0.5f * (float) w, 0.5f);
        EXPECT_NEAR (bezel.getCentreY(), 0.5f * (float) w, 0.5f);
        EXPECT_NEAR (bezel.getWidth() / (float) w, 0.62f, 0.01f);
    }

    EXPECT_GT (lit.brightnessAt (w / 2, w / 2), off.brightnessAt (w / 2, w / 2) + 80.0f);

    // The lit lamp throws a halo onto the panel above it; the dark one casts only its shadow,
    // which falls below.
    const auto above = (int) (0.5 * w - 0.31 * w - 12);
    EXPECT_GT (lit.alphaAt (w / 2, above), 25);
    EXPECT_LT (off.alphaAt (w / 2, above), 8);
}
