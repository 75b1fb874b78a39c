/*
 * Tests ScalePixels, which resizes a Pixels picture (width, height and row-by-row values) to a
 * given size. Each new pixel gets the mean of the opaque colours it covers, and the given colour
 * is treated as transparent.
 */
#include "toolkit/PixelScaling.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kGreen = 0x008000; // the pictures' transparent colour
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0x000000, kWhite = 0xFFFFFF;

TEST(ScalePixels, TakesTheMeanOfTheOpaqueColoursEachPixelCovers) {
    struct Case {
        const char* what;
        Pixels source;
        int width, height;
        // expected is the resized picture, row by row.
        std::vector<uint32_t> expected;
    };
    // Worked examples follow. Red and blue widened to three pixels give a middle pixel with half
    // of each channel: 0xFF and 0 average to 0x80. In the transparent case, 0x007F00 and 0x008100
    // average to exactly the green, so the result is nudged to 0x008001 to stay opaque.
    const Case cases[] = {
        {"same size: unchanged", {2, 1, {kRed, kBlue}}, 2, 1, {kRed, kBlue}},
        {"doubled: each pixel repeated",
         {2, 1, {kRed, kGreen}},
         4,
         2,
         {kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen}},
        {"halved: the mean of four", {2, 2, {kBlack, kWhite, kWhite, kBlack}}, 1, 1, {0x808080}},
        {"one and a half times: the new middle pixel is half of each",
         {2, 1, {kRed, kBlue}},
         3,
         1,
         {kRed, 0x800080, kBlue}},
        {"half transparent: the opaque colour alone, no green in it", {2, 1, {kGreen, kRed}}, 1, 1, {kRed}},
        {"mostly transparent: transparent", {3, 1, {kGreen, kGreen, kRed}}, 1, 1, {kGreen}},
        {"a mean that is the transparent colour is kept opaque",
         {2, 1, {0x007F00, 0x008100}},
         1,
         1,
         {0x008001}},
        {"the unused top byte is left out", {1, 1, {0xFF000000 | kRed}}, 1, 1, {kRed}},
    };
    for (const Case& c : cases) {
        const Pixels out = ScalePixels(c.source, c.width, c.height, kGreen);
        EXPECT_EQ(out.width, c.width) << c.what;
        EXPECT_EQ(out.height, c.height) << c.what;
        EXPECT_EQ(out.values, c.expected) << c.what;
    }
}

TEST(ScalePixels, EmptyForAnEmptyPictureOrSize) {
    const Pixels one{1, 1, {kRed}};
    // Three inputs each give no pixels: an empty source, a zero target side, and a source with
    // fewer values than width times height.
    EXPECT_TRUE(ScalePixels(Pixels{}, 4, 4, kGreen).values.empty());
    EXPECT_TRUE(ScalePixels(one, 0, 4, kGreen).values.empty());
    EXPECT_TRUE(ScalePixels(Pixels{2, 2, {kRed}}, 4, 4, kGreen).values.empty())
        << "fewer pixels than its size";
}

} // namespace
