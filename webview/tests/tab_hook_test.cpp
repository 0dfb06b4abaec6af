// The thread's Tab hook on a real window and a real message queue.
#include <gtest/gtest.h>

#include <vector>

#include "webview/engine_start.h"

namespace webview {
namespace {

// Installs the thread's Tab hook around a real, hidden window and records the key messages that
// reach its window procedure. The tests post keys and take them out with PeekMessageW but never
// dispatch them, so an entry in the record shows that the hook did. The record is global because
// the window procedure has no access to the test object, and SetUp empties it for each test.
struct Received {
  UINT message;
  WPARAM wParam;
};
std::vector<Received> received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) received.push_back({message, wParam});
  return DefWindowProcW(window, message, wParam, lParam);
}

class TabHook : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KeloTabHookTarget";
    // The class stays registered between tests, so from the second test on this call fails and the
    // window uses the existing class.
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, L"KeloTabHookTarget", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(InstallTabHook());
    // Messages left over from creating the window go first and the record is emptied after them,
    // so a test starts with neither.
    Drain();
    received.clear();
  }
  void TearDown() override {
    RemoveTabHook();
    DestroyWindow(window_);
  }
  // Throws the window's messages away without dispatching them. While the hook is in, a Tab
  // key-down removed here still reaches the window and the record.
  void Drain() {
    MSG m;
    while (PeekMessageW(&m, window_, 0, 0, PM_REMOVE)) {
    }
  }
  HWND window_ = nullptr;
};

TEST_F(TabHook, TabKeyDownReachesItsWindowBeforeTheLoopTakesIt) {
  EXPECT_TRUE(InstallTabHook()) << "a second install reports the hook already there";
  ASSERT_TRUE(PostMessageW(window_, WM_KEYDOWN, VK_TAB, 0x000F0001));
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, window_, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  // The loop has the message now but has not dispatched it: the hook has.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(received[0].wParam, static_cast<WPARAM>(VK_TAB));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN)) << "the message stays for the loop";
  EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_TAB));
  // Translated too: the tab character is waiting in the queue.
  MSG character;
  ASSERT_TRUE(PeekMessageW(&character, window_, WM_CHAR, WM_CHAR, PM_REMOVE));
  EXPECT_EQ(character.wParam, static_cast<WPARAM>('\t'));
}

TEST_F(TabHook, OtherMessagesAndPeeksPassUntouched) {
  // Each row misses just one of the hook's conditions: the message, the key, or the removal from
  // the queue.
  const struct {
    const char* what;
    UINT message;
    WPARAM key;
    UINT peek;
  } cases[] = {
      {"tab key-up", WM_KEYUP, VK_TAB, PM_REMOVE},
      {"other key-down", WM_KEYDOWN, VK_RETURN, PM_REMOVE},
      {"tab key-down only peeked", WM_KEYDOWN, VK_TAB, PM_NOREMOVE},
  };
  for (const auto& c : cases) {
    received.clear();
    ASSERT_TRUE(PostMessageW(window_, c.message, c.key, 0xC00F0001));
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, window_, c.message, c.message, c.peek)) << c.what;
    // This has to come before Drain, which removes the merely peeked Tab key-down and so lets the
    // hook dispatch it.
    EXPECT_TRUE(received.empty()) << c.what;
    Drain();
  }
}

TEST_F(TabHook, RemovedHookNoLongerDispatches) {
  // TearDown removes the hook again, so RemoveTabHook has to accept one that is already gone.
  RemoveTabHook();
  EXPECT_FALSE(IsTabHookInstalled());
  ASSERT_TRUE(PostMessageW(window_, WM_KEYDOWN, VK_TAB, 0x000F0001));
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, window_, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_TRUE(received.empty());
}

}  // namespace
}  // namespace webview
