#include "engine/view/input_keys.h"

namespace engine {

// NOLINTNEXTLINE(readability-function-size): one table of keys, read best whole
KeyNames DescribeVirtualKey(unsigned vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') {
    const char letter = static_cast<char>(shift ? vk : vk + ('a' - 'A'));
    return {std::string(1, letter), std::string("Key") + static_cast<char>(vk)};
  }
  if (vk >= '0' && vk <= '9') {
    static const char shifted[] = ")!@#$%^&*(";
    const char c = shift ? shifted[vk - '0'] : static_cast<char>(vk);
    return {std::string(1, c), std::string("Digit") + static_cast<char>(vk)};
  }
  if (vk >= 0x60 && vk <= 0x69) {  // numeric keypad digits
    const char digit = static_cast<char>('0' + (vk - 0x60));
    return {std::string(1, digit), std::string("Numpad") + digit};
  }
  if (vk >= 0x70 && vk <= 0x87) {  // F1 to F24
    const std::string name = "F" + std::to_string(vk - 0x6F);
    return {name, name};
  }
  // clang-format off
  switch (vk) {
    case 0x08: return {"Backspace", "Backspace"};
    case 0x09: return {"Tab", "Tab"};
    case 0x0D: return {"Enter", "Enter"};
    case 0x10: return {"Shift", "ShiftLeft"};
    case 0x11: return {"Control", "ControlLeft"};
    case 0x12: return {"Alt", "AltLeft"};
    case 0x13: return {"Pause", "Pause"};
    case 0x14: return {"CapsLock", "CapsLock"};
    case 0x1B: return {"Escape", "Escape"};
    case 0x20: return {" ", "Space"};
    case 0x21: return {"PageUp", "PageUp"};
    case 0x22: return {"PageDown", "PageDown"};
    case 0x23: return {"End", "End"};
    case 0x24: return {"Home", "Home"};
    case 0x25: return {"ArrowLeft", "ArrowLeft"};
    case 0x26: return {"ArrowUp", "ArrowUp"};
    case 0x27: return {"ArrowRight", "ArrowRight"};
    case 0x28: return {"ArrowDown", "ArrowDown"};
    case 0x2D: return {"Insert", "Insert"};
    case 0x2E: return {"Delete", "Delete"};
    case 0x5B: return {"Meta", "MetaLeft"};
    case 0x5D: return {"ContextMenu", "ContextMenu"};
    case 0x6A: return {"*", "NumpadMultiply"};
    case 0x6B: return {"+", "NumpadAdd"};
    case 0x6D: return {"-", "NumpadSubtract"};
    case 0x6E: return {".", "NumpadDecimal"};
    case 0x6F: return {"/", "NumpadDivide"};
    case 0xBA: return {shift ? ":" : ";", "Semicolon"};
    case 0xBB: return {shift ? "+" : "=", "Equal"};
    case 0xBC: return {shift ? "<" : ",", "Comma"};
    case 0xBD: return {shift ? "_" : "-", "Minus"};
    case 0xBE: return {shift ? ">" : ".", "Period"};
    case 0xBF: return {shift ? "?" : "/", "Slash"};
    case 0xC0: return {shift ? "~" : "`", "Backquote"};
    case 0xDB: return {shift ? "{" : "[", "BracketLeft"};
    case 0xDC: return {shift ? "|" : "\\", "Backslash"};
    case 0xDD: return {shift ? "}" : "]", "BracketRight"};
    case 0xDE: return {shift ? "\"" : "'", "Quote"};
    default: return {"Unidentified", ""};
  }
  // clang-format on
}

int ProtocolModifiers(bool alt, bool control, bool meta, bool shift) {
  return (alt ? 1 : 0) | (control ? 2 : 0) | (meta ? 4 : 0) | (shift ? 8 : 0);
}

int ProtocolButtons(unsigned flags) {
  return ((flags & 0x01) ? 1 : 0) | ((flags & 0x02) ? 2 : 0) | ((flags & 0x10) ? 4 : 0);
}

MouseAction DescribeMouseMessage(unsigned message, unsigned flags) {
  switch (message) {
    case 0x200: {
      const char* held = (flags & 0x01) ? "left" : (flags & 0x02) ? "right" : (flags & 0x10) ? "middle" : "none";
      return {"mouseMoved", held, 0};
    }
    case 0x201:
      return {"mousePressed", "left", 1};
    case 0x202:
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
    default:
      return {};
  }
}

}  // namespace engine
