// What decoding one page frame costs: the inflate (zlib's, as the frame
// decoder calls it) and the whole decode (inflate, row filters, conversion
// to BGRA). Median of many runs per frame, in milliseconds. The frames
// (bench/frames/) are PNGs as the browser sent them for the demo site at
// two window sizes, saved by bench/puppeteer_frames.js.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_page.h"
#include "bench/percentile.h"
#include "engine/support/png_decoder.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kRuns = 100;

struct Frame {
  std::string name;
  std::vector<std::uint8_t> png;
  std::vector<std::uint8_t> compressed;  // the IDAT chunks joined: one zlib stream
  std::size_t inflated = 0;              // rows with their filter bytes
};

std::uint32_t BigEndian32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

// The frame's zlib stream and its inflated size, from its chunks.
bool ReadFrame(const std::string& name, Frame& frame) {
  frame.name = name;
  const std::string bytes = testing_support::ReadFileBytes(std::string(KELO_SOURCE_DIR) + "/bench/frames/" + name);
  frame.png.assign(bytes.begin(), bytes.end());
  const std::vector<std::uint8_t>& png = frame.png;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = BigEndian32(&png[at]);
    if (length > png.size() - at - 12) return false;
    const std::uint8_t* body = &png[at + 8];
    if (std::memcmp(&png[at + 4], "IHDR", 4) == 0) {
      const std::size_t pixelBytes = body[9] == 6 ? 4 : 3;
      frame.inflated = (BigEndian32(body) * pixelBytes + 1) * BigEndian32(body + 4);
    } else if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
      frame.compressed.insert(frame.compressed.end(), body, body + length);
    }
    at += std::size_t{length} + 12;
  }
  return frame.inflated > 0 && !frame.compressed.empty();
}

double TimeMs(const std::function<bool()>& work, bool& ok) {
  const double start = bench::NowMs();
  ok = work() && ok;
  return bench::NowMs() - start;
}

void Measure(const Frame& frame) {
  std::vector<std::uint8_t> rows, bgra;
  const auto inflate = [&] {
    return engine::Inflate(frame.compressed.data(), frame.compressed.size(), frame.inflated, rows);
  };
  int width = 0, height = 0;
  const auto decode = [&] { return engine::DecodeFramePng(frame.png.data(), frame.png.size(), width, height, bgra); };
  // Taken in turns, so a busy machine slows both alike.
  std::vector<double> inflateMs, decodeMs;
  bool ok = true;
  for (int run = 0; run < kRuns; ++run) {
    inflateMs.push_back(TimeMs(inflate, ok));
    decodeMs.push_back(TimeMs(decode, ok));
  }
  const std::string key = "png." + frame.name.substr(0, frame.name.find('.')) + ".";
  const char* k = key.c_str();
  std::printf("%sbytes=%zu\n%sinflated_bytes=%zu\n%sdecoded=%d\n", k, frame.png.size(), k, frame.inflated, k,
              ok ? 1 : 0);
  std::printf("%sinflate_ms=%.3f\n%sdecode_ms=%.3f\n", k, bench::Median(inflateMs), k, bench::Median(decodeMs));
}

}  // namespace

int main() {
  std::printf("png.runs=%d\n", kRuns);
  for (const char* name : {"demo-800x600.png", "demo-1280x800.png"}) {
    Frame frame;
    if (!ReadFrame(name, frame)) {
      std::printf("png.error=cannot read bench/frames/%s\n", name);
      return 1;
    }
    Measure(frame);
  }
  return 0;
}
