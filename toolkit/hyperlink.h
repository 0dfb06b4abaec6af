// Underlined link text with a hand pointer; releasing the left button over
// it calls onClick.
#pragma once
#include <functional>

#include "base/win_handles.h"
#include "custom_control.h"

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
  base::UniqueFont font_;
};

}  // namespace toolkit
