// Without a usable engine every operation gives its empty answer and nothing
// breaks. Built twice: with no library file at all, and with a real library
// that has none of the engine's exports.
#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include "webview/engine_library.h"
#include "webview/engine_start.h"
#include "webview/event_thunk.h"
#include "webview/text_conversions.h"
#include "webview/webview_host.h"

namespace webview {
namespace {

// Points the engine loader at a file that cannot serve as the engine, then checks that imports,
// host operations and view creation fall back to zero, empty or false. The path is set once for
// the suite, before the first test makes an engine call. The first test calls the imports
// directly, the second goes through a host holding a made-up view number, and the third tries to
// create a view on a real window and follows the engine start and Tab hook state that this leaves
// behind.
std::wstring StandIn() {
#ifdef KELO_LIBRARY_WITHOUT_EXPORTS
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  // GetSystemDirectoryW gives the folder without a trailing backslash, so the separator is added
  // here. This library does load, which moves the failure from loading to the lookup of each
  // export.
  return std::wstring(folder) + L"\\version.dll";
#else
  return L"C:\\kelo-no-such-folder\\node.dll";
#endif
}

void WKE_CALL TitleRoutine(wkeWebView, void*, wkeString) {}

class MissingEngine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetEngineLibraryPath(StandIn()); }
};

TEST_F(MissingEngine, ExportsAreAbsentButCallable) {
  EXPECT_FALSE(node::wkeCreateWebView.IsAvailable());
  EXPECT_EQ(node::wkeCreateWebView(), 0u);
  const wkeRect caret = node::wkeGetCaretRect(7);
  EXPECT_EQ(caret.x + caret.y + caret.w + caret.h, 0);
  EXPECT_EQ(node::wkeGetZoomFactor(7), 0.0f);
  // The counter may already stand above zero, so only the difference counts. A call to an absent
  // export is still counted.
  const std::size_t calls = node::wkeGetURL.CallCount();
  EXPECT_EQ(node::wkeGetURL(7), nullptr);
  EXPECT_EQ(node::wkeGetURL.CallCount(), calls + 1);
}

TEST_F(MissingEngine, OperationsGiveEmptyAnswers) {
  WebViewHost host;
  host.AttachView(7);
  EXPECT_EQ(host.GetUrl(), "");
  EXPECT_EQ(host.GetUrlRaw(), "");
  EXPECT_EQ(host.GetTitle(), "");
  EXPECT_TRUE(host.GetTitleW().empty());
  EXPECT_EQ(host.GetCookie(), "");
  EXPECT_TRUE(host.GetCookieW().empty());
  EXPECT_EQ(host.GetSource(), "");
  EXPECT_FALSE(host.IsLoading());
  EXPECT_FALSE(host.CanGoBack());
  EXPECT_EQ(host.GetWidth(), 0);
  EXPECT_EQ(host.RunScript("return 1"), 0);
  EXPECT_EQ(host.GetHostWindow(), nullptr);
  EXPECT_EQ(host.GetUserValue("wvhWnd"), nullptr);
  EXPECT_EQ(EngineStringToText(3), "");
  host.SetProxy(1, "127.0.0.1", 8080, "user", "pass");
  host.SetCookies("http://a.example/", "a=1;b=2", "a.example");
  host.SetDragFiles(1, 2, 3, 4, {"C:\\a.txt"});
  host.SetMaximizedRect(0, 0, 10, 10);
  // A registration the engine cannot keep leaves no adapter behind.
  const std::size_t adapters = EventThunk::LiveCount();
  host.OnTitleChanged(&TitleRoutine, nullptr);
  EXPECT_EQ(EventThunk::LiveCount(), adapters);
  host.ClearEventHandlers();
  host.AttachView(0);
  EXPECT_TRUE(host.CapturePageBitmap().empty());
}

TEST_F(MissingEngine, CreateViewFailsAndLeavesTheWindowAlone) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"KeloNoEngineHost";
  RegisterClassW(&windowClass);
  const HWND window = CreateWindowExW(0, L"KeloNoEngineHost", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  const LONG_PTR procedure = GetWindowLongPtrW(window, GWLP_WNDPROC);
  WebViewHost host;
  // A nonzero start value tells an output left untouched by the failed call from one that was
  // reset to 0.
  wkeWebView view = 99;
  EXPECT_FALSE(host.CreateView(window, false, view));
  EXPECT_EQ(view, 99u);
  EXPECT_EQ(host.GetView(), 0u);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), procedure);
  EXPECT_EQ(GetPropA(window, "wkeEThis"), nullptr);
  // The Tab hook came with the (failed) engine start, once.
  EXPECT_TRUE(IsTabHookInstalled());
  const std::size_t starts = node::wkeInitialize.CallCount();
  InitializeEngine();
  EXPECT_EQ(node::wkeInitialize.CallCount(), starts + 1) << "the engine never reports itself started";
  FinalizeEngine();
  EXPECT_TRUE(IsTabHookInstalled()) << "an engine that never started is not stopped";
  // FinalizeEngine left the hook in place, so the test takes it out itself before it can act on
  // later tests of this thread.
  RemoveTabHook();
  DestroyWindow(window);
}

}  // namespace
}  // namespace webview
