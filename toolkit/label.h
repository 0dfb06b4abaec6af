// Static text, optionally framed, coloured or transparent over its parent's
// picture, and the group box frame.
#pragma once
#include <functional>

#include "base/win_handles.h"
#include "control.h"

namespace toolkit {

class Label : public Control {
 public:
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
    std::string text;
    bool border = false;
    bool visible = true;
    bool multiLine = false;  // text from the top, broken at line ends and words
  };
  Label() = default;
  bool Create(const CreateArgs& args);
  void SetBorder(bool border);

  void SetTextColor(COLORREF color);
  void SetBackgroundColor(COLORREF color);
  // Shows what the parent shows under it instead of a background colour.
  void SetTransparent();
  // The font (not owned; it must outlive the label).
  void SetFont(HFONT font);

  // A left-button press and a double-click on the text.
  std::function<void()> onPress;
  std::function<void()> onDoubleClick;

  bool OnCommand(WORD code) override;
  HBRUSH OnControlColor(HDC dc) override;

 private:
  bool colored_ = false;
  COLORREF textColor_ = 0;
  COLORREF backgroundColor_ = 0;
  base::UniqueBrush background_;
  bool transparent_ = false;
};

class GroupBox : public Control {
 public:
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
    std::string text;
  };
  GroupBox() = default;
  bool Create(const CreateArgs& args);
};

}  // namespace toolkit
