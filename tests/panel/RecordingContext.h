/*
 * Declares a LowLevelGraphicsContext for tests that draws into a given image through a software
 * renderer while logging drawing calls. Clip, origin, transform, font, opacity and
 * transparency-layer calls go straight to the renderer and are not logged. Rectangle, path, image,
 * line and glyph drawing and interpolation changes are logged as Operations. A fill stack runs
 * beside the renderer's saved states so that each entry carries the fill in effect when it was
 * drawn.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace testsupport
{
/** A graphics context that renders into an image like any other and also records what was
    drawn, with the fill in use at the time, so that tests can check the drawing operations
    themselves as well as the pixels. */
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    struct Operation
    {
        enum class Kind
        {
            fillRect,
            fillPath,
            drawImage,
            drawLine,
            drawGlyph,
            // Entries of this kind carry empty bounds; the quality chosen is not stored, only the
            // fact that it was set.
            setInterpolationQuality
        };

        Kind kind;
        juce::FillType fill;
        juce::Rectangle<float> bounds; // of the rectangle, path, line or image drawn
        // Only fillPath, drawImage and drawGlyph pass a transform; other kinds keep the identity.
        juce::AffineTransform transform;
        // Filled only by fillPath; other kinds hold an empty path.
        juce::Path path;
    };

    // Everything drawn lands in target through the wrapped software renderer.
    explicit RecordingContext (juce::Image& target);

    // This is a reference to the live log, so it grows with later drawing calls.
    const std::vector<Operation>& operations() const noexcept { return recorded; }
    // Returns copies of the matching entries, in drawing order.
    std::vector<Operation> operationsOfKind (Operation::Kind kind) const;

    /** Consecutive glyphs drawn with one fill, as one pass of text. */
    std::vector<juce::FillType> textPasses() const;

    // Always reports a raster device, since drawing goes to an image through the software
    // renderer.
    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int> o) override { inner.setOrigin (o); }
    void addTransform (const juce::AffineTransform& t) override { inner.addTransform (t); }
    float getPhysicalPixelScaleFactor() override { return inner.getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override { return inner.clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override { return inner.clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { inner.excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { inner.clipToPath (p, t); }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override { inner.clipToImageAlpha (i, t); }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return inner.clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override { return inner.getClipBounds(); }
    bool isClipEmpty() const override { return inner.isClipEmpty(); }
    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer (float opacity) override { inner.beginTransparencyLayer (opacity); }
    void endTransparencyLayer() override { inner.endTransparencyLayer(); }
    void setFill (const juce::FillType& f) override;
    void setOpacity (float o) override { inner.setOpacity (o); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override;
    void fillRect (const juce::Rectangle<int>& r, bool replace) override;
    void fillRect (const juce::Rectangle<float>& r) override;
    void fillRectList (const juce::RectangleList<float>& list) override;
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override;
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override;
    void drawLine (const juce::Line<float>& l) override;
    void setFont (const juce::Font& f) override { inner.setFont (f); }
    const juce::Font& getFont() override { return inner.getFont(); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override;

private:
    // The default transform and path leave the identity and an empty path for kinds that have
    // neither.
    void record (Operation::Kind kind, juce::Rectangle<float> bounds, const juce::AffineTransform& transform = {}, const juce::Path& path = {});

    juce::LowLevelGraphicsSoftwareRenderer inner;
    // Starts with one default fill so that fills.back() is valid before any setFill or saveState;
    // restoreState never pops this last entry.
    std::vector<juce::FillType> fills { juce::FillType() };
    std::vector<Operation> recorded;
};
} // namespace testsupport
