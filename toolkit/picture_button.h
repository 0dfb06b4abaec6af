// A button drawn with pictures: the normal one, the hot one while the
// pointer is over it and the pressed one while the left button holds it.
// A press released over the button is a click. Transparent parts of the
// pictures show the parent under the button.
#pragma once
#include <functional>

#include "custom_control.h"

namespace toolkit {

struct PictureSet {
  HBITMAP normal = nullptr;  // not owned: the pictures must outlive the button
  HBITMAP hot = nullptr;
  HBITMAP pressed = nullptr;

  bool operator==(const PictureSet& other) const {
    return normal == other.normal && hot == other.hot && pressed == other.pressed;
  }
};

class PictureButton : public CustomControl {
 public:
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
    PictureSet pictures;
    std::string text;  // not shown; names the button for tools that read windows
  };
  PictureButton() = default;
  bool Create(const CreateArgs& args);

  void SetPictures(const PictureSet& pictures);
  const PictureSet& Pictures() const { return pictures_; }
  // A colour under the pictures instead of what the parent shows there
  // (for a button over a sibling rather than over its parent).
  void SetBackdrop(COLORREF color);

  std::function<void()> onClick;

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  enum class Look { Normal, Hot, Pressed };
  void SetLook(Look look);
  void PaintContent(HDC dc) override;

  PictureSet pictures_;
  Look look_ = Look::Normal;
  bool tracking_ = false;
  bool hasBackdrop_ = false;
  COLORREF backdrop_ = 0;
};

}  // namespace toolkit
