// The screen's DPI, as a program aware of it sees it. A program that does
// not say it is aware gets its windows stretched by the system on screens
// of more than 96 DPI: blurry text and pictures.
#pragma once
#include <windows.h>

namespace toolkit {

// Says the program draws for each monitor's DPI itself (per monitor where
// the system knows that, else for the system's DPI). Call before any window.
void BecomeDpiAware();
// The DPI the system draws for: that of the primary monitor.
int SystemDpi();
// The DPI of the monitor `window` is on (the system's where the system
// cannot tell).
int DpiOfWindow(HWND window);

}  // namespace toolkit
