// Decodes the PNG pictures the browser sends as page frames: 8-bit RGB or
// RGBA, not interlaced. Those arrive dozens of times a second, and the
// platform's general decoder takes several times longer than this one on
// them. Anything else (other depths, palettes, interlacing) is refused, so
// the caller can hand it to the general decoder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Fills width, height and bgra (32-bit pixels, top row first, alpha 255 for
// RGB pictures). False for a picture of another kind or damaged data; then
// the outputs hold nothing useful.
bool DecodeFramePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
                    std::vector<std::uint8_t>& bgra);

// The zlib stream's content, when it inflates to exactly `expected` bytes.
// zlib's inflate (linked statically): on the browser's frames it took 10 to
// 25% less time than one written for this decoder.
bool Inflate(const std::uint8_t* data, std::size_t size, std::size_t expected, std::vector<std::uint8_t>& out);

}  // namespace engine
