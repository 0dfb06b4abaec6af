// wkeShowDevtools against a real Chromium: the DevTools window, what it
// shows, and when it goes. Windows are real (under Xvfb in the test run).
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/node_api.h"
#include "engine/support/text_utf.h"
#include "tests/support/http_server.h"
#include "tests/support/message_pump.h"

namespace {

using testing_support::HttpServer;

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 30000) {
  return testing_support::PumpMessagesUntil(done, timeoutMs);
}

BOOL CALLBACK CollectDevtoolsWindow(HWND window, LPARAM list) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (std::wstring(name) == L"KeloDevtoolsWindow") reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

// The DevTools windows of this thread (and so of this process).
std::vector<HWND> DevtoolsWindows() {
  std::vector<HWND> found;
  EnumThreadWindows(GetCurrentThreadId(), &CollectDevtoolsWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string TitleOf(HWND window) {
  wchar_t title[512] = {};
  GetWindowTextW(window, title, 512);
  return engine::WideToUtf8(title);
}

// The number of colours in the window's client area as it is on screen,
// or in its part right of `left`.
size_t ColoursShown(HWND window, int left = 0) {
  RECT client{};
  GetClientRect(window, &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return 0;
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  std::set<DWORD> colours;
  const DWORD* pixels = static_cast<const DWORD*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = left; x < width; ++x) colours.insert(pixels[y * width + x] & 0xFFFFFF);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return colours.size();
}

// The browser's DevTools port, from the user-data folder of this process's engine.
int BrowserPort() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring pattern = std::wstring(temp) + L"kelo-engine-" + std::to_wstring(GetCurrentProcessId()) + L"-*";
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FindClose(find);
  FILE* file = _wfopen((std::wstring(temp) + found.cFileName + L"\\DevToolsActivePort").c_str(), L"r");
  int port = 0;
  if (file) {
    if (fscanf(file, "%d", &port) != 1) port = 0;
    fclose(file);
  }
  return port;
}

// The browser's targets (its /json/list) as text.
std::string BrowserTargets() {
  const int port = BrowserPort();
  if (!port) return "<no port>";
  HINTERNET session = InternetOpenW(L"test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(port) + L"/json/list";
  HINTERNET request = InternetOpenUrlW(session, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  std::string body;
  char buffer[4096];
  DWORD read = 0;
  while (request && InternetReadFile(request, buffer, sizeof(buffer), &read) && read > 0) body.append(buffer, read);
  if (request) InternetCloseHandle(request);
  InternetCloseHandle(session);
  return body;
}

// Pages of the browser that show a DevTools front end.
int FrontEndPages() {
  const std::string targets = BrowserTargets();
  int count = 0;
  for (size_t at = targets.find("\"url\": \"http://127.0.0.1"); at != std::string::npos;
       at = targets.find("\"url\": \"http://127.0.0.1", at + 1)) {
    const std::string url = targets.substr(at, targets.find('"', at + 9) - at);
    if (url.find("/devtools/inspector.html?ws=") != std::string::npos) ++count;
  }
  return count;
}

struct Shown {
  int calls = 0;
  wkeWebView view = 0;
  bool windowVisible = false;
};

void WKE_CALL OnShown(wkeWebView view, void* param) {
  auto* shown = static_cast<Shown*>(param);
  ++shown->calls;
  shown->view = view;
  const std::vector<HWND> windows = DevtoolsWindows();
  shown->windowVisible = windows.size() == 1 && IsWindowVisible(windows[0]);
}

class DevtoolsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { wkeInitialize(); }
  static void TearDownTestSuite() { wkeFinalize(); }

  void SetUp() override {
    ASSERT_TRUE(wkeIsInitialize() & 0xFF) << "the engine did not start";
    ASSERT_TRUE(server.Running());
    server.Serve("/inspected", testing_support::Page("text/html", "<title>inspected</title><p>hello</p>"));
    view = wkeCreateWebView();
    ASSERT_NE(view, 0u);
    wkeLoadURLW(view, engine::Utf8ToWide(server.Url("/inspected")).c_str());
    ASSERT_TRUE(WaitFor([&] { return wkeIsLoadingCompleted(view) & 0xFF; }));
  }
  void TearDown() override {
    wkeDestroyWebView(view);
    WaitFor([] { return DevtoolsWindows().empty(); }, 5000);
  }

  HttpServer server;
  wkeWebView view = 0;
};

TEST_F(DevtoolsTest, OpensOneTopLevelWindowShowingTheFrontEndOfTheView) {
  Shown shown;
  wkeShowDevtools(view, nullptr, &OnShown, &shown);
  EXPECT_EQ(shown.calls, 1);
  EXPECT_EQ(shown.view, view);
  EXPECT_TRUE(shown.windowVisible) << "the routine comes once the window is shown";

  std::vector<HWND> windows = DevtoolsWindows();
  ASSERT_EQ(windows.size(), 1u);
  const HWND window = windows[0];
  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(window, &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);

  // The front end names the page it inspects in its title, once it is connected.
  const std::string address = "127.0.0.1:" + std::to_string(server.Port()) + "/inspected";
  EXPECT_TRUE(WaitFor([&] {
    const std::string title = TitleOf(window);
    return title.find("DevTools") != std::string::npos && title.find(address) != std::string::npos;
  })) << TitleOf(window);
  EXPECT_TRUE(WaitFor([&] {
    UpdateWindow(window);
    return ColoursShown(window) > 8;
  })) << "the window shows the front end's frames";

  // A second call shows the same window again.
  wkeShowDevtools(view, L"", &OnShown, &shown);
  EXPECT_EQ(shown.calls, 2);
  windows = DevtoolsWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0], window);
  EXPECT_EQ(FrontEndPages(), 1);

  // A wider window: the page is laid out again at its size and fills it.
  RECT client{};
  GetClientRect(window, &client);
  SetWindowPos(window, nullptr, 0, 0, 1240, 900, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(WaitFor([&] {
    UpdateWindow(window);
    return ColoursShown(window, client.right + 10) > 2;
  })) << "the area the window gained shows the front end";
}

// Typed into the front end's console through the window, a script changes
// the inspected page: keys and characters reach the front end, and it is
// connected to this view's page.
TEST_F(DevtoolsTest, KeysTypedIntoTheWindowRunInTheInspectedPage) {
  wkeShowDevtools(view, nullptr, nullptr, nullptr);
  const std::vector<HWND> windows = DevtoolsWindows();
  ASSERT_EQ(windows.size(), 1u);
  const HWND window = windows[0];
  ASSERT_TRUE(WaitFor([&] { return TitleOf(window).find("DevTools - ") == 0; })) << TitleOf(window);
  const auto key = [&](UINT message, WPARAM code) { SendMessageW(window, message, code, 1); };
  // The front end takes keys once it has drawn itself and settled.
  ASSERT_TRUE(WaitFor([&] {
    UpdateWindow(window);
    return ColoursShown(window) > 8;
  }));
  WaitFor([] { return false; }, 3000);
  // Escape opens the console drawer with its prompt focused.
  key(WM_KEYDOWN, VK_ESCAPE);
  key(WM_KEYUP, VK_ESCAPE);
  WaitFor([] { return false; }, 1000);
  for (wchar_t c : std::wstring(L"document.title='typed '+(6*7)")) key(WM_CHAR, c);
  key(WM_KEYDOWN, VK_RETURN);
  key(WM_CHAR, L'\r');
  key(WM_KEYUP, VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return engine::WideToUtf8(wkeGetTitleW(view)) == "typed 42"; }))
      << engine::WideToUtf8(wkeGetTitleW(view));
}

TEST_F(DevtoolsTest, WindowAndItsPageGoWithTheWindowTheViewOrTheEngine) {
  const struct {
    const char* ending;
    std::function<void(wkeWebView& view, HWND window)> end;
  } cases[] = {
      {"closing the window", [](wkeWebView&, HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }},
      {"destroying the view",
       [](wkeWebView& inspected, HWND) {
         wkeDestroyWebView(inspected);
         inspected = wkeCreateWebView();
       }},
      {"finalizing the engine",
       [](wkeWebView& inspected, HWND) {
         wkeFinalize();
         EXPECT_TRUE(DevtoolsWindows().empty());
         wkeInitialize();
         inspected = wkeCreateWebView();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ending);
    Shown shown;
    wkeShowDevtools(view, nullptr, &OnShown, &shown);
    ASSERT_EQ(shown.calls, 1);
    const std::vector<HWND> windows = DevtoolsWindows();
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_TRUE(WaitFor([] { return FrontEndPages() == 1; }));
    c.end(view, windows[0]);
    EXPECT_TRUE(WaitFor([] { return DevtoolsWindows().empty(); }));
    EXPECT_FALSE(IsWindow(windows[0]));
    EXPECT_TRUE(WaitFor([] { return FrontEndPages() == 0; })) << BrowserTargets();
    ASSERT_NE(view, 0u);
  }
  // The view whose window was closed can open a new one.
  Shown shown;
  wkeShowDevtools(view, nullptr, &OnShown, &shown);
  EXPECT_EQ(shown.calls, 1);
  EXPECT_EQ(DevtoolsWindows().size(), 1u);
}

TEST_F(DevtoolsTest, UnknownViewsOpenNothing) {
  Shown shown;
  const wkeWebView gone = wkeCreateWebView();
  wkeDestroyWebView(gone);
  for (wkeWebView bad : {wkeWebView{0}, gone, wkeWebView{987654}})
    wkeShowDevtools(bad, L"inspector.html", &OnShown, &shown);
  wkeShowDevtools(view, nullptr, nullptr, nullptr);  // no routine: the window opens all the same
  EXPECT_EQ(shown.calls, 0);
  EXPECT_EQ(DevtoolsWindows().size(), 1u);
}

}  // namespace
