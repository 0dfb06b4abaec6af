// Push button and check box; a click calls onClick on the window's thread.
#pragma once
#include <functional>

#include "control.h"

namespace toolkit {

class Button : public Control {
 public:
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
    std::string text;
    bool enabled = true;
  };
  Button() = default;
  bool Create(const CreateArgs& args);

  std::function<void()> onClick;
  bool OnCommand(WORD code) override;

 protected:
  bool CreateWithStyle(const CreateArgs& args, DWORD style);
};

class CheckBox : public Button {
 public:
  bool Create(const CreateArgs& args);
  bool IsChecked() const;
  void SetChecked(bool checked);
};

}  // namespace toolkit
