// The browser's pictures, decoded once at start from the program's
// resources for the screen's DPI and kept until the program ends.
#pragma once
#include "base/win_handles.h"
#include "browser/dpi_scale.h"
#include "toolkit/picture_button.h"

namespace browser {

// The three pictures of one button, owned.
struct ButtonPictures {
  base::UniqueBitmap normal, hot, pressed;
  toolkit::PictureSet Set() const { return {normal.Get(), hot.Get(), pressed.Get()}; }
};

struct Skin {
  DpiScale scale;  // the DPI the pictures are sized for
  base::UniqueBitmap headerStrip, avatar, cornerGrip, crosshair, about, addressField;
  ButtonPictures menu, minimize, maximize, restore, close, aboutClose;
  ButtonPictures back, forward, refresh, stop, home, open, panelClose;
};

// Every picture at its size for `scale`: at 96 DPI the pictures as drawn,
// above it the twice-as-large ones made smaller to fit (sharper than any
// picture made larger). One that cannot be decoded stays null and draws nothing.
Skin LoadSkin(DpiScale scale = {});

}  // namespace browser
