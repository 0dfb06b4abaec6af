// The base of controls the toolkit paints itself: one window class per
// control kind, messages routed to the object found through the handle.
#pragma once
#include "control.h"

namespace toolkit {

class CustomControl : public Control {
 protected:
  // `classStyle` counts only for the first control of a class (CS_DBLCLKS
  // for controls that take double-clicks).
  bool CreateCustom(const wchar_t* className, DWORD style, HWND parent, const Rect& rect, std::string_view text,
                    UINT classStyle = 0);
  // Return true when handled, with the message's result in `result`.
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  // For controls that draw their whole face in `PaintContent`: handles the
  // erase (nothing: the face covers it), paint and print-client messages;
  // false for any other message.
  bool HandlePaintMessage(UINT message, WPARAM wParam, LRESULT& result);
  virtual void PaintContent(HDC) {}

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace toolkit
