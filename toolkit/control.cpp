/*
 * Ties a window and its C++ object together in both directions: hwnd_ leads to the window, and a
 * window property leads back to the object. CreateChild makes the window, gives it the shared font
 * and then attaches it; the other methods act on hwnd_, so creation comes first. The free
 * functions at the end use the same link to let a parent ask a child for its colours, and a child
 * ask its parent for its background.
 */
#include "control.h"

#include "codepage.h"

namespace toolkit {
namespace {
constexpr wchar_t kObjectProperty[] = L"KeloToolkitControl";
}

Control::~Control() {
  // A child of a window already destroyed is gone with it, and its handle
  // may name another window by now: only a window still carrying this
  // object is destroyed here.
  if (hwnd_ && IsWindow(hwnd_) && FromHandle(hwnd_) == this) {
    HWND hwnd = hwnd_;
    // Detaching first keeps messages sent during destruction from finding an object whose derived
    // part is already gone. It also clears hwnd_, hence the copy.
    Detach();
    DestroyWindow(hwnd);
  }
  hwnd_ = nullptr;
}

Control* Control::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<Control*>(GetPropW(hwnd, kObjectProperty)) : nullptr;
}

void Control::Attach(HWND hwnd) {
  hwnd_ = hwnd;
  SetPropW(hwnd, kObjectProperty, this);
}

void Control::Detach() {
  if (hwnd_) RemovePropW(hwnd_, kObjectProperty);
  hwnd_ = nullptr;
}

bool Control::CreateChild(const wchar_t* className, DWORD style, DWORD exStyle, std::string_view text, HWND parent,
                          const Rect& rect) {
  // Messages sent while the window is being created find no object yet, since the property is set
  // only by Attach below.
  HWND hwnd = CreateWindowExW(exStyle, className, TextToWide(text).c_str(), WS_CHILD | style, rect.x, rect.y,
                              rect.width, rect.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return false;
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), FALSE);
  Attach(hwnd);
  return true;
}

void Control::SetText(std::string_view text) { SetWindowTextW(hwnd_, TextToWide(text).c_str()); }

std::string Control::Text() const {
  const int length = GetWindowTextLengthW(hwnd_);
  // One extra place for the terminator: "OK" has length 2, needs 3, and is cut back to the 2
  // characters actually copied.
  std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
  wide.resize(static_cast<size_t>(GetWindowTextW(hwnd_, wide.data(), length + 1)));
  return WideToText(wide);
}

void Control::SetVisible(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE); }
bool Control::IsVisible() const { return IsWindowVisible(hwnd_) != FALSE; }
void Control::SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled); }
bool Control::IsEnabled() const { return IsWindowEnabled(hwnd_) != FALSE; }

void Control::Move(const Rect& rect) { MoveWindow(hwnd_, rect.x, rect.y, rect.width, rect.height, TRUE); }

Rect Control::Bounds() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  HWND parent = GetParent(hwnd_);
  // GetParent gives the owner for a top-level window, so the style decides whether to convert;
  // otherwise the result stays in screen coordinates.
  if (parent && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

HBRUSH ReflectControlColor(WPARAM dc, LPARAM child) {
  Control* control = Control::FromHandle(reinterpret_cast<HWND>(child));
  return control ? control->OnControlColor(reinterpret_cast<HDC>(dc)) : nullptr;
}

void PaintParentBackground(HWND child, HDC dc) {
  HWND parent = GetParent(child);
  if (!parent) return;
  POINT origin{0, 0};
  MapWindowPoints(child, parent, &origin, 1);
  POINT previous;
  // For a child at (30, 40) the origin moves by (-30, -40), so the parent's pixel (30, 40) lands
  // on the child's (0, 0).
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}

HFONT DefaultFont() {
  // Made once and shared by all callers, who must not delete it.
  static HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      return CreateFontIndirectW(&metrics.lfMessageFont);
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }();
  return font;
}

base::UniqueFont DefaultFontOfSize(int pixelHeight, int weight) {
  LOGFONTW look{};
  GetObjectW(DefaultFont(), sizeof look, &look);
  // A negative height means character height; a positive one would include the internal leading.
  look.lfHeight = -pixelHeight;
  look.lfWeight = weight;
  return base::UniqueFont(CreateFontIndirectW(&look));
}

}  // namespace toolkit
