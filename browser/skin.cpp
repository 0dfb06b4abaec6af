/*
 * Builds the set of pictures that the window draws with, all sized for one DPI scale. LoadSkin
 * goes through Load for single pictures and through LoadButton for the three states of a button.
 * Load takes the base picture or its double-size twin and shrinks the twin where needed. The
 * returned Skin owns the bitmaps, so it must outlive anything that draws with the raw handles from
 * ButtonPictures::Set.
 */
#include "skin.h"

#include "browser/picture_ids.h"
#include "toolkit/picture.h"

namespace browser {
namespace {

base::UniqueBitmap Load(int id, DpiScale scale) {
  if (scale.IsBase()) return toolkit::LoadPictureResource(id);
  // The twin's id is the base id plus KELO_PICTURE_2X, so a picture needs both resources.
  base::UniqueBitmap twice = toolkit::LoadPictureResource(id + KELO_PICTURE_2X);
  const SIZE size = toolkit::PictureSize(twice.Get());
  // Half the twin is the size at 96 DPI: a twin 64 wide counts as 32, which at 150% becomes 48. At
  // 200% it is 64 again and the twin is used unscaled.
  const int width = scale(size.cx / 2), height = scale(size.cy / 2);
  if (width == size.cx && height == size.cy) return twice;
  base::UniqueBitmap fitted = toolkit::ScalePicture(twice.Get(), width, height);
  // Should it fail, the large picture still draws, stretched to its place.
  return fitted ? std::move(fitted) : std::move(twice);
}

ButtonPictures LoadButton(int normal, DpiScale scale) {
  // The three states are numbered normal, hot, pressed.
  return {Load(normal, scale), Load(normal + 1, scale), Load(normal + 2, scale)};
}

}  // namespace

Skin LoadSkin(DpiScale scale) {
  Skin skin;
  skin.scale = scale;
  skin.headerStrip = Load(KELO_PICTURE_HEADER_STRIP, scale);
  skin.avatar = Load(KELO_PICTURE_AVATAR, scale);
  skin.cornerGrip = Load(KELO_PICTURE_CORNER_GRIP, scale);
  skin.crosshair = Load(KELO_PICTURE_CROSSHAIR, scale);
  skin.about = Load(KELO_PICTURE_ABOUT, scale);
  skin.addressField = Load(KELO_PICTURE_ADDRESS_FIELD, scale);
  skin.menu = LoadButton(KELO_PICTURE_MENU_NORMAL, scale);
  skin.minimize = LoadButton(KELO_PICTURE_MINIMIZE_NORMAL, scale);
  skin.maximize = LoadButton(KELO_PICTURE_MAXIMIZE_NORMAL, scale);
  skin.restore = LoadButton(KELO_PICTURE_RESTORE_NORMAL, scale);
  skin.close = LoadButton(KELO_PICTURE_CLOSE_NORMAL, scale);
  skin.aboutClose = LoadButton(KELO_PICTURE_ABOUT_CLOSE_NORMAL, scale);
  skin.back = LoadButton(KELO_PICTURE_BACK_NORMAL, scale);
  skin.forward = LoadButton(KELO_PICTURE_FORWARD_NORMAL, scale);
  skin.refresh = LoadButton(KELO_PICTURE_REFRESH_NORMAL, scale);
  skin.stop = LoadButton(KELO_PICTURE_STOP_NORMAL, scale);
  skin.home = LoadButton(KELO_PICTURE_HOME_NORMAL, scale);
  skin.open = LoadButton(KELO_PICTURE_OPEN_NORMAL, scale);
  skin.panelClose = LoadButton(KELO_PICTURE_PANEL_CLOSE_NORMAL, scale);
  return skin;
}

}  // namespace browser
