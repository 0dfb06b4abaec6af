/*
 * Checks ScalePixels byte for byte against results worked out by hand. The helper builds flat
 * images of four bytes per pixel, and the calls pass the source with its size and byte count, then
 * the target size. Refused input is expected to come back as an empty vector.
 */
#include "base/pixel_scale.h"

#include <gtest/gtest.h>

namespace base {
namespace {

using Pixels = std::vector<std::uint8_t>;

Pixels Solid(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
  Pixels p;
  for (int i = 0; i < width * height; ++i) p.insert(p.end(), {b, g, r, a});
  return p;
}

TEST(PixelScale, AFlatColourStaysExactlyThatColourAtEverySize) {
  const Pixels from = Solid(36, 22, 10, 200, 30, 255);
  // Ratios of 3/2, 5/4, 1/2 and 2, then everything into one pixel. 22 * 5/4 is 27.5, so 45x28
  // scales the two axes by slightly different factors.
  for (auto [w, h] : {std::pair{54, 33}, {45, 28}, {18, 11}, {72, 44}, {1, 1}}) {
    const Pixels to = ScalePixels(from.data(), 36, 22, from.size(), w, h);
    ASSERT_EQ(to, Solid(w, h, 10, 200, 30, 255)) << w << "x" << h;
  }
}

TEST(PixelScale, ThreeHalvesOfAHardEdgeAveragesTheCoveredPart) {
  // Two columns, black | grey, made three wide: the middle one is half of each.
  const Pixels from = {0, 0, 0, 255, 200, 200, 200, 255};
  // Each target pixel is 2/3 of a source pixel wide. The middle one spans 2/3 to 4/3, a third of
  // each column, so it becomes (0 + 200) / 2 = 100.
  const Pixels to = ScalePixels(from.data(), 2, 1, from.size(), 3, 1);
  EXPECT_EQ(to, (Pixels{0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255}));
  // And halved, two pixels become their mean (premultiplied alpha too).
  const Pixels clearAndRed = {0, 0, 0, 0, 0, 0, 200, 200};
  EXPECT_EQ(ScalePixels(clearAndRed.data(), 2, 1, clearAndRed.size(), 1, 1), (Pixels{0, 0, 100, 100}));
}

TEST(PixelScale, RefusesSizesItCannotMeanAndShortInput) {
  const Pixels from = Solid(4, 4, 1, 2, 3, 4);
  EXPECT_TRUE(ScalePixels(from.data(), 4, 4, from.size(), 0, 3).empty());
  // 4 * 4 * 4 is 64 bytes, so this is one byte short.
  EXPECT_TRUE(ScalePixels(from.data(), 4, 4, from.size() - 1, 2, 2).empty());
  EXPECT_TRUE(ScalePixels(nullptr, 4, 4, 64, 2, 2).empty());
}

}  // namespace
}  // namespace base
