// The element probe's panel below the browser area: its result fields with
// their captions and its close button. Hidden when the window opens; the
// probe (probe*.cpp) fills it and shows it.
#pragma once
#include "browser/layout.h"
#include "browser/skin.h"
#include "toolkit/edit_box.h"
#include "toolkit/label.h"
#include "toolkit/picture_button.h"
#include "toolkit/shape_box.h"

namespace browser {

class ProbePanel {
 public:
  ProbePanel() = default;
  ProbePanel(const ProbePanel&) = delete;
  ProbePanel& operator=(const ProbePanel&) = delete;

  bool Create(HWND parent, const Skin& skin, DpiScale scale);
  // Places the panel and its fields as the layout says, the wide fields
  // stretched.
  void Place(const MainLayout& layout);
  // For a move to a monitor of another DPI; the next Place uses it.
  void Rescale(DpiScale scale) { scale_ = scale; }

  toolkit::ShapeBox& Panel() { return box_; }
  bool IsVisible() const { return box_.IsVisible(); }

  toolkit::EditBox nameField;          // 网页_元素name
  toolkit::EditBox idField;            // 网页_元素id
  toolkit::EditBox outerHtmlField;     // 网页_outerHTML
  toolkit::EditBox sizeField;          // 网页_元素矩形
  toolkit::EditBox positionField;      // 网页_元素坐标
  toolkit::EditBox frameIndexField;    // 网页_框架索引
  toolkit::EditBox frameField;         // 网页_iframe
  toolkit::PictureButton closeButton;  // 图形按钮关闭

 private:
  toolkit::ShapeBox box_;
  toolkit::Label captions_[6];
  DpiScale scale_;
};

}  // namespace browser
