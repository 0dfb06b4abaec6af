// update.exe: the updater program. Any argument selects the hidden start
// mode, in which the window shows only when there is something to update.
#include <windows.h>

#include "config.h"
#include "updater.h"

namespace {

std::string ProgramFileName() {
  wchar_t path[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::wstring wide(path, n);
  const size_t slash = wide.find_last_of(L"\\/");
  std::string name;
  for (wchar_t c : wide.substr(slash == std::wstring::npos ? 0 : slash + 1)) name += static_cast<char>(c);
  return name;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  static updater::Updater program(__argc > 1, updater::RunDirectory(), ProgramFileName());
  if (!program.CreateWindowAndControls()) return 1;
  program.OnWindowCreated();
  return toolkit::RunMessageLoop();
}
