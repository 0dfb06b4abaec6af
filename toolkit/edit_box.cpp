/*
 * Wraps the system's EDIT control and watches its input through a window subclass. Create installs
 * the subclass with this object as its data, and the destructor removes it. Subclass runs the
 * callbacks and passes on what they do not take, while the background colour travels separately,
 * through the parent's colour message to OnControlColor.
 */
#include "edit_box.h"

#include <commctrl.h>

#include "base/exception_barrier.h"

namespace toolkit {

EditBox::~EditBox() {
  // Done before the base destructor destroys the window, whose last messages would otherwise reach
  // Subclass with a pointer to a dying object.
  if (hwnd_) RemoveWindowSubclass(hwnd_, &EditBox::Subclass, 0);
}

bool EditBox::Create(const CreateArgs& args) {
  const DWORD shown = (args.visible ? WS_VISIBLE : 0) | (args.readOnly ? ES_READONLY : 0);
  const bool created = args.singleLine ? CreateChild(L"EDIT", shown | ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP, 0,
                                                     args.text, args.parent, args.rect)
                                       : CreateChild(L"EDIT", shown | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
                                                     WS_EX_CLIENTEDGE, args.text, args.parent, args.rect);
  if (!created) return false;
  SetWindowSubclass(hwnd_, &EditBox::Subclass, 0, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

// Start 0 with end -1 selects the whole text.
void EditBox::SelectAll() { SendMessageW(hwnd_, EM_SETSEL, 0, -1); }

void EditBox::SetBackgroundColor(COLORREF color) {
  backgroundColor_ = color;
  background_.Reset(CreateSolidBrush(color));
  // The repaint makes the box ask its parent for colours again, which is when the new brush is
  // picked up.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// A read-only box asks with WM_CTLCOLORSTATIC and an editable one with WM_CTLCOLOREDIT; both can
// be answered here. The brush stays owned by this object.
HBRUSH EditBox::OnControlColor(HDC dc) {
  if (!background_) return nullptr;
  SetBkColor(dc, backgroundColor_);
  return background_.Get();
}

LRESULT CALLBACK EditBox::Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  LRESULT result = 0;
  // Exceptions must not pass through the system's message dispatch, so callbacks run inside the
  // barrier.
  const bool handled = base::CatchAll("an edit box's message", false, [&] {
    result = [&]() -> LRESULT {
      auto* self = reinterpret_cast<EditBox*>(data);
      switch (message) {
        case WM_KEYDOWN:
          if (self->onKeyDown && self->onKeyDown(static_cast<UINT>(wParam))) {
            // The character this key makes must not reach the box either (a
            // single-line box beeps at Enter).
            self->swallowedChar_ = static_cast<UINT>(MapVirtualKeyW(static_cast<UINT>(wParam), MAPVK_VK_TO_CHAR));
            return 0;
          }
          break;
        case WM_CHAR:
          // For Enter, both the stored character and this wParam are 13, so it is dropped once.
          if (self->swallowedChar_ && wParam == self->swallowedChar_) {
            self->swallowedChar_ = 0;
            return 0;
          }
          // A different character ends the wait, so a stale value cannot swallow a later key
          // press.
          self->swallowedChar_ = 0;
          break;
        case WM_LBUTTONDBLCLK: {
          // The box selects the word first, so the callback sees the new selection.
          const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
          if (self->onDoubleClick) self->onDoubleClick();
          return result;
        }
        default:
          break;
      }
      return DefSubclassProc(hwnd, message, wParam, lParam);
    }();
    return true;
  });
  return handled ? result : DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace toolkit
