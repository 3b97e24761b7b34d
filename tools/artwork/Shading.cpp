/*
 * Turns sRGB bytes into linear light, supplies hashing, value noise and a rounded-rectangle
 * distance for the artwork, and lights surfaces in one fixed studio. Studio::shade sums three
 * terms for a normal. The first is Lambert diffuse from the key and fill lights. The second is a
 * highlight per light, which can be stretched across a groove tangent. The third is a mirror
 * reflection that samples Studio::environment along the view direction reflected about the normal.
 * All light directions come from keyDirection and fillDirection, so the highlights and the
 * reflected softboxes stay in the same places.
 */
#include "Shading.h"

namespace artwork
{
namespace
{
float srgbToLinear (float v)
{
    // The standard sRGB transfer curve, with a linear toe below 0.04045; for example byte 0x80
    // gives 128/255 = 0.502, then (0.557 / 1.055)^2.4 ≈ 0.216.
    return v <= 0.04045f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f);
}

Vec3 reflectView (Vec3 n)
{
    // The camera looks straight down the z axis.
    const auto nz = n.z;
    // Mirror of the view vector (0,0,1) about n, which is 2(n·v)n − v with n·v = n.z; a flat
    // normal (0,0,1) reflects straight back at the camera.
    return { 2.0f * nz * n.x, 2.0f * nz * n.y, 2.0f * nz * nz - 1.0f };
}

Vec3 cross (Vec3 a, Vec3 b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

/** A soft-edged round light source of the given angular radius (as a cosine). */
float lightDisc (Vec3 direction, Vec3 towardsLight, float cosInner, float cosOuter)
{
    // 1 when the direction lies within the inner cone (cosine at least cosInner), 0 outside
    // cosOuter, smooth in between.
    return smoothstep (cosOuter, cosInner, direction.dot (towardsLight));
}

constexpr float keyIntensity = 1.0f;
constexpr float fillIntensity = 0.22f;
constexpr float ambient = 0.05f;
} // namespace

Colour3 fromSrgb (uint32_t rgb)
{
    const auto channel = [rgb] (int shift)
    { return srgbToLinear ((float) ((rgb >> shift) & 0xff) / 255.0f); };
    return { channel (16), channel (8), channel (0) };
}

float hash01 (int32_t i, int32_t j, uint32_t seed)
{
    // Coordinates and seed are each scaled by an odd multiplier and combined, then shift-xor and
    // multiply rounds spread the bits; the top 24 bits divided by 2^24 give a float in [0, 1) with
    // no rounding up to 1.
    auto h = (uint32_t) i * 0x8da6b343u ^ (uint32_t) j * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return (float) (h >> 8) * (1.0f / 16777216.0f);
}

float valueNoise (float x, float y, uint32_t seed)
{
    const auto xi = (int32_t) std::floor (x), yi = (int32_t) std::floor (y);
    const auto fx = x - (float) xi, fy = y - (float) yi;
    // Eased weights have zero slope at lattice points, so the noise shows no creases along the
    // grid.
    const auto ex = fx * fx * (3.0f - 2.0f * fx), ey = fy * fy * (3.0f - 2.0f * fy);
    const auto top = mix (hash01 (xi, yi, seed), hash01 (xi + 1, yi, seed), ex);
    const auto bottom = mix (hash01 (xi, yi + 1, seed), hash01 (xi + 1, yi + 1, seed), ex);
    return mix (top, bottom, ey);
}

float roundedRectDistance (float px, float py, float cx, float cy, float hx, float hy, float r)
{
    // The box is shrunk by the corner radius and r is subtracted afterwards; for hx=10, hy=5, r=2
    // at the origin, point (12,0) gives qx=4, qy=-3, so 4 − 2 = 2 outside, while the centre gives
    // min(max(-8,-3),0) − 2 = −5.
    const auto qx = std::abs (px - cx) - (hx - r), qy = std::abs (py - cy) - (hy - r);
    const auto outside = std::sqrt (std::max (qx, 0.0f) * std::max (qx, 0.0f) + std::max (qy, 0.0f) * std::max (qy, 0.0f));
    return outside + std::min (std::max (qx, qy), 0.0f) - r;
}

Vec3 Studio::keyDirection() { return Vec3 { -0.52f, -0.72f, 0.75f }.normalised(); }
Vec3 Studio::fillDirection() { return Vec3 { 0.8f, -0.25f, 0.55f }.normalised(); }

Colour3 Studio::environment (Vec3 d)
{
    // A large softbox for the key, a smaller strip light for the fill, a white card low on
    // the right that throws some light back up, a ceiling a little brighter than the floor,
    // and the dark camera position straight ahead.
    const auto key = 3.2f * lightDisc (d, keyDirection(), 0.93f, 0.80f);
    const auto fill = 0.9f * lightDisc (d, fillDirection(), 0.96f, 0.86f);
    const auto card = 0.45f * lightDisc (d, Vec3 { 0.25f, 0.75f, 0.62f }.normalised(), 0.90f, 0.70f);
    const auto ceiling = 0.10f * clamp01 (-d.y) + 0.02f;
    // Directions near straight ahead (d.z above 0.75) see the dark camera position, dimmed by up
    // to 70% at 0.98.
    const auto camera = 1.0f - 0.7f * smoothstep (0.75f, 0.98f, d.z);
    const auto level = (key + fill + card + ceiling) * camera;
    return { level, level, level * 1.03f };
}

Colour3 Studio::shade (const Material& m, Vec3 n, Vec3 t)
{
    const Vec3 view { 0, 0, 1 };
    const auto keyDir = keyDirection(), fillDir = fillDirection();
    const auto nDotKey = std::max (0.0f, n.dot (keyDir));
    const auto nDotFill = std::max (0.0f, n.dot (fillDir));

    // Lambert diffuse with an ambient floor, so faces turned from both lights are not pure black.
    auto colour = m.albedo * (ambient + keyIntensity * nDotKey + fillIntensity * nDotFill);

    const auto highlight = [&] (Vec3 lightDir, float intensity, float nDotL)
    {
        // A light behind the surface casts no highlight.
        if (nDotL <= 0.0f)
            return 0.0f;

        const auto h = (lightDir + view).normalised();
        const auto isotropic = std::pow (std::max (0.0f, n.dot (h)), m.shininess);
        auto value = isotropic;

        if (m.anisotropy > 0.0f)
        {
            const auto th = t.dot (h);
            // sqrt(1 − th²) is the sine between the groove tangent and the half vector, so it
            // peaks where h is perpendicular to the grooves and spreads the highlight across them.
            const auto across = std::pow (std::sqrt (std::max (0.0f, 1.0f - th * th)), m.shininess * 2.0f);
            value = mix (isotropic, across * std::sqrt (nDotL), m.anisotropy);
        }
        return intensity * value;
    };

    const auto spec = highlight (keyDir, keyIntensity, nDotKey) + highlight (fillDir, fillIntensity, nDotFill);
    colour = colour + m.specularColour * (m.specular * spec);

    if (m.reflectance > 0.0f)
    {
        Colour3 reflected;

        if (m.anisotropy > 0.0f)
        {
            // Grooves scatter the reflection across themselves: average the studio seen
            // through normals tipped across the groove direction.
            const auto across = cross (n, t).normalised();
            constexpr int taps = 9;

            for (int i = 0; i < taps; ++i)
            {
                // Tilts run evenly from −0.55·anisotropy (i = 0) to +0.55·anisotropy (i = 8)
                // through 0 at the middle tap.
                const auto tilt = (float) (i - taps / 2) / (float) (taps / 2) * 0.55f * m.anisotropy;
                reflected = reflected + environment (reflectView ((n + across * tilt).normalised()));
            }
            reflected = reflected * (1.0f / (float) taps);
        }
        else
        {
            reflected = environment (reflectView (n));
        }

        // Fresnel: grazing surfaces reflect more.
        const auto fresnel = 1.0f + 1.5f * std::pow (1.0f - std::max (0.0f, n.z), 5.0f);
        colour = colour + m.specularColour * reflected * (m.reflectance * fresnel);
    }

    return colour;
}
} // namespace artwork
