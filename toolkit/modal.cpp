#include "modal.h"

#include "window.h"

namespace toolkit {

void RunModal(HWND dialog, HWND owner) {
  if (!IsWindow(dialog)) return;
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  while (IsWindow(dialog)) {
    if (!ProcessPendingMessages()) break;
    if (!IsWindow(dialog)) break;
    WaitMessage();
  }
  // The owner is enabled before the dialog is gone from the screen, so the
  // system hands activation back to it and not to another program.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (owner) SetForegroundWindow(owner);
}

}  // namespace toolkit
