// The browser's keyboard shortcuts: which command a key with its modifiers
// asks for. Every other key belongs to whatever has the focus (the page, the
// address box). Pure code: key codes are the Windows virtual-key codes.
#pragma once

namespace browser {

enum class BrowserCommand {
  None,
  Reload,        // F5, Ctrl+R
  Escape,        // Esc: stops a load, closes the find bar
  Back,          // Alt+Left
  Forward,       // Alt+Right
  Home,          // Alt+Home
  FocusAddress,  // Ctrl+L, Alt+D, F6
  Find,          // Ctrl+F
  ZoomIn,        // Ctrl+plus (either plus key)
  ZoomOut,       // Ctrl+minus
  ZoomReset,     // Ctrl+0
  Probe,         // Ctrl+Shift+X: the element probe at the pointer
};

struct KeyModifiers {
  bool control = false, alt = false, shift = false;
};

BrowserCommand CommandForKey(unsigned virtualKey, const KeyModifiers& held);

}  // namespace browser
