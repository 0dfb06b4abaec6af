/*
 * Runs find in page from a row of controls. The buttons and Enter all lead to Step, which has the
 * page run a script and shows the answer as the count. The matches and the current position stay
 * in the page, so the bar holds only the text. Until runScript is set, a step does nothing.
 */
#include "browser/find_bar.h"

#include "browser/find_scripts.h"
#include "toolkit/codepage.h"

namespace browser {
namespace {

constexpr COLORREF kBarColor = RGB(244, 247, 252);

}  // namespace

bool FindBar::Create(HWND parent, DpiScale scale) {
  scale_ = scale;
  if (!box_.Create({parent, {}, false, kBarColor})) return false;
  HWND bar = box_.Handle();
  bool created = caption_.Create({bar, {}, "查找："});
  caption_.SetBackgroundColor(kBarColor);
  // With &= each later control is still created after one has failed, and the result stays false.
  created &= textBox_.Create({bar, {}, "", true, false, true});
  textBox_.SetBackgroundColor(RGB(255, 255, 255));
  created &= count_.Create({bar, {}, "0/0"});
  count_.SetBackgroundColor(kBarColor);
  created &= previous_.Create({bar, {}, "上一个"});
  created &= next_.Create({bar, {}, "下一个"});
  created &= close_.Create({bar, {}, "关闭"});
  previous_.onClick = [this] { Step(-1); };
  next_.onClick = [this] { Step(1); };
  close_.onClick = [this] { Close(); };
  textBox_.onKeyDown = [this](UINT key) {
    if (key != VK_RETURN) return false;
    // GetKeyState gives a negative value while the key is held down.
    Step(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
    return true;
  };
  return created;
}

void FindBar::Place(const MainLayout& layout) {
  const Box& b = layout.findBar;
  box_.Move({b.x, b.y, b.width, b.height});
  // Places at 96 DPI.
  const auto at = [this](toolkit::Control& control, toolkit::Rect at96) { control.Move(scale_.Of(at96)); };
  at(caption_, {8, 7, 40, 16});
  at(textBox_, {50, 4, 220, 22});
  at(count_, {278, 7, 64, 16});
  at(previous_, {346, 3, 60, 24});
  at(next_, {410, 3, 60, 24});
  at(close_, {474, 3, 50, 24});
}

void FindBar::Open() {
  // On a bar that is already open, only the focus and the selection change; the current match
  // stays.
  if (!IsOpen()) {
    box_.SetVisible(true);
    if (onShownOrHidden) onShownOrHidden();
    if (!textBox_.Text().empty()) Step(0);
  }
  SetFocus(textBox_.Handle());
  textBox_.SelectAll();
}

void FindBar::Close() {
  if (!IsOpen()) return;
  // Hidden before the callback runs, so that IsOpen() already answers false there.
  box_.SetVisible(false);
  if (runScript) runScript(FindClearScript());
  if (onShownOrHidden) onShownOrHidden();
}

void FindBar::Step(int direction) {
  if (!runScript) return;
  // Step 0 finds again from the start: the text stays, the page may have changed.
  if (direction == 0) runScript(FindClearScript());
  // Direction 0 goes out as +1. With the saved search just cleared, that lands on the first match;
  // without the clear it would move one past the current match.
  const std::string answer = runScript(FindStepScript(toolkit::TextToWide(textBox_.Text()), direction));
  // A page that cannot run the script (still loading, an error) has no matches.
  count_.SetText(answer.find('/') == std::string::npos ? "0/0" : answer);
}

}  // namespace browser
