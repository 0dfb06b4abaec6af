// The host window with a real view: subclassing, message translation as the
// page sees it, painting, resize border and maximized rectangle.
#include <gtest/gtest.h>

#include <algorithm>

#include "webview/engine_library.h"
#include "webview/engine_start.h"
#include "webview/event_thunk.h"
#include "webview/tests/engine_fixture.h"
#include "webview/view_keys.h"

namespace webview::testing {
namespace {

// Uses the W form because Windows may return a call handle instead of the address when the
// character set of the query differs from that of the procedure, and the comparisons below need
// the address.
LONG_PTR Procedure(HWND window) { return GetWindowLongPtrW(window, GWLP_WNDPROC); }
const LONG_PTR kHostProcedure = reinterpret_cast<LONG_PTR>(&WebViewHost::HostWindowProc);
const LONG_PTR kOwnProcedure = reinterpret_cast<LONG_PTR>(&TestWindow::OwnProcedure);

using HostWindow = ViewTest;

TEST_F(HostWindow, CreateViewSubclassesOnceAndRefusesASecondView) {
  const HWND window = window_->get();
  EXPECT_EQ(host_.GetView(), view_);
  EXPECT_EQ(Procedure(window), kHostProcedure);
  // The window property leads from the window back to the host. The procedure to go back to is
  // kept with the view, under kPreviousProcedure.
  EXPECT_EQ(GetPropA(window, kHostObjectProperty), &host_);
  EXPECT_EQ(host_.GetUserValue(keys::kHostWindow), window);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(host_.GetUserValue(keys::kPreviousProcedure)), kOwnProcedure);
  EXPECT_NE(host_.GetUserValue(keys::kOnPaintUpdate), nullptr);
  EXPECT_EQ(host_.GetWidth(), kWidth);
  EXPECT_EQ(host_.GetHeight(), kHeight);

  const std::size_t created = node::wkeCreateWebView.CallCount();
  wkeWebView other = 0;
  EXPECT_FALSE(host_.CreateView(window, false, other)) << "the host already has a view";
  WebViewHost second;
  // 0x1234 stands for a handle that names no window. The unchanged call count shows that the
  // refusal comes before the engine is asked for a view, so there is nothing to clean up.
  EXPECT_FALSE(second.CreateView(reinterpret_cast<HWND>(static_cast<LONG_PTR>(0x1234)), false, other));
  EXPECT_EQ(node::wkeCreateWebView.CallCount(), created) << "nothing is created for a non-window";
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(host_.GetView(), view_);

  // A second host's view in an already subclassed window changes nothing,
  // and its teardown leaves the first host's subclassing in place.
  ASSERT_TRUE(second.CreateView(window, false, other));
  EXPECT_EQ(Procedure(window), kHostProcedure);
  EXPECT_EQ(GetPropA(window, kHostObjectProperty), &host_);
  // Null because the window was already subclassed when this view was created: the second host
  // recorded no procedure and so has none to put back.
  EXPECT_EQ(second.GetUserValue(keys::kPreviousProcedure), nullptr);
  second.DestroyView();
  EXPECT_EQ(Procedure(window), kHostProcedure);
  EXPECT_EQ(GetPropA(window, kHostObjectProperty), &host_);
}

TEST_F(HostWindow, DestroyAndRecreateRestoreTheWindowsOwnProcedure) {
  const HWND window = window_->get();
  // Counted while the fixture's view is alive, so its paint-update adapter is included and the
  // count drops by one when the view goes.
  const std::size_t adapters = EventThunk::LiveCount();
  host_.DestroyView();
  EXPECT_EQ(host_.GetView(), 0u);
  EXPECT_EQ(Procedure(window), kOwnProcedure);
  EXPECT_EQ(GetPropA(window, kHostObjectProperty), nullptr);
  EXPECT_EQ(EventThunk::LiveCount(), adapters - 1) << "the paint-update adapter is released";
  host_.DestroyView();  // nothing left to do

  // The new handle is written to view_, so the fixture does not keep the handle of the destroyed
  // view.
  ASSERT_TRUE(host_.CreateView(window, false, view_));
  EXPECT_EQ(Procedure(window), kHostProcedure);
  // The window had its own procedure back in between, so that one is recorded again and not the
  // host's.
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(host_.GetUserValue(keys::kPreviousProcedure)), kOwnProcedure);
  host_.DestroyView();
  EXPECT_EQ(Procedure(window), kOwnProcedure);
}

// The count starts with the paint-update adapter included. The title handler makes it adapters +
// 1, and the teardown has to release both, which leaves adapters - 1.
TEST_F(HostWindow, DestroyingTheWindowTearsTheViewDown) {
  const std::size_t adapters = EventThunk::LiveCount();
  host_.SetMaximizedRect(0, 0, 800, 600);
  host_.OnTitleChanged([](wkeWebView, void*, wkeString) {}, nullptr);
  ASSERT_EQ(EventThunk::LiveCount(), adapters + 1);
  const std::size_t destroyed = node::wkeDestroyWebView.CallCount();
  DestroyWindow(window_->get());
  // Fixes the order: the window's own procedure gets WM_DESTROY while the property still leads to
  // the host, and the view is torn down after that.
  EXPECT_TRUE(window_->SawHostObjectAtDestroy()) << "the own procedure sees WM_DESTROY before the teardown";
  EXPECT_EQ(host_.GetView(), 0u);
  EXPECT_EQ(node::wkeDestroyWebView.CallCount(), destroyed + 1);
  EXPECT_EQ(EventThunk::LiveCount(), adapters - 1) << "title and paint-update adapters released";
}

// The host is on the heap so that it can end while its window lives on. Its destructor has to
// restore the procedure and remove the property, or the next message would be handled through a
// freed object.
TEST_F(HostWindow, AHostGoingAwayBeforeItsWindowGivesTheWindowBack) {
  TestWindow target(700, 200, 100, 100);
  auto host = std::make_unique<WebViewHost>();
  wkeWebView view = 0;
  ASSERT_TRUE(host->CreateView(target.get(), false, view));
  {
    WebViewHost copy = *host;  // shares the view; going away changes nothing
    EXPECT_EQ(copy.GetView(), view);
  }
  EXPECT_EQ(Procedure(target.get()), kHostProcedure);
  host.reset();
  EXPECT_EQ(Procedure(target.get()), kOwnProcedure);
  EXPECT_EQ(GetPropA(target.get(), kHostObjectProperty), nullptr);
  SendMessageW(target.get(), WM_SIZE, 0, MAKELPARAM(50, 50));  // reaches no dead object
  // The view outlives the host that created it, so a fresh host takes over the handle to destroy
  // it.
  WebViewHost cleanup;
  cleanup.AttachView(view);
  cleanup.DestroyView();
  EXPECT_EQ(Procedure(window_->get()), kHostProcedure) << "the fixture's own host is untouched";
}

// Input as the page sees it.
constexpr char kInputPage[] = R"(<html><body style="margin:0;height:3000px"><script>
window.log = [];
for (const t of ['keydown', 'keyup', 'keypress'])
  addEventListener(t, e => log.push(t + ' ' + e.keyCode + ' ' + e.repeat + ' ' + e.location));
for (const t of ['mousedown', 'mouseup', 'contextmenu'])
  addEventListener(t, e => { log.push(t + ' ' + e.clientX + ' ' + e.clientY + ' ' + e.button + ' ' + e.ctrlKey + ' ' + e.shiftKey); e.preventDefault(); });
addEventListener('wheel', e => log.push('wheel ' + e.clientX + ' ' + e.clientY + ' ' + Math.sign(e.deltaY)));
</script></body></html>)";

// Sends real window messages and compares them with what the page's listeners wrote into
// window.log. Entries are words separated by spaces, for mouse events the name, x, y, button, ctrl
// and shift.
class Input : public ViewTest {
 protected:
  // The base set-up comes first because it provides the host and the window used here. Focus is
  // set so that each test starts with the window holding it.
  void SetUp() override {
    ViewTest::SetUp();
    ASSERT_TRUE(LoadPage(host_, kInputPage));
    SetFocus(window_->get());
  }
  // Sends the message and waits for the page to log `expected`.
  void Expect(UINT message, WPARAM wParam, LPARAM lParam, const std::string& expected) {
    // Empties the log first, so that an entry left by an earlier message cannot satisfy this call.
    Evaluate(host_, "log = []; return 1");
    SendMessageW(window_->get(), message, wParam, lParam);
    std::string seen;
    // The page may handle input some time after SendMessage has returned, so the log is polled for
    // up to five seconds. A substring is enough, so other entries may surround the expected one
    // and the expectation may leave out trailing fields.
    PumpUntil([&] { return (seen = Evaluate(host_, "return log.join('|')")).find(expected) != std::string::npos; },
              5000);
    // Checks the last log that was read instead of PumpUntil's result, so that a failure can show
    // what the page did see.
    EXPECT_NE(seen.find(expected), std::string::npos)
        << "message 0x" << std::hex << message << ": page saw '" << seen << "', expected '" << expected << "'";
  }
  // WM_MOUSEWHEEL and WM_CONTEXTMENU carry screen coordinates, unlike the button messages, while
  // the page reports client ones.
  LPARAM Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(window_->get(), &p);
    return MAKELPARAM(p.x, p.y);
  }
};

TEST_F(Input, KeysCarryRepeatAndExtendedFlags) {
  Expect(WM_KEYDOWN, 'A', 0x001E0001, "keydown 65 false 0");
  // Bit 30 of lParam says that the key was already down, which makes 0x401E0001 a repeat and
  // 0x001E0001 a first press. The low word is the repeat count, and 0x1E is the scan code.
  Expect(WM_KEYDOWN, 'A', 0x401E0001, "keydown 65 true 0");
  // Bits 30 and 31 are both set, as in every key release. The expected text stops after the key
  // code, so repeat and location are not compared.
  Expect(WM_KEYUP, 'A', 0xC01E0001, "keyup 65 ");
  // WM_CHAR carries a character and not a virtual key: 'x' is 120.
  Expect(WM_CHAR, 'x', 0x002D0001, "keypress 120");
}

// Waits for the engine to pass the extended-key flag on as the key's location.
TEST_F(Input, ExtendedKeyIsTheRightHandKey) { Expect(WM_KEYDOWN, VK_CONTROL, 0x011D0001, "keydown 17 false 2"); }

TEST_F(Input, MouseButtonsTakeFocusAndCapture) {
  TestWindow other(800, 40, 100, 100);
  // Moves the focus away first; otherwise the check after the click would pass without the click
  // doing anything.
  SetFocus(other.get());
  ASSERT_EQ(GetFocus(), other.get());
  Expect(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(30, 40), "mousedown 30 40 0 true false");
  EXPECT_EQ(GetFocus(), window_->get());
  // Capture is held from button down to button up, so the release still reaches this window when
  // the pointer has left it. Both buttons are tested, as each must take and release it.
  EXPECT_EQ(GetCapture(), window_->get());
  Expect(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(30, 40), "mouseup 30 40 0 true false");
  EXPECT_EQ(GetCapture(), nullptr);
  // The page numbers the right button 2. The shift flag in wParam has to arrive as shiftKey, with
  // ctrlKey false.
  Expect(WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(50, 60), "mousedown 50 60 2 false true");
  EXPECT_EQ(GetCapture(), window_->get());
  Expect(WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(50, 60), "mouseup 50 60 2 false true");
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, WheelAndContextMenuUseClientPoints) {
  // Towards the user: a negative delta, the page scrolls down.
  Expect(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), Screen(100, 120), "wheel 100 120 1");
  // Windows and the page count in opposite directions: a positive wheel delta, away from the user,
  // becomes a negative deltaY.
  Expect(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), Screen(100, 120), "wheel 100 120 -1");
  // wParam is the window handle: its bits are no key state.
  Expect(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_->get()), Screen(70, 80), "contextmenu 70 80 2 false false");
  // 0x0C would mean shift and control if it were read as mouse key flags, yet the page must report
  // false for both.
  Expect(WM_CONTEXTMENU, static_cast<WPARAM>(0x0C), Screen(70, 80), "contextmenu 70 80 2 false false");
  // From the keyboard there is no point: the engine gets (65535, -1), which
  // lies outside the view, and opens the menu at the view's corner.
  Expect(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_->get()), -1, "contextmenu 0 0 2");
}

TEST_F(Input, SizeFollowsTheWindow) {
  // The outer size of the window is set, and the view and the page are expected to show the same
  // numbers, so the client area has to fill the whole window.
  SetWindowPos(window_->get(), nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(host_.GetWidth(), 500);
  EXPECT_EQ(host_.GetHeight(), 300);
  EXPECT_EQ(Evaluate(host_, "return innerWidth + 'x' + innerHeight"), "500x300");
}

// Painting: the window shows the engine's picture, copied where needed.
constexpr COLORREF kPageColour = RGB(0, 128, 255);
// Differs from the page's colour, so a pixel that still shows it has not been painted since Mark.
constexpr COLORREF kMarker = RGB(255, 0, 255);

class Painting : public ViewTest {
 protected:
  // Waits until the engine's picture and the window both show the page, so that painting left over
  // from the load does not cover the marker later.
  void SetUp() override {
    ViewTest::SetUp();
    ASSERT_TRUE(LoadPage(host_, "<html><body style='margin:0;background:rgb(0,128,255)'></body></html>"));
    ASSERT_TRUE(PumpUntil([&] { return ViewPixel(20, 20) == kPageColour && WindowPixel(20, 20) == kPageColour; }))
        << "the page reaches the window";
  }
  // Reads the engine's own picture and not the window, which lets a test compare the source with
  // the copy.
  COLORREF ViewPixel(int x, int y) { return GetPixel(node::wkeGetViewDC(view_), x, y); }
  COLORREF WindowPixel(int x, int y) {
    const HDC dc = GetDC(window_->get());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window_->get(), dc);
    return c;
  }
  // Fills the client area directly, without the host taking part. An assertion that fails in here
  // leaves Mark but not the test that called it.
  void Mark() {
    const HDC dc = GetDC(window_->get());
    const HBRUSH brush = CreateSolidBrush(kMarker);
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(window_->get(), dc);
    // Drops any update area still pending, so that the next WM_PAINT covers just what the test
    // invalidates itself.
    ValidateRect(window_->get(), nullptr);
    ASSERT_EQ(WindowPixel(20, 20), kMarker);
  }
};

TEST_F(Painting, WholeWindowAskedCopiesTheWholeClientArea) {
  Mark();
  InvalidateRect(window_->get(), nullptr, FALSE);
  // UpdateWindow sends WM_PAINT before it returns, so the pixels can be read at once without
  // pumping messages.
  UpdateWindow(window_->get());
  for (const POINT p : {POINT{0, 0}, POINT{kWidth - 1, kHeight - 1}, POINT{kWidth / 2, kHeight / 2}})
    EXPECT_EQ(WindowPixel(p.x, p.y), ViewPixel(p.x, p.y)) << p.x << ", " << p.y;
}

TEST_F(Painting, OnlyTheUpdateAreaIsCopied) {
  Mark();
  const RECT asked{100, 100, 200, 150};
  // The right and bottom edges of a RECT are exclusive: (199, 149) is the last pixel inside, and
  // (200, 150) and (99, 100) are just outside and must keep the marker. FALSE avoids a background
  // erase.
  InvalidateRect(window_->get(), &asked, FALSE);
  UpdateWindow(window_->get());
  EXPECT_EQ(WindowPixel(100, 100), kPageColour);
  EXPECT_EQ(WindowPixel(199, 149), kPageColour);
  EXPECT_EQ(WindowPixel(99, 100), kMarker);
  EXPECT_EQ(WindowPixel(200, 150), kMarker);
  EXPECT_EQ(WindowPixel(kWidth - 1, kHeight - 1), kMarker);
}

// The test invalidates nothing here, so the new colour can reach the window only if the engine's
// own change leads to a repaint.
TEST_F(Painting, PageChangesReachTheWindow) {
  Evaluate(host_, "document.body.style.background = 'rgb(255,0,0)'; return 1");
  EXPECT_TRUE(PumpUntil([&] { return WindowPixel(kWidth / 2, kHeight / 2) == RGB(255, 0, 0); }));
}

// The client border and the maximized rectangle, through the window's messages.
TEST_F(HostWindow, ResizeBorderOnlyWhenResizable) {
  const HWND window = window_->get();
  // Takes a point relative to the window's corner, as WM_NCHITTEST expects screen coordinates.
  // This holds only while the window is at its original place.
  const auto hit = [&](int x, int y) { return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(kLeft + x, kTop + y)); };
  EXPECT_EQ(hit(kWidth - 1, kHeight - 1), TestWindow::kOwnHitTest) << "not resizable: the window's own answer";
  host_.SetResizable(true);
  EXPECT_EQ(hit(kWidth - 1, kHeight - 1), HTBOTTOMRIGHT);
  // The eighth row from the bottom still counts as border, so the border is at least 8 pixels deep
  // there.
  EXPECT_EQ(hit(kWidth - 1, kHeight - 8), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(2, 2), HTTOPLEFT);
  EXPECT_EQ(hit(kWidth / 2, kHeight / 2), HTCLIENT);
  ShowWindow(window, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(window));
  RECT r{};
  GetWindowRect(window, &r);
  // A maximized window has no resize border even though it is still set resizable. Its corners are
  // taken from GetWindowRect because kLeft and kTop no longer apply.
  EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(r.left + 2, r.top + 2)), HTCLIENT);
  EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(r.right - 1, r.bottom - 1)), HTCLIENT);
  // Restored before the last check, since hit counts from the original position again.
  ShowWindow(window, SW_RESTORE);
  host_.SetResizable(false);
  EXPECT_EQ(hit(2, 2), TestWindow::kOwnHitTest);
}

TEST_F(HostWindow, MaximizedRectangleAnswersMinMaxInfo) {
  const HWND window = window_->get();
  MINMAXINFO info{};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMaxTrackSize.x, TestWindow::kOwnMaxTrack) << "without a rectangle the window answers";
  EXPECT_EQ(info.ptMaxPosition.x, 0);

  host_.SetMaximizedRect(10, 20, 300, 200);
  host_.SetMaximizedRect(15, 25, 400, 250);  // the same block, rewritten
  info = MINMAXINFO{};
  // Filled with marks of its own, so that a host overwriting members other than the maximized
  // position and size would be noticed.
  info.ptMinTrackSize = {7, 8};
  window_->ClearReceived();
  EXPECT_EQ(SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.ptMaxPosition.x, 15);
  EXPECT_EQ(info.ptMaxPosition.y, 25);
  EXPECT_EQ(info.ptMaxSize.x, 400);
  EXPECT_EQ(info.ptMaxSize.y, 250);
  EXPECT_EQ(info.ptMinTrackSize.x, 7) << "other members stay";
  // The window's own procedure would have put kOwnMaxTrack here. Zero, together with the empty
  // message count below, shows that the host answered alone.
  EXPECT_EQ(info.ptMaxTrackSize.x, 0);
  const auto& seen = window_->Received();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_GETMINMAXINFO)), 0);
}

// Works only in a process where the engine is already running, which the first two assertions
// check. The second call must then leave both the start count and the hook as they are.
TEST(EngineStart, SecondStartCallsNoEngineStart) {
  ASSERT_TRUE(EngineBool(node::wkeIsInitialize()));
  ASSERT_TRUE(IsTabHookInstalled());
  const std::size_t starts = node::wkeInitialize.CallCount();
  InitializeEngine();
  EXPECT_EQ(node::wkeInitialize.CallCount(), starts);
  EXPECT_TRUE(IsTabHookInstalled());
}

}  // namespace
}  // namespace webview::testing
