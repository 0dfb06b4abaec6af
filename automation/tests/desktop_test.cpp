/*
 * Checks the Windows side of the automation: entering and leaving the thread's COM apartment,
 * handling pending window messages, and the cursor point. The COM tests each run on a fresh
 * thread, because an apartment belongs to a thread and the test runner's own state would blur the
 * result; they learn the state from what a further CoInitialize returns. The message and cursor
 * tests use a real top-level window and so need a desktop.
 */
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

#include "automation/com_apartment.h"
#include "automation/desktop_services.h"
#include "automation/program_page_automation.h"

namespace automation {
namespace {

TEST(ComApartment, EntersForItsLifeAndLeavesOnce) {
  std::thread([] {
    {
      ComApartment apartment;
      EXPECT_TRUE(apartment.Entered());
      const HRESULT nested = CoInitialize(nullptr);
      EXPECT_EQ(nested, S_FALSE);  // the thread is in the apartment already
      // S_FALSE is a success code and counts as an entry, so it needs its own CoUninitialize. Left
      // unbalanced, it would keep the apartment open and the check below would see S_FALSE instead
      // of S_OK.
      if (SUCCEEDED(nested)) CoUninitialize();
    }
    const HRESULT fresh = CoInitialize(nullptr);
    EXPECT_EQ(fresh, S_OK);  // left: entering again is a first entry
    if (SUCCEEDED(fresh)) CoUninitialize();
  }).join();
}

TEST(ComApartment, ThreadInAnotherModelIsNotReleasedByIt) {
  std::thread([] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    {
      ComApartment apartment;
      // The thread already holds the multithreaded model, so the request for the other model is
      // refused and adds no entry that would need undoing.
      EXPECT_FALSE(apartment.Entered());
    }
    // Still in the multithreaded apartment: its own entry was not undone.
    const HRESULT again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(again, S_FALSE);
    if (SUCCEEDED(again)) CoUninitialize();
    // Pairs with the first CoInitializeEx; the line above undid only the second.
    CoUninitialize();
  }).join();
}

// A host whose page answers every script with "success".
class AnsweringHost : public PageScriptHost {
 public:
  ScriptValue RunScript(const std::string&) override { return 1; }
  ScriptValue RunScriptInFrame(FrameHandle, const std::string&, bool) override { return 1; }
  ExecState GetGlobalExec() override { return 1; }
  std::string ValueToText(ExecState, ScriptValue) override { return "success"; }
  void NetHookRequest(NetJob) override {}
  void NetSetData(NetJob, const std::string&) override {}
  void NetRedirect(NetJob, const std::string&) override {}
  void NetSetMimeType(NetJob, const std::string&) override {}
  std::vector<std::uint8_t> CapturePageBitmap() override { return {}; }
  void SetTouchEnabled2(bool) override {}
  PagePoint CursorPointInWindowUnderIt() override { return {}; }
  void ProcessPendingMessages() override {}
};

TEST(ProgramPageAutomation, HoldsTheThreadsApartmentForItsLife) {
  std::thread([] {
    AnsweringHost host;
    {
      ProgramPageAutomation automation(host);
      EXPECT_TRUE(automation.FocusByMatch("", "input", "q"));
      const HRESULT nested = CoInitialize(nullptr);
      EXPECT_EQ(nested, S_FALSE);
      if (SUCCEEDED(nested)) CoUninitialize();
    }
    const HRESULT fresh = CoInitialize(nullptr);
    EXPECT_EQ(fresh, S_OK);
    if (SUCCEEDED(fresh)) CoUninitialize();
  }).join();
}

int g_handled = 0;
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) ++g_handled;
  return DefWindowProcW(window, message, wParam, lParam);
}

class TestWindow {
 public:
  TestWindow(int x, int y) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KeloAutomationDesktopTest";
    RegisterClassW(&windowClass);
    // A popup without a frame has its client area start at its own corner, and the topmost style
    // helps keep other windows from covering the test point.
    window_ = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, x, y, 200, 200,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
  }
  ~TestWindow() {
    if (window_) DestroyWindow(window_);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

TEST(DesktopServices, PendingMessagesAreHandledAndQuitStaysForTheLoop) {
  TestWindow window(10, 10);
  ASSERT_NE(window.get(), nullptr);
  g_handled = 0;
  PostMessageW(window.get(), WM_APP, 0, 0);
  PostMessageW(window.get(), WM_APP, 0, 0);
  // WM_QUIT is held back until no other posted message is left, so both counted messages come
  // first. The pump then has to post the quit again, or the program's main loop would never see
  // it.
  PostQuitMessage(7);
  ProcessPendingMessages();
  EXPECT_EQ(g_handled, 2);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
}

TEST(DesktopServices, CursorPointIsInClientCoordinatesOfTheWindowUnderIt) {
  TestWindow window(300, 240);
  ASSERT_NE(window.get(), nullptr);
  ProcessPendingMessages();
  ASSERT_TRUE(SetCursorPos(350, 300));
  POINT screen{};
  ASSERT_TRUE(GetCursorPos(&screen));
  if (screen.x != 350 || screen.y != 300) GTEST_SKIP() << "the display does not move the cursor";
  ASSERT_EQ(WindowFromPoint(screen), window.get());
  const PagePoint point = CursorPointInWindowUnderIt();
  // The expected point is the screen point less the window's corner: 350 - 300 = 50 and 300 - 240
  // = 60.
  EXPECT_EQ(point.x, 50);
  EXPECT_EQ(point.y, 60);
}

}  // namespace
}  // namespace automation
