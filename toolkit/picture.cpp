/*
 * Turns encoded image bytes into 32-bit DIB sections, and scales them, draws them or makes cursors
 * of them. LoadPictureResource feeds DecodePicture, and decoding, scaling and cursor making all
 * get their pixel memory from MakeAlphaPicture, so they share one layout: four bytes a pixel, rows
 * without padding, top row first. Colour stays premultiplied, as AlphaBlend needs, except in the
 * copy made for a cursor. Failures come back as an empty handle.
 */
#include "picture.h"

#include <wincodec.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/pixel_scale.h"
#include "com_ref.h"

namespace toolkit {
namespace {

// The imaging factory needs COM on the thread; a thread already in an
// apartment keeps it, one without gets one for the decoding only.
class ComForDecoding {
 public:
  ComForDecoding() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComForDecoding(const ComForDecoding&) = delete;
  ComForDecoding& operator=(const ComForDecoding&) = delete;
  ~ComForDecoding() {
    // S_FALSE, meaning the thread already has such an apartment, counts as success and must be
    // balanced too. RPC_E_CHANGED_MODE is a failure and must not be, or the thread's own COM would
    // be shut down too early.
    if (SUCCEEDED(hr_)) CoUninitialize();
  }

 private:
  HRESULT hr_;
};

bool IsAlphaDib(HBITMAP picture) {
  DIBSECTION section{};
  // GetObject fills a whole DIBSECTION only for a DIB section; for a device-dependent bitmap it
  // returns the smaller BITMAP size, so the comparison tells them apart.
  return GetObjectW(picture, sizeof section, &section) == sizeof section && section.dsBm.bmBitsPixel == 32;
}

// A copy of a decoded picture's pixels with straight alpha: pointers take
// straight alpha, decoded pictures hold premultiplied. Both are top-down;
// the section's own header cannot tell (its height reads positive).
base::UniqueBitmap StraightAlphaCopy(const DIBSECTION& section) {
  const int width = section.dsBm.bmWidth;
  const int height = std::abs(section.dsBm.bmHeight);
  void* bits = nullptr;
  base::UniqueBitmap copy = MakeAlphaPicture(width, height, bits);
  if (!copy) return {};
  const auto* from = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  auto* to = static_cast<std::uint8_t*>(bits);
  for (int i = 0; i < width * height; ++i) {
    const std::uint8_t alpha = from[i * 4 + 3];
    // Undoes the premultiplying: 64 at alpha 128 gives 64 * 255 / 128 = 127, rounded down. Alpha 0
    // cannot be divided by, so such pixels become black.
    for (int c = 0; c < 3; ++c) to[i * 4 + c] = alpha ? static_cast<std::uint8_t>(from[i * 4 + c] * 255 / alpha) : 0;
    to[i * 4 + 3] = alpha;
  }
  return copy;
}

}  // namespace

base::UniqueBitmap DecodePicture(const void* bytes, std::size_t size) {
  // Declared before the interface references, so it is destroyed after them and COM is still up
  // when they are released.
  ComForDecoding com;
  ComRef<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Out()))))
    return {};
  ComRef<IWICStream> stream;
  // The stream reads the caller's memory in place, so `bytes` must stay valid until CopyPixels has
  // run, which is before this function returns.
  if (FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<DWORD>(size))))
    return {};
  ComRef<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Out())))
    return {};
  ComRef<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrame(0, frame.Out()))) return {};
  ComRef<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)))
    return {};
  UINT width = 0, height = 0;
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) return {};
  void* pixels = nullptr;
  base::UniqueBitmap bitmap = MakeAlphaPicture(static_cast<int>(width), static_cast<int>(height), pixels);
  if (!bitmap) return {};
  // Rows of 32-bit pixels meet the four-byte alignment of a DIB by themselves: a width of 3 gives
  // 12 bytes, with no padding.
  const UINT stride = width * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels)))) return {};
  return bitmap;
}

base::UniqueBitmap MakeAlphaPicture(int width, int height, void*& bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, as the codecs write rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  bits = nullptr;
  base::UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return {};
  return bitmap;
}

base::UniqueBitmap LoadPictureResource(int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!resource) return {};
  HGLOBAL loaded = LoadResource(module, resource);
  // Resource memory belongs to the loaded module and needs no freeing; it outlasts the decoding.
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  return DecodePicture(bytes, SizeofResource(module, resource));
}

base::UniqueBitmap ScalePicture(HBITMAP picture, int width, int height) {
  DIBSECTION section{};
  if (!picture || GetObjectW(picture, sizeof section, &section) != sizeof section || section.dsBm.bmBitsPixel != 32 ||
      !section.dsBm.bmBits)
    return {};
  const int fromWidth = section.dsBm.bmWidth, fromHeight = std::abs(section.dsBm.bmHeight);
  const std::vector<std::uint8_t> scaled =
      base::ScalePixels(static_cast<const std::uint8_t*>(section.dsBm.bmBits), fromWidth, fromHeight,
                        static_cast<std::size_t>(fromWidth) * 4 * static_cast<std::size_t>(fromHeight), width, height);
  if (scaled.empty()) return {};
  void* bits = nullptr;
  base::UniqueBitmap copy = MakeAlphaPicture(width, height, bits);
  if (!copy) return {};
  std::memcpy(bits, scaled.data(), scaled.size());
  return copy;
}

SIZE PictureSize(HBITMAP picture) {
  BITMAP info{};
  if (!picture || !GetObjectW(picture, sizeof info, &info)) return {0, 0};
  return {info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

void DrawPicture(HDC dc, HBITMAP picture, const RECT& target) {
  if (!picture) return;
  const SIZE size = PictureSize(picture);
  base::UniqueMemoryDc source(CreateCompatibleDC(dc));
  // A bitmap can be selected into just one DC at a time, so `picture` must not be selected
  // elsewhere. The selection is declared after the DC and so ends before it.
  const base::UniqueSelection selected = base::Select(source.Get(), picture);
  const int width = target.right - target.left, height = target.bottom - target.top;
  if (IsAlphaDib(picture)) {
    // The constant alpha of 255 leaves the picture's own alpha as the sole weight; AC_SRC_ALPHA
    // expects premultiplied colour.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, target.left, target.top, width, height, source.Get(), 0, 0, size.cx, size.cy, blend);
    return;
  }
  SetStretchBltMode(dc, HALFTONE);
  StretchBlt(dc, target.left, target.top, width, height, source.Get(), 0, 0, size.cx, size.cy, SRCCOPY);
}

base::UniqueIcon MakeCursor(HBITMAP picture, int hotX, int hotY) {
  DIBSECTION section{};
  if (!picture || GetObjectW(picture, sizeof section, &section) != sizeof section || section.dsBm.bmBitsPixel != 32 ||
      !section.dsBm.bmBits)
    return {};
  base::UniqueBitmap color = StraightAlphaCopy(section);
  if (!color) return {};
  // The colour's alpha shapes the pointer; the mask only has to be there.
  const int width = section.dsBm.bmWidth;
  const int height = std::abs(section.dsBm.bmHeight);
  // CreateBitmap wants one-bit rows padded to 16 bits: a width of 17 gives (17 + 15) / 16 * 2 = 4
  // bytes a row.
  const std::vector<std::uint8_t> maskBits(static_cast<std::size_t>((width + 15) / 16 * 2 * height), 0);
  base::UniqueBitmap mask(CreateBitmap(width, height, 1, 1, maskBits.data()));
  if (!mask) return {};
  ICONINFO icon{};
  // FALSE asks for a cursor; for an icon the hot spot would be ignored.
  icon.fIcon = FALSE;
  icon.xHotspot = static_cast<DWORD>(hotX);
  icon.yHotspot = static_cast<DWORD>(hotY);
  icon.hbmMask = mask.Get();
  icon.hbmColor = color.Get();
  // The system copies both bitmaps, so `color` and `mask` can be freed on return.
  return base::UniqueIcon(CreateIconIndirect(&icon));
}

}  // namespace toolkit
