/*
 * Tells Wine from Windows by looking up one kernel32 export, and uses that same export to turn
 * Windows paths into Unix ones.
 */
#include "engine/process/wine_host.h"

#include <windows.h>

#include "base/code_page_text.h"

namespace engine {
namespace {

using WineGetUnixFileName = char*(CDECL*)(LPCWSTR);

// Exported by Wine's kernel32 only, so its presence is also how Wine is told.
WineGetUnixFileName WineUnixName() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel ? reinterpret_cast<WineGetUnixFileName>(
                      reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                : nullptr;
}

}  // namespace

bool RunningUnderWine() { return WineUnixName() != nullptr; }

std::string ToBrowserPath(const std::string& windowsPath) {
  const auto convert = WineUnixName();
  if (!convert) return windowsPath;
  char* unixPath = convert(base::ToUtf16(windowsPath, base::kCodePageUtf8).c_str());
  // A path Wine cannot map comes back unchanged, without an error to the caller.
  if (!unixPath) return windowsPath;
  std::string result = unixPath;
  // Wine allocates the string on the process heap, so it is copied first and then freed there.
  HeapFree(GetProcessHeap(), 0, unixPath);
  return result;
}

}  // namespace engine
