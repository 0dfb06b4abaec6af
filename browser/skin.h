// The browser's pictures, decoded once at start from the program's
// resources and kept until the program ends.
#pragma once
#include "base/win_handles.h"
#include "toolkit/picture_button.h"

namespace browser {

// The three pictures of one button, owned.
struct ButtonPictures {
  base::UniqueBitmap normal, hot, pressed;
  toolkit::PictureSet Set() const { return {normal.Get(), hot.Get(), pressed.Get()}; }
};

struct Skin {
  base::UniqueBitmap headerStrip, avatar, cornerGrip, crosshair, about, addressField;
  ButtonPictures menu, minimize, maximize, restore, close, aboutClose;
  ButtonPictures back, forward, refresh, stop, home, open, panelClose;
};

// Every picture; one that cannot be decoded stays null and draws nothing.
Skin LoadSkin();

}  // namespace browser
