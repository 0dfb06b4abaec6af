// A view's latest rendering: a 32-bit top-down DIB section selected into a
// memory DC, which is what wkeGetViewDC hands out.
#pragma once
#include <windows.h>

#include <cstdint>

namespace engine {

// How the alpha of pixels handed to a surface stands. The surface keeps
// colours multiplied by their alpha, as layered windows and alpha blending
// take them: the browser's frame stream comes so, its screenshots do not.
enum class PixelAlpha {
  kOpaque,         // made opaque
  kPremultiplied,  // kept as they are
  kStraight,       // colours multiplied by their alpha on the way in
};

class PaintSurface {
 public:
  PaintSurface() = default;
  PaintSurface(const PaintSurface&) = delete;
  PaintSurface& operator=(const PaintSurface&) = delete;
  ~PaintSurface();

  // Makes the surface width x height (white when new); false when GDI fails.
  bool EnsureSize(int width, int height);
  // Copies top-down BGRA pixels of a width x height image into it, cut to
  // the surface's size.
  void CopyFrom(const std::uint8_t* pixels, int width, int height, PixelAlpha alpha);
  // Copies the surface into `out` rows of `pitch` bytes, at most width x height.
  void CopyOut(void* out, int pitch, int width, int height) const;

  HDC Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  void Release();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  std::uint8_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
