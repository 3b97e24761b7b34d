// The committed pictures are the generator's output: a few of each kind are rendered again
// and compared, so that a change to the generator that was not followed by rendering the
// pictures again (tools/render-artwork) is caught.
#include "ArtworkCatalogue.h"
#include "PictureTestHelpers.h"

#include <gtest/gtest.h>

TEST (ArtworkRegeneration, CommittedPicturesMatchWhatTheGeneratorRenders)
{
    const auto pictures = artwork::allPictures();
    ASSERT_EQ (pictures.size(), testsupport::expectedPictures().size());

    for (const auto* fileName : { "knob_small_017.png", "toggle_down.png", "button_solo_lit.png", "button_presets_down.png", "jewel_lit.png" })
    {
        SCOPED_TRACE (fileName);
        const auto picture = std::find_if (pictures.begin(), pictures.end(), [&] (const auto& p)
                                           { return p.fileName == fileName; });
        ASSERT_NE (picture, pictures.end());

        const auto rendered = picture->render();
        const auto committed = testsupport::decodeEmbedded (juce::String (fileName).replace (".", "_").toStdString());
        ASSERT_TRUE (committed.isValid());
        ASSERT_EQ (rendered.getBounds(), committed.getBounds());
        // Rounding through the file's unpremultiplied bytes may move a channel by one step.
        EXPECT_LE (testsupport::largestDifference (testsupport::Pixels (rendered), testsupport::Pixels (committed), committed.getBounds()), 2);
    }
}
