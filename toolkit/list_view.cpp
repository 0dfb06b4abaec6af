/*
 * Wraps the system's report list view: titles and cells go in through TextToWide and come back
 * through WideToText, while the control itself holds the rows. Nothing is cached here, so counts
 * and texts are asked of the window by message, and Create must have succeeded first. AddRow
 * inserts the first cell as the item and hands the rest to SetCell.
 */
#include "list_view.h"

#include <commctrl.h>

#include "codepage.h"

namespace toolkit {

bool ListView::Create(const CreateArgs& args) {
  INITCOMMONCONTROLSEX init{sizeof init, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&init);
  if (!CreateChild(WC_LISTVIEWW, WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE, "",
                   args.parent, args.rect))
    return false;
  SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  int index = 0;
  for (const Column& column : args.columns) {
    // The control copies the text during the message, so a string local to the loop body is
    // enough.
    std::wstring title = TextToWide(column.title);
    LVCOLUMNW lv{};
    lv.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    lv.fmt = column.align == Align::Left ? LVCFMT_LEFT : column.align == Align::Center ? LVCFMT_CENTER : LVCFMT_RIGHT;
    lv.cx = column.width;
    lv.pszText = title.data();
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&lv));
  }
  return true;
}

int ListView::AddRow(const std::vector<std::string>& cells) {
  std::wstring first = TextToWide(cells.empty() ? std::string() : cells[0]);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = RowCount();
  item.pszText = first.data();
  // The item must exist before its other columns can be set: {"a", "b", "c"} inserts "a", then
  // sets columns 1 and 2.
  const int row = static_cast<int>(SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return -1;
  for (size_t column = 1; column < cells.size(); ++column) SetCell(row, static_cast<int>(column), cells[column]);
  return row;
}

void ListView::SetCell(int row, int column, std::string_view text) {
  std::wstring wide = TextToWide(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = wide.data();
  SendMessageW(hwnd_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

std::string ListView::Cell(int row, int column) const {
  std::wstring buffer(1024, L'\0');
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer.data();
  // The count includes the closing zero, so at most 1023 characters come back and longer text is
  // cut.
  item.cchTextMax = static_cast<int>(buffer.size());
  const auto length = SendMessageW(hwnd_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  buffer.resize(static_cast<size_t>(length));
  return WideToText(buffer);
}

int ListView::RowCount() const { return static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0)); }

}  // namespace toolkit
