/*
 * Both kinds of button are one system BUTTON window that differs only in its style. A click
 * reaches onClick once the parent passes its WM_COMMAND code to OnCommand.
 */
#include "button.h"

namespace toolkit {

bool Button::CreateWithStyle(const CreateArgs& args, DWORD style) {
  if (!CreateChild(L"BUTTON", WS_VISIBLE | WS_TABSTOP | style, 0, args.text, args.parent, args.rect)) return false;
  SetEnabled(args.enabled);
  return true;
}

bool Button::Create(const CreateArgs& args) { return CreateWithStyle(args, BS_PUSHBUTTON); }

bool Button::OnCommand(WORD code) {
  // Other codes stay unhandled; a click counts as handled even with no onClick set.
  if (code != BN_CLICKED) return false;
  if (onClick) onClick();
  return true;
}

bool CheckBox::Create(const CreateArgs& args) { return CreateWithStyle(args, BS_AUTOCHECKBOX); }

bool CheckBox::IsChecked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) { SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }

}  // namespace toolkit
