// screenshot: saves the whole screen as a PNG file.
//   screenshot OUT.png
#include <windows.h>
#include <wincodec.h>

#include <cstdio>
#include <vector>

#include "toolkit/com_ref.h"

namespace {

// Top-down 32-bit pixels of the screen.
bool CaptureScreen(int& width, int& height, std::vector<BYTE>& pixels) {
  // These metrics give the primary monitor's size in pixels. Its top-left corner is 0,0 in the
  // screen DC, so the copy below starts there.
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down: the first row in memory is the top of the screen,
  // the order in which WritePixels takes its rows.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (memory && bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    ok = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != FALSE;
    // A bitmap cannot be deleted while a DC holds it, so the old one goes back in before the
    // cleanup below.
    SelectObject(memory, old);
    if (ok) {
      const auto* begin = static_cast<const BYTE*>(bits);
      // 32-bit rows need no padding, so a row takes width * 4 bytes: 1920 x 1080 gives 8,294,400.
      // They are copied out because DeleteObject frees the section's memory.
      pixels.assign(begin, begin + static_cast<size_t>(width) * height * 4);
    }
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

bool SavePng(const wchar_t* path, int width, int height, std::vector<BYTE>& pixels) {
  toolkit::ComRef<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Out()))))
    return false;
  toolkit::ComRef<IWICStream> stream;
  toolkit::ComRef<IWICBitmapEncoder> encoder;
  toolkit::ComRef<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
  // Each step needs the ones before it, and && stops at the first failure. The frame is committed
  // before the encoder, whose commit finishes the file.
  return SUCCEEDED(factory->CreateStream(stream.Out())) &&
         SUCCEEDED(stream->InitializeFromFilename(path, GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) &&
         SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(frame.Out(), nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
         SUCCEEDED(frame->WritePixels(height, width * 4, static_cast<UINT>(pixels.size()), pixels.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: screenshot OUT.png\n", stderr);
    return 2;
  }
  // CoCreateInstance needs COM started on this thread, so this comes before SavePng, whose
  // references are local and go before com does.
  toolkit::MultithreadedApartment com;
  int width = 0, height = 0;
  std::vector<BYTE> pixels;
  if (!CaptureScreen(width, height, pixels)) {
    std::fputs("screenshot: cannot read the screen\n", stderr);
    return 1;
  }
  if (!SavePng(argv[1], width, height, pixels)) {
    std::fputs("screenshot: cannot write the PNG file\n", stderr);
    return 1;
  }
  return 0;
}
