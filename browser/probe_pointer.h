// The crosshair as a mouse pointer: while the probe runs, the reticle the
// probe button showed follows the hand instead.
#pragma once
#include <windows.h>

#include "base/win_handles.h"

namespace browser {

// Hot spot of the 32 x 32 reticle: its centre pixel.
inline constexpr int kCrosshairHotSpot = 15;

// A pointer made of `picture` (a 32-bit picture with premultiplied alpha, as
// the toolkit decodes them); empty when it cannot be made.
base::UniqueIcon MakeCrosshairPointer(HBITMAP picture);

}  // namespace browser
