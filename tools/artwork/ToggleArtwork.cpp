#include "ToggleArtwork.h"

#include "Canvas.h"

namespace artwork
{
namespace
{
// Radii of the base's parts, in radii of the washer.
constexpr float nutCorner = 0.86f; // circumradius of the hex nut
constexpr float nutChamfer = 0.70f; // the nut's top is turned flat within this circle
constexpr float bushingEdge = 0.44f; // threaded bushing...
constexpr float boreEdge = 0.31f; // ...round its bore
constexpr float pivotRadius = 0.24f; // the lever's ball pivot

// The lever, in washer radii along its length in the picture.
constexpr float leverLength = 1.62f; // from the pivot to the end of the handle
constexpr float stemHalfWidth = 0.11f;
constexpr float handleHalfWidth = 0.18f;
constexpr float flareStart = 0.55f;
constexpr float leverLean = 0.93f; // sine of the lever's lean away from the panel normal

const Material washerSteel { fromSrgb (0x34363a), fromSrgb (0xb0b4ba), 0.5f, 16.0f, 0.75f, 0.40f };
const Material nickel { fromSrgb (0x3a3c40), fromSrgb (0xd4d7dc), 0.7f, 28.0f, 0.7f, 0.60f };
const Material threadSteel { fromSrgb (0x55585c), fromSrgb (0xc0c3c8), 0.6f, 24.0f, 0.85f, 0.40f };
const Material bore { fromSrgb (0x050506), fromSrgb (0x303236), 0.1f, 10.0f, 0.0f, 0.05f };
const Material chrome { fromSrgb (0x202124), fromSrgb (0xf2f4f8), 1.0f, 90.0f, 0.0f, 1.0f };

/** Distance to a regular hexagon of the given circumradius (flats top and bottom turned
        by 30 degrees, so that a corner points up), negative inside. */
float hexagonDistance (float u, float v, float circumradius)
{
    const auto apothem = circumradius * 0.8660254f;
    auto d = -1.0e9f;
    for (int i = 0; i < 6; ++i)
    {
        const auto angle = (float) i * pi / 3.0f;
        d = std::max (d, u * std::cos (angle) + v * std::sin (angle) - apothem);
    }
    return d;
}

Sample shadeBase (float u, float v, float pixel)
{
    const auto rho = std::hypot (u, v);
    const auto inv = 1.0f / std::max (1.0e-6f, rho);
    const Vec3 radial { u * inv, v * inv, 0 }, around { -v * inv, u * inv, 0 };
    const Vec3 up { 0, 0, 1 };

    const auto washerCoverage = coverageInside (rho - 1.0f, pixel);
    if (washerCoverage <= 0.0f)
        return {};

    const auto hex = hexagonDistance (u, v, nutCorner);
    Colour3 colour;

    if (rho < pivotRadius)
    {
        // The ball the lever swings on, seen from above.
        const auto z = std::sqrt (std::max (0.0f, 1.0f - rho * rho / (pivotRadius * pivotRadius)));
        colour = Studio::shade (chrome, (radial * (rho / pivotRadius) + up * z).normalised());
    }
    else if (rho < boreEdge)
    {
        colour = Studio::shade (bore, up) * smoothstep (pivotRadius, boreEdge, rho);
    }
    else if (rho < bushingEdge)
    {
        // The bushing's end, with a chamfer at its outer edge.
        const auto chamfer = smoothstep (bushingEdge - 0.05f, bushingEdge, rho);
        const auto normal = (up + radial * (0.9f * chamfer) - radial * (0.5f * (1.0f - smoothstep (boreEdge, boreEdge + 0.03f, rho)))).normalised();
        colour = Studio::shade (threadSteel, normal, around);
    }
    else if (hex < 0.0f)
    {
        // The nut: a turned flat top and chamfered corners; a dark line where it meets
        // the bushing.
        const auto corner = smoothstep (nutChamfer, nutChamfer + 0.05f, rho);
        const auto normal = (up + radial * (0.75f * corner)).normalised();
        const auto seam = smoothstep (bushingEdge, bushingEdge + 0.025f, rho);
        const auto edge = 0.6f + 0.4f * clamp01 (-hex / 0.02f);
        colour = Studio::shade (nickel, normal, around) * (seam * edge);
    }
    else
    {
        // The washer, rounded at its rim and darkened where the nut sits on it.
        const auto rim = smoothstep (0.93f, 1.0f, rho);
        const auto normal = (up + radial * (1.6f * rim * rim)).normalised();
        const auto contact = 0.35f + 0.65f * smoothstep (0.0f, 0.08f, hex);
        colour = Studio::shade (washerSteel, normal, around) * contact;
    }

    return Sample::opaque (colour).withCoverage (washerCoverage);
}

float leverHalfWidth (float along)
{
    return mix (stemHalfWidth, handleHalfWidth, smoothstep (flareStart, leverLength - handleHalfWidth, along));
}

/** Distance to the lever's outline: a stem flaring into the handle, rounded at its end. */
float leverDistance (float along, float across)
{
    const auto endCentre = leverLength - handleHalfWidth;
    if (along > endCentre)
        return std::hypot (along - endCentre, across) - handleHalfWidth;
    return std::max (std::abs (across) - leverHalfWidth (along), -along);
}

/** The lever in its own coordinates: distance along it from the pivot and across it,
        in washer radii; towards is +1 for a lever pointing down the picture, -1 for up. */
Sample shadeLever (float along, float across, float towards, float pixel)
{
    const auto coverage = coverageInside (leverDistance (along, across), pixel);
    if (coverage <= 0.0f)
        return {};

    // A round rod leaning out of the panel towards the top or the bottom of the picture:
    // across its width the surface turns from side to side about the leaning axis.
    const auto leanCos = std::sqrt (1.0f - leverLean * leverLean);
    const Vec3 sideways { 1, 0, 0 };
    const Vec3 facing { 0, -towards * leanCos, leverLean }; // faces the viewer, tipped back along the rod
    const auto endCentre = leverLength - handleHalfWidth;
    const auto width = along > endCentre ? handleHalfWidth : leverHalfWidth (along);
    const auto s = std::clamp (across / width, -0.999f, 0.999f);
    const auto rod = (sideways * s + facing * std::sqrt (1.0f - s * s)).normalised();

    // The handle ends in a ball.
    const auto ex = across / handleHalfWidth, ey = towards * (along - endCentre) / handleHalfWidth;
    const Vec3 ball { ex, ey, std::sqrt (std::max (0.0f, 1.0f - ex * ex - ey * ey)) };
    const auto blend = smoothstep (-0.4f, 0.4f, (along - endCentre) / handleHalfWidth);
    const auto normal = mix (rod, ball, blend).normalised();

    // Where the rod enters the pivot it is shaded by the bushing.
    const auto root = 0.55f + 0.45f * smoothstep (pivotRadius * 0.6f, pivotRadius * 1.6f, along);
    return Sample::opaque (Studio::shade (chrome, normal) * root).withCoverage (coverage);
}

// The lever's shadow falls down and to the right, further the higher the lever stands.
constexpr float shadowRunX = 0.17f, shadowRunY = 0.25f; // per washer radius along the lever
} // namespace

juce::Image renderToggle (int pictureSize, bool leverUp)
{
    const auto size = (float) pictureSize;
    const auto washer = 0.5f * ToggleFraming::baseDiameter * size;
    const auto cx = ToggleFraming::centreX * size, cy = ToggleFraming::centreY * size;
    const auto towards = leverUp ? -1.0f : 1.0f;
    const auto pixel = 1.0f / washer;

    Canvas base (pictureSize, pictureSize);
    base.paint ([&] (float x, float y)
                { return shadeBase ((x - cx) / washer, (y - cy) / washer, pixel); },
                4);

    Canvas lever (pictureSize, pictureSize);
    lever.paint ([&] (float x, float y)
                 {
                     const auto u = (x - cx) / washer, v = (y - cy) / washer;
                     return shadeLever (v * towards, u, towards, pixel); },
                 4);

    // The lever's shadow: each point of the lever moves by its height; solve the shifted
    // position back onto the lever to find what covers a point of the picture.
    Canvas leverShape (pictureSize, pictureSize);
    leverShape.paint ([&] (float x, float y)
                      {
                          const auto u = (x - cx) / washer, v = (y - cy) / washer;
                          const auto along = v / (towards + shadowRunY);
                          const auto across = u - shadowRunX * along;
                          return Sample { {}, along < 0.0f ? 0.0f : coverageInside (leverDistance (along, across), pixel) }; },
                      2);

    Canvas picture (pictureSize, pictureSize);
    picture.paint (base.shadow (0.05f * washer, 0.10f * washer, 0.07f * washer, 0.6f));
    picture.paint (base);
    picture.paint (leverShape.shadow (0, 0, 0.05f * washer, 0.5f));
    picture.paint (lever);
    return picture.toImage();
}
} // namespace artwork
