// The window's pictures, drawn at start: two side pictures the box
// alternates between, and the announcement picture.
#pragma once
#include "base/win_handles.h"

namespace updater {

struct Pictures {
  base::UniqueBitmap side[2];
  base::UniqueBitmap announcement;
};

Pictures DrawPictures(int width, int height);

}  // namespace updater
