// Resizing a picture of 4-byte pixels by area averaging: each new pixel is
// the mean of the old pixels it covers, weighted by how much of each. With
// premultiplied alpha the mean is right for transparent edges too. The
// platform's own scaler is no help here: under Wine it takes the nearest
// pixel only, which makes a downsized picture ragged.
#pragma once
#include <cstdint>
#include <vector>

namespace base {

// `from` holds fromWidth × fromHeight pixels, rows top-down, 4 bytes each.
// Gives toWidth × toHeight pixels the same way; empty when a size is not
// positive or `from` is short.
std::vector<std::uint8_t> ScalePixels(const std::uint8_t* from, int fromWidth, int fromHeight, std::size_t fromBytes,
                                      int toWidth, int toHeight);

}  // namespace base
