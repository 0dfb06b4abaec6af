// How window-message parameters become the engine's input values.
#pragma once
#include <cstdint>

namespace webview {

// Engine key flags: 0x4000 when the key was already down (auto-repeat),
// 0x100 for keys of the extended block.
unsigned KeyFlags(std::intptr_t lParam);

// Engine mouse flags: the key-state bits of a mouse message's wParam
// (control 0x08, shift 0x04, left 0x01, middle 0x10, right 0x02).
unsigned MouseFlags(std::uintptr_t wParam);

// A point packed into lParam: x is the low 16 bits read unsigned (a point of
// -1 thus reads 65535), y the high 16 bits read signed.
struct PackedPoint {
  int x;
  int y;
};
PackedPoint PointFromLParam(std::intptr_t lParam);

// The signed wheel delta in the high 16 bits of wParam.
int WheelDelta(std::uintptr_t wParam);

}  // namespace webview
