// Runs a window as a modal dialog: its owner takes no input until the
// dialog window is gone.
#pragma once
#include <windows.h>

namespace toolkit {

// Disables `owner`, processes the thread's messages until `dialog` is
// destroyed, then enables the owner and brings it forward again. A quit
// request ends the wait and stays queued for the main loop.
void RunModal(HWND dialog, HWND owner);

}  // namespace toolkit
