// A report-style list view with columns; rows are addressed by index.
#pragma once
#include <vector>

#include "control.h"

namespace toolkit {

class ListView : public Control {
 public:
  enum class Align { Left, Center, Right };
  struct Column {
    std::string title;
    int width = 80;
    Align align = Align::Left;
  };
  struct CreateArgs {
    HWND parent = nullptr;
    Rect rect;
    std::vector<Column> columns;
  };
  ListView() = default;
  bool Create(const CreateArgs& args);

  // Appends a row; returns its index, or -1.
  int AddRow(const std::vector<std::string>& cells);
  void SetCell(int row, int column, std::string_view text);
  std::string Cell(int row, int column) const;
  int RowCount() const;
};

}  // namespace toolkit
