// Shows a picture stretched over its area (drawn with its transparency over
// the box's colour), or only its colour. It may hold other controls, and
// reports presses and double-clicks (a skinned header strip drags its
// window by them).
#pragma once
#include <functional>

#include "base/win_handles.h"
#include "custom_control.h"

namespace toolkit {

class PictureBox : public CustomControl {
 public:
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
    bool visible = true;
  };
  PictureBox() = default;
  bool Create(const CreateArgs& args);
  // The box shows `bitmap` (not owned; it must outlive the box or be replaced).
  void SetPicture(HBITMAP bitmap);
  HBITMAP Picture() const { return picture_; }
  // The colour under the picture; the system's face colour until set.
  void SetBackgroundColor(COLORREF color);
  // Shows what its parent shows under it instead of a colour.
  void SetTransparent();
  // The mouse pointer over the box (not owned); the arrow until set.
  void SetPointer(HCURSOR pointer);

  std::function<void()> onLeftButtonDown;
  std::function<void()> onDoubleClick;
  // Moves and the release reach the box over it, and wherever the pointer
  // is while the box holds the mouse capture.
  std::function<void()> onMouseMove;
  std::function<void()> onLeftButtonUp;
  // The box no longer holds the mouse capture, whoever took it.
  std::function<void()> onCaptureLost;

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void PaintContent(HDC dc) override;

  HBITMAP picture_ = nullptr;
  base::UniqueBrush background_;
  bool transparent_ = false;
  HCURSOR pointer_ = nullptr;
};

}  // namespace toolkit
