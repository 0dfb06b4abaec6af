#include "engine/support/png_decoder.h"

#define ZLIB_CONST
#include <zlib.h>

#include <climits>
#include <cstring>

namespace engine {
namespace {

std::uint32_t BigEndian32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes one row's filter in place; `prior` is the row above, unfiltered.
// `same` tells whether the row turned out equal to the one above (known
// cheaply only for the Up filter; false otherwise).
bool Unfilter(std::uint8_t filter, std::uint8_t* __restrict row, const std::uint8_t* __restrict prior,
              std::size_t length, std::size_t bpp, bool& same) {
  same = false;
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = bpp; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2: {
      // The common filter of page pictures: eight byte-wise sums at a time,
      // each byte's carry kept out of its neighbour. A row of zeros repeats
      // the row above, as the rows of a plain background do.
      std::size_t i = 0;
      std::uint64_t any = 0;
      for (; i + 8 <= length; i += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, row + i, 8);
        std::memcpy(&b, prior + i, 8);
        const std::uint64_t low = 0x7F7F7F7F7F7F7F7Full;
        const std::uint64_t sum = ((a & low) + (b & low)) ^ ((a ^ b) & ~low);
        std::memcpy(row + i, &sum, 8);
        any |= a;
      }
      for (; i < length; ++i) {
        any |= row[i];
        row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      }
      same = any == 0;
      return true;
    }
    case 3:
      for (std::size_t i = 0; i < bpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + (prior[i] >> 1));
      for (std::size_t i = bpp; i < length; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
      return true;
    case 4:
      for (std::size_t i = 0; i < bpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      for (std::size_t i = bpp; i < length; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + Paeth(row[i - bpp], prior[i], prior[i - bpp]));
      return true;
    default:
      return false;
  }
}

struct FrameHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t bytesPerPixel = 0;  // 3 (RGB) or 4 (RGBA)
};

// The IHDR chunk's body: only what the browser sends, 8-bit RGB or RGBA,
// standard methods, no interlacing, at most 16384 pixels a side.
bool ReadHeaderChunk(const std::uint8_t* body, std::uint32_t length, FrameHeader& header) {
  if (length != 13) return false;
  header.width = BigEndian32(body);
  header.height = BigEndian32(body + 4);
  const std::uint8_t depth = body[8], colour = body[9];
  if (depth != 8 || (colour != 2 && colour != 6) || body[10] || body[11] || body[12]) return false;
  if (header.width == 0 || header.height == 0 || header.width > 16384 || header.height > 16384) return false;
  header.bytesPerPixel = colour == 6 ? 4 : 3;
  return true;
}

// Walks the chunks after the signature up to IEND: the header, and the
// image data joined in `compressed`. False on a damaged chunk, a missing
// header or a critical chunk this decoder does not know (a palette, say).
bool ReadFrameChunks(const std::uint8_t* data, std::size_t size, FrameHeader& header,
                     std::vector<std::uint8_t>& compressed) {
  bool haveHeader = false;
  for (std::size_t at = 8;;) {
    if (size - at < 12) return false;
    const std::uint32_t length = BigEndian32(data + at);
    const std::uint8_t* type = data + at + 4;
    const std::uint8_t* body = data + at + 8;
    if (length > size - at - 12) return false;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (haveHeader || !ReadHeaderChunk(body, length, header)) return false;
      haveHeader = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!haveHeader) return false;
      compressed.insert(compressed.end(), body, body + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      return haveHeader;
    } else if (!(type[0] & 0x20)) {
      return false;
    }
    at += std::size_t{length} + 12;
  }
}

// One unfiltered row of RGB or RGBA pixels as BGRA.
void RowToBgra(const std::uint8_t* in, std::uint32_t width, std::size_t bytesPerPixel, std::uint8_t* out) {
  if (bytesPerPixel == 4) {
    for (std::uint32_t x = 0; x < width; ++x, in += 4, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = in[3];
    }
    return;
  }
  // Whole words: a pixel and the next one's first byte (R, G, B, x),
  // byte-swapped and shifted into B, G, R, then alpha 255; the row's last
  // pixel goes byte by byte, as its word would reach past the data.
  for (std::uint32_t x = 0; x + 1 < width; ++x, in += 3, out += 4) {
    std::uint32_t rgb;
    std::memcpy(&rgb, in, 4);
    const std::uint32_t pixel = __builtin_bswap32(rgb) >> 8 | 0xFF000000u;
    std::memcpy(out, &pixel, 4);
  }
  out[0] = in[2];
  out[1] = in[1];
  out[2] = in[0];
  out[3] = 0xFF;
}

}  // namespace

bool Inflate(const std::uint8_t* data, std::size_t size, std::size_t expected, std::vector<std::uint8_t>& out) {
  // Deflate expands at most 1032 to 1: a larger claim is damage, not a
  // picture, and is refused before its memory is taken.
  if (expected / 1032 > size || size > UINT_MAX || expected > UINT_MAX) return false;
  out.resize(expected);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = data;
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(expected);
  // One call with room for all the output: zlib then keeps no window of its
  // own. A longer stream ends short of its end, a shorter one leaves room.
  const int result = inflate(&stream, Z_FINISH);
  const bool whole = result == Z_STREAM_END && stream.avail_out == 0;
  inflateEnd(&stream);
  return whole;
}

bool DecodeFramePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
                    std::vector<std::uint8_t>& bgra) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  FrameHeader header;
  thread_local std::vector<std::uint8_t> compressed;
  compressed.clear();
  if (!ReadFrameChunks(data, size, header, compressed)) return false;
  const std::uint32_t w = header.width, h = header.height;
  const std::size_t bpp = header.bytesPerPixel;
  const std::size_t stride = w * bpp;
  thread_local std::vector<std::uint8_t> rows;
  if (!Inflate(compressed.data(), compressed.size(), (stride + 1) * h, rows)) return false;
  thread_local std::vector<std::uint8_t> zeros;
  if (zeros.size() < stride) zeros.assign(stride, 0);

  bgra.resize(static_cast<std::size_t>(w) * h * 4);
  const std::size_t outStride = static_cast<std::size_t>(w) * 4;
  const std::uint8_t* prior = zeros.data();
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint8_t* row = &rows[y * (stride + 1)];
    bool same = false;
    if (!Unfilter(row[0], row + 1, prior, stride, bpp, same)) return false;
    std::uint8_t* out = &bgra[y * outStride];
    if (same && y > 0)
      std::memcpy(out, out - outStride, outStride);
    else
      RowToBgra(row + 1, w, bpp, out);
    prior = row + 1;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace engine
