/*
 * Checks the embedded picture table from outside. Each expected picture is looked up by name, its
 * PNG header is read by hand, and the image is decoded with JUCE to confirm its size, its format
 * and its transparent corners. Further tests cover names that must find nothing, that a lookup
 * returns the generated data constants themselves, and that all names hash to different values,
 * since the lookup depends on that.
 */
#include "PictureTestHelpers.h"
#include "assets/EmbeddedImages.h"

#include <DorvanImages.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

using dorvan::hw::lookupEmbeddedResource;
using testsupport::expectedPictures;

namespace
{
// Reads four bytes as one unsigned value with the most significant byte first, the byte order PNG
// stores its integers in; for example 00 00 02 00 gives 512.
uint32_t bigEndian32 (const unsigned char* p)
{
    return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | (uint32_t) p[3];
}

/** What a PNG file's header says about its image. */
struct PngHeader
{
    bool signatureOk = false;
    uint32_t width = 0, height = 0;
    // colourType and interlace start at -1, so a header too short to read fails the later checks
    // against 6 and 0 instead of passing them by accident.
    int bitDepth = 0, colourType = -1, interlace = -1;
};

// Reads fixed offsets of the first chunk. After the eight signature bytes come a four-byte length,
// the chunk type at 12, the width at 16, the height at 20, the bit depth at 24, the colour type at
// 25 and the interlace method at 28.
PngHeader readHeader (const char* data, int size)
{
    static const unsigned char signature[] = { 137, 80, 78, 71, 13, 10, 26, 10 };
    PngHeader header;
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    // 33 bytes is 8 for the signature, plus 4 for the first chunk's length, 4 for its type, 13
    // data bytes and a 4-byte CRC; shorter data leaves every field at its default.
    if (size < 33)
        return header;
    header.signatureOk = std::memcmp (bytes, signature, 8) == 0 && std::memcmp (bytes + 12, "IHDR", 4) == 0;
    header.width = bigEndian32 (bytes + 16);
    header.height = bigEndian32 (bytes + 20);
    header.bitDepth = bytes[24];
    header.colourType = bytes[25];
    header.interlace = bytes[28];
    return header;
}
} // namespace

TEST (EmbeddedImages, EveryPictureIsAnEightBitRgbaPngAtItsSizeWithATransparentBackground)
{
    const auto pictures = expectedPictures();
    // 161 is 91 hero frames, 61 small frames and 9 other pictures.
    ASSERT_EQ (pictures.size(), 161u);

    for (const auto& picture : pictures)
    {
        SCOPED_TRACE (picture.name);
        int size = -1;
        const auto* data = lookupEmbeddedResource (picture.name.c_str(), size);
        ASSERT_NE (data, nullptr);
        ASSERT_GT (size, 0);

        const auto header = readHeader (data, size);
        EXPECT_TRUE (header.signatureOk);
        EXPECT_EQ (header.width, (uint32_t) picture.width);
        EXPECT_EQ (header.height, (uint32_t) picture.height);
        EXPECT_EQ (header.bitDepth, 8);
        EXPECT_EQ (header.colourType, 6) << "RGB with alpha";
        EXPECT_EQ (header.interlace, 0);

        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
        EXPECT_TRUE (image.hasAlphaChannel());

        const testsupport::Pixels pixels (image);
        // Only the four corner pixels are checked, as a cheap test that the background is
        // transparent.
        for (const auto& corner : { juce::Point<int> (0, 0), { picture.width - 1, 0 }, { 0, picture.height - 1 }, { picture.width - 1, picture.height - 1 } })
            EXPECT_EQ (pixels.alphaAt (corner.x, corner.y), 0) << corner.toString();
    }
}

TEST (EmbeddedImages, NamesOutsideTheTableFindNothingAndGiveSizeZero)
{
    // Each name misses for a different reason: null, empty, a hero frame past 090, a small frame
    // past 060, a dot in place of the underscore, upper case, and no _png suffix.
    for (const char* name : { static_cast<const char*> (nullptr), "", "knob_hero_091_png", "knob_small_061_png", "knob_hero_000.png", "KNOB_HERO_000_PNG", "toggle_up" })
    {
        SCOPED_TRACE (name == nullptr ? "null" : name);
        // The size starts non-zero, so the test shows that a miss writes zero and does not leave
        // the value as it was.
        int size = 12345;
        EXPECT_EQ (lookupEmbeddedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}

TEST (EmbeddedImages, ALookupReturnsThePicturesOwnDataConstants)
{
    const struct
    {
        const char* name;
        const char* data;
        int size;
    } cases[] = { { "toggle_up_png", dorvan_images::toggle_up_png, dorvan_images::toggle_up_pngSize },
                  { "button_solo_lit_png", dorvan_images::button_solo_lit_png, dorvan_images::button_solo_lit_pngSize },
                  { "jewel_off_png", dorvan_images::jewel_off_png, dorvan_images::jewel_off_pngSize },
                  { "knob_hero_000_png", dorvan_images::knob_hero_000_png, dorvan_images::knob_hero_000_pngSize },
                  { "knob_small_060_png", dorvan_images::knob_small_060_png, dorvan_images::knob_small_060_pngSize } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int size = 0;
        // Compares pointers, not contents, so the lookup must hand back the generated constant
        // itself and not a copy.
        EXPECT_EQ (lookupEmbeddedResource (c.name, size), c.data);
        EXPECT_EQ (size, c.size);
    }
}

TEST (EmbeddedImages, TheNamesHashToDistinctValues)
{
    // The lookup switches on this hash and compares no names, so two names sharing a hash
    // would make one picture unreachable.
    std::set<uint32_t> hashes;
    for (const auto& picture : expectedPictures())
    {
        // Multiplies by 31 and adds each char in turn, so for example "ab" gives 31 * 97 + 98 =
        // 3105.
        uint32_t h = 0;
        for (const signed char b : picture.name)
            h = 31u * h + (uint32_t) (int) b;
        hashes.insert (h);
    }
    // The set would be smaller than 161 if any two names collided.
    EXPECT_EQ (hashes.size(), 161u);
    EXPECT_EQ (dorvan_images::namedResourceListSize, 161);
}
