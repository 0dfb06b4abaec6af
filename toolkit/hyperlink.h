// Underlined link text with a hand pointer; releasing the left button over
// it calls onClick.
#pragma once
#include <functional>

#include "custom_control.h"
#include "gdi.h"

namespace toolkit {

class Hyperlink : public CustomControl {
 public:
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
    std::string text;
    bool visible = true;
  };
  Hyperlink() = default;
  bool Create(const CreateArgs& args);

  std::function<void()> onClick;

 protected:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  UniqueFont font_;
};

}  // namespace toolkit
