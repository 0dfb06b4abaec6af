// The window layer in a real window: notifications reach the control that
// sent them, objects are found from their handles, timers tick for any
// thread, and the list view keeps its cells.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/hyperlink.h"
#include "toolkit/label.h"
#include "toolkit/list_view.h"
#include "toolkit/picture_box.h"
#include "toolkit/progress_bar.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

namespace {

// Each test gets a fixture of its own, with a hidden window made on the test's own thread. That
// thread is therefore the window thread: messages sent to the window or its children are handled
// before SendMessageW returns, while posted calls and timer ticks wait until the test pumps
// messages. Controls are locals of the test body, so they are destroyed before window_.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.Create({"工具包", {10, 10, 400, 300}, WS_OVERLAPPEDWINDOW, false})); }
  toolkit::Window window_;
};

TEST_F(ToolkitTest, ClicksAreReflectedToTheirControls) {
  toolkit::Button first, second;
  toolkit::CheckBox box;
  ASSERT_TRUE(first.Create({window_.Handle(), {0, 0, 80, 24}, "一"}));
  ASSERT_TRUE(second.Create({window_.Handle(), {0, 30, 80, 24}, "二"}));
  ASSERT_TRUE(box.Create({window_.Handle(), {0, 60, 80, 24}, "三"}));
  int firstClicks = 0, secondClicks = 0, boxClicks = 0;
  first.onClick = [&] { ++firstClicks; };
  second.onClick = [&] { ++secondClicks; };
  box.onClick = [&] { ++boxClicks; };
  // BM_CLICK makes the button send WM_COMMAND to its parent on this same thread, so the counters
  // are final when the call returns. The parent finds the control by the handle in the message,
  // which is why first must stay at 0.
  SendMessageW(second.Handle(), BM_CLICK, 0, 0);
  SendMessageW(box.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(firstClicks, 0);
  EXPECT_EQ(secondClicks, 1);
  EXPECT_EQ(boxClicks, 1);
  EXPECT_TRUE(box.IsChecked());
  EXPECT_EQ(toolkit::Control::FromHandle(second.Handle()), &second);
  EXPECT_EQ(toolkit::Control::FromHandle(window_.Handle()), &window_);
  EXPECT_EQ(second.Text(), "二");
}

// A click's routine that throws, called back through the system's button
// and window procedures: what it throws stops in our window procedure (the
// 32-bit build cannot unwind through the system's frames), and the window
// goes on working.
TEST_F(ToolkitTest, AThrowingRoutineStopsAtTheWindowProcedure) {
  toolkit::Button button;
  ASSERT_TRUE(button.Create({window_.Handle(), {0, 0, 80, 24}, "一"}));
  int clicks = 0;
  button.onClick = [&] {
    // Only the first click throws. The second click can bring the count to 2 only if the window
    // still delivers messages after the failure.
    if (++clicks == 1) throw std::runtime_error("routine failed");
  };
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(SendMessageW(button.Handle(), BM_CLICK, 0, 0));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("routine failed"), std::string::npos) << said;
  SendMessageW(button.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ToolkitTest, DestroyedControlsAreNoLongerFound) {
  // Kept outside the block so that the handle's value can still be tested after the label's
  // destructor has run.
  HWND handle;
  {
    toolkit::Label label;
    ASSERT_TRUE(label.Create({window_.Handle(), {0, 0, 80, 20}, "标签", true}));
    handle = label.Handle();
    EXPECT_EQ(toolkit::Control::FromHandle(handle), &label);
  }
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(toolkit::Control::FromHandle(handle), nullptr);
}

TEST_F(ToolkitTest, HyperlinkCallsOnButtonRelease) {
  toolkit::Hyperlink link;
  ASSERT_TRUE(link.Create({window_.Handle(), {0, 0, 120, 20}, "点此下载完整包"}));
  int clicks = 0;
  link.onClick = [&] { ++clicks; };
  // The zero lParam is client point (0, 0), a corner of the 120 by 20 link. The press alone must
  // not count as a click.
  SendMessageW(link.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(clicks, 0);
  SendMessageW(link.Handle(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(clicks, 1);
  link.SetText("另一个");
  EXPECT_EQ(link.Text(), "另一个");
}

TEST_F(ToolkitTest, ListViewKeepsRowsAndCells) {
  toolkit::ListView list;
  ASSERT_TRUE(list.Create({window_.Handle(), {0, 0, 300, 150}, {{"文件", 118}, {"尺寸", 60}, {"状态", 80}}}));
  EXPECT_EQ(list.AddRow({"a.dll", "1 KB", "等待中"}), 0);
  EXPECT_EQ(list.AddRow({"b.dll", "2 KB", "等待中"}), 1);
  // Rows and columns both count from 0: this changes the third column of the second row, from the
  // waiting text to "50%".
  list.SetCell(1, 2, "50%");
  EXPECT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.Cell(0, 0), "a.dll");
  EXPECT_EQ(list.Cell(1, 2), "50%");
  toolkit::ProgressBar bar;
  ASSERT_TRUE(bar.Create({window_.Handle(), {0, 160, 300, 12}}));
  bar.SetPosition(42);
  EXPECT_EQ(bar.Position(), 42);
}

TEST_F(ToolkitTest, TimerStartedFromAnotherThreadTicksOnTheWindowThread) {
  toolkit::Timer timer(window_);
  std::atomic<int> ticks{0};
  const DWORD windowThread = GetCurrentThreadId();
  bool onWindowThread = true;
  timer.onTick = [&] {
    // The &= keeps a failure: one tick on a wrong thread leaves the flag false whatever later
    // ticks find.
    onWindowThread &= GetCurrentThreadId() == windowThread;
    // Stop is called from inside a tick, already on the window thread, so it takes effect at once
    // without sending a message.
    if (++ticks == 3) timer.Stop();
  };
  // Start sends its call to the window thread and blocks until that is handled, so joining here at
  // once would deadlock. The loop pumps messages first, and also ends on a first tick, in case the
  // timer has run and stopped between two looks at IsRunning.
  std::thread starter([&] { timer.Start(20); });
  while (!timer.IsRunning() && ticks == 0) toolkit::WaitProcessingMessages(5);
  starter.join();
  for (int i = 0; i < 200 && ticks < 3; ++i) toolkit::WaitProcessingMessages(10);
  // 100 ms is five periods of 20 ms, enough for a fourth tick to show up if Stop had not worked.
  toolkit::WaitProcessingMessages(100);
  EXPECT_EQ(ticks, 3) << "stopped after the third tick";
  EXPECT_TRUE(onWindowThread);
}

TEST_F(ToolkitTest, CallsPostedFromAnotherThreadRunOnTheWindowThreadInOrder) {
  const DWORD windowThread = GetCurrentThreadId();
  // Needs no lock: the worker only queues the calls, and the pushes themselves happen on this
  // thread.
  std::vector<int> ran;
  bool onWindowThread = true;
  std::thread worker([&] {
    // Each call copies i, because the loop variable has changed or gone by the time the call runs.
    for (int i = 0; i < 50; ++i)
      window_.PostToWindowThread([&, i] {
        onWindowThread &= GetCurrentThreadId() == windowThread;
        ran.push_back(i);
      });
  });
  worker.join();  // the worker never waited for the window thread
  EXPECT_TRUE(ran.empty()) << "nothing runs before the window thread processes its messages";
  for (int i = 0; i < 200 && ran.size() < 50; ++i) toolkit::WaitProcessingMessages(10);
  // Fatal on a mismatch, so the loop below cannot index past the end.
  ASSERT_EQ(ran.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
  EXPECT_TRUE(onWindowThread);
}

// A wait for a program to end, or any object, keeps the window answering.
TEST_F(ToolkitTest, WaitingForAnObjectProcessesMessages) {
  // Manual-reset: the event stays signalled after the message wait has returned for it, so the
  // next check of the object still sees it.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  bool ran = false;
  window_.PostToWindowThread([&] { ran = true; });
  const ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(toolkit::WaitForObjectProcessingMessages(event, 300));
  // Asks for 250 ms rather than the full 300 because the tick count advances in coarse steps.
  EXPECT_GE(GetTickCount64() - start, 250u);
  EXPECT_TRUE(ran) << "a message that came during the wait was processed";

  std::thread setter([event] {
    Sleep(100);
    SetEvent(event);
  });
  // The minute is only an upper bound; the wait should end soon after the setter's 100 ms.
  EXPECT_TRUE(toolkit::WaitForObjectProcessingMessages(event, 60000));
  // Joined before the handle is closed, so that SetEvent cannot be given a closed handle.
  setter.join();
  CloseHandle(event);
}

}  // namespace
