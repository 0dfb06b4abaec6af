// Exports: paint, and mouse, wheel and key input.
#include <array>

#include "engine/exports/export_guard.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/text_utf.h"
#include "engine/view/binding_payloads.h"
#include "engine/view/editing.h"
#include "engine/view/input_keys.h"

using namespace engine;

namespace {

// Turns Windows-style mouse, wheel and key calls into DevTools protocol input commands, and also
// serves painting, cursor, caret and focus. Input goes through Dispatch, which waits for the
// answer, and the export returns 1 if it succeeded. Some calls depend on earlier ones through
// view.settings: a mouse press leaves its click count for the release, and half a surrogate pair
// waits there for the next character. Held modifiers come from GetKeyState, which follows the
// calling thread's message queue, so input should be fired from the thread that handles the window
// messages.
bool KeyHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// Control and Shift count as held if either the mouse flags or the keyboard says so; Alt has no
// flag here and comes from the keyboard alone. With flags 0x04 and no key down, only Shift is
// reported. Key events pass no flags and rely on the keyboard state.
int CurrentModifiers(unsigned mouseFlags = 0) {
  return ProtocolModifiers(KeyHeld(VK_MENU), (mouseFlags & 0x08) || KeyHeld(VK_CONTROL), false,
                           (mouseFlags & 0x04) || KeyHeld(VK_SHIFT));
}

// Input is sent and its answer awaited, so a script run right after sees it.
bool Dispatch(View& view, const std::string& method, Json params) { return view.Call(method, std::move(params)).ok; }

}  // namespace

HDC WKE_CALL wkeGetViewDC(wkeWebView id) {
  return FromView<HDC>(id, nullptr, [](View& view) { return view.ViewDc(); });
}

void WKE_CALL wkePaint(wkeWebView id, void* bits, int pitch) {
  WithView(id, [&](View& view) { view.Paint(bits, pitch); });
}

// Paint updates are delivered as frames come; nothing is owed here.
void WKE_CALL wkeRepaintIfNeeded(wkeWebView id) {
  WithView(id, [](View&) {});
}

void WKE_CALL wkeSetTransparent(wkeWebView id, int transparent) {
  // Only the low byte counts, so a caller that sets a one-byte flag and leaves other bits above it
  // is read correctly: 0x1200 gives 0.
  WithView(id, [&](View& view) { view.SetTransparent(transparent & 0xFF); });
}

void WKE_CALL wkeOnPaintUpdated(wkeWebView id, wkePaintUpdatedCallback routine, void* param) {
  WithView(id, [&](View& view) { view.SetPaintRoutine(routine, param); });
}

int WKE_CALL wkeFireMouseEvent(wkeWebView id, unsigned message, int x, int y, unsigned flags) {
  return FromView(id, 0, [&](View& view) {
    if (!view.settings.mouseEnabled) return 0;
    MouseAction action = DescribeMouseMessage(message, flags);
    // A message that has no mouse action is not sent, and the 0 tells the caller that it was not
    // handled.
    if (action.type.empty()) return 0;
    // The release must carry the same click count as its press for the page to see a click or
    // double click. A double click arrives as press 1, release, press 2, release: the stored count
    // makes the releases 1 and 2.
    if (action.type == "mousePressed") view.settings.lastClickCount = action.clickCount;
    if (action.type == "mouseReleased") action.clickCount = view.settings.lastClickCount;
    return Dispatch(view, cdp::kInputDispatchMouseEvent,
                    {{"type", action.type},
                     {"x", view.ToPage(x)},
                     {"y", view.ToPage(y)},
                     {"button", action.button},
                     {"buttons", ProtocolButtons(flags)},
                     {"clickCount", action.clickCount},
                     {"modifiers", CurrentModifiers(flags)}})
               ? 1
               : 0;
  });
}

int WKE_CALL wkeFireContextMenuEvent(wkeWebView id, int x, int y, unsigned flags) {
  return FromView(id, 0, [&](View& view) {
    if (!view.settings.mouseEnabled) return 0;
    // From the keyboard (no point) the menu opens at the view's corner.
    const double px = (x < 0 || x >= view.Width()) ? 0 : view.ToPage(x);
    // Each axis is checked on its own: (-1, -1) gives the corner, while (-1, 50) in a view 100
    // high keeps its y. The test is >=, so y 100 in that view is already outside.
    const double py = (y < 0 || y >= view.Height()) ? 0 : view.ToPage(y);
    Json press = {{"type", "mousePressed"},
                  {"x", px},
                  {"y", py},
                  {"button", "right"},
                  {"buttons", 2},
                  {"clickCount", 1},
                  {"modifiers", CurrentModifiers(flags)}};
    // The release is a copy of the press, so both land on the same point with the same modifiers.
    // Its buttons value drops to 0 because the right button is no longer held once it is up.
    Json release = press;
    release["type"] = "mouseReleased";
    release["buttons"] = 0;
    // If the press fails, && skips the release, and the result is 0.
    return Dispatch(view, cdp::kInputDispatchMouseEvent, press) &&
                   Dispatch(view, cdp::kInputDispatchMouseEvent, release)
               ? 1
               : 0;
  });
}

// The point is converted with ToPage but the delta is not: a delta of 120 is sent as deltaY -120.
// deltaX is fixed at 0, so this call scrolls vertically only.
int WKE_CALL wkeFireMouseWheelEvent(wkeWebView id, int x, int y, int delta, unsigned flags) {
  return FromView(id, 0, [&](View& view) {
    if (!view.settings.mouseEnabled) return 0;
    // Windows' positive delta turns the wheel away from the user: scroll up.
    return Dispatch(view, cdp::kInputDispatchMouseEvent,
                    {{"type", "mouseWheel"},
                     {"x", view.ToPage(x)},
                     {"y", view.ToPage(y)},
                     {"deltaX", 0},
                     {"deltaY", -delta},
                     {"modifiers", CurrentModifiers(flags)}})
               ? 1
               : 0;
  });
}

namespace {

// The default argument is evaluated where FireKey is called, so it holds the name of the calling
// export. Written inside the body, it would name FireKey instead.
int FireKey(wkeWebView id, const char* type, unsigned virtualKey, unsigned flags,
            const char* where = __builtin_FUNCTION()) {
  return FromView(
      id, 0,
      [&](View& view) {
        // The std::string is needed to compare the characters; == on two const char pointers would
        // compare addresses.
        const bool keyDown = std::string(type) == "rawKeyDown";
        // The clipboard keys work on the Windows clipboard; the page's own key
        // bindings would use the browser's, which no other program sees.
        const ClipboardCommand clipboard =
            keyDown ? ClipboardCommandOfKey(virtualKey, KeyHeld(VK_CONTROL), KeyHeld(VK_SHIFT), KeyHeld(VK_MENU))
                    : ClipboardCommand::kNone;
        // A clipboard key is handled here and not sent on, so the page gets no keydown for it, and
        // the result is 1 whatever the command did. The later key-up is not matched as a clipboard
        // key and goes to the page as usual.
        if (clipboard != ClipboardCommand::kNone) {
          RunClipboardCommand(view, clipboard);
          return 1;
        }
        KeyNames names = DescribeVirtualKey(virtualKey, KeyHeld(VK_SHIFT));
        // These are the DOM key locations: 0 standard, 1 left, 2 right, 3 keypad. VK_CONTROL with
        // 0x100 set becomes ControlRight at 2; without it the code from DescribeVirtualKey stays
        // and the location is 1. Other extended keys, such as the arrows, stay at 0.
        int location = 0;
        // Keys of the extended block: the right-hand Control and Alt, the
        // keypad's Enter.
        if (flags & 0x100) {
          // The comma keeps both assignments under the if. With a semicolon, the location would be
          // set for every extended key.
          if (virtualKey == VK_CONTROL) names.code = "ControlRight", location = 2;
          if (virtualKey == VK_MENU) names.code = "AltRight", location = 2;
          if (virtualKey == VK_RETURN) names.code = "NumpadEnter", location = 3;
        } else if (virtualKey == VK_CONTROL || virtualKey == VK_MENU || virtualKey == VK_SHIFT) {
          location = 1;
        }
        Json params = {{"type", type},
                       {"windowsVirtualKeyCode", virtualKey},
                       {"nativeVirtualKeyCode", virtualKey},
                       {"key", names.key},
                       {"code", names.code},
                       {"location", location},
                       {"modifiers", CurrentModifiers()},
                       // The previous-state bit is always set on a key-up; only
                       // a key-down with it is a repeat.
                       {"autoRepeat", keyDown && (flags & 0x4000) != 0}};
        return Dispatch(view, cdp::kInputDispatchKeyEvent, std::move(params)) ? 1 : 0;
      },
      where);
}

}  // namespace

// A rawKeyDown enters no text by itself. The character comes from a separate wkeFireKeyPressEvent
// call, just as WM_CHAR follows WM_KEYDOWN.
int WKE_CALL wkeFireKeyDownEvent(wkeWebView id, unsigned virtualKey, unsigned flags, int) {
  return FireKey(id, "rawKeyDown", virtualKey, flags);
}

int WKE_CALL wkeFireKeyUpEvent(wkeWebView id, unsigned virtualKey, unsigned flags, int) {
  return FireKey(id, "keyUp", virtualKey, flags);
}

int WKE_CALL wkeFireKeyPressEvent(wkeWebView id, unsigned charCode, unsigned flags, int) {
  return FromView(id, 0, [&](View& view) {
    const char16_t unit = static_cast<char16_t>(charCode);
    // A character beyond the basic plane comes as two messages.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // Half a pair has no valid UTF-8 form, so it is stored and reported as handled, with nothing
      // sent until the other half arrives.
      view.settings.pendingHighSurrogate = unit;
      return 1;
    }
    // U+1F600 comes as 0xD83D, then 0xDE00: the first call stores 0xD83D, the second joins the two
    // and sends one character of four UTF-8 bytes.
    std::u16string text;
    if (unit >= 0xDC00 && unit <= 0xDFFF && view.settings.pendingHighSurrogate)
      text += view.settings.pendingHighSurrogate;
    // Cleared after any unit that is not a high half, so a stored half followed by "a" is dropped
    // and cannot join a later character.
    view.settings.pendingHighSurrogate = 0;
    text += unit;
    const std::string utf8 = Utf16ToUtf8(text);
    return Dispatch(view, cdp::kInputDispatchKeyEvent,
                    {{"type", "char"},
                     {"text", utf8},
                     {"unmodifiedText", utf8},
                     {"key", utf8},
                     {"modifiers", CurrentModifiers()},
                     {"autoRepeat", (flags & 0x4000) != 0}})
               ? 1
               : 0;
  });
}

namespace {

// Windows has one cursor for both directions of an axis, so one-sided and two-sided resize names
// share it. A name not listed, or an empty one, gives the arrow. The IDC_ results are resource
// identifiers, not readable text, and are meant for LoadCursorW with a null instance.
LPCWSTR SystemCursorFor(const std::string& css) {
  if (css == "pointer") return IDC_HAND;
  if (css == "text" || css == "vertical-text") return IDC_IBEAM;
  if (css == "crosshair") return IDC_CROSS;
  if (css == "wait") return IDC_WAIT;
  if (css == "progress") return IDC_APPSTARTING;
  if (css == "help") return IDC_HELP;
  if (css == "not-allowed" || css == "no-drop") return IDC_NO;
  if (css == "move" || css == "all-scroll") return IDC_SIZEALL;
  if (css == "ew-resize" || css == "e-resize" || css == "w-resize" || css == "col-resize") return IDC_SIZEWE;
  if (css == "ns-resize" || css == "n-resize" || css == "s-resize" || css == "row-resize") return IDC_SIZENS;
  return IDC_ARROW;
}

}  // namespace

int WKE_CALL wkeFireWindowsMessage(wkeWebView id, HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
  return FromView(id, 0, [&](View& view) {
    // Every other message returns 0 and leaves result untouched, so the caller must process it
    // itself.
    if (message != WM_SETCURSOR) return 0;
    SetCursor(LoadCursorW(nullptr, SystemCursorFor(view.settings.cursor)));
    // TRUE is the WM_SETCURSOR answer that stops further processing; otherwise a default handler
    // could replace the cursor just set. The caller may pass null for result.
    if (result) *result = TRUE;
    return 1;
  });
}

int WKE_CALL wkeGetCursorInfoType(wkeWebView id) {
  return FromView(id, 0, [](View& view) {
    // This table is separate from SystemCursorFor, so a new name has to be added to both. They
    // also differ: "progress" shares the wait value here, and the resize names fall through to
    // WkeCursorInfoPointer. That value is the fallback, while the CSS "pointer" gives the hand.
    const std::string& css = view.settings.cursor;
    if (css == "pointer") return static_cast<int>(WkeCursorInfoHand);
    if (css == "text" || css == "vertical-text") return static_cast<int>(WkeCursorInfoIBeam);
    if (css == "crosshair") return static_cast<int>(WkeCursorInfoCross);
    if (css == "wait" || css == "progress") return static_cast<int>(WkeCursorInfoWait);
    if (css == "help") return static_cast<int>(WkeCursorInfoHelp);
    if (css == "not-allowed" || css == "no-drop") return static_cast<int>(WkeCursorInfoNotAllowed);
    if (css == "move" || css == "all-scroll") return static_cast<int>(WkeCursorInfoMove);
    return static_cast<int>(WkeCursorInfoPointer);
  });
}

wkeRect WKE_CALL wkeGetCaretRect(wkeWebView id) {
  return FromView(id, wkeRect{0, 0, 0, 0}, [](View& view) {
    // Where the page last said its caret is: the input method starts at
    // once, whatever the page's script is doing.
    const std::array<int, 4> caret = payload::ScaledCaret(view.Caret(), view.settings.zoom);
    // The zoom was already applied by ScaledCaret, so the four values are copied in order and must
    // not be scaled again.
    const wkeRect rect{caret[0], caret[1], caret[2], caret[3]};
    return rect;
  });
}

void WKE_CALL wkeSetFocus(wkeWebView id) {
  // Sent, not waited for: focus must not wait on the page's script.
  WithView(id, [](View& view) {
    // Focus emulation makes the page behave as focused even when the browser's own window is not
    // active. It is sent ahead of the script, so that window.focus() runs with it in place.
    view.Send(cdp::kEmulationSetFocusEmulationEnabled, {{"enabled", true}});
    view.Send(cdp::kRuntimeEvaluate, {{"expression", "window.focus()"}});
  });
}

// The page loses the keyboard focus: its focused element is blurred.
void WKE_CALL wkeKillFocus(wkeWebView id) {
  WithView(id, [](View& view) {
    // The tests cover a document with no active element and an element without a blur method.
    view.Send(cdp::kRuntimeEvaluate, {{"expression", "var e=document.activeElement;if(e&&e.blur)e.blur()"}});
  });
}
