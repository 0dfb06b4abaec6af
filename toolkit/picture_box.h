// Shows a bitmap stretched over its area.
#pragma once
#include "custom_control.h"
#include "gdi.h"

namespace toolkit {

class PictureBox : public CustomControl {
 public:
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
  };
  PictureBox() = default;
  bool Create(const CreateArgs& args);
  // The box shows `bitmap` (not owned; it must outlive the box or be replaced).
  void SetPicture(HBITMAP bitmap);
  HBITMAP Picture() const { return picture_; }

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  HBITMAP picture_ = nullptr;
};

}  // namespace toolkit
