// The DevTools window of a view: a top-level window of node.dll's own class
// showing the DevTools front end, an internal page of the engine (a view
// the caller is never handed) connected to the inspected view's page. The
// window paints the internal page's frames, hands it mouse, wheel, key and
// character input through the same code as the wkeFire* exports, shows its
// cursor and title, and sizes it to the client area. UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/win_handles.h"

namespace engine {

class ViewHost;

inline constexpr wchar_t kDevtoolsWindowClass[] = L"KeloDevtoolsWindow";

class DevtoolsWindow {
 public:
  struct CreateArgs {
    std::uint32_t inspectedView = 0;
    std::string frontEndUrl;  // the front end's address, connected to the inspected page
  };
  // Opens the internal page and the window and shows it; null when either
  // cannot be made.
  static std::unique_ptr<DevtoolsWindow> Create(ViewHost& host, const CreateArgs& args);

  DevtoolsWindow(const DevtoolsWindow&) = delete;
  DevtoolsWindow& operator=(const DevtoolsWindow&) = delete;
  // Destroys the window and closes the internal page.
  ~DevtoolsWindow();

  // A class of a DLL outlives the DLL unless it is removed: called once no
  // window of it is left.
  static void UnregisterWindowClass();

  HWND Window() const { return window_.Get(); }
  std::uint32_t FrontEndView() const { return frontEnd_; }
  void BringToFront();

 private:
  DevtoolsWindow(ViewHost& host, std::uint32_t inspected, std::uint32_t frontEnd)
      : host_(host), inspected_(inspected), frontEnd_(frontEnd) {}
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Handles one message; true when it was handled and `result` holds the answer.
  bool Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  ViewHost& host_;
  const std::uint32_t inspected_;
  const std::uint32_t frontEnd_;
  base::UniqueWindow window_;
};

}  // namespace engine
