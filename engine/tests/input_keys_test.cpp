/*
 * Checks two lookups on Windows virtual key codes: the key and code names a page's keyboard event
 * carries, and the clipboard command a key combination stands for. Both take the modifiers as
 * arguments, so the tables need no keyboard state or window.
 */
#include "engine/view/input_keys.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Shift changes the key name but not the code: 0xBA gives ";" or ":" and stays Semicolon. Numpad
// digits and function keys ignore it. 0x87 is F24, the last function key, so 0x88 just past it
// must give "Unidentified" with an empty code.
TEST(DescribeVirtualKey, NamesKeysAsThePageSeesThemWithAndWithoutShift) {
  const struct {
    unsigned vk;
    bool shift;
    const char* key;
    const char* code;
  } cases[] = {
      {'A', false, "a", "KeyA"},           {'Z', true, "Z", "KeyZ"},
      {'0', false, "0", "Digit0"},         {'1', true, "!", "Digit1"},
      {'9', true, "(", "Digit9"},          {0x60, false, "0", "Numpad0"},
      {0x69, true, "9", "Numpad9"},        {0x70, false, "F1", "F1"},
      {0x87, true, "F24", "F24"},          {0x08, true, "Backspace", "Backspace"},
      {0x20, false, " ", "Space"},         {0x0D, false, "Enter", "Enter"},
      {0x10, false, "Shift", "ShiftLeft"}, {0x6F, true, "/", "NumpadDivide"},
      {0xBA, false, ";", "Semicolon"},     {0xBA, true, ":", "Semicolon"},
      {0xDC, false, "\\", "Backslash"},    {0xDC, true, "|", "Backslash"},
      {0xDE, false, "'", "Quote"},         {0xDE, true, "\"", "Quote"},
      {0x88, false, "Unidentified", ""},   {0x07, true, "Unidentified", ""},
      {0xFF, false, "Unidentified", ""},
  };
  for (const auto& c : cases) {
    const KeyNames names = DescribeVirtualKey(c.vk, c.shift);
    EXPECT_EQ(names.key, c.key) << "virtual key " << c.vk << (c.shift ? " with shift" : "");
    EXPECT_EQ(names.code, c.code) << "virtual key " << c.vk << (c.shift ? " with shift" : "");
  }
}

// The modifiers must match exactly. Ctrl+C copies but Ctrl+Shift+C does not, and Ctrl+Alt+V is no
// paste, as Windows reports AltGr as Ctrl+Alt. Delete cuts only with Shift, while Insert copies
// with Ctrl and pastes with Shift.
TEST(ClipboardCommandOfKey, TheWindowsClipboardKeysAndNoOthers) {
  constexpr unsigned kInsert = 0x2D, kDelete = 0x2E;
  const struct {
    unsigned vk;
    bool control, shift, alt;
    ClipboardCommand command;
  } cases[] = {
      {'C', true, false, false, ClipboardCommand::kCopy},      {kInsert, true, false, false, ClipboardCommand::kCopy},
      {'X', true, false, false, ClipboardCommand::kCut},       {kDelete, false, true, false, ClipboardCommand::kCut},
      {'V', true, false, false, ClipboardCommand::kPaste},     {kInsert, false, true, false, ClipboardCommand::kPaste},
      {'C', false, false, false, ClipboardCommand::kNone},     {'C', true, true, false, ClipboardCommand::kNone},
      {'V', true, false, true, ClipboardCommand::kNone},       {kInsert, false, false, false, ClipboardCommand::kNone},
      {kDelete, false, false, false, ClipboardCommand::kNone}, {kDelete, true, false, false, ClipboardCommand::kNone},
      {'A', true, false, false, ClipboardCommand::kNone},      {kInsert, true, true, false, ClipboardCommand::kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClipboardCommandOfKey(c.vk, c.control, c.shift, c.alt), c.command)
        << c.vk << " control " << c.control << " shift " << c.shift << " alt " << c.alt;
}

}  // namespace
}  // namespace engine
