// The system's "save as" dialog: the user picks a folder and a file name.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace toolkit {

// Asks over `owner` where to save a file; `suggestedName` fills the name
// box and `folder` is where the dialog opens (empty: the system's choice).
// The full path chosen, or nothing when the user cancelled. Choosing an
// existing file asks first whether to replace it.
std::optional<std::wstring> ChooseSaveFile(HWND owner, const std::wstring& title, const std::wstring& suggestedName,
                                           const std::wstring& folder);

// The user's Downloads folder (the shell's known folder); empty when the
// system has none.
std::wstring UserDownloadsFolder();

}  // namespace toolkit
