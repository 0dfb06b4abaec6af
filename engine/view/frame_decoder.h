// Turns the browser's screencast frames (base64 JPEG or PNG) into 32-bit top-down
// pixels on a thread of its own, so decoding never holds up the UI thread.
// Only the newest waiting frame of a view is decoded: stale ones are skipped.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wincodec.h>

namespace engine {

struct DecodedFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // BGRA, top row first
  RECT changed{};                    // the part that differs from the view's previous frame
};

// Decodes a PNG or JPEG image with the platform's codecs; false on failure.
bool DecodeImage(const std::string& bytes, DecodedFrame& frame);
bool DecodeImage(IWICImagingFactory* factory, const std::string& bytes, DecodedFrame& frame);

class FrameDecoder {
 public:
  // Takes a view's decoded frame on the UI thread.
  using FrameSink = std::function<void(std::uint32_t view, DecodedFrame&& frame)>;
  // Hands a task to the UI thread; called on the decoder's thread.
  using PostToUi = std::function<void(std::function<void()>)>;

  FrameDecoder(PostToUi post, FrameSink sink);
  FrameDecoder(const FrameDecoder&) = delete;
  FrameDecoder& operator=(const FrameDecoder&) = delete;
  ~FrameDecoder();

  // Reader thread: a new frame of a view, base64 text as the browser sent it.
  void Submit(std::uint32_t view, std::string base64);
  // UI thread: the view is gone (or resized): forget its frames.
  void Forget(std::uint32_t view);
  // UI thread: a frame's pixels are used; their memory serves a later frame.
  void Recycle(std::vector<std::uint8_t> pixels);

 private:
  void Run();

  PostToUi post_;
  FrameSink sink_;
  // Frames posted to the UI thread may still wait there when the decoder
  // goes: they find this expired and are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::uint32_t, std::string> waiting_;    // newest undecoded frame per view
  std::map<std::uint32_t, DecodedFrame> previous_;  // decoder thread only, except Forget
  // Pixel buffers handed back: fresh large blocks cost page faults on every
  // frame, which under Wine take longer than the decoding.
  std::vector<std::vector<std::uint8_t>> spare_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
