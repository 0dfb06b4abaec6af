#include "popup_menu.h"

#include "codepage.h"

namespace toolkit {

PopupMenu::PopupMenu(std::string caption) : caption_(std::move(caption)), menu_(CreatePopupMenu()) {}

PopupMenu::~PopupMenu() {
  if (menu_) DestroyMenu(menu_);
}

UINT PopupMenu::AddItem(const std::string& text, std::function<void()> action) {
  const UINT id = kFirstId + static_cast<UINT>(actions_.size());
  actions_.push_back(std::move(action));
  AppendMenuW(menu_, MF_STRING, id, TextToWide(text).c_str());
  return id;
}

void PopupMenu::AddSeparator() { AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr); }

void PopupMenu::SetChecked(UINT id, bool checked) {
  CheckMenuItem(menu_, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool PopupMenu::IsChecked(UINT id) const { return (GetMenuState(menu_, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

void PopupMenu::SetEnabled(UINT id, bool enabled) {
  EnableMenuItem(menu_, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void PopupMenu::Show(HWND owner, int x, int y) {
  // The owner must be in front for the menu to close when the user clicks
  // elsewhere; the chosen id comes back here rather than as a message, so
  // the action runs inside this call.
  SetForegroundWindow(owner);
  const UINT id = static_cast<UINT>(
      TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  if (id) Choose(id);
}

bool PopupMenu::Choose(UINT id) {
  if (id < kFirstId || id - kFirstId >= actions_.size()) return false;
  if (const auto& action = actions_[id - kFirstId]) action();
  return true;
}

}  // namespace toolkit
