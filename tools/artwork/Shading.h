#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

/** The small vector and light maths that every piece of artwork is shaded with. Colours are
    linear-light RGB; the canvas converts them to sRGB only when it writes the picture. */
namespace artwork
{
constexpr float pi = 3.14159265358979f;

struct Vec3
{
    float x = 0, y = 0, z = 0;

    Vec3 operator+ (Vec3 o) const { return { x + o.x, y + o.y, z + o.z }; }
    Vec3 operator- (Vec3 o) const { return { x - o.x, y - o.y, z - o.z }; }
    Vec3 operator* (float k) const { return { x * k, y * k, z * k }; }
    Vec3 operator* (Vec3 o) const { return { x * o.x, y * o.y, z * o.z }; }
    float dot (Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    float length() const { return std::sqrt (dot (*this)); }
    Vec3 normalised() const { return *this * (1.0f / std::max (1.0e-9f, length())); }
};

using Colour3 = Vec3;

/** A colour given as sRGB bytes, in linear light. */
Colour3 fromSrgb (uint32_t rgb);

/** One sample of a layer: linear colour premultiplied by coverage, and the coverage. */
struct Sample
{
    Colour3 colour;
    float alpha = 0;

    static Sample opaque (Colour3 c) { return { c, 1.0f }; }
    Sample withCoverage (float coverage) const { return { colour * coverage, alpha * coverage }; }

    /** This sample composited over the one beneath it. */
    Sample over (const Sample& beneath) const
    {
        return { colour + beneath.colour * (1.0f - alpha), alpha + beneath.alpha * (1.0f - alpha) };
    }
};

inline float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }
inline float mix (float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 mix (Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

inline float smoothstep (float edge0, float edge1, float v)
{
    const auto t = clamp01 ((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

/** Coverage of an edge at signed distance d (negative inside), antialiased over width w. */
inline float coverageInside (float d, float w) { return clamp01 (0.5f - d / w); }

/** A hash of a lattice point into [0, 1), for machining marks that look the same in every
    render. */
float hash01 (int32_t i, int32_t j, uint32_t seed);

/** Smooth value noise over the plane, in [0, 1]. */
float valueNoise (float x, float y, uint32_t seed);

/** Signed distance from p to a rounded rectangle (centre c, half sizes hx, hy, corner r);
    negative inside. */
float roundedRectDistance (float px, float py, float cx, float cy, float hx, float hy, float r);

/** What a surface is made of. */
struct Material
{
    Colour3 albedo; // diffuse colour
    Colour3 specularColour; // tint of the reflections (metals tint them by their own colour)
    float specular = 0; // strength of the broad highlight
    float shininess = 20; // its sharpness
    float anisotropy = 0; // 0: isotropic; 1: highlights stretched across the tangent (machined)
    float reflectance = 0; // strength of the environment reflection
};

/** The one studio every picture is lit in: a large soft key light above and to the left of the
    camera, a dim fill from the right and a dark room behind the camera. Image axes: x right,
    y down, z towards the viewer. */
struct Studio
{
    static Vec3 keyDirection();
    static Vec3 fillDirection();

    /** The radiance the studio sends along a direction (used for mirror-like reflections). */
    static Colour3 environment (Vec3 direction);

    /** Shaded colour of a surface with normal n; tangent t (unit, in the surface) is the
        direction of machining grooves when the material is anisotropic. */
    static Colour3 shade (const Material& m, Vec3 n, Vec3 t = {});
};
} // namespace artwork
