/*
 * Routes the messages of one window class to Window objects and pumps the thread's messages.
 * Procedure finds the object through the pointer stored with the handle and passes the message to
 * Dispatch, which asks onMessage first, then the child control or Timer concerned. Calls from
 * other threads arrive as two private messages, one sent and one posted, so they run only while
 * the window's thread is processing messages, as the loops at the end do.
 */
#include "window.h"

#include "codepage.h"
#include "timer.h"

#include "base/exception_barrier.h"

namespace toolkit {
namespace {

constexpr wchar_t kClassName[] = L"KeloToolkitWindow";
constexpr UINT kRunCallMessage = WM_APP + 0x3A1;
constexpr UINT kRunPostedMessage = WM_APP + 0x3A2;

std::function<bool(const MSG&)>& MessageFilter() {
  static std::function<bool(const MSG&)> filter;
  return filter;
}

bool AlreadyHandled(const MSG& message) {
  const auto& filter = MessageFilter();
  return filter && filter(message);
}

bool RegisterWindowClass(WNDPROC procedure) {
  // Registered once, by the first caller; the result is kept, so after a failure every later
  // Create fails too.
  static const bool registered = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The system takes a colour index plus one in place of a brush handle.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

}  // namespace

Window::~Window() {
  // The window's last messages must not reach an object being torn down.
  if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

bool Window::Create(const CreateArgs& args) {
  if (!RegisterWindowClass(&Window::Procedure)) return false;
  // Only the size of this frame is used, and the window stays at rect's x and y. For {10, 10, 400,
  // 300} it is 400 by 300 as it stands; with clientSize the borders and caption are added around
  // that.
  RECT frame{args.rect.x, args.rect.y, args.rect.x + args.rect.width, args.rect.y + args.rect.height};
  if (args.clientSize) AdjustWindowRectEx(&frame, args.style, FALSE, 0);
  HWND hwnd = CreateWindowExW(0, kClassName, TextToWide(args.title).c_str(), args.style, args.rect.x, args.rect.y,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
  if (!hwnd) return false;
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), FALSE);
  if (args.visible) ShowWindow(hwnd, SW_SHOW);
  return true;
}

void Window::SetBackgroundColor(COLORREF color) {
  background_.Reset(CreateSolidBrush(color));
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// The sender blocks until the call has run, so passing the address of its function object is
// enough. On the window's own thread an exception reaches the caller; a sent call's exception
// stops in Procedure.
void Window::RunOnWindowThread(const std::function<void()>& call) {
  if (GetWindowThreadProcessId(hwnd_, nullptr) == GetCurrentThreadId()) {
    call();
    return;
  }
  SendMessageW(hwnd_, kRunCallMessage, 0, reinterpret_cast<LPARAM>(&call));
}

void Window::PostToWindowThread(std::function<void()> call) {
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(call));
  }
  // Posted after the call is queued, so the handler finds it. One run may empty the queue for
  // several messages; the later ones then find nothing and return.
  PostMessageW(hwnd_, kRunPostedMessage, 0, 0);
}

void Window::RunPostedCalls() {
  // One call at a time, taken out before it runs: a call may wait and so
  // process this same message again, and must find the rest still queued.
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> lock(postedMutex_);
      if (posted_.empty()) return;
      call = std::move(posted_.front());
      posted_.pop_front();
    }
    // Runs with the mutex released, so the call may itself post another, which this loop then
    // takes too. If it throws, the loop ends, and the remaining calls run when their own messages
    // arrive.
    call();
  }
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The creation parameter is the Window passed to CreateWindowExW. Attaching here lets the object
  // receive messages before creation returns; the few that come earlier find no pointer and get
  // the default handling.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->Attach(hwnd);
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  // The last message a window receives. The object lets go of the handle here, and onMessage does
  // not see this message.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->Detach();
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  LRESULT result = 0;
  // A handler that throws leaves the message to the default procedure instead of unwinding into
  // the system's code.
  if (base::CatchAll("a window's message", false, [&] {
        result = self->Dispatch(message, wParam, lParam);
        return true;
      }))
    return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  if (onMessage) {
    LRESULT result = 0;
    if (onMessage(message, wParam, lParam, result)) return result;
  }
  switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      if (HBRUSH brush = ReflectControlColor(wParam, lParam)) return reinterpret_cast<LRESULT>(brush);
      break;
    // Both messages carry the device context in wParam, so one fill serves both.
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT:
      if (background_) {
        RECT client;
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, background_.Get());
        return 1;
      }
      break;
    case WM_COMMAND:
      if (Control* child = FromHandle(reinterpret_cast<HWND>(lParam)))
        if (child->OnCommand(HIWORD(wParam))) return 0;
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      LRESULT result = 0;
      if (Control* child = FromHandle(header->hwndFrom))
        if (child->OnNotify(header, &result)) return result;
      break;
    }
    case WM_TIMER:
      // Timer ids are the Timer objects themselves; KillTimer drops pending ticks.
      if (wParam) {
        // Every nonzero id reaching this point is taken for a Timer's address, so a timer with
        // another kind of id must be handled in onMessage.
        reinterpret_cast<Timer*>(wParam)->Tick();
        return 0;
      }
      break;
    case kRunCallMessage:
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      return 0;
    case kRunPostedMessage:
      RunPostedCalls();
      return 0;
    case WM_DESTROY:
      // Nothing here posts a quit message; a program that should end with this window must do that
      // in onDestroy.
      if (onDestroy) onDestroy();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool ProcessPendingMessages() {
  MSG message;
  // PeekMessageW also delivers messages sent by other threads, which is how a waiting
  // RunOnWindowThread gets its turn.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the main loop
      return false;
    }
    if (AlreadyHandled(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

void WaitProcessingMessages(DWORD milliseconds) {
  // The end is fixed once, so messages do not prolong the wait: one arriving 30 ms into a wait of
  // 100 leaves 70. With 0, pending messages are processed once.
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    if (!ProcessPendingMessages()) return;  // the thread is quitting: no more waiting
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

bool WaitForObjectProcessingMessages(HANDLE object, DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    // Checked before anything else, so an object already signalled gives true even with a wait of
    // 0.
    if (WaitForSingleObject(object, 0) == WAIT_OBJECT_0) return true;
    if (!ProcessPendingMessages()) return false;  // the thread is quitting
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    // Wakes for the object, new input or the time limit. The result is not needed, as the next
    // round checks all three.
    MsgWaitForMultipleObjects(1, &object, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

int RunMessageLoop() {
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error, so both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (AlreadyHandled(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

void StartWindowMove(HWND window) {
  // The press that started this holds the capture; the move loop needs it.
  ReleaseCapture();
  // The default handling of a caption press runs the move loop, so this returns only when the move
  // is over.
  SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void SetTopmost(HWND window, bool topmost) {
  // The flags make the zero position and size ignored, and the window does not take the focus.
  SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool IsTopmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void SetMessageFilter(std::function<bool(const MSG&)> alreadyHandled) { MessageFilter() = std::move(alreadyHandled); }

}  // namespace toolkit
