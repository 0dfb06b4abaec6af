// A text box: multi-line and read-only (announcements and the like), or a
// single line to type in (an address). Key presses can be seen before the
// box handles them.
#pragma once
#include <functional>

#include "base/win_handles.h"
#include "control.h"

namespace toolkit {

class EditBox : public Control {
 public:
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
    std::string text;
    bool visible = true;
    bool readOnly = true;
    bool singleLine = false;  // no frame, no scroll bar, scrolls sideways
  };
  EditBox() = default;
  ~EditBox() override;
  bool Create(const CreateArgs& args);

  // Sees each key press (virtual key code); true when it handled the key,
  // which the box then leaves alone (also its character).
  std::function<bool(UINT key)> onKeyDown;
  // Sees each double-click in the box; after the box's own handling.
  std::function<void()> onDoubleClick;

  void SelectAll();
  // The background colour; the system's until set.
  void SetBackgroundColor(COLORREF color);
  HBRUSH OnControlColor(HDC dc) override;

 private:
  static LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
  base::UniqueBrush background_;
  COLORREF backgroundColor_ = 0;
  UINT swallowedChar_ = 0;  // the character of a key onKeyDown took
};

}  // namespace toolkit
