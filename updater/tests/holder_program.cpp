// A program that holds its own file against writers, as a running program
// does, until it is ended or a minute passes.
#include <windows.h>

int main() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  HANDLE self = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  Sleep(60000);
  if (self != INVALID_HANDLE_VALUE) CloseHandle(self);
  return 0;
}
