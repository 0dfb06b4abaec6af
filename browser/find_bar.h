// The find bar below the browser area: the text to find, previous and next,
// the "n/m" count and a close button. Enter steps to the next match and
// Shift+Enter to the previous one; the page marks every match. Hidden until
// Ctrl+F; the main window gives it its row when it shows.
#pragma once
#include <functional>
#include <string>

#include "browser/layout.h"
#include "toolkit/button.h"
#include "toolkit/edit_box.h"
#include "toolkit/label.h"
#include "toolkit/shape_box.h"

namespace browser {

class FindBar {
 public:
  FindBar() = default;
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  bool Create(HWND parent, DpiScale scale);
  void Place(const MainLayout& layout);
  // For a move to a monitor of another DPI; the next Place uses it.
  void Rescale(DpiScale scale) { scale_ = scale; }
  bool IsOpen() const { return box_.IsVisible(); }

  // Shows the bar with its text selected in the box, and marks the matches
  // of a text already there again (the page may be another one now).
  void Open();
  // Hides the bar and takes the marks off the page.
  void Close();
  // Steps to the next (+1) or previous (-1) match of the box's text.
  void Step(int direction);

  // Runs a page script (its answer in `text`) and answers it.
  std::function<std::string(const std::string& script)> runScript;
  // The bar showed or went: the window lays itself out again (and, when it
  // went, gives the focus back to the page).
  std::function<void()> onShownOrHidden;

  HWND TextBox() const { return textBox_.Handle(); }

 private:
  toolkit::ShapeBox box_;
  toolkit::Label caption_, count_;
  toolkit::EditBox textBox_;
  toolkit::Button previous_, next_, close_;
  DpiScale scale_;
};

}  // namespace browser
