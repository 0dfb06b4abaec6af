#include "engine/support/png_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/tests/png_samples.h"

namespace engine {
namespace {

constexpr int kWidth = 19;
constexpr int kHeight = 10;

// The sample picture's pixel, as R, G, B (and A).
std::vector<std::uint8_t> SamplePixel(int x, int y, int bpp) {
  std::vector<std::uint8_t> p = {static_cast<std::uint8_t>(x * 7 + y * 13), static_cast<std::uint8_t>(x * x + y * 3),
                                 static_cast<std::uint8_t>((x ^ (y * 5)) * 11)};
  if (bpp == 4) p.push_back(static_cast<std::uint8_t>(x * y + 40));
  return p;
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
  Append32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  Append32(out, 0);  // the decoder does not read chunk checksums
}

struct Header {
  std::uint32_t width = kWidth, height = kHeight;
  std::uint8_t depth = 8, colour = 2, interlace = 0;
};

// A PNG file around a zlib stream, its data split over two IDAT chunks.
std::vector<std::uint8_t> MakePng(const std::uint8_t* zlib, std::size_t size, Header header) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  Append32(ihdr, header.width);
  Append32(ihdr, header.height);
  ihdr.insert(ihdr.end(), {header.depth, header.colour, 0, 0, header.interlace});
  AppendChunk(png, "IHDR", ihdr);
  AppendChunk(png, "tEXt", {'k', 0, 'v'});  // an ancillary chunk is passed over
  const std::size_t half = size / 2;
  AppendChunk(png, "IDAT", std::vector<std::uint8_t>(zlib, zlib + half));
  AppendChunk(png, "IDAT", std::vector<std::uint8_t>(zlib + half, zlib + size));
  AppendChunk(png, "IEND", {});
  return png;
}

std::uint32_t Adler(const std::vector<std::uint8_t>& data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// A zlib stream of stored blocks of at most `block` bytes.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& data, std::size_t block) {
  std::vector<std::uint8_t> out = {0x78, 0x01};
  for (std::size_t at = 0; at < data.size(); at += block) {
    const std::size_t length = std::min(block, data.size() - at);
    out.push_back(at + length == data.size() ? 1 : 0);
    out.insert(out.end(), {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)});
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  Append32(out, Adler(data));
  return out;
}

// The sample picture's rows with filter 0, as stored in a file.
std::vector<std::uint8_t> UnfilteredRows(int bpp) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < kHeight; ++y) {
    rows.push_back(0);
    for (int x = 0; x < kWidth; ++x) {
      const auto p = SamplePixel(x, y, bpp);
      rows.insert(rows.end(), p.begin(), p.end());
    }
  }
  return rows;
}

void ExpectSamplePicture(const std::vector<std::uint8_t>& png, int bpp) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bgra;
  ASSERT_TRUE(DecodeFramePng(png.data(), png.size(), width, height, bgra));
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  ASSERT_EQ(bgra.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const auto p = SamplePixel(x, y, bpp);
      const std::uint8_t* got = &bgra[(y * kWidth + x) * 4];
      const std::vector<std::uint8_t> expected = {p[2], p[1], p[0], bpp == 4 ? p[3] : std::uint8_t{0xFF}};
      ASSERT_EQ(std::vector<std::uint8_t>(got, got + 4), expected) << "pixel " << x << "," << y;
    }
}

TEST(PngDecoder, DecodesEveryBlockKindAndRowFilter) {
  ExpectSamplePicture(MakePng(png_samples::kFixedRgb, sizeof png_samples::kFixedRgb, {}), 3);
  ExpectSamplePicture(MakePng(png_samples::kDynamicRgb, sizeof png_samples::kDynamicRgb, {}), 3);
  Header rgba;
  rgba.colour = 6;
  ExpectSamplePicture(MakePng(png_samples::kDynamicRgba, sizeof png_samples::kDynamicRgba, rgba), 4);
  // Stored blocks, one of them cut in a row's middle.
  const auto stored = StoredZlib(UnfilteredRows(3), 100);
  ExpectSamplePicture(MakePng(stored.data(), stored.size(), {}), 3);
}

TEST(PngDecoder, UpRowsOfZerosRepeatTheRowAbove) {
  // Row 0 is Up over nothing (black), then a sample row, then rows that
  // repeat it, change it and repeat the change: the decoder copies repeated
  // rows, and must copy the right one.
  for (int bpp : {3, 4}) {
    const std::size_t stride = static_cast<std::size_t>(kWidth) * bpp;
    std::vector<std::uint8_t> filtered, expected;  // expected: unfiltered, as R, G, B (A)
    std::vector<std::uint8_t> above(stride, 0);
    for (int y = 0; y < kHeight; ++y) {
      std::vector<std::uint8_t> residual(stride, 0), row(stride);
      std::uint8_t filter = 2;
      if (y == 1) {
        filter = 0;
        for (int x = 0; x < kWidth; ++x) {
          const auto p = SamplePixel(x, y, bpp);
          std::copy(p.begin(), p.end(), residual.begin() + x * bpp);
        }
      } else if (y % 3 == 0 && y > 0) {
        residual[stride - 1] = 9;  // a change in the row's last byte only
        residual[y] = 200;
      }
      for (std::size_t i = 0; i < stride; ++i)
        row[i] = static_cast<std::uint8_t>(residual[i] + (filter == 2 ? above[i] : 0));
      filtered.push_back(filter);
      filtered.insert(filtered.end(), residual.begin(), residual.end());
      expected.insert(expected.end(), row.begin(), row.end());
      above = row;
    }
    const auto zlib = StoredZlib(filtered, 1000);
    Header header;
    header.colour = bpp == 4 ? 6 : 2;
    const auto png = MakePng(zlib.data(), zlib.size(), header);
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgra;
    ASSERT_TRUE(DecodeFramePng(png.data(), png.size(), width, height, bgra));
    ASSERT_EQ(bgra.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* want = &expected[y * stride + x * bpp];
        const std::uint8_t* got = &bgra[(y * kWidth + x) * 4];
        const std::vector<std::uint8_t> wanted = {want[2], want[1], want[0], bpp == 4 ? want[3] : std::uint8_t{0xFF}};
        ASSERT_EQ(std::vector<std::uint8_t>(got, got + 4), wanted) << "bpp " << bpp << " pixel " << x << "," << y;
      }
  }
}

TEST(PngDecoder, InflatesOverlappingCopies) {
  // "ab" 500 times, then "xyz" 300 times: copies whose source overlaps their target.
  const std::uint8_t zlib[] = {0x78, 0xda, 0x4b, 0x4c, 0x4a, 0x1c, 0x85, 0xa3, 0x70, 0x14, 0x0e, 0x73, 0x58, 0x51,
                               0x59, 0x35, 0x8a, 0x46, 0xd1, 0x28, 0x1a, 0x40, 0x04, 0x00, 0xd2, 0x12, 0x26, 0x6e};
  std::string expected;
  for (int i = 0; i < 500; ++i) expected += "ab";
  for (int i = 0; i < 300; ++i) expected += "xyz";
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(Inflate(zlib, sizeof zlib, expected.size(), out));
  EXPECT_EQ(std::string(out.begin(), out.end()), expected);
  // Any other length than the stream's is refused.
  EXPECT_FALSE(Inflate(zlib, sizeof zlib, expected.size() - 1, out));
  EXPECT_FALSE(Inflate(zlib, sizeof zlib, expected.size() + 1, out));
}

TEST(PngDecoder, RefusesPicturesOfOtherKinds) {
  const auto stored = StoredZlib(UnfilteredRows(3), 1000);
  struct Case {
    const char* what;
    Header header;
  } cases[] = {
      {"palette", {kWidth, kHeight, 8, 3, 0}}, {"grey", {kWidth, kHeight, 8, 0, 0}},
      {"16-bit", {kWidth, kHeight, 16, 2, 0}}, {"interlaced", {kWidth, kHeight, 8, 2, 1}},
      {"no width", {0, kHeight, 8, 2, 0}},     {"taller than its data", {kWidth, kHeight + 1, 8, 2, 0}},
      {"huge", {16384, 16384, 8, 6, 0}},
  };
  for (const Case& c : cases) {
    const auto png = MakePng(stored.data(), stored.size(), c.header);
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgra;
    EXPECT_FALSE(DecodeFramePng(png.data(), png.size(), width, height, bgra)) << c.what;
  }
}

TEST(PngDecoder, DamagedFilesFailWithoutReadingOutsideThem) {
  const auto png = MakePng(png_samples::kDynamicRgb, sizeof png_samples::kDynamicRgb, {});
  int width = 0, height = 0;
  std::vector<std::uint8_t> bgra;
  // Every cut short file: a copy of exactly that length, so a read past it is caught.
  for (std::size_t length = 0; length < png.size(); ++length) {
    const std::vector<std::uint8_t> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(DecodeFramePng(cut.data(), cut.size(), width, height, bgra)) << "cut at " << length;
  }
  // Every byte changed: the stream's checksum or structure catches it, or
  // the change was in a byte the decoder does not read (a chunk checksum).
  int accepted = 0;
  for (std::size_t at = 8; at < png.size(); ++at) {
    for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::vector<std::uint8_t> damaged = png;
      damaged[at] ^= flip;
      if (DecodeFramePng(damaged.data(), damaged.size(), width, height, bgra)) {
        ++accepted;
        EXPECT_EQ(bgra.size(), static_cast<std::size_t>(width * height * 4));
      }
    }
  }
  // Only the unread chunk checksums (5 chunks of 4 bytes) and the ancillary
  // chunk's text may change unnoticed.
  EXPECT_LE(accepted, (5 * 4 + 3 + 4) * 3);
}

}  // namespace
}  // namespace engine
