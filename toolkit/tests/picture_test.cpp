// Pictures made into mouse pointers: the pointer takes straight alpha while
// decoded pictures hold premultiplied, and keeps the hot spot asked for.
#include "toolkit/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 4;

// The pixels of `bitmap` as a top-down 32-bit picture.
std::vector<std::uint8_t> PixelsOf(HBITMAP bitmap) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSide;
  info.bmiHeader.biHeight = -kSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint8_t> pixels(kSide * kSide * 4);
  const base::UniqueWindowDc screen = base::GetWindowDc(nullptr);
  if (GetDIBits(screen.Get().dc, bitmap, 0, kSide, pixels.data(), &info, DIB_RGB_COLORS) != kSide) pixels.clear();
  return pixels;
}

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
  ASSERT_TRUE(color);
  const std::vector<std::uint8_t> read = PixelsOf(color.Get());
  ASSERT_EQ(read.size(), pixels.size());
  const std::uint8_t expected[3][4] = {{127, 63, 0, 128}, {10, 20, 30, 255}, {0, 0, 0, 0}};
  for (int p = 0; p < 3; ++p)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(read[p * 4 + c], expected[p][c]) << "pixel " << p << ", byte " << c;
}

TEST(MakeCursor, NothingFromWhatIsNoAlphaPicture) {
  EXPECT_FALSE(toolkit::MakeCursor(nullptr, 0, 0));
  // A device-dependent bitmap has no pixels to copy.
  const base::UniqueBitmap plain(CreateBitmap(kSide, kSide, 1, 1, nullptr));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(toolkit::MakeCursor(plain.Get(), 0, 0));
}

}  // namespace
