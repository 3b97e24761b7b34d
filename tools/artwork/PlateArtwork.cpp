#include "PlateArtwork.h"

#include "Canvas.h"

namespace artwork
{
namespace
{
constexpr float bezelMargin = 7.0f; // between the footprint and the bezel, for the shadow
constexpr float bezelTop = 40.0f, bezelBottom = 124.0f;
constexpr float bezelCorner = 12.0f;
constexpr float capInset = 5.0f; // width of the bezel's rim round the cap
constexpr float capCorner = 8.5f;
constexpr float pressDepth = 1.5f; // how far a pressed cap sinks, in pixels
constexpr float windowCentreY = 57.0f;
constexpr float windowHeight = 7.0f;
constexpr float windowWidthShare = 0.36f; // of the face's width

const Material anodised { fromSrgb (0x17181b), fromSrgb (0xaeb3bb), 0.55f, 24.0f, 0.0f, 0.28f };
const Material smokedAcrylic { fromSrgb (0x111114), fromSrgb (0xffffff), 0.55f, 45.0f, 0.0f, 0.10f };

const Colour3 ledHot = fromSrgb (0xffd2a0);
const Colour3 ledWarm = fromSrgb (0xff7a1e);
const Colour3 backlight = fromSrgb (0xd2541c);

struct Shape
{
    float cx, cy, hx, hy, corner;
    float distance (float x, float y) const { return roundedRectDistance (x, y, cx, cy, hx, hy, corner); }

    /** The outward normal of a rounded edge that rolls over within `roll` pixels of the
            outline; flat (facing the viewer) further in. */
    Vec3 rolledNormal (float x, float y, float roll, float steepness) const
    {
        const auto t = clamp01 (1.0f + distance (x, y) / roll);
        return (Vec3 { 0, 0, 1 } + outwards (x, y) * (steepness * t * t)).normalised();
    }

    /** The unit direction in the picture's plane in which the distance grows fastest. */
    Vec3 outwards (float x, float y) const
    {
        constexpr float e = 0.5f;
        return Vec3 { distance (x + e, y) - distance (x - e, y), distance (x, y + e) - distance (x, y - e), 0 }.normalised();
    }
};

struct Plate
{
    Shape bezel, cap;
    juce::Rectangle<float> face, window;
    PlateState state;

    float press() const { return state == PlateState::up ? 0.0f : pressDepth; }
    float ledLevel() const { return state == PlateState::lit ? 1.0f : (state == PlateState::down ? 0.3f : 0.0f); }
};

Plate makePlate (const PlateFraming& framing, PlateState state)
{
    const auto cx = (float) framing.picture.getWidth() * 0.5f;
    const auto hx = (float) framing.footprintWidth * 0.5f - bezelMargin;
    const auto bezelCy = 0.5f * (bezelTop + bezelBottom), hy = 0.5f * (bezelBottom - bezelTop);
    Plate plate { { cx, bezelCy, hx, hy, bezelCorner }, { cx, bezelCy, hx - capInset, hy - capInset, capCorner }, framing.face.toFloat(), {}, state };
    const auto windowWidth = plate.face.getWidth() * windowWidthShare;
    plate.window = { cx - windowWidth * 0.5f, windowCentreY - windowHeight * 0.5f, windowWidth, windowHeight };
    return plate;
}

float windowDistance (const Plate& plate, float x, float y)
{
    const auto& w = plate.window;
    return roundedRectDistance (x, y, w.getCentreX(), w.getCentreY(), w.getWidth() * 0.5f, w.getHeight() * 0.5f, w.getHeight() * 0.5f);
}

Colour3 shadeCap (const Plate& plate, float x, float y)
{
    const auto capY = y - plate.press();
    // The cap is crowned a little from top to bottom and rounded at its edges.
    const auto crown = (capY - plate.cap.cy) / plate.cap.hy;
    auto normal = (plate.cap.rolledNormal (x, capY, 4.0f, 1.8f) + Vec3 { 0, 0.30f * crown, 0 }).normalised();
    auto colour = Studio::shade (smokedAcrylic, normal);

    // A pressed cap sits deeper in the bezel, in its shade.
    if (plate.press() > 0.0f)
        colour = colour * (0.72f + 0.28f * smoothstep (0.0f, 10.0f, capY - (plate.cap.cy - plate.cap.hy)));

    // The face: a faint frame scribed into the cap, glowing from behind when lit.
    const auto& f = plate.face;
    const auto faceDistance = roundedRectDistance (x, capY, f.getCentreX(), f.getCentreY(), f.getWidth() * 0.5f, f.getHeight() * 0.5f, 4.0f);
    const auto scribe = 1.0f - 0.45f * (1.0f - smoothstep (0.0f, 1.0f, std::abs (faceDistance + 0.5f)));
    colour = colour * scribe;

    if (plate.state == PlateState::lit)
    {
        // The lamp behind the face, diffused by the acrylic: brightest in the middle of
        // the face, fading towards its edges and bleeding a little into the rest.
        const auto dx = (x - f.getCentreX()) / (f.getWidth() * 0.5f), dy = (capY - f.getCentreY()) / (f.getHeight() * 0.5f);
        const auto falloff = std::exp (-0.9f * dx * dx - 0.8f * dy * dy);
        const auto inside = smoothstep (3.0f, -6.0f, faceDistance);
        colour = colour + backlight * (falloff * (0.40f * inside + 0.06f));
    }

    // The indicator window: a lens over a lamp.
    const auto windowDist = windowDistance (plate, x, capY);
    const auto level = plate.ledLevel();
    if (windowDist < 0.5f)
    {
        const auto lens = coverageInside (windowDist, 1.0f);
        const auto lensNormal = Shape { plate.window.getCentreX(), plate.window.getCentreY(), plate.window.getWidth() * 0.5f, windowHeight * 0.5f, windowHeight * 0.5f }
                                    .rolledNormal (x, capY, 3.0f, 1.2f);
        const auto across = clamp01 (1.0f + windowDist / (windowHeight * 0.5f));
        const auto glow = ledWarm * (level * 2.2f) + ledHot * (level * 1.6f * across * across);
        const auto dark = fromSrgb (0x2a0d06) * 0.6f;
        const auto lensColour = dark + glow + Studio::shade (smokedAcrylic, lensNormal) * 0.8f;
        colour = mix (colour * (1.0f - 0.7f * smoothstep (-1.5f, 0.5f, windowDist)), lensColour, lens);
    }
    else if (level > 0.0f)
    {
        // Light from the lamp spreading through the acrylic round the lens.
        colour = colour + ledWarm * (level * 0.22f * std::exp (-windowDist / 5.0f));
    }
    return colour;
}

Sample shadePlate (const Plate& plate, float x, float y)
{
    const auto bezelDistance = plate.bezel.distance (x, y);
    const auto coverage = coverageInside (bezelDistance, 1.0f);
    if (coverage <= 0.0f)
        return {};

    const auto capDistance = plate.cap.distance (x, y - plate.press());
    Colour3 colour;

    if (capDistance < 0.0f)
    {
        colour = shadeCap (plate, x, y);
    }
    else
    {
        // The bezel: rounded outside, and falling into the gap round the cap inside.
        const auto lip = 1.0f - clamp01 (capDistance / 2.0f);
        const auto inwards = plate.cap.outwards (x, y - plate.press()) * -1.0f;
        const auto normal = (plate.bezel.rolledNormal (x, y, 3.0f, 2.2f) + inwards * (2.0f * lip * lip)).normalised();
        const auto gap = 0.15f + 0.85f * smoothstep (0.0f, 1.2f, capDistance);
        colour = Studio::shade (anodised, normal) * gap;
    }
    return Sample::opaque (colour).withCoverage (coverage);
}
} // namespace

PlateFraming PlateFraming::wide() { return { { 0, 0, 780, 180 }, { 211, 70, 358, 48 }, 386 }; }
PlateFraming PlateFraming::narrow() { return { { 0, 0, 360, 180 }, { 104, 70, 152, 48 }, 180 }; }

juce::Image renderPlate (const PlateFraming& framing, PlateState state)
{
    const auto plate = makePlate (framing, state);
    const auto width = framing.picture.getWidth(), height = framing.picture.getHeight();

    Canvas body (width, height);
    body.paint ([&] (float x, float y)
                { return shadePlate (plate, x, y); },
                4);

    Canvas picture (width, height);
    picture.paint (body.shadow (1.0f, 2.0f, 2.2f, 0.7f));

    picture.paint (body);
    return picture.toImage();
}
} // namespace artwork
