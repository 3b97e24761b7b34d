#include "JewelArtwork.h"

#include "Canvas.h"

namespace artwork
{
namespace
{
// In bezel radii.
constexpr float jewelEdge = 0.72f; // the jewel sits inside this radius
constexpr float bezelCrest = 0.86f; // the bezel's rounded ring is highest here
constexpr float tableEdge = 0.30f; // the jewel's flat top reaches this far
constexpr int innerFacets = 8, outerFacets = 16;

const Material bezelChrome { fromSrgb (0x2a2b2e), fromSrgb (0xeef0f4), 0.9f, 70.0f, 0.0f, 0.95f };
const Colour3 glassRed = fromSrgb (0xb3200c);
const Colour3 glowRed = fromSrgb (0xff3a12);
const Colour3 glowHot = fromSrgb (0xffb070);

Vec3 reflectView (Vec3 n)
{
    return { 2.0f * n.z * n.x, 2.0f * n.z * n.y, 2.0f * n.z * n.z - 1.0f };
}

struct Facet
{
    Vec3 normal;
    float shimmer; // how much light this facet happens to bend towards the viewer
    float edge; // height above the next facet plane: small along the edges of the cut
};

/** The cut of the jewel: a flat table, a ring of 8 facets round it and a ring of 16 below.
        The surface is the lowest of the facet planes, so neighbouring facets meet along
        straight edges as on a cut stone. Coordinates in jewel radii. */
Facet facetAt (float u, float v)
{
    struct Ring
    {
        float slope;
        int count;
        float offset; // in facets
    };
    constexpr float innerReach = tableEdge, outerReach = 0.66f;
    constexpr Ring rings[] = { { 0.0f, 1, 0.0f }, { 0.38f, innerFacets, 0.0f }, { 0.95f, outerFacets, 0.5f } };
    // Each ring's plane meets the one inside it at that ring's reach.
    constexpr float heights[] = { 1.0f, 1.0f + 0.38f * innerReach, 1.0f + 0.38f * innerReach - 0.38f * outerReach + 0.95f * outerReach };

    auto lowest = 1.0e9f, nextLowest = 1.0e9f;
    Facet facet { { 0, 0, 1 }, 0.0f, 0.0f };

    for (int ringIndex = 0; ringIndex < 3; ++ringIndex)
    {
        const auto& ring = rings[ringIndex];
        for (int k = 0; k < ring.count; ++k)
        {
            const auto angle = ((float) k + ring.offset) * 2.0f * pi / (float) ring.count;
            const auto dx = std::sin (angle), dy = -std::cos (angle);
            const auto height = heights[ringIndex] - ring.slope * (u * dx + v * dy);
            if (height < lowest)
            {
                nextLowest = lowest;
                lowest = height;
                facet.normal = Vec3 { dx * ring.slope, dy * ring.slope, 1.0f }.normalised();
                facet.shimmer = hash01 (k, ring.count, 5);
            }
            else if (height < nextLowest)
            {
                nextLowest = height;
            }
        }
    }
    facet.edge = nextLowest - lowest;
    return facet;
}

Colour3 shadeJewel (float u, float v, bool lit)
{
    const auto r = std::hypot (u, v) / jewelEdge;
    const auto facet = facetAt (u / jewelEdge, v / jewelEdge);
    const auto reflected = Studio::environment (reflectView (facet.normal));
    const auto fresnel = 0.05f + 0.45f * std::pow (1.0f - facet.normal.z, 3.0f);
    const auto towardsKey = std::max (0.0f, facet.normal.dot (Studio::keyDirection()));

    // Light inside the stone, bent by each facet: the lamp behind it when lit, else only
    // the room, caught most by the facets that face the key light.
    Colour3 inner;
    if (lit)
    {
        const auto core = std::exp (-2.4f * r * r);
        inner = glowRed * (1.2f + 1.6f * facet.shimmer) * (0.5f + 0.5f * core) + glowHot * (1.8f * core * core);
    }
    else
    {
        inner = glassRed * (0.03f + 0.22f * facet.shimmer * facet.shimmer + 0.9f * std::pow (towardsKey, 6.0f));
    }

    // The edges of the cut catch a fine line of light; the stone darkens into its seat.
    const auto edgeLine = 1.0f - smoothstep (0.0f, 0.008f, facet.edge);
    const auto seat = 0.55f + 0.45f * smoothstep (1.0f, 0.88f, r);
    return (inner + (lit ? glowHot * 0.22f : glassRed * 0.25f) * edgeLine) * seat + reflected * fresnel;
}

Colour3 shadeBezel (float u, float v, float rho, bool lit)
{
    const auto inv = 1.0f / std::max (1.0e-6f, rho);
    const Vec3 radial { u * inv, v * inv, 0 };
    const auto t = (rho - bezelCrest) / (rho < bezelCrest ? bezelCrest - jewelEdge : 1.0f - bezelCrest);
    const auto normal = (Vec3 { 0, 0, 1 } + radial * (1.8f * t * std::abs (t))).normalised();
    auto colour = Studio::shade (bezelChrome, normal);

    // The lit jewel shines onto the inside of the ring.
    if (lit && rho < bezelCrest)
        colour = colour + glowRed * (0.9f * smoothstep (bezelCrest, jewelEdge, rho));
    return colour;
}

Sample shadeLamp (float u, float v, float pixel, bool lit)
{
    const auto rho = std::hypot (u, v);
    const auto coverage = coverageInside (rho - 1.0f, pixel);
    if (coverage <= 0.0f)
        return {};

    const auto jewel = coverageInside (rho - jewelEdge, pixel);
    const auto colour = mix (shadeBezel (u, v, rho, lit), shadeJewel (u, v, lit), jewel);
    return Sample::opaque (colour).withCoverage (coverage);
}
} // namespace

juce::Image renderJewel (int pictureSize, bool lit)
{
    const auto size = (float) pictureSize;
    const auto radius = 0.5f * JewelFraming::bezelDiameter * size;
    const auto centre = 0.5f * size;
    const auto pixel = 1.0f / radius;

    Canvas lamp (pictureSize, pictureSize);
    lamp.paint ([&] (float x, float y)
                { return shadeLamp ((x - centre) / radius, (y - centre) / radius, pixel, lit); },
                4);

    Canvas picture (pictureSize, pictureSize);
    picture.paint (lamp.shadow (0.04f * radius, 0.09f * radius, 0.07f * radius, 0.6f));

    if (lit)
    {
        // The halo the lamp throws onto the panel round it.
        Canvas halo (pictureSize, pictureSize);
        halo.paint ([&] (float x, float y)
                    {
                        const auto rho = std::hypot (x - centre, y - centre) / radius;
                        const auto a = 0.55f * std::exp (-std::max (0.0f, rho - 0.8f) / 0.22f);
                        return Sample { glowRed * a, a }; },
                    1);
        picture.paint (halo);
    }

    picture.paint (lamp);
    return picture.toImage();
}
} // namespace artwork
