// The outline the probe draws around the element under the pointer, as a
// developer tool's element picker does. It is a window of the program's own
// laid over the view, never a change to the page: the page and every script
// the probe runs see the same document with or without it. The window lets
// the mouse through (a layered, transparent window), so the window under the
// pointer stays the view's host window.
#pragma once
#include <windows.h>

#include "base/win_handles.h"

namespace browser {

class ProbeOutline {
 public:
  ProbeOutline() = default;
  ProbeOutline(const ProbeOutline&) = delete;
  ProbeOutline& operator=(const ProbeOutline&) = delete;

  // Outlines `box` (screen coordinates), cut to `clip` (the view on screen).
  // The window, made at the first call, is owned by `owner` and so stays
  // above it.
  void Show(HWND owner, const RECT& box, const RECT& clip);
  void Hide();
  HWND Handle() const { return window_.Get(); }

 private:
  bool Draw(const RECT& at);

  base::UniqueWindow window_;
  RECT shown_{};  // where the outline is on screen; empty while hidden
};

}  // namespace browser
