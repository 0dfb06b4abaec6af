// Static text, optionally framed, and the group box frame.
#pragma once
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
  };
  Label() = default;
  bool Create(const CreateArgs& args);
  void SetBorder(bool border);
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
