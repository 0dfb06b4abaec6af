/*
 * Picks bit fields out of window-message parameters with plain masks and shifts; the functions are
 * independent and keep no state.
 */
#include "webview/input_flags.h"

namespace webview {

unsigned KeyFlags(std::intptr_t lParam) {
  const auto bits = static_cast<std::uint32_t>(lParam);
  unsigned flags = 0;
  if (bits & (1u << 30)) flags |= 0x4000;
  if (bits & (1u << 24)) flags |= 0x100;
  return flags;
}

unsigned MouseFlags(std::uintptr_t wParam) {
  // The mouse messages' key-state bits have the engine's values already.
  constexpr std::uintptr_t kKnownBits = 0x08 | 0x04 | 0x01 | 0x10 | 0x02;
  return static_cast<unsigned>(wParam & kKnownBits);
}

PackedPoint PointFromLParam(std::intptr_t lParam) {
  const auto bits = static_cast<std::uint32_t>(lParam);
  return {static_cast<int>(bits & 0xFFFF), static_cast<int>(static_cast<std::int16_t>(bits >> 16))};
}

// The cast to 16 bits restores the sign: a high word of 0xFF88 reads as -120, not 65416.
int WheelDelta(std::uintptr_t wParam) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(wParam) >> 16); }

}  // namespace webview
