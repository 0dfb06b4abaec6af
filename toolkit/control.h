// The base of every window of the toolkit: owns its HWND, finds itself from
// the handle through a window property, and receives the notifications its
// parent reflects back to it.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "base/win_handles.h"

namespace toolkit {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  HWND Handle() const { return hwnd_; }
  // The toolkit object of a window, or nullptr for windows of others.
  static Control* FromHandle(HWND hwnd);

  // Texts are code page 936.
  void SetText(std::string_view text);
  std::string Text() const;
  void SetVisible(bool visible);
  bool IsVisible() const;
  void SetEnabled(bool enabled);
  bool IsEnabled() const;
  void Move(const Rect& rect);
  Rect Bounds() const;  // in the parent's client coordinates

  // Reflected WM_COMMAND / WM_NOTIFY; true when handled.
  virtual bool OnCommand(WORD /*code*/) { return false; }
  virtual bool OnNotify(NMHDR* /*header*/, LRESULT* /*result*/) { return false; }
  // Reflected WM_CTLCOLORSTATIC / WM_CTLCOLOREDIT: the brush to paint the
  // control's background with (its colours set on `dc`), or null for the
  // system's look.
  virtual HBRUSH OnControlColor(HDC /*dc*/) { return nullptr; }

 protected:
  Control() = default;
  // Creates a child window of a system class and attaches this object to it.
  bool CreateChild(const wchar_t* className, DWORD style, DWORD exStyle, std::string_view text, HWND parent,
                   const Rect& rect);
  void Attach(HWND hwnd);
  void Detach();

  HWND hwnd_ = nullptr;
};

// The font every control uses.
HFONT DefaultFont();
// The same face at `pixelHeight` (character height) and `weight`.
base::UniqueFont DefaultFontOfSize(int pixelHeight, int weight);

// Reflects a parent's WM_CTLCOLOR* message to the child's toolkit object;
// null when the child keeps the system's look.
HBRUSH ReflectControlColor(WPARAM dc, LPARAM child);

// Paints what the parent shows under `child` into `dc` (in the child's
// client coordinates), so a control can look transparent over a picture.
void PaintParentBackground(HWND child, HDC dc);

}  // namespace toolkit
