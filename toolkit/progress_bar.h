// A progress bar from 0 to 100.
#pragma once
#include "control.h"

namespace toolkit {

class ProgressBar : public Control {
 public:
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
  };
  ProgressBar() = default;
  bool Create(const CreateArgs& args);
  // Values outside 0..100 show as full or empty.
  void SetPosition(int percent);
  int Position() const;
};

}  // namespace toolkit
