/*
 * Decodes screencast frames to BGRA pixels on a worker thread and works out which rectangle
 * changed since the view's last frame. Submit leaves the base64 text in waiting_; Run takes it
 * out, decodes it without holding the lock, compares it with previous_ and posts the result to the
 * UI thread, where the sink gets it and the buffer goes back through Recycle. DecodeImage tries
 * the engine's own PNG reader first and falls back to the Windows imaging codecs. One mutex guards
 * waiting_, previous_, spare_ and stopping_.
 */
#include "engine/view/frame_decoder.h"

#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "base/base64.h"
#include "engine/support/png_decoder.h"
#include "toolkit/com_ref.h"

namespace engine {
namespace {

// The rectangle of rows and columns where two frames of one size differ.
RECT ChangedRect(const DecodedFrame& before, const DecodedFrame& after) {
  RECT whole{0, 0, after.width, after.height};
  // Frames of different sizes cannot be compared row by row, so the whole new frame counts as
  // changed.
  if (before.width != after.width || before.height != after.height) return whole;
  const size_t stride = static_cast<size_t>(after.width) * 4;
  int top = 0, bottom = after.height;
  while (top < bottom && std::memcmp(&before.pixels[top * stride], &after.pixels[top * stride], stride) == 0) ++top;
  // Identical frames must leave here: the column scan below would find nothing and return left =
  // width, right = 0.
  if (top == bottom) return RECT{0, 0, 0, 0};
  while (bottom > top &&
         std::memcmp(&before.pixels[(bottom - 1) * stride], &after.pixels[(bottom - 1) * stride], stride) == 0)
    --bottom;
  int left = after.width, right = 0;
  // Each row can only widen the span, so it scans just the margins still thought equal. With width
  // 4 and differing pixels at x=1 in row 2 and x=2 in row 5, row 2 gives 1..2, row 5 moves right
  // to 3, and the result is {1, 2, 3, 6}, right and bottom exclusive.
  for (int y = top; y < bottom; ++y) {
    const auto* a = reinterpret_cast<const std::uint32_t*>(&before.pixels[y * stride]);
    const auto* b = reinterpret_cast<const std::uint32_t*>(&after.pixels[y * stride]);
    int x = 0;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    int r = after.width;
    while (r > right && a[r - 1] == b[r - 1]) --r;
    right = std::max(right, r);
  }
  return RECT{left, top, right, bottom};
}

// The browser's own PNG frames, without the platform's general decoder:
// under Wine that one takes 15 to 20 ms for an 800 x 600 frame.
bool DecodeBrowserPng(const std::string& bytes, DecodedFrame& frame) {
  if (!DecodeFramePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), frame.width, frame.height,
                      frame.pixels))
    return false;
  // Whole frame by default; Run narrows it when it has an earlier frame of the view.
  frame.changed = RECT{0, 0, frame.width, frame.height};
  return true;
}

bool DecodeWithPlatform(IWICImagingFactory* factory, const std::string& bytes, DecodedFrame& frame) {
  toolkit::ComRef<IWICStream> stream;
  toolkit::ComRef<IWICBitmapDecoder> decoder;
  toolkit::ComRef<IWICBitmapFrameDecode> source;
  WICPixelFormatGUID format{};
  // The stream reads straight from `bytes` without a copy, so `bytes` must outlive the stream and
  // decoder. Each step needs the object made by the one before it.
  if (FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                          static_cast<DWORD>(bytes.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Out())) ||
      FAILED(decoder->GetFrame(0, source.Out())) || FAILED(source->GetPixelFormat(&format)))
    return false;
  // The browser's frames are opaque pictures that decode to 24-bit rows;
  // widening those here is far cheaper than a general format converter.
  UINT width = 0, height = 0;
  // The limit also keeps the sizes below within 32 bits: 16384 x 16384 x 4 is 2^30 bytes.
  if (FAILED(source->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 || height > 16384)
    return false;
  frame.width = static_cast<int>(width);
  frame.height = static_cast<int>(height);
  const size_t pixelCount = static_cast<size_t>(width) * height;
  frame.pixels.resize(pixelCount * 4);
  if (format == GUID_WICPixelFormat32bppBGRA) {
    if (FAILED(source->CopyPixels(nullptr, width * 4, static_cast<UINT>(frame.pixels.size()), frame.pixels.data())))
      return false;
  } else if (format == GUID_WICPixelFormat24bppBGR) {
    // Rows are padded to a multiple of four bytes: width 5 needs 15 bytes and gets 16.
    const UINT stride = (width * 3 + 3) & ~3u;
    thread_local std::vector<std::uint8_t> rows;  // kept: see FrameDecoder::spare_
    rows.resize(static_cast<size_t>(stride) * height);
    if (FAILED(source->CopyPixels(nullptr, stride, static_cast<UINT>(rows.size()), rows.data()))) return false;
    for (UINT y = 0; y < height; ++y) {
      // Restarting at each row's own offset skips the padding, which the output rows do not have.
      const std::uint8_t* in = &rows[static_cast<size_t>(y) * stride];
      std::uint8_t* out = &frame.pixels[static_cast<size_t>(y) * width * 4];
      for (UINT x = 0; x < width; ++x, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 0xFF;
      }
    }
  } else {
    toolkit::ComRef<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(source.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(frame.pixels.size()), frame.pixels.data())))
      return false;
  }
  frame.changed = RECT{0, 0, frame.width, frame.height};
  return true;
}

}  // namespace

bool DecodeImage(const std::string& bytes, DecodedFrame& frame) {
  if (DecodeBrowserPng(bytes, frame)) return true;
  // Declared before the factory, so it is destroyed after the factory has been released.
  toolkit::MultithreadedApartment apartment;
  toolkit::ComRef<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Out()))))
    return false;
  return DecodeWithPlatform(factory.Get(), bytes, frame);
}

bool DecodeImage(IWICImagingFactory* factory, const std::string& bytes, DecodedFrame& frame) {
  if (DecodeBrowserPng(bytes, frame)) return true;
  // Without a factory only images the PNG reader accepts can be decoded.
  return factory && DecodeWithPlatform(factory, bytes, frame);
}

// The thread starts running inside this initializer list. thread_ is the last member declared, so
// everything Run uses is already built.
FrameDecoder::FrameDecoder(PostToUi post, FrameSink sink)
    : post_(std::move(post)), sink_(std::move(sink)), thread_([this] { Run(); }) {}

// Frames still waiting are dropped. Posted tasks test alive_ and then use `this` without a lock,
// so the destructor has to run on the thread that runs them.
FrameDecoder::~FrameDecoder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void FrameDecoder::Submit(std::uint32_t view, std::string base64) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_[view] = std::move(base64);
  }
  wake_.notify_all();
}

void FrameDecoder::Recycle(std::vector<std::uint8_t> pixels) {
  std::lock_guard<std::mutex> lock(mutex_);
  // At most four buffers are kept; a further one is simply freed.
  if (spare_.size() < 4) spare_.push_back(std::move(pixels));
}

void FrameDecoder::Forget(std::uint32_t view) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With previous_ gone too, the view's next frame is reported as changed all over.
  waiting_.erase(view);
  previous_.erase(view);
}

void FrameDecoder::Run() {
  toolkit::MultithreadedApartment apartment;
  // One imaging factory for the thread's life, not one per frame.
  toolkit::ComRef<IWICImagingFactory> factory;
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Out()));
  for (;;) {
    std::uint32_t view = 0;
    std::string base64;
    // Shared because the posted task is a std::function, which must be copyable; a new one each
    // turn, as the UI thread may still hold the last.
    auto frame = std::make_shared<DecodedFrame>();
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      auto it = waiting_.begin();
      view = it->first;
      base64 = std::move(it->second);
      // Taking the entry out lets Submit queue a newer frame of this view during the decoding.
      waiting_.erase(it);
      if (!spare_.empty()) {
        frame->pixels = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    std::string bytes;
    try {
      // A frame that fails is dropped before previous_ is touched, so the next good one is
      // compared with the last one posted.
      if (!base::Base64Decode(base64, bytes) || !DecodeImage(factory.Get(), bytes, *frame)) continue;
    } catch (const std::bad_alloc&) {
      continue;  // a frame too large for memory now: the next one may fit
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto previous = previous_.find(view);
      // The comparison must come before `kept` below overwrites the earlier pixels. The copy there
      // is needed because the frame itself goes to the UI thread.
      if (previous != previous_.end()) frame->changed = ChangedRect(previous->second, *frame);
      DecodedFrame& kept = previous_[view];
      kept.width = frame->width;
      kept.height = frame->height;
      kept.pixels = frame->pixels;
    }
    post_([this, alive = std::weak_ptr<bool>(alive_), view, frame] {
      if (alive.expired()) return;
      sink_(view, std::move(*frame));
      Recycle(std::move(frame->pixels));
    });
  }
}

}  // namespace engine
