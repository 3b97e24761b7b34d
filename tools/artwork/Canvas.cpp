/*
 * Implements Canvas, a grid of premultiplied linear-light samples. Shader layers are painted by
 * supersampling each pixel and compositing over what is already there. Whole canvases can be
 * composited, and a shadow canvas can be made from the shifted, Gaussian-blurred alpha. toImage
 * un-premultiplies each pixel, rolls off highlights and encodes to 8-bit sRGB. Per-row work is
 * spread over threads by forEachRow; each row writes only its own pixels.
 */
#include "Canvas.h"

#include <thread>

namespace artwork
{
namespace
{
/** Runs body(row) for every row, spread over a few threads; rows are independent, so the
        result does not depend on how they are shared out. */
void forEachRow (int rows, const std::function<void (int)>& body)
{
    // hardware_concurrency may report 0, and the clamp turns that into one thread; at most four
    // are used.
    const auto threads = (int) std::clamp (std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&, t]
                              {
                                      // Rows are interleaved. With 3 threads and 10 rows, thread 0
                                      // takes rows 0, 3, 6 and 9.
                                      for (int row = t; row < rows; row += threads)
                                          body (row); });

    // Every worker is joined before returning, because body and the captured references must
    // outlive the threads.
    for (auto& worker : workers)
        worker.join();
}

float linearToSrgb (float v)
{
    // This is the sRGB transfer curve for linear values. Inputs above 1 give results above 1,
    // which toByte then clamps.
    return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow (v, 1.0f / 2.4f) - 0.055f;
}

/** Linear up to the shoulder, then an exponential roll-off towards white, so bright
        reflections keep some gradation instead of clipping flat. */
float rollOff (float v)
{
    // The curve is continuous, with slope 1 at the shoulder, and never quite reaches 1. For
    // example, v = 1.0 gives 0.8 + 0.2·(1 − e⁻¹) ≈ 0.926. Negative inputs become 0.
    constexpr float shoulder = 0.8f;
    if (v <= shoulder)
        return std::max (0.0f, v);
    return shoulder + (1.0f - shoulder) * (1.0f - std::exp (-(v - shoulder) / (1.0f - shoulder)));
}

// Rounds to nearest, so 0.5 maps to lround(127.5) = 128.
uint8_t toByte (float v) { return (uint8_t) std::lround (clamp01 (v) * 255.0f); }

std::vector<float> gaussianKernel (float sigma)
{
    // The kernel spans three deviations each side, with at least one tap each side. Sigma 2 gives
    // radius 6, which is 13 taps.
    const auto radius = std::max (1, (int) std::ceil (3.0f * sigma));
    std::vector<float> kernel ((size_t) (2 * radius + 1));
    float sum = 0;

    for (int i = -radius; i <= radius; ++i)
        sum += kernel[(size_t) (i + radius)] = std::exp (-0.5f * (float) (i * i) / (sigma * sigma));

    // Normalised to sum 1, so a uniform area of alpha keeps its value away from the borders.
    for (auto& k : kernel)
        k /= sum;
    return kernel;
}

/** One pass of a separable blur along rows (stride 1) or columns (stride = width). */
std::vector<float> blurPass (const std::vector<float>& in, int width, int height, const std::vector<float>& kernel, bool alongRows)
{
    std::vector<float> out (in.size());
    const auto radius = (int) kernel.size() / 2;
    const auto length = alongRows ? width : height;

    forEachRow (alongRows ? height : width,
                [&] (int line)
                {
                    for (int i = 0; i < length; ++i)
                    {
                        float sum = 0;
                        for (int k = -radius; k <= radius; ++k)
                        {
                            const auto j = i + k;
                            // Taps beyond the edge are dropped without renormalising, which treats
                            // the outside as zero alpha. This matches alphaAt in blurredAlpha.
                            if (j < 0 || j >= length)
                                continue;
                            // Along rows the taps step by 1 within row `line`; along columns they
                            // step by width within column `line`.
                            const auto index = alongRows ? line * width + j : j * width + line;
                            sum += in[(size_t) index] * kernel[(size_t) (k + radius)];
                        }
                        out[(size_t) (alongRows ? line * width + i : i * width + line)] = sum;
                    }
                });
    return out;
}
} // namespace

Canvas::Canvas (int w, int h) :
    width (w), height (h), pixels ((size_t) (w * h)) {}

void Canvas::paint (const Shader& shader, int samplesPerAxis)
{
    // With 4 samples per axis each pixel averages 16 shader calls, so weight is 1/16.
    const auto weight = 1.0f / (float) (samplesPerAxis * samplesPerAxis);

    forEachRow (height,
                [&] (int y)
                {
                    for (int x = 0; x < width; ++x)
                    {
                        Sample sum;
                        for (int j = 0; j < samplesPerAxis; ++j)
                            for (int i = 0; i < samplesPerAxis; ++i)
                            {
                                // Samples sit at the centres of an n×n grid of sub-cells. For n =
                                // 4 the offsets are 0.125, 0.375, 0.625 and 0.875.
                                const auto s = shader ((float) x + ((float) i + 0.5f) / (float) samplesPerAxis,
                                                       (float) y + ((float) j + 0.5f) / (float) samplesPerAxis);
                                sum.colour = sum.colour + s.colour;
                                sum.alpha += s.alpha;
                            }

                        auto& pixel = pixels[(size_t) (y * width + x)];
                        // The averaged layer goes over the existing pixel, so layers painted
                        // earlier end up underneath.
                        pixel = Sample { sum.colour * weight, sum.alpha * weight }.over (pixel);
                    }
                });
}

void Canvas::paint (const Canvas& layer)
{
    // Only checked in debug builds; a smaller layer would be read past its end.
    jassert (layer.width == width && layer.height == height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = layer.pixels[i].over (pixels[i]);
}

std::vector<float> Canvas::blurredAlpha (float dx, float dy, float sigma) const
{
    // The offset is applied by bilinear resampling before the blur.
    std::vector<float> shifted (pixels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Reading from (x − dx, y − dy) moves the silhouette by +dx, +dy. With dx = 2.5, pixel
            // 10 reads position 7.5, an even mix of source pixels 7 and 8.
            const auto sx = (float) x - dx, sy = (float) y - dy;
            const auto x0 = (int) std::floor (sx), y0 = (int) std::floor (sy);
            const auto fx = sx - (float) x0, fy = sy - (float) y0;
            // Positions outside the canvas count as fully transparent.
            const auto alphaAt = [this] (int px, int py)
            { return px < 0 || py < 0 || px >= width || py >= height ? 0.0f : pixels[(size_t) (py * width + px)].alpha; };
            shifted[(size_t) (y * width + x)] = mix (mix (alphaAt (x0, y0), alphaAt (x0 + 1, y0), fx),
                                                     mix (alphaAt (x0, y0 + 1), alphaAt (x0 + 1, y0 + 1), fx),
                                                     fy);
        }

    const auto kernel = gaussianKernel (sigma);
    // The Gaussian is separable, so a row pass followed by a column pass equals the full 2D blur.
    return blurPass (blurPass (shifted, width, height, kernel, true), width, height, kernel, false);
}

Canvas Canvas::shadow (float dx, float dy, float sigma, float strength) const
{
    const auto alpha = blurredAlpha (dx, dy, sigma);
    Canvas result (width, height);
    for (size_t i = 0; i < pixels.size(); ++i)
        result.pixels[i] = Sample { {}, clamp01 (alpha[i] * strength) };
    return result;
}

juce::Image Canvas::toImage() const
{
    // Created cleared, so any pixel not set stays transparent.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto& p = pixels[(size_t) (y * width + x)];
            const auto alpha = toByte (p.alpha);
            // Pixels that round to zero alpha are written as transparent black. This also avoids
            // dividing by a near-zero alpha below.
            if (alpha == 0)
            {
                data.setPixelColour (x, y, juce::Colours::transparentBlack);
                continue;
            }

            // Un-premultiplying first makes the roll-off and sRGB encoding act on the straight
            // colour. juce::Colour takes unpremultiplied components.
            const auto c = p.colour * (1.0f / p.alpha);
            const auto channel = [] (float v)
            { return toByte (linearToSrgb (rollOff (v))); };
            data.setPixelColour (x, y, juce::Colour (channel (c.x), channel (c.y), channel (c.z), alpha));
        }
    return image;
}
} // namespace artwork
