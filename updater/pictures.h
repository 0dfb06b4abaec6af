// The window's pictures, drawn at start: two side pictures the box
// alternates between, and the announcement picture.
#pragma once
#include "toolkit/gdi.h"

namespace updater {

struct Pictures {
  toolkit::UniqueBitmap side[2];
  toolkit::UniqueBitmap announcement;
};

Pictures DrawPictures(int width, int height);

}  // namespace updater
