// update.exe: the updater program. Any argument selects the hidden start
// mode, in which the window shows only when there is something to update.
#include <windows.h>

#include "base/code_page_text.h"
#include "config.h"
#include "updater.h"

namespace {

// The program file's name in the system's code page, as every "A" call of
// the updater reads it.
std::string ProgramFileName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  const std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
  return base::FromUtf16(name, CP_ACP);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  static updater::Updater program(__argc > 1, updater::RunDirectory(), ProgramFileName());
  if (!program.CreateWindowAndControls()) return 1;
  program.OnWindowCreated();
  return toolkit::RunMessageLoop();
}
