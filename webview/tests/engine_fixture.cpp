/*
 * Gives the engine tests one running engine, a window that logs its messages, and helpers for
 * scripts and page loads. The environment is registered during static initialisation, so the
 * engine starts before the first test and stops after the last. ViewTest builds a window and then
 * a view in it for each test, and undoes both in reverse. Waits go through PumpUntil, which keeps
 * dispatching messages while it waits.
 */
#include <gtest/gtest.h>

#include "webview/tests/engine_fixture.h"

#include "tests/support/test_paths.h"
#include "webview/engine_library.h"
#include "webview/engine_start.h"
#include "webview/text_conversions.h"
#include "webview/view_keys.h"

namespace webview::testing {
namespace {

// The engine of the run directory, started once and stopped at the end.
class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SetEngineLibraryPath(TextToWideString(testing_support::RunDirectory() + "\\node.dll"));
    ASSERT_TRUE(node::wkeInitialize.IsAvailable()) << "node.dll of the run directory";
    InitializeEngine();
  }
  void TearDown() override { FinalizeEngine(); }
};

// The test framework owns and deletes the environment; the variable exists so that registration
// runs before main.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

constexpr wchar_t kWindowClass[] = L"KeloViewTestWindow";

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    // Asked after the queue is drained, so it sees the effect of those messages, and at least once
    // even with a timeout of 0.
    if (done()) return true;
    // The unsigned difference stays right when the tick count wraps past zero.
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void PumpFor(int milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

TestWindow::TestWindow(int x, int y, int width, int height) {
  // A static local registers the class once per process, however many windows are made.
  static const ATOM registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = OwnProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    return RegisterClassW(&windowClass);
  }();
  (void)registered;
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
}

TestWindow::~TestWindow() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

LRESULT CALLBACK TestWindow::OwnProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<TestWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // Null for messages that come before WM_NCCREATE has stored the pointer; those are answered but
  // not recorded.
  auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self) self->received_.push_back(message);
  switch (message) {
    case WM_NCHITTEST:
      return kOwnHitTest;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = {kOwnMaxTrack, kOwnMaxTrack};
      return 0;
    case WM_DESTROY:
      if (self) self->hostObjectAtDestroy_ = GetPropA(window, kHostObjectProperty) != nullptr;
      return 0;
    case WM_NCDESTROY:
      // Nothing reaches the object through the window after this, and the null handle keeps the
      // destructor from destroying the window again.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (self) self->window_ = nullptr;
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::string Evaluate(WebViewHost& host, const std::string& script) {
  const jsValue value = host.RunScript(script);
  return WideToText(node::jsToStringW(host.GetGlobalExec(), value));
}

bool LoadPage(WebViewHost& host, const std::string& html) {
  host.LoadHtml(html);
  return PumpUntil([&] { return host.IsDocumentReady() && host.IsLoadingCompleted(); });
}

void ViewTest::SetUp() {
  window_ = std::make_unique<TestWindow>(kLeft, kTop, kWidth, kHeight);
  ASSERT_NE(window_->get(), nullptr);
  ASSERT_TRUE(host_.CreateView(window_->get(), false, view_));
}

void ViewTest::TearDown() {
  host_.DestroyView();
  window_.reset();
}

}  // namespace webview::testing
