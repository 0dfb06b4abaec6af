// node.dll bound by name at run time. Each export is an object in namespace
// webview::node named like the export (node::wkeLoadURLW(view, url)); it
// looks its function up on the first call and keeps it. When the library or
// the export is missing, the call does nothing and gives the empty answer of
// its type (0, false, null, a zeroed record), so a program without a working
// engine keeps running.
#pragma once
#include <cstddef>
#include <string>

#include "engine/node_api.h"

namespace webview {

// The file loaded on the first engine call; the default is node.dll in the
// program's own folder (the run directory). Changing it after the first call
// has no effect: the library and every bound export stay as they are.
void SetEngineLibraryPath(const std::wstring& path);

// The export's address, or null. Loads the library on first use.
void (*FindEngineExport(const char* name))();

template <typename Function>
class EngineExport;

template <typename Result, typename... Args>
class EngineExport<Result (*)(Args...)> {
 public:
  using Function = Result (*)(Args...);

  explicit constexpr EngineExport(const char* name) : name_(name) {}
  EngineExport(const EngineExport&) = delete;
  EngineExport& operator=(const EngineExport&) = delete;

  Result operator()(Args... args) const {
    ++calls_;
    const Function function = Bound();
    if (!function) return Result();
    return function(args...);
  }

  bool IsAvailable() const { return Bound() != nullptr; }
  // How often the program has called this export, answered or not.
  std::size_t CallCount() const { return calls_; }

 private:
  Function Bound() const {
    if (!looked_up_) {
      function_ = reinterpret_cast<Function>(FindEngineExport(name_));
      looked_up_ = true;
    }
    return function_;
  }

  const char* name_;
  mutable Function function_ = nullptr;
  mutable bool looked_up_ = false;
  mutable std::size_t calls_ = 0;
};

namespace node {
#define WEBVIEW_BIND_EXPORT(ret, name, params) inline const EngineExport<ret(WKE_CALL*) params> name{#name};
NODE_API_EXPORTS(WEBVIEW_BIND_EXPORT)
#undef WEBVIEW_BIND_EXPORT
}  // namespace node

// Engine booleans travel in the low byte of an int.
inline bool EngineBool(int value) { return (value & 0xFF) != 0; }

}  // namespace webview
