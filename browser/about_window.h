// The about window: the product picture, name and date, without a system
// frame; shown as a modal dialog over the main window.
#pragma once
#include "browser/skin.h"
#include "toolkit/label.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/window.h"

namespace browser {

class AboutWindow {
 public:
  AboutWindow() = default;
  AboutWindow(const AboutWindow&) = delete;
  AboutWindow& operator=(const AboutWindow&) = delete;

  // Creates the window over `owner` and returns when its close button has
  // destroyed it; the owner takes no input meanwhile.
  void ShowModal(HWND owner, const Skin& skin);

 private:
  bool Create(HWND owner, const Skin& skin);
  void OnCreated();

  toolkit::Window window_;
  toolkit::Label titleLabel_;           // 标题栏
  toolkit::PictureButton closeButton_;  // 按钮关闭
  toolkit::PictureBox picture_;         // 图片框1
  toolkit::Label nameLabel_;            // 标签1
  toolkit::Label detailsLabel_;         // 标签2
  toolkit::PictureBox borderTop_, borderLeft_, borderRight_, borderBottom_;
  base::UniqueFont nameFont_;
  DpiScale scale_;  // the DPI its places are for
};

}  // namespace browser
