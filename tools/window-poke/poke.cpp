/*
 * Finds windows of other programs by class and text, and drives them in two ways. Click,
 * DoubleClick, PressKey and ChooseMenuItem post messages to one window and return before it has
 * handled them. PressKeys, ClickAt and WheelAt go through the system's input queue instead, so
 * they reach whatever has the focus or lies under the pointer. Both finders share the Match
 * callback, which stores its result in a Search. Text is compared in code page 936.
 */
#include "poke.h"

#include <iterator>
#include <vector>

#include "base/code_page_text.h"

namespace poke {
namespace {

std::string Narrow(const wchar_t* text, int length) {
  if (length <= 0) return {};
  return base::FromUtf16(std::wstring_view(text, static_cast<size_t>(length)), base::kCodePage936);
}

// The conditions for Match and its result; an empty text or a zero processId matches any window.
struct Search {
  std::string className, text;
  DWORD processId = 0;
  bool visibleOnly = true;
  HWND found = nullptr;
};

BOOL CALLBACK Match(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<Search*>(param);
  if (s->visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
  if (s->processId) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != s->processId) return TRUE;
  }
  // The text comes last because TextOf must ask the window and may wait seconds for a hung one.
  if (ClassOf(hwnd) != s->className) return TRUE;
  if (!s->text.empty() && TextOf(hwnd) != s->text) return TRUE;
  s->found = hwnd;
  // FALSE ends the enumeration, so the first match is kept.
  return FALSE;
}

}  // namespace

std::string ClassOf(HWND hwnd) {
  wchar_t name[256];
  return Narrow(name, GetClassNameW(hwnd, name, 256));
}

std::string TextOf(HWND hwnd) {
  // Asked of the window itself: for a window of another process the
  // system's own copy of the text is not a control's text.
  DWORD_PTR length = 0;
  if (!hwnd || !SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
  // Leaves room for the terminating zero, which the reported length does not count.
  std::vector<wchar_t> text(length + 2);
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                      &copied);
  return Narrow(text.data(), static_cast<int>(copied));
}

HWND FindTopLevel(const std::string& className, const std::string& title, DWORD processId) {
  Search search{className, title, processId};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindChild(HWND parent, const std::string& className, const std::string& text) {
  // Hidden children match too, unlike in FindTopLevel.
  Search search{className, text, 0, false};
  EnumChildWindows(parent, Match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

RECT PlaceOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // GetParent also returns the owner of a top-level window, so the style decides whether to
  // convert. The RECT is mapped as its two corner points.
  if (HWND parent = GetParent(hwnd); parent && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Click(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  // A client rectangle starts at 0,0, so half its right and bottom is the middle: 80 by 24 gives
  // 40,12.
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  PostMessageW(control, WM_MOUSEMOVE, 0, at);
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(control, WM_LBUTTONUP, 0, at);
}

void DoubleClick(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

void PressKey(HWND window, UINT key) {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  // The low word is the repeat count and the scan code starts at bit 16. The key-up adds bits 30
  // and 31, for a key that was down and is being released: Enter, scan code 0x1C, gives
  // 0x001C0001, then 0xC01C0001.
  PostMessageW(window, WM_KEYDOWN, key, 1 | (scan << 16));
  PostMessageW(window, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000u);
}

// The empty title accepts any menu without asking the window for its text.
HWND OpenMenu(DWORD processId) { return FindTopLevel("#32768", "", processId); }

void ChooseMenuItem(HWND menu, int index) {
  // Home selects the first item whatever the pointer highlights; each Down the next one.
  PostMessageW(menu, WM_KEYDOWN, VK_HOME, 0);
  // Index 3 sends three Downs after Home and so reaches the fourth item.
  for (int i = 0; i < index; ++i) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
}

void PressKeys(std::initializer_list<WORD> keys) {
  const auto input = [](WORD key, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    // These keys share scan codes with the numeric keypad; the extended flag tells them apart.
    const bool extended = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_HOME ||
                          key == VK_END || key == VK_PRIOR || key == VK_NEXT || key == VK_INSERT || key == VK_DELETE;
    in.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    return in;
  };
  std::vector<INPUT> inputs;
  for (WORD key : keys) inputs.push_back(input(key, false));
  // Ctrl and F give Ctrl down, F down, F up, Ctrl up, sent in one call so that other input cannot
  // come between.
  for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) inputs.push_back(input(*it, true));
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

namespace {

INPUT MouseInput(DWORD flags, DWORD data = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  return in;
}

}  // namespace

// The pointer placed until it stays put: the program under it may read the
// X server's report of an earlier place late and put it back there.
void MovePointer(POINT screen) {
  // Tries for about a second, then returns without reporting that the pointer is elsewhere.
  for (int i = 0; i < 20; ++i) {
    SetCursorPos(screen.x, screen.y);
    Sleep(50);
    POINT at{};
    if (GetCursorPos(&at) && at.x == screen.x && at.y == screen.y) return;
  }
}

void ClickAt(POINT screen, bool right) {
  MovePointer(screen);
  // The events carry no position; they act where MovePointer left the pointer.
  INPUT inputs[] = {MouseInput(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
                    MouseInput(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)};
  SendInput(2, inputs, sizeof(INPUT));
}

void WheelAt(POINT screen, int delta, bool control) {
  MovePointer(screen);
  std::vector<INPUT> inputs;
  INPUT key{};
  key.type = INPUT_KEYBOARD;
  key.ki.wVk = VK_CONTROL;
  if (control) inputs.push_back(key);
  // A negative delta, which turns the wheel towards the user, keeps its bits in the cast: -120
  // becomes 0xFFFFFF88.
  inputs.push_back(MouseInput(MOUSEEVENTF_WHEEL, static_cast<DWORD>(delta)));
  key.ki.dwFlags = KEYEVENTF_KEYUP;
  if (control) inputs.push_back(key);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

POINT ScreenPoint(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return p;
}

}  // namespace poke
