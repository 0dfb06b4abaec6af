// Which keys are the browser's and which stay with the page.
#include <gtest/gtest.h>

#include "browser/shortcut_keys.h"

namespace browser {
namespace {

// The three flags stand in the order control, alt, shift.
constexpr KeyModifiers kNone{}, kCtrl{true, false, false}, kAlt{false, true, false}, kShift{false, false, true},
    kCtrlShift{true, false, true}, kCtrlAlt{true, true, false};

// The held modifiers count as much as the key: 'R' with control reloads, but 'R' alone or with
// control and shift stays with the page. 'D' is a shortcut with alt and none with control and alt.
// 0xBB is the key listed here that gives the same command with and without shift.
TEST(ShortcutKeys, EachShortcutAndTheKeysThatStayWithThePage) {
  const struct {
    // Letters stand as their upper-case codes whether or not shift is held; shift shows only in
    // `held`.
    unsigned key;
    KeyModifiers held;
    BrowserCommand command;
  } cases[] = {
      {0x74, kNone, BrowserCommand::Reload},
      {'R', kCtrl, BrowserCommand::Reload},
      {0x1B, kNone, BrowserCommand::Escape},
      {0x25, kAlt, BrowserCommand::Back},
      {0x27, kAlt, BrowserCommand::Forward},
      {0x24, kAlt, BrowserCommand::Home},
      {'L', kCtrl, BrowserCommand::FocusAddress},
      {'D', kAlt, BrowserCommand::FocusAddress},
      {0x75, kNone, BrowserCommand::FocusAddress},
      {'F', kCtrl, BrowserCommand::Find},
      {0xBB, kCtrl, BrowserCommand::ZoomIn},
      {0xBB, kCtrlShift, BrowserCommand::ZoomIn},
      {0x6B, kCtrl, BrowserCommand::ZoomIn},
      {0xBD, kCtrl, BrowserCommand::ZoomOut},
      {0x6D, kCtrl, BrowserCommand::ZoomOut},
      {'0', kCtrl, BrowserCommand::ZoomReset},
      {0x60, kCtrl, BrowserCommand::ZoomReset},
      {'X', kCtrlShift, BrowserCommand::Probe},
      // The page's own keys.
      {'R', kNone, BrowserCommand::None},
      {'R', kCtrlShift, BrowserCommand::None},
      {0x25, kNone, BrowserCommand::None},
      {0x24, kNone, BrowserCommand::None},
      {'C', kCtrl, BrowserCommand::None},
      {'V', kCtrl, BrowserCommand::None},
      {'X', kCtrl, BrowserCommand::None},
      {'L', kNone, BrowserCommand::None},
      {'D', kCtrlAlt, BrowserCommand::None},
      {0x74, kShift, BrowserCommand::None},
      {0x1B, kShift, BrowserCommand::None},
      {0x09, kNone, BrowserCommand::None},
  };
  // The message prints the key in decimal, so a failure for 0x74 reads "key 116", and the
  // modifiers as 1 or 0.
  for (const auto& c : cases)
    EXPECT_EQ(CommandForKey(c.key, c.held), c.command)
        << "key " << c.key << " ctrl " << c.held.control << " alt " << c.held.alt << " shift " << c.held.shift;
}

}  // namespace
}  // namespace browser
