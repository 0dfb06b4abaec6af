// The frame decoder against files another encoder wrote: the platform's
// PNG encoder (under Wine, libpng and zlib), which picks its own row filters
// and block layout.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <vector>

#include "engine/support/png_decoder.h"
#include "toolkit/com_ref.h"

namespace engine {
namespace {

// A picture with smooth runs, edges and noise, so the encoder uses several
// filters and both literal and copied data. Bytes in BGR(A) order.
std::vector<std::uint8_t> MakePicture(int width, int height, int bpp) {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * bpp);
  // The seed is fixed, so the picture is the same on every run and a failing pixel can be
  // reproduced.
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A linear congruential step; unsigned arithmetic wraps modulo 2^32 by definition. Bits 16
      // to 23 are taken below because the low bits of such a generator repeat after short periods.
      noise = noise * 1103515245u + 12345u;
      std::uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * bpp];
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>((x / 16 + y / 16) % 2 ? 200 : 30);
      // The upper half is noise; below it each row holds one value. With height 77 the split is at
      // row 38, and y still fits a byte.
      p[2] = static_cast<std::uint8_t>(y < height / 2 ? (noise >> 16) : y);
      if (bpp == 4) p[3] = static_cast<std::uint8_t>((x + y) % 256);
    }
  return pixels;
}

// The picture as a PNG file written by the platform's encoder.
std::vector<std::uint8_t> EncodeWithPlatform(const std::vector<std::uint8_t>& pixels, int width, int height,
                                             WICPixelFormatGUID format, int bpp) {
  toolkit::ComRef<IWICImagingFactory> factory;
  toolkit::ComRef<IStream> stream;
  toolkit::ComRef<IWICBitmapEncoder> encoder;
  toolkit::ComRef<IWICBitmapFrameEncode> frame;
  // The order matters: each call uses a pointer that an earlier one filled, and || stops at the
  // first failure, so no null reference is used.
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Out()))) ||
      FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out())) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
      FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.Out(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
      FAILED(frame->SetSize(width, height)))
    return {};
  // SetPixelFormat also writes back the format the encoder settled on. If it differs, WritePixels
  // would read the bytes in the wrong layout, so that counts as a failure.
  WICPixelFormatGUID chosen = format;
  if (FAILED(frame->SetPixelFormat(&chosen)) || chosen != format) return {};
  // Rows are packed without padding: 301 pixels of 3 bytes make 903, not rounded up to a multiple
  // of 4.
  const UINT stride = static_cast<UINT>(width * bpp);
  if (FAILED(frame->WritePixels(height, stride, stride * height, const_cast<BYTE*>(pixels.data()))) ||
      FAILED(frame->Commit()) || FAILED(encoder->Commit()))
    return {};
  STATSTG stat{};
  LARGE_INTEGER zero{};
  // Writing left the stream's position behind the data. Without the seek back to the start, Read
  // would find nothing there.
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) return {};
  std::vector<std::uint8_t> file(static_cast<size_t>(stat.cbSize.QuadPart));
  ULONG read = 0;
  if (FAILED(stream->Read(file.data(), static_cast<ULONG>(file.size()), &read)) || read != file.size()) return {};
  return file;
}

TEST(PngDecoderAgainstPlatformEncoder, DecodesItsRgbAndRgbaFilesExactly) {
  // CoCreateInstance needs COM initialised on this thread, so this comes before the first
  // EncodeWithPlatform call.
  toolkit::MultithreadedApartment apartment;
  const int width = 301, height = 77;
  const struct {
    WICPixelFormatGUID format;
    int bpp;
  } cases[] = {{GUID_WICPixelFormat24bppBGR, 3}, {GUID_WICPixelFormat32bppBGRA, 4}};
  for (const auto& c : cases) {
    const auto pixels = MakePicture(width, height, c.bpp);
    const auto file = EncodeWithPlatform(pixels, width, height, c.format, c.bpp);
    // An empty file means the platform's encoder failed, which says nothing about the decoder.
    ASSERT_FALSE(file.empty()) << c.bpp;
    int decodedWidth = 0, decodedHeight = 0;
    std::vector<std::uint8_t> bgra;
    ASSERT_TRUE(DecodeFramePng(file.data(), file.size(), decodedWidth, decodedHeight, bgra)) << c.bpp;
    ASSERT_EQ(decodedWidth, width);
    ASSERT_EQ(decodedHeight, height);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
      const std::uint8_t* in = &pixels[i * c.bpp];
      const std::uint8_t* out = &bgra[i * 4];
      // A 3-byte picture has no alpha, so the decoder must fill in 0xFF.
      const std::uint8_t alpha = c.bpp == 4 ? in[3] : 0xFF;
      ASSERT_TRUE(out[0] == in[0] && out[1] == in[1] && out[2] == in[2] && out[3] == alpha)
          << "pixel " << i << " of the " << c.bpp << "-byte picture";
    }
  }
}

}  // namespace
}  // namespace engine
