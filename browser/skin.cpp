#include "skin.h"

#include "browser/picture_ids.h"
#include "toolkit/picture.h"

namespace browser {
namespace {

ButtonPictures LoadButton(int normal) {
  // The three states are numbered normal, hot, pressed.
  return {toolkit::LoadPictureResource(normal), toolkit::LoadPictureResource(normal + 1),
          toolkit::LoadPictureResource(normal + 2)};
}

}  // namespace

Skin LoadSkin() {
  Skin skin;
  skin.headerStrip = toolkit::LoadPictureResource(KELO_PICTURE_HEADER_STRIP);
  skin.avatar = toolkit::LoadPictureResource(KELO_PICTURE_AVATAR);
  skin.cornerGrip = toolkit::LoadPictureResource(KELO_PICTURE_CORNER_GRIP);
  skin.crosshair = toolkit::LoadPictureResource(KELO_PICTURE_CROSSHAIR);
  skin.about = toolkit::LoadPictureResource(KELO_PICTURE_ABOUT);
  skin.addressField = toolkit::LoadPictureResource(KELO_PICTURE_ADDRESS_FIELD);
  skin.menu = LoadButton(KELO_PICTURE_MENU_NORMAL);
  skin.minimize = LoadButton(KELO_PICTURE_MINIMIZE_NORMAL);
  skin.maximize = LoadButton(KELO_PICTURE_MAXIMIZE_NORMAL);
  skin.restore = LoadButton(KELO_PICTURE_RESTORE_NORMAL);
  skin.close = LoadButton(KELO_PICTURE_CLOSE_NORMAL);
  skin.aboutClose = LoadButton(KELO_PICTURE_ABOUT_CLOSE_NORMAL);
  skin.back = LoadButton(KELO_PICTURE_BACK_NORMAL);
  skin.forward = LoadButton(KELO_PICTURE_FORWARD_NORMAL);
  skin.refresh = LoadButton(KELO_PICTURE_REFRESH_NORMAL);
  skin.stop = LoadButton(KELO_PICTURE_STOP_NORMAL);
  skin.home = LoadButton(KELO_PICTURE_HOME_NORMAL);
  skin.open = LoadButton(KELO_PICTURE_OPEN_NORMAL);
  skin.panelClose = LoadButton(KELO_PICTURE_PANEL_CLOSE_NORMAL);
  return skin;
}

}  // namespace browser
