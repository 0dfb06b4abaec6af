// A multi-line, read-only text box (announcements and the like).
#pragma once
#include "control.h"

namespace toolkit {

class EditBox : public Control {
 public:
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
    std::string text;
    bool visible = true;
    bool readOnly = true;
  };
  EditBox() = default;
  bool Create(const CreateArgs& args);
};

}  // namespace toolkit
