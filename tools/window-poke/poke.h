// Driving a program's windows from outside, as a person would with the
// mouse and keyboard: finding windows by class and text, clicking controls,
// choosing menu items. Used by ./kelo run (window-poke.exe) and the
// browser's tests.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>

namespace poke {

std::string ClassOf(HWND hwnd);
std::string TextOf(HWND hwnd);  // code page 936

// The visible top-level window of `className` (and `title` when not empty),
// of process `processId` when not 0; null when none.
HWND FindTopLevel(const std::string& className, const std::string& title = "", DWORD processId = 0);
// The first descendant of `parent` of `className` whose text is `text`.
HWND FindChild(HWND parent, const std::string& className, const std::string& text);
// A window's rectangle in its parent's client coordinates (the screen's
// for top-level windows).
RECT PlaceOf(HWND hwnd);

// A left click in the middle of the control (press and release posted).
void Click(HWND control);
// A double-click at a point of the window's client area.
void DoubleClick(HWND window, int x, int y);
// A key typed into a window: key down and up posted.
void PressKey(HWND window, UINT key);
// Real input through the system's input queue, as the keyboard and mouse
// give it (the key state moves with it, so held modifiers count): keys
// pressed in order and released in reverse; clicks and wheel turns at a
// point of the screen, the pointer placed there first.
void PressKeys(std::initializer_list<WORD> keys);
void ClickAt(POINT screen, bool right = false);
void WheelAt(POINT screen, int delta, bool control);
// Places the pointer until it stays put: the program under it may read the
// X server's report of an earlier place late and put it back there.
void MovePointer(POINT screen);
// A point of a window's client area on the screen.
POINT ScreenPoint(HWND window, int x, int y);
// Waits for `find` to give a window; null after `timeoutMs`.
template <typename Find>
HWND WaitFor(Find find, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (HWND found = find()) return found;
    if (GetTickCount64() > end) return nullptr;
    Sleep(50);
  }
}

// The open popup menu window (class "#32768"), or null.
HWND OpenMenu(DWORD processId = 0);
// Chooses the menu's item `index` (0 = first, separators not counted) by
// keyboard, as a person would.
void ChooseMenuItem(HWND menu, int index);

}  // namespace poke
