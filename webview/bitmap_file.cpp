#include "webview/bitmap_file.h"

namespace webview {
namespace {

void Put(Bytes& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch

}  // namespace

Bytes BuildBitmapHeader(std::int32_t width, std::int32_t height) {
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 4;
  Bytes out;
  out.reserve(kBitmapHeaderSize);
  // File header.
  Put(out, 0x4D42, 2);  // "BM"
  Put(out, pixelBytes + kBitmapHeaderSize, 4);
  Put(out, 0, 2);
  Put(out, 0, 2);
  Put(out, kBitmapHeaderSize, 4);
  // Information header.
  Put(out, 40, 4);
  Put(out, static_cast<std::uint32_t>(width), 4);
  Put(out, static_cast<std::uint32_t>(-height), 4);  // negative: first row is the top
  Put(out, 1, 2);                                    // planes
  Put(out, 32, 2);                                   // bits per pixel
  Put(out, 0, 4);                                    // no compression
  Put(out, pixelBytes, 4);
  Put(out, kPixelsPerMetre, 4);
  Put(out, kPixelsPerMetre, 4);
  Put(out, 0, 4);  // colours used
  Put(out, 0, 4);  // important colours
  return out;
}

}  // namespace webview
