/*
 * Turns base64 image frames into 32-bit BGRA pixels on a worker thread and hands them to their
 * views. Submit leaves the text in a map keyed by view, Run takes it out, decodes it through WIC,
 * marks the rectangle that differs from the view's previous frame, and posts the result to the
 * dispatcher. One mutex guards the waiting text, the previous frames and the stop flag; decoding
 * runs outside it, so Submit does not wait for a decode.
 */
#include "frame_decoder.h"

#include <wincodec.h>

#include <algorithm>
#include <cstring>

#include "engine.h"
#include "view.h"
#include "websocket_frame.h"

namespace engine {
namespace {

// Owns one COM reference and releases it on scope exit. Out() overwrites the pointer without
// releasing it, so use it only while the reference is still empty.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (p_) p_->Release();
  }
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

class ComApartment {
 public:
  ComApartment() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    // S_FALSE (already initialized on this thread) counts as success and needs its own
    // CoUninitialize; a failed call must not be balanced.
    if (SUCCEEDED(hr_)) CoUninitialize();
  }

 private:
  HRESULT hr_;
};

// The rectangle of rows and columns where two frames of one size differ.
RECT ChangedRect(const DecodedFrame& before, const DecodedFrame& after) {
  RECT whole{0, 0, after.width, after.height};
  if (before.width != after.width || before.height != after.height) return whole;
  const size_t stride = static_cast<size_t>(after.width) * 4;
  int top = 0, bottom = after.height;
  while (top < bottom && std::memcmp(&before.pixels[top * stride], &after.pixels[top * stride], stride) == 0) ++top;
  // All rows match: an empty rectangle. Past this point some row differs, so the upward scan stops
  // above top.
  if (top == bottom) return RECT{0, 0, 0, 0};
  while (bottom > top &&
         std::memcmp(&before.pixels[(bottom - 1) * stride], &after.pixels[(bottom - 1) * stride], stride) == 0)
    --bottom;
  // Each row can only widen the range, and right is exclusive: with width 4 and differences in
  // columns 1 and 2, the result is left 1, right 3.
  int left = after.width, right = 0;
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

}  // namespace

bool DecodeImage(const std::string& bytes, DecodedFrame& frame) {
  // Declared before the COM references so that it is destroyed after them; they must be released
  // while COM is still initialized.
  ComApartment apartment;
  ComRef<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Out()))))
    return false;
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapDecoder> decoder;
  ComRef<IWICBitmapFrameDecode> source;
  ComRef<IWICFormatConverter> converter;
  if (FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                          static_cast<DWORD>(bytes.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Out())) ||
      FAILED(decoder->GetFrame(0, source.Out())) || FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(source.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return false;
  UINT width = 0, height = 0;
  // The limit also keeps the sizes below in range: 16384 * 16384 * 4 is 2^30 bytes, which fits a
  // UINT.
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 || height > 16384)
    return false;
  frame.width = static_cast<int>(width);
  frame.height = static_cast<int>(height);
  frame.pixels.resize(static_cast<size_t>(width) * height * 4);
  if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(frame.pixels.size()), frame.pixels.data())))
    return false;
  frame.changed = RECT{0, 0, frame.width, frame.height};
  return true;
}

FrameDecoder::FrameDecoder(UiDispatcher& dispatcher) : dispatcher_(dispatcher), thread_([this] { Run(); }) {}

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
    // Replaces text still waiting for this view, so a slow decoder skips stale frames instead of
    // queueing them.
    waiting_[view] = std::move(base64);
  }
  wake_.notify_all();
}

void FrameDecoder::Forget(std::uint32_t view) {
  std::lock_guard<std::mutex> lock(mutex_);
  waiting_.erase(view);
  previous_.erase(view);
}

void FrameDecoder::Run() {
  ComApartment apartment;
  for (;;) {
    std::uint32_t view = 0;
    std::string base64;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      // Stopping wins over waiting work: frames not yet taken are dropped, and the destructor's
      // join waits for at most the one in progress.
      if (stopping_) return;
      auto it = waiting_.begin();
      view = it->first;
      base64 = std::move(it->second);
      waiting_.erase(it);
    }
    std::string bytes;
    auto frame = std::make_shared<DecodedFrame>();
    if (!Base64Decode(base64, bytes) || !DecodeImage(bytes, *frame)) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto previous = previous_.find(view);
      // A view's first frame has nothing to compare with and keeps the full rectangle set by
      // DecodeImage.
      if (previous != previous_.end()) frame->changed = ChangedRect(previous->second, *frame);
      DecodedFrame& kept = previous_[view];
      kept.width = frame->width;
      kept.height = frame->height;
      // Copied, not moved: the posted task still needs the frame's own pixels.
      kept.pixels = frame->pixels;
    }
    // Carries the view's number, not a pointer, so a view gone by the time the task runs is simply
    // not found.
    dispatcher_.Post([view, frame] {
      Engine* engine = Engine::Get();
      if (!engine) return;
      if (View* target = engine->FindView(view)) target->OnFrame(std::move(*frame));
    });
  }
}

}  // namespace engine
