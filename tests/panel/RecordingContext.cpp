/*
 * Implements the recording context: each drawing call is appended to `recorded` with the fill
 * current at that moment, then passed on to the wrapped software renderer, so the log and the
 * pixels come from the same calls. Fills are kept on a stack that follows saveState and
 * restoreState, so a fill set inside a saved state is dropped again when that state is restored.
 * operationsOfKind and textPasses only read the log afterwards.
 */
#include "RecordingContext.h"

namespace testsupport
{
RecordingContext::RecordingContext (juce::Image& target) :
    inner (target) {}

std::vector<RecordingContext::Operation> RecordingContext::operationsOfKind (Operation::Kind kind) const
{
    std::vector<Operation> matching;
    for (const auto& op : recorded)
        if (op.kind == kind)
            matching.push_back (op);
    return matching;
}

std::vector<juce::FillType> RecordingContext::textPasses() const
{
    std::vector<juce::FillType> passes;
    const Operation* previous = nullptr;
    for (const auto& op : recorded)
    {
        // A new pass starts at a glyph whose predecessor is not a glyph or has another fill. For
        // example, glyphs in red, red, blue, then a rectangle, then a red glyph give three passes:
        // red, blue, red.
        if (op.kind == Operation::Kind::drawGlyph && (previous == nullptr || previous->kind != Operation::Kind::drawGlyph || previous->fill != op.fill))
            passes.push_back (op.fill);
        previous = &op;
    }
    return passes;
}

void RecordingContext::saveState()
{
    // Duplicates the top fill so that a setFill before the matching restoreState changes only the
    // copy.
    fills.push_back (fills.back());
    inner.saveState();
}

void RecordingContext::restoreState()
{
    // Keeps the bottom entry, so an unbalanced restoreState still leaves a fill for record to
    // read.
    if (fills.size() > 1)
        fills.pop_back();
    inner.restoreState();
}

void RecordingContext::setFill (const juce::FillType& f)
{
    fills.back() = f;
    inner.setFill (f);
}

void RecordingContext::setInterpolationQuality (juce::Graphics::ResamplingQuality q)
{
    record (Operation::Kind::setInterpolationQuality, {});
    inner.setInterpolationQuality (q);
}

void RecordingContext::fillRect (const juce::Rectangle<int>& r, bool replace)
{
    record (Operation::Kind::fillRect, r.toFloat());
    inner.fillRect (r, replace);
}

void RecordingContext::fillRect (const juce::Rectangle<float>& r)
{
    record (Operation::Kind::fillRect, r);
    inner.fillRect (r);
}

void RecordingContext::fillRectList (const juce::RectangleList<float>& list)
{
    // Each rectangle of the list becomes its own fillRect entry, so tests see a list the same way
    // as separate fills.
    for (const auto& r : list)
        record (Operation::Kind::fillRect, r);
    inner.fillRectList (list);
}

void RecordingContext::fillPath (const juce::Path& p, const juce::AffineTransform& t)
{
    // The bounds include the transform passed with this call but not the context's own origin or
    // transforms, which go straight to the renderer.
    record (Operation::Kind::fillPath, p.getBoundsTransformed (t), t, p);
    inner.fillPath (p, t);
}

void RecordingContext::drawImage (const juce::Image& i, const juce::AffineTransform& t)
{
    // The image's bounds are recorded untransformed; the transform is kept beside them.
    record (Operation::Kind::drawImage, i.getBounds().toFloat(), t);
    inner.drawImage (i, t);
}

void RecordingContext::drawLine (const juce::Line<float>& l)
{
    // The line's two end points span the recorded bounds, so a horizontal line gives a rectangle
    // of zero height.
    record (Operation::Kind::drawLine, juce::Rectangle<float> (l.getStart(), l.getEnd()));
    inner.drawLine (l);
}

void RecordingContext::drawGlyph (int glyph, const juce::AffineTransform& t)
{
    // Glyphs record no bounds, only the transform that places them.
    record (Operation::Kind::drawGlyph, {}, t);
    inner.drawGlyph (glyph, t);
}

void RecordingContext::record (Operation::Kind kind, juce::Rectangle<float> bounds, const juce::AffineTransform& transform, const juce::Path& path)
{
    // The Operation holds its own FillType, so a later setFill does not change entries already
    // recorded.
    recorded.push_back ({ kind, fills.back(), bounds, transform, path });
}
} // namespace testsupport
