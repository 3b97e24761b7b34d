#include "KnobArtwork.h"

#include "Canvas.h"

namespace artwork
{
namespace
{
// Radii of the knob's parts, in body radii.
constexpr float capEdge = 0.70f; // the spun top ends here...
constexpr float chamferEdge = 0.78f; // ...the diamond-cut chamfer here...
constexpr float filletStart = 0.955f; // ...and the knurled skirt rolls over into the base here
constexpr int knurlRidges = 54;

// The pointer: an engraved white line over the top, then a smooth nose that leaves the
// skirt and ends just beyond the body.
constexpr float lineStart = 0.20f;
constexpr float lineHalfWidth = 0.026f;
constexpr float lineWallWidth = 0.010f;
constexpr float noseStart = chamferEdge - 0.02f;
constexpr float noseRootHalfWidth = 0.17f;
constexpr float noseTipHalfWidth = 0.055f;
constexpr float noseTipCentre = KnobFraming::pointerTip - noseTipHalfWidth;

const Material spunTop { fromSrgb (0x0d0e10), fromSrgb (0xb8bcc4), 0.20f, 30.0f, 0.92f, 0.12f };
const Material diamondCut { fromSrgb (0x6a6d72), fromSrgb (0xe4e6ea), 0.9f, 70.0f, 0.55f, 0.95f };
const Material anodised { fromSrgb (0x141518), fromSrgb (0xc4c8d0), 0.8f, 22.0f, 0.0f, 0.35f };
const Material nosePolish { fromSrgb (0x141518), fromSrgb (0xc4c8d0), 0.8f, 30.0f, 0.0f, 0.35f };
const Material whitePaint { fromSrgb (0xe9e5da), fromSrgb (0xffffff), 0.18f, 18.0f, 0.0f, 0.02f };
const Material engravingWall { fromSrgb (0x050506), fromSrgb (0x606468), 0.1f, 10.0f, 0.0f, 0.03f };

struct KnobPoint
{
    float u, v; // position from the centre in body radii (image axes)
    float rho; // distance from the centre
    Vec3 radial; // unit vector away from the centre
    Vec3 around; // unit vector clockwise round the centre
    float along, across; // position along the pointer and across it
    float ridgePhase; // 0 to 1 over one knurl ridge, turning with the knob
};

float noseHalfWidth (float along)
{
    return mix (noseRootHalfWidth, noseTipHalfWidth, clamp01 ((along - noseStart) / (noseTipCentre - noseStart)));
}

/** Signed distance to the nose's outline (negative inside), in body radii. */
float noseDistance (const KnobPoint& p)
{
    if (p.along >= noseTipCentre)
        return std::hypot (p.along - noseTipCentre, p.across) - noseTipHalfWidth;
    return std::max (std::abs (p.across) - noseHalfWidth (p.along), noseStart - p.along);
}

Colour3 shadeLine (const KnobPoint& p, const Material& surround, Vec3 surroundNormal)
{
    const auto edge = std::abs (p.across);
    if (edge < lineHalfWidth)
        return Studio::shade (whitePaint, surroundNormal);
    // The groove's walls: the far wall faces the light, the near one is in shade.
    const auto wall = (edge - lineHalfWidth) / lineWallWidth;
    const auto side = p.across > 0 ? 1.0f : -1.0f;
    const Vec3 perpendicular { -p.radial.y, p.radial.x, 0 };
    const auto wallNormal = (surroundNormal + perpendicular * (side * 0.9f * (1.0f - wall))).normalised();
    return mix (Studio::shade (engravingWall, wallNormal), Studio::shade (surround, surroundNormal), wall * wall);
}

Colour3 shadeTop (const KnobPoint& p)
{
    // A very slight dome, finished on the lathe: grooves run round the centre.
    const auto normal = Vec3 { p.u * 0.10f, p.v * 0.10f, 1.0f }.normalised();
    const auto groove = 1.0f + 0.10f * (valueNoise (p.rho * 140.0f, 0.5f, 11) - 0.5f)
                        + 0.12f * (valueNoise (p.rho * 23.0f, 3.5f, 12) - 0.5f);
    auto colour = Studio::shade (spunTop, normal, p.around) * groove;

    if (p.along > lineStart && std::abs (p.across) < lineHalfWidth + lineWallWidth)
        colour = shadeLine (p, spunTop, normal);
    return colour;
}

Colour3 shadeChamfer (const KnobPoint& p)
{
    // A 40 degree cut, slightly rounded into the top and the skirt.
    const auto t = (p.rho - capEdge) / (chamferEdge - capEdge);
    const auto slope = mix (0.55f, 1.05f, t);
    const auto normal = (p.radial * slope + Vec3 { 0, 0, 1 }).normalised();
    return Studio::shade (diamondCut, normal, p.around);
}

Colour3 shadeSkirt (const KnobPoint& p)
{
    // The skirt flares outwards; over its last part it rolls over into the base.
    const auto roll = smoothstep (filletStart, 1.0f, p.rho);
    const auto slope = mix (0.95f, 3.2f, roll);
    const auto crest = std::cos (2.0f * pi * p.ridgePhase);
    const auto facet = std::clamp (std::sin (2.0f * pi * p.ridgePhase) * 2.2f, -1.0f, 1.0f) * 0.85f;
    const auto normal = (p.radial * slope + p.around * facet + Vec3 { 0, 0, 1 }).normalised();
    const auto valleyShade = 0.55f + 0.45f * (0.5f + 0.5f * crest);
    const auto chamferShade = smoothstep (chamferEdge, chamferEdge + 0.035f, p.rho);
    return Studio::shade (anodised, normal) * (valleyShade * mix (0.7f, 1.0f, chamferShade));
}

Colour3 shadeNose (const KnobPoint& p)
{
    // A rounded ridge falling gently away from the knob, with the index line along it.
    const auto width = p.along >= noseTipCentre ? noseTipHalfWidth : noseHalfWidth (p.along);
    const Vec3 perpendicular { -p.radial.y, p.radial.x, 0 };
    const auto side = clamp01 (std::abs (p.across) / width);
    const auto pointer = Vec3 { p.u, p.v, 0 } * (1.0f / std::max (1.0e-6f, p.rho));
    const auto fall = p.along >= noseTipCentre ? (p.along - noseTipCentre) / noseTipHalfWidth : 0.0f;
    const auto normal = (pointer * (0.55f + 1.6f * fall * fall) + perpendicular * ((p.across > 0 ? 1.0f : -1.0f) * 1.4f * side * side * side)
                         + Vec3 { 0, 0, 1 })
                            .normalised();

    if (p.along < KnobFraming::pointerTip - 0.03f && std::abs (p.across) < lineHalfWidth + lineWallWidth)
        return shadeLine (p, nosePolish, normal);
    return Studio::shade (nosePolish, normal);
}

Sample shadeKnob (const KnobPoint& p, float pixel)
{
    const auto nose = noseDistance (p);
    const auto coverage = std::max (coverageInside (p.rho - 1.0f, pixel), coverageInside (nose, pixel));
    if (coverage <= 0.0f)
        return {};

    Colour3 colour;
    if (p.rho < capEdge)
        colour = shadeTop (p);
    else if (nose < 0.0f && p.along > noseStart)
        colour = shadeNose (p);
    else if (p.rho < chamferEdge)
        colour = shadeChamfer (p);
    else
        colour = shadeSkirt (p);

    return Sample::opaque (colour).withCoverage (coverage);
}
} // namespace

juce::Image renderKnobFrame (int pictureSize, int frame, int lastFrame)
{
    const auto size = (float) pictureSize;
    const auto radius = KnobFraming::bodyRadius * size;
    const auto cx = KnobFraming::centreX * size, cy = KnobFraming::centreY * size;
    const auto pointerAngle = (-0.5f + (float) frame / (float) lastFrame) * KnobFraming::travelDegrees * pi / 180.0f;
    const auto pointerX = std::sin (pointerAngle), pointerY = -std::cos (pointerAngle);
    const auto pixel = 1.0f / radius;

    Canvas body (pictureSize, pictureSize);
    body.paint (
        [&] (float x, float y)
        {
            KnobPoint p {};
            p.u = (x - cx) / radius;
            p.v = (y - cy) / radius;
            p.rho = std::hypot (p.u, p.v);
            const auto inv = 1.0f / std::max (1.0e-6f, p.rho);
            p.radial = { p.u * inv, p.v * inv, 0 };
            p.around = { -p.radial.y, p.radial.x, 0 };
            p.along = p.u * pointerX + p.v * pointerY;
            p.across = -p.u * pointerY + p.v * pointerX;
            const auto angleFromPointer = std::atan2 (p.across, p.along);
            const auto ridges = angleFromPointer / (2.0f * pi) * (float) knurlRidges + 0.5f;
            p.ridgePhase = ridges - std::floor (ridges);
            return shadeKnob (p, pixel);
        },
        4);

    Canvas picture (pictureSize, pictureSize);
    picture.paint (body.shadow (0.06f * radius, 0.13f * radius, 0.09f * radius, 0.72f));
    picture.paint (body.shadow (0.01f * radius, 0.03f * radius, 0.025f * radius, 0.6f));
    picture.paint (body);
    return picture.toImage();
}
} // namespace artwork
