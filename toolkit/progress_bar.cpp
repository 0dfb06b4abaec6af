/*
 * Wraps the system progress bar, which holds the position itself; Position asks for it by message.
 */
#include "progress_bar.h"

#include <commctrl.h>

namespace toolkit {

bool ProgressBar::Create(const CreateArgs& args) {
  if (!CreateChild(PROGRESS_CLASSW, WS_VISIBLE, 0, "", args.parent, args.rect)) return false;
  // With this range a percentage is a position as it stands.
  SendMessageW(hwnd_, PBM_SETRANGE32, 0, 100);
  return true;
}

void ProgressBar::SetPosition(int percent) { SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(percent), 0); }

int ProgressBar::Position() const { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }

}  // namespace toolkit
