/*
 * Asks the user for a save path through the common dialog, and looks up the Downloads folder
 * through the shell.
 */
#include <windows.h>
// After windows.h:
#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "toolkit/save_file_dialog.h"

namespace toolkit {

std::optional<std::wstring> ChooseSaveFile(HWND owner, const std::wstring& title, const std::wstring& suggestedName,
                                           const std::wstring& folder) {
  // Room for a long path: the dialog writes the chosen one into this buffer.
  std::vector<wchar_t> path(32768, L'\0');
  // The copy adds no closing zero; stopping at 32767 characters leaves the buffer's last zero in
  // place.
  suggestedName.copy(path.data(), std::min(suggestedName.size(), path.size() - 1));
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_HIDEREADONLY;
  // Cancelling and a dialog that fails both return zero, so they look the same to the caller.
  if (!GetSaveFileNameW(&dialog)) return std::nullopt;
  return std::wstring(path.data());
}

std::wstring UserDownloadsFolder() {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_CREATE, nullptr, &path))) folder = path;
  // The buffer is the caller's to free even when the lookup fails; null is accepted.
  CoTaskMemFree(path);
  return folder;
}

}  // namespace toolkit
