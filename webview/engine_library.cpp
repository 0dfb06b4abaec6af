#include "webview/engine_library.h"

#include <windows.h>

namespace webview {
namespace {

// The library stays loaded for the life of the process: bound exports keep
// pointing into it, and the engine's own threads may outlive any object here.
struct EngineLibrary {
  std::wstring path;
  HMODULE module = nullptr;
  bool loadTried = false;
};

EngineLibrary& Library() {
  static EngineLibrary library;
  return library;
}

std::wstring ProgramFolderEngine() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return L"node.dll";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"node.dll";
}

HMODULE LoadedEngine() {
  EngineLibrary& library = Library();
  if (!library.loadTried) {
    library.loadTried = true;
    const std::wstring path = library.path.empty() ? ProgramFolderEngine() : library.path;
    // The engine's own dependencies are looked for beside it, not in the
    // current folder.
    library.module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return library.module;
}

}  // namespace

void SetEngineLibraryPath(const std::wstring& path) {
  if (!Library().loadTried) Library().path = path;
}

void (*FindEngineExport(const char* name))() {
  const HMODULE module = LoadedEngine();
  if (!module) return nullptr;
  // Through the generic function type: the caller casts to the export's own.
  return reinterpret_cast<void (*)()>(GetProcAddress(module, name));
}

}  // namespace webview
