// Pictures made into mouse pointers: the pointer takes straight alpha while
// decoded pictures hold premultiplied, and keeps the hot spot asked for.
#include "toolkit/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 4;

// A picture as the decoder makes them, filled with `pixels`.
base::UniqueBitmap AlphaPicture(const std::vector<std::uint8_t>& pixels) {
  void* bits = nullptr;
  base::UniqueBitmap picture = toolkit::MakeAlphaPicture(kSide, kSide, bits);
  if (picture) std::memcpy(bits, pixels.data(), pixels.size());
  return picture;
}

TEST(MakeCursor, TakesStraightAlphaAndTheHotSpotAsked) {
  // Premultiplied: half-transparent (B, G, R) = (64, 32, 0) is (127, 63, 0)
  // straight; a transparent pixel has no colour.
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < kSide * kSide; ++i) pixels.insert(pixels.end(), {64, 32, 0, 128});
  const std::uint8_t opaque[] = {10, 20, 30, 255}, clear[] = {0, 0, 0, 0};
  std::memcpy(&pixels[4], opaque, 4);
  std::memcpy(&pixels[8], clear, 4);
  const base::UniqueBitmap picture = AlphaPicture(pixels);
  ASSERT_TRUE(picture);

  const base::UniqueIcon cursor = toolkit::MakeCursor(picture.Get(), 1, 2);
  ASSERT_TRUE(cursor);
  ICONINFO icon{};
  ASSERT_TRUE(GetIconInfo(cursor.Get(), &icon));
  const base::UniqueBitmap color(icon.hbmColor), mask(icon.hbmMask);
  EXPECT_FALSE(icon.fIcon) << "a pointer, not an icon";
  EXPECT_EQ(icon.xHotspot, 1u);
  EXPECT_EQ(icon.yHotspot, 2u);

  // Drawn over white as the screen shows it: the half-transparent colour
  // blends, the opaque one covers, the transparent one leaves the white.
  void* bits = nullptr;
  const base::UniqueBitmap canvas = toolkit::MakeAlphaPicture(kSide, kSide, bits);
  ASSERT_TRUE(canvas);
  auto* shown = static_cast<std::uint8_t*>(bits);
  std::memset(shown, 0xFF, kSide * kSide * 4);
  const base::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  {
    const base::UniqueSelection selected = base::Select(dc.Get(), canvas.Get());
    ASSERT_TRUE(DrawIconEx(dc.Get(), 0, 0, cursor.Get(), kSide, kSide, 0, nullptr, DI_NORMAL));
  }
  GdiFlush();
  // Straight (127, 63, 0) at alpha 128 over 255: about 191, 159, 127.
  const int expected[3][3] = {{191, 159, 127}, {10, 20, 30}, {255, 255, 255}};
  for (int p = 0; p < 3; ++p)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[p * 4 + c], expected[p][c], 2) << "pixel " << p << ", byte " << c;
}

TEST(MakeCursor, NothingFromWhatIsNoAlphaPicture) {
  EXPECT_FALSE(toolkit::MakeCursor(nullptr, 0, 0));
  // A device-dependent bitmap has no pixels to copy.
  const base::UniqueBitmap plain(CreateBitmap(kSide, kSide, 1, 1, nullptr));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(toolkit::MakeCursor(plain.Get(), 0, 0));
}

}  // namespace
