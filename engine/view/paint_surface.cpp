/*
 * Keeps a 32-bit bitmap selected into a memory device context, so GDI and direct byte access work
 * on the same pixels. EnsureSize must succeed before the copies do anything; CopyFrom then brings
 * a frame in, settling its alpha, and CopyOut hands pixels to a caller's buffer. Rows run top to
 * bottom without padding, and both copies clip to the area the two sides share.
 */
#include "engine/view/paint_surface.h"

#include <algorithm>
#include <cstring>

namespace engine {

PaintSurface::~PaintSurface() { Release(); }

void PaintSurface::Release() {
  // GDI does not delete a bitmap still selected into a context, so the old one goes back first.
  if (dc_ && oldBitmap_) SelectObject(dc_, oldBitmap_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  oldBitmap_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
}

bool PaintSurface::EnsureSize(int width, int height) {
  // Empty or negative sizes become one pixel: 0 by -5 asks for 1 by 1.
  width = std::max(width, 1);
  height = std::max(height, 1);
  // An unchanged size keeps the pixels; a new one discards them and starts white.
  if (dc_ && width == width_ && height == height_) return true;
  Release();
  dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // Negative height makes the bitmap top-down, so row 0 starts at `bits_`.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_ || !bits) {
    Release();
    return false;
  }
  bits_ = static_cast<std::uint8_t*>(bits);
  oldBitmap_ = SelectObject(dc_, bitmap_);
  width_ = width;
  height_ = height;
  std::memset(bits_, 0xFF, static_cast<size_t>(width) * height * 4);
  return true;
}

// `pixels` must hold `width` * `height` * 4 bytes in rows without gaps, alpha fourth in each
// pixel.
void PaintSurface::CopyFrom(const std::uint8_t* pixels, int width, int height, PixelAlpha alpha) {
  const bool keepAlpha = alpha != PixelAlpha::kOpaque;
  if (!bits_) return;
  const int rows = std::min(height, height_);
  const int columns = std::min(width, width_);
  for (int y = 0; y < rows; ++y) {
    std::uint8_t* to = bits_ + static_cast<size_t>(y) * width_ * 4;
    const std::uint8_t* from = pixels + static_cast<size_t>(y) * width * 4;
    if (alpha == PixelAlpha::kPremultiplied) {
      std::memcpy(to, from, static_cast<size_t>(columns) * 4);
      continue;
    }
    if (alpha == PixelAlpha::kStraight) {
      for (int x = 0; x < columns; ++x) {
        const std::uint8_t* in = from + x * 4;
        std::uint8_t* out = to + x * 4;
        const unsigned a = in[3];
        // Premultiplies, rounding to nearest: colour 201 at alpha 128 gives (25728 + 127) / 255 =
        // 101.
        for (int channel = 0; channel < 3; ++channel)
          out[channel] = static_cast<std::uint8_t>((in[channel] * a + 127) / 255);
        out[3] = static_cast<std::uint8_t>(a);
      }
      continue;
    }
    // Opaque in the same pass: whole pixels, which the compiler widens.
    for (int x = 0; x < columns; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, from + x * 4, 4);
      // On little-endian Windows the top byte is the fourth in memory, the alpha.
      pixel |= 0xFF000000u;
      std::memcpy(to + x * 4, &pixel, 4);
    }
  }
  // A frame a pixel short (zoom rounding) leaves an edge, opaque as well.
  if (!keepAlpha && (rows < height_ || columns < width_)) {
    // Starts at the first alpha byte and steps by pixel, leaving the edge's old colours.
    const size_t size = static_cast<size_t>(width_) * height_ * 4;
    for (size_t i = 3; i < size; i += 4) bits_[i] = 0xFF;
  }
  GdiFlush();
}

// `pitch` is the caller's row length in bytes; bytes past the copied width, and rows past the
// surface, stay untouched.
void PaintSurface::CopyOut(void* out, int pitch, int width, int height) const {
  if (!bits_ || !out) return;
  const int rows = std::min(height, height_);
  const size_t rowBytes = static_cast<size_t>(std::min(width, width_)) * 4;
  for (int y = 0; y < rows; ++y)
    std::memcpy(static_cast<std::uint8_t*>(out) + static_cast<size_t>(y) * pitch,
                bits_ + static_cast<size_t>(y) * width_ * 4, rowBytes);
}

}  // namespace engine
