/*
 * Translates Windows key codes, mouse messages and button flags into the names and bit sets of the
 * browser's input protocol, and picks out the key combinations that mean copy, cut or paste. The
 * functions keep no state and do not depend on the window or the page. Key names come from
 * arithmetic for keys in consecutive runs and from a table for the others.
 */
#include "engine/view/input_keys.h"

namespace engine {

namespace {

// Keys with a name of their own; `shifted` is the key with Shift held where
// that differs (US layout, as the page expects it).
struct NamedKey {
  unsigned vk;
  const char* key;
  // Names the physical key, so Shift does not change it. Shift, Control and Alt are given as the
  // left key, as their general codes do not tell the side.
  const char* code;
  // Null where Shift leaves the key's name as it is.
  const char* shifted;
};

// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {0x08, "Backspace", "Backspace", nullptr},      {0x09, "Tab", "Tab", nullptr},
    {0x0D, "Enter", "Enter", nullptr},              {0x10, "Shift", "ShiftLeft", nullptr},
    {0x11, "Control", "ControlLeft", nullptr},      {0x12, "Alt", "AltLeft", nullptr},
    {0x13, "Pause", "Pause", nullptr},              {0x14, "CapsLock", "CapsLock", nullptr},
    {0x1B, "Escape", "Escape", nullptr},            {0x20, " ", "Space", nullptr},
    {0x21, "PageUp", "PageUp", nullptr},            {0x22, "PageDown", "PageDown", nullptr},
    {0x23, "End", "End", nullptr},                  {0x24, "Home", "Home", nullptr},
    {0x25, "ArrowLeft", "ArrowLeft", nullptr},      {0x26, "ArrowUp", "ArrowUp", nullptr},
    {0x27, "ArrowRight", "ArrowRight", nullptr},    {0x28, "ArrowDown", "ArrowDown", nullptr},
    {0x2D, "Insert", "Insert", nullptr},            {0x2E, "Delete", "Delete", nullptr},
    {0x5B, "Meta", "MetaLeft", nullptr},            {0x5D, "ContextMenu", "ContextMenu", nullptr},
    {0x6A, "*", "NumpadMultiply", nullptr},         {0x6B, "+", "NumpadAdd", nullptr},
    {0x6D, "-", "NumpadSubtract", nullptr},         {0x6E, ".", "NumpadDecimal", nullptr},
    {0x6F, "/", "NumpadDivide", nullptr},
    {0xBA, ";", "Semicolon", ":"},                  {0xBB, "=", "Equal", "+"},
    {0xBC, ",", "Comma", "<"},                      {0xBD, "-", "Minus", "_"},
    {0xBE, ".", "Period", ">"},                     {0xBF, "/", "Slash", "?"},
    {0xC0, "`", "Backquote", "~"},                  {0xDB, "[", "BracketLeft", "{"},
    {0xDC, "\\", "Backslash", "|"},                 {0xDD, "]", "BracketRight", "}"},
    {0xDE, "'", "Quote", "\""},
};
// clang-format on

// Letters, digits, keypad digits and F1 to F24: keys that come in runs.
bool DescribeKeyOfARun(unsigned vk, bool shift, KeyNames& names) {
  if (vk >= 'A' && vk <= 'Z') {
    // Letter codes equal the capital's ASCII code: 0x41 gives "A" with Shift and 0x41 + 0x20 =
    // 0x61, "a", without. Caps Lock plays no part.
    const char letter = static_cast<char>(shift ? vk : vk + ('a' - 'A'));
    names = {std::string(1, letter), std::string("Key") + static_cast<char>(vk)};
  } else if (vk >= '0' && vk <= '9') {
    // Indexed by digit, so the string starts with the 0 key's sign: Shift and 2 give '@'.
    static const char shifted[] = ")!@#$%^&*(";
    const char c = shift ? shifted[vk - '0'] : static_cast<char>(vk);
    names = {std::string(1, c), std::string("Digit") + static_cast<char>(vk)};
  } else if (vk >= 0x60 && vk <= 0x69) {  // numeric keypad digits
    const char digit = static_cast<char>('0' + (vk - 0x60));
    names = {std::string(1, digit), std::string("Numpad") + digit};
  } else if (vk >= 0x70 && vk <= 0x87) {  // F1 to F24
    // 0x70 - 0x6F gives F1 and 0x87 - 0x6F gives F24.
    const std::string name = "F" + std::to_string(vk - 0x6F);
    names = {name, name};
  } else {
    return false;
  }
  return true;
}

}  // namespace

KeyNames DescribeVirtualKey(unsigned vk, bool shift) {
  KeyNames names;
  // The runs and the table do not overlap. Shift with 0xBB is found in the table and gives key "+"
  // with code "Equal".
  if (DescribeKeyOfARun(vk, shift, names)) return names;
  for (const NamedKey& named : kNamedKeys)
    if (named.vk == vk) return {shift && named.shifted ? named.shifted : named.key, named.code};
  // An unknown key still gets a valid key name, with an empty code.
  return {"Unidentified", ""};
}

int ProtocolModifiers(bool alt, bool control, bool meta, bool shift) {
  // One bit per modifier, so they add up: Control with Shift is 2 + 8 = 10.
  return (alt ? 1 : 0) | (control ? 2 : 0) | (meta ? 4 : 0) | (shift ? 8 : 0);
}

int ProtocolButtons(unsigned flags) {
  // Takes the MK_ flags of a mouse message. The middle button moves from 0x10 to 4, so left and
  // middle, 0x11, give 5; the Shift and Control flags are left out.
  return ((flags & 0x01) ? 1 : 0) | ((flags & 0x02) ? 2 : 0) | ((flags & 0x10) ? 4 : 0);
}

MouseAction DescribeMouseMessage(unsigned message, unsigned flags) {
  switch (message) {
    case 0x200: {
      // A move can name only one button, so with several held left wins over right and right over
      // middle.
      const char* held = (flags & 0x01) ? "left" : (flags & 0x02) ? "right" : (flags & 0x10) ? "middle" : "none";
      return {"mouseMoved", held, 0};
    }
    // For presses and releases the message itself tells the button, so the flags are not looked
    // at.
    case 0x201:
      return {"mousePressed", "left", 1};
    case 0x202:
      // Windows sends the double-click message in place of the second button-down, so it becomes a
      // press with a click count of 2.
      return {"mouseReleased", "left", 1};
    case 0x203:
      return {"mousePressed", "left", 2};
    case 0x204:
      return {"mousePressed", "right", 1};
    case 0x205:
      return {"mouseReleased", "right", 1};
    case 0x206:
      return {"mousePressed", "right", 2};
    case 0x207:
      return {"mousePressed", "middle", 1};
    case 0x208:
      return {"mouseReleased", "middle", 1};
    case 0x209:
      return {"mousePressed", "middle", 2};
    // Other messages, the wheel's among them, give a default MouseAction.
    default:
      return {};
  }
}

ClipboardCommand ClipboardCommandOfKey(unsigned virtualKey, bool control, bool shift, bool alt) {
  constexpr unsigned kInsert = 0x2D, kDelete = 0x2E;  // VK_INSERT, VK_DELETE
  // AltGr arrives as Control with Alt, so without this test a character typed with it could be
  // taken for a command.
  if (alt) return ClipboardCommand::kNone;
  // Control and Shift together match neither block, which leaves combinations such as Ctrl+Shift+C
  // to the page.
  if (control && !shift) {
    if (virtualKey == 'C' || virtualKey == kInsert) return ClipboardCommand::kCopy;
    if (virtualKey == 'X') return ClipboardCommand::kCut;
    if (virtualKey == 'V') return ClipboardCommand::kPaste;
  }
  // The older set of shortcuts: Shift+Delete cuts and Shift+Insert pastes, while its copy,
  // Ctrl+Insert, is handled above.
  if (shift && !control) {
    if (virtualKey == kDelete) return ClipboardCommand::kCut;
    if (virtualKey == kInsert) return ClipboardCommand::kPaste;
  }
  return ClipboardCommand::kNone;
}

}  // namespace engine
