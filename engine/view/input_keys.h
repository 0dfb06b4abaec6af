// What the page's key and mouse events need from Windows input: DOM key
// names and codes for virtual keys, and the protocol's modifier and button
// masks. Pure code.
#pragma once
#include <string>

namespace engine {

struct KeyNames {
  std::string key;   // KeyboardEvent.key
  std::string code;  // KeyboardEvent.code
};

KeyNames DescribeVirtualKey(unsigned virtualKey, bool shift);

// What a key pressed with modifiers asks of the clipboard: Control+C and
// Control+Insert copy, Control+X and Shift+Delete cut, Control+V and
// Shift+Insert paste (with Alt held, none of them).
enum class ClipboardCommand { kNone, kCopy, kCut, kPaste };
ClipboardCommand ClipboardCommandOfKey(unsigned virtualKey, bool control, bool shift, bool alt);

// Protocol modifier bits: Alt 1, Ctrl 2, Meta 4, Shift 8.
int ProtocolModifiers(bool alt, bool control, bool meta, bool shift);

// The key-state flags of mouse messages (0x01 left, 0x02 right, 0x04 shift,
// 0x08 control, 0x10 middle) as the protocol's buttons mask (left 1, right 2,
// middle 4).
int ProtocolButtons(unsigned mouseFlags);

struct MouseAction {
  std::string type;    // mousePressed, mouseReleased, mouseMoved; empty: not a mouse message
  std::string button;  // left, right, middle, none
  int clickCount = 0;
};

// WM_MOUSEMOVE (0x200) to WM_MBUTTONDBLCLK (0x209).
MouseAction DescribeMouseMessage(unsigned message, unsigned mouseFlags);

}  // namespace engine
