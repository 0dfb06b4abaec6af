/*
 * Finds the command for a key press by comparing the key and its three modifiers with a constant
 * table. No combination appears twice, so the order of the rows does not matter; a new row must
 * keep it so, or the earlier one wins. A press without a row gives None.
 */
#include "shortcut_keys.h"

namespace browser {
namespace {

// Windows' virtual-key codes, spelt out so this builds without windows.h.
constexpr unsigned kF5 = 0x74, kF6 = 0x75, kEscape = 0x1B, kLeft = 0x25, kRight = 0x27, kHome = 0x24;
// The main keys and the number pad send different codes for plus, minus and 0, so each zoom
// command needs a row for both.
constexpr unsigned kOemPlus = 0xBB, kOemMinus = 0xBD, kAdd = 0x6B, kSubtract = 0x6D, kNumpad0 = 0x60;

// The rows are filled by position: swapping two of the flags would still compile but change the
// shortcuts.
struct Shortcut {
  unsigned key;
  bool control, alt, shift;
  BrowserCommand command;
};

// Modifiers must match exactly: Ctrl+Shift+R or Alt+F5 stay the page's.
constexpr Shortcut kShortcuts[] = {
    {kF5, false, false, false, BrowserCommand::Reload},
    {'R', true, false, false, BrowserCommand::Reload},
    {kEscape, false, false, false, BrowserCommand::Escape},
    {kLeft, false, true, false, BrowserCommand::Back},
    {kRight, false, true, false, BrowserCommand::Forward},
    {kHome, false, true, false, BrowserCommand::Home},
    {'L', true, false, false, BrowserCommand::FocusAddress},
    {'D', false, true, false, BrowserCommand::FocusAddress},
    {kF6, false, false, false, BrowserCommand::FocusAddress},
    {'F', true, false, false, BrowserCommand::Find},
    {kOemPlus, true, false, false, BrowserCommand::ZoomIn},
    // Ctrl+Shift+= is how many keyboards type Ctrl++.
    {kOemPlus, true, false, true, BrowserCommand::ZoomIn},
    {kAdd, true, false, false, BrowserCommand::ZoomIn},
    {kOemMinus, true, false, false, BrowserCommand::ZoomOut},
    {kSubtract, true, false, false, BrowserCommand::ZoomOut},
    {'0', true, false, false, BrowserCommand::ZoomReset},
    {kNumpad0, true, false, false, BrowserCommand::ZoomReset},
    {'X', true, false, true, BrowserCommand::Probe},
};

}  // namespace

// Letters and digits use their upper-case character codes as virtual keys, so the table must say
// 'R': 'r' is 0x72, the code of F3. Ctrl+Shift+X gives Probe, while Ctrl+X differs in shift and
// gives None.
BrowserCommand CommandForKey(unsigned virtualKey, const KeyModifiers& held) {
  for (const Shortcut& s : kShortcuts)
    if (s.key == virtualKey && s.control == held.control && s.alt == held.alt && s.shift == held.shift)
      return s.command;
  return BrowserCommand::None;
}

}  // namespace browser
