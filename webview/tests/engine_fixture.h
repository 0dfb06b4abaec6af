// What the tests with the real engine share: the engine of the run
// directory, started once for the process, host windows that record what
// reaches their own procedure, a message pump, and page helpers.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "webview/webview_host.h"

namespace webview::testing {

// Runs the thread's messages (the engine's events arrive through them) until
// `done` holds or `timeoutMs` passes; tells whether `done` held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 15000);
void PumpFor(int milliseconds);

// A visible borderless window at a fixed place, with a procedure of its own
// that records messages and answers a few recognisably.
class TestWindow {
 public:
  static constexpr LRESULT kOwnHitTest = HTCAPTION;
  static constexpr LONG kOwnMaxTrack = 4321;

  TestWindow(int x, int y, int width, int height);
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  ~TestWindow();

  HWND get() const { return window_; }
  // Messages the window's own procedure received, in order.
  const std::vector<UINT>& Received() const { return received_; }
  void ClearReceived() { received_.clear(); }
  bool SawHostObjectAtDestroy() const { return hostObjectAtDestroy_; }
  static LRESULT CALLBACK OwnProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  HWND window_ = nullptr;
  std::vector<UINT> received_;
  bool hostObjectAtDestroy_ = false;
};

// The page's answer to `script` (a function body that returns a value), as text.
std::string Evaluate(WebViewHost& host, const std::string& script);
// Loads the HTML and waits until the document is ready; false on timeout.
bool LoadPage(WebViewHost& host, const std::string& html);

// A window, a view in it, and the view's page.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static constexpr int kLeft = 60, kTop = 40, kWidth = 640, kHeight = 480;
  std::unique_ptr<TestWindow> window_;
  WebViewHost host_;
  wkeWebView view_ = 0;
};

}  // namespace webview::testing
