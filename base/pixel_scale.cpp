/*
 * Scales in two passes, which is possible because the area weights along the two axes are
 * independent. Spans works out, for each axis, which old pixels a new one covers; the first pass
 * applies this to columns and the second to rows. The four channels are treated alike, so their
 * order does not matter.
 */
#include "base/pixel_scale.h"

#include <algorithm>
#include <cmath>

namespace base {
namespace {

// For each new pixel along one axis: the old pixels it covers and how much
// of each (the weights of one new pixel add up to 1).
struct Span {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Span> Spans(int fromSize, int toSize) {
  std::vector<Span> spans(static_cast<std::size_t>(toSize));
  // Old pixels per new one. From 3 to 2 it is 1.5: new pixel 0 covers 0 to 1.5 with weights 2/3
  // and 1/3, and new pixel 1 starts at old pixel 1 with 1/3 and 2/3. When enlarging, it is below 1
  // and a span may lie within a single old pixel.
  const double step = static_cast<double>(fromSize) / toSize;
  for (int i = 0; i < toSize; ++i) {
    const double begin = i * step, end = (i + 1) * step;
    Span& span = spans[static_cast<std::size_t>(i)];
    span.first = static_cast<int>(std::floor(begin));
    // The limit keeps a rounding error in the end position from reaching past the last old pixel.
    const int last = std::min(fromSize - 1, static_cast<int>(std::ceil(end)) - 1);
    for (int p = span.first; p <= last; ++p)
      span.weights.push_back((std::min<double>(end, p + 1) - std::max<double>(begin, p)) / step);
  }
  return spans;
}

}  // namespace

std::vector<std::uint8_t> ScalePixels(const std::uint8_t* from, int fromWidth, int fromHeight, std::size_t fromBytes,
                                      int toWidth, int toHeight) {
  if (fromWidth <= 0 || fromHeight <= 0 || toWidth <= 0 || toHeight <= 0 || !from) return {};
  const std::size_t fromRow = static_cast<std::size_t>(fromWidth) * 4;
  if (fromBytes < fromRow * static_cast<std::size_t>(fromHeight)) return {};
  const std::vector<Span> across = Spans(fromWidth, toWidth), down = Spans(fromHeight, toHeight);

  // Across first, into rows of the new width (kept as doubles), then down.
  std::vector<double> wide(static_cast<std::size_t>(toWidth) * 4 * static_cast<std::size_t>(fromHeight));
  for (int y = 0; y < fromHeight; ++y) {
    const std::uint8_t* row = from + fromRow * static_cast<std::size_t>(y);
    double* out = &wide[static_cast<std::size_t>(y) * static_cast<std::size_t>(toWidth) * 4];
    for (int x = 0; x < toWidth; ++x) {
      const Span& span = across[static_cast<std::size_t>(x)];
      for (std::size_t k = 0; k < span.weights.size(); ++k)
        for (int c = 0; c < 4; ++c)
          out[x * 4 + c] +=
              span.weights[k] * row[(static_cast<std::size_t>(span.first) + k) * 4 + static_cast<std::size_t>(c)];
    }
  }
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(toWidth) * 4 * static_cast<std::size_t>(toHeight));
  const std::size_t wideRow = static_cast<std::size_t>(toWidth) * 4;
  for (int y = 0; y < toHeight; ++y) {
    const Span& span = down[static_cast<std::size_t>(y)];
    for (std::size_t i = 0; i < wideRow; ++i) {
      double sum = 0;
      for (std::size_t k = 0; k < span.weights.size(); ++k)
        sum += span.weights[k] * wide[(static_cast<std::size_t>(span.first) + k) * wideRow + i];
      // Rounding happens only here, so the first pass adds no error of its own; the clamp keeps
      // the cast within a byte.
      scaled[static_cast<std::size_t>(y) * wideRow + i] =
          static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
    }
  }
  return scaled;
}

}  // namespace base
