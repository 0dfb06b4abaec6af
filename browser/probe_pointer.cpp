/*
 * Turns a 32-bit picture into a mouse pointer: it checks the picture's format, copies the pixels
 * into a new bitmap with straight alpha, adds a mask and has Windows combine the two. The source
 * picture is only read, and a failure at a checked step returns an empty handle.
 */
#include "browser/probe_pointer.h"

#include <cstdint>
#include <vector>

namespace browser {

base::UniqueIcon MakeCrosshairPointer(HBITMAP picture) {
  // GetObjectW fills a whole DIBSECTION only for a DIB section; another kind of bitmap reports a
  // smaller size and is refused, as its pixels cannot be read directly.
  DIBSECTION section{};
  if (!picture || GetObjectW(picture, sizeof section, &section) != sizeof section || section.dsBm.bmBitsPixel != 32 ||
      !section.dsBm.bmBits)
    return {};
  const int width = section.dsBm.bmWidth;
  const int height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = section.dsBmih.biHeight;  // the picture's own row order
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  base::UniqueBitmap color(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!color || !bits) return {};
  // Pointers take straight alpha; the decoded picture holds premultiplied.
  const auto* from = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  auto* to = static_cast<std::uint8_t*>(bits);
  for (int i = 0; i < width * height; ++i) {
    const std::uint8_t alpha = from[i * 4 + 3];
    // Undoes the premultiplication: a channel of 64 at alpha 128 becomes 64 * 255 / 128 = 127.
    // Alpha 0 is handled apart to avoid dividing by zero.
    for (int c = 0; c < 3; ++c) to[i * 4 + c] = alpha ? static_cast<std::uint8_t>(from[i * 4 + c] * 255 / alpha) : 0;
    to[i * 4 + 3] = alpha;
  }
  // The colour's alpha decides; the mask only has to be there.
  const std::vector<std::uint8_t> maskBits(static_cast<std::size_t>((width + 15) / 16 * 2 * height), 0);
  // Mask rows are padded to 16 bits: 32 pixels take 4 bytes a row.
  base::UniqueBitmap mask(CreateBitmap(width, height, 1, 1, maskBits.data()));
  if (!mask) return {};
  ICONINFO icon{};
  // FALSE makes a pointer; an icon would ignore the hot spot.
  icon.fIcon = FALSE;
  icon.xHotspot = kCrosshairHotSpot;
  icon.yHotspot = kCrosshairHotSpot;
  icon.hbmMask = mask.Get();
  icon.hbmColor = color.Get();
  return base::UniqueIcon(CreateIconIndirect(&icon));
}

}  // namespace browser
