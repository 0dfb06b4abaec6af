// A BMP file around a top-down 32-bit picture, as a page capture returns it.
#pragma once
#include <cstdint>

#include "webview/bytes.h"

namespace webview {

inline constexpr std::size_t kBitmapHeaderSize = 54;

// The 54-byte file and information headers for a width x height picture
// whose rows run top to bottom (height stored negative), 4 bytes a pixel.
Bytes BuildBitmapHeader(std::int32_t width, std::int32_t height);

}  // namespace webview
