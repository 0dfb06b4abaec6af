// A popup menu of text items, separators and checkable items. Each item's
// action runs when it is chosen; the menu is shown at a screen position and
// returns once it closes.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace toolkit {

class PopupMenu {
 public:
  // `caption` names the menu (it is never shown as a bar).
  explicit PopupMenu(std::string caption);
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  ~PopupMenu();

  // Returns the item's command id (its place among the items, from kFirstId).
  UINT AddItem(const std::string& text, std::function<void()> action);
  void AddSeparator();

  void SetChecked(UINT id, bool checked);
  bool IsChecked(UINT id) const;
  // A disabled item shows greyed and cannot be chosen.
  void SetEnabled(UINT id, bool enabled);

  // Shows the menu with its top-left corner at (x, y) on the screen, owned
  // by `owner`; runs the chosen item's action before it returns.
  void Show(HWND owner, int x, int y);

  // Runs the item's action as if chosen; false for an unknown id.
  bool Choose(UINT id);

  const std::string& Caption() const { return caption_; }
  HMENU Handle() const { return menu_; }

  static constexpr UINT kFirstId = 100;

 private:
  std::string caption_;
  HMENU menu_;
  std::vector<std::function<void()>> actions_;
};

}  // namespace toolkit
