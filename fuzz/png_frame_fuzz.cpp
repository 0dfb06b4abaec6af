// The page frames the browser sends: any bytes decode or are refused
// without fault, and a decoded picture has exactly its pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/support/png_decoder.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bgra;
  if (engine::DecodeFramePng(data, size, width, height, bgra)) {
    FUZZ_CHECK(width > 0 && height > 0);
    FUZZ_CHECK(bgra.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  }
  std::vector<std::uint8_t> out;
  if (size > 0 && engine::Inflate(data + 1, size - 1, data[0] * 64u, out)) FUZZ_CHECK(out.size() == data[0] * 64u);
  return 0;
}
