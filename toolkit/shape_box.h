// A plain filled area that other parts take as their window: the host
// window of a page view, or a panel of fields. Its class takes
// double-clicks, so a view hosted in it receives them as double-clicks.
#pragma once
#include "base/win_handles.h"
#include "custom_control.h"

namespace toolkit {

class ShapeBox : public CustomControl {
 public:
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
    bool visible = true;
    COLORREF color = RGB(255, 255, 255);
  };
  ShapeBox() = default;
  bool Create(const CreateArgs& args);
  void SetColor(COLORREF color);

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  base::UniqueBrush brush_;
};

}  // namespace toolkit
