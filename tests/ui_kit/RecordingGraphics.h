#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** A software renderer that draws into an image as usual and also records what was drawn: each
    fill with the fill in force and its bounds in the image, and each transparency layer. Tests
    look for the shapes a routine must or must not draw, and probe the pixels. */
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    enum class Kind
    {
        fill, // a path or rectangle filled (strokes and lines are filled paths)
        image,
        glyph
    };

    struct Operation
    {
        Kind kind;
        juce::FillType fill;
        juce::Rectangle<float> bounds;
        int layerDepth; // open transparency layers around it
        juce::Image image; // for Kind::image
    };

    explicit RecordingRenderer (const juce::Image& target) :
        LowLevelGraphicsSoftwareRenderer (target) {}

    std::vector<Operation> operations;
    std::vector<float> layerOpacities;

    /** The fills drawn in exactly this colour (alpha included). */
    std::vector<Operation> fillsIn (juce::Colour colour) const;

    /** The fills whose fill is a gradient that starts with this colour. */
    std::vector<Operation> gradientsFrom (juce::Colour colour) const;

    std::vector<Operation> matching (const std::function<bool (const Operation&)>& predicate) const;

    void fillRect (const juce::Rectangle<int>&, bool replaceExistingContents) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;
    void beginTransparencyLayer (float opacity) override;
    void endTransparencyLayer() override;

private:
    void record (Kind, juce::Rectangle<float> boundsInUserSpace, const juce::AffineTransform& = {}, const juce::Image& = {});

    int depth = 0;
};

/** An image with a recording renderer and a Graphics on it, cleared to transparent. */
struct Canvas
{
    explicit Canvas (int width, int height, float scale = 1.0f);

    juce::Image image;
    RecordingRenderer renderer;
    juce::Graphics g;
};
