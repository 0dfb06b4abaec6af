/*
 * Shows a modal yes-or-no question about a download and returns the answer. Asking resets the
 * answer to no, builds the window and blocks in the modal loop until the window is destroyed. Only
 * the save button changes the answer, so every other way of closing means cancel. The layout has
 * two heights, the taller one making room for a warning about programs and scripts.
 */
#include "browser/download_prompt.h"

#include "toolkit/modal.h"

namespace browser {
namespace {

constexpr int kWidth = 440, kPlainHeight = 200, kWarningHeight = 250;
constexpr COLORREF kWarningColor = RGB(176, 0, 0);

}  // namespace

bool DownloadPrompt::Ask(HWND owner, const DownloadQuestion& question) {
  // Clears the answer of an earlier call on the same object.
  save_ = false;
  if (!Create(owner, question)) {
    // A question that cannot be shown is answered no: nothing is saved unasked.
    if (window_.Handle()) DestroyWindow(window_.Handle());
    return false;
  }
  // Cancel has the focus: a key pressed by chance must not save the file.
  SetFocus(cancelButton_.Handle());
  toolkit::RunModal(window_.Handle(), owner);
  return save_;
}

bool DownloadPrompt::Create(HWND owner, const DownloadQuestion& question) {
  // The 50 extra pixels are the distance by which the buttons move down below the warning, from
  // 134 to 184.
  const int height = question.programOrScript ? kWarningHeight : kPlainHeight;
  RECT ownerRect{};
  GetWindowRect(owner, &ownerRect);
  const int x = ownerRect.left + ((ownerRect.right - ownerRect.left) - kWidth) / 2;
  const int y = ownerRect.top + ((ownerRect.bottom - ownerRect.top) - height) / 2;
  if (!window_.Create({kDownloadPromptTitle,
                       {x, y, kWidth, height},
                       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                       false,
                       true}))
    return false;
  // Owned by the main window: it stays in front of it and goes with it.
  SetWindowLongPtrW(window_.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  window_.SetBackgroundColor(RGB(255, 255, 255));
  HWND parent = window_.Handle();
  // Leaves a margin of 20 on each side.
  const int textWidth = kWidth - 40;
  bool created = headline_.Create({parent, {20, 14, textWidth, 20}, "网页要把一个文件保存到您的电脑上："});
  created &= nameLabel_.Create({parent, {20, 42, textWidth, 22}, "文件名：" + question.fileName});
  // Held in a member because the label receives only the handle, so the font must outlive this
  // function.
  nameFont_ = toolkit::DefaultFontOfSize(16, FW_BOLD);
  nameLabel_.SetFont(nameFont_.Get());
  // An empty size means unknown, and the label says so rather than staying blank.
  created &= sizeLabel_.Create(
      {parent, {20, 70, textWidth, 20}, "大小：" + (question.size.empty() ? std::string("未知") : question.size)});
  created &= siteLabel_.Create({parent, {20, 94, textWidth, 20}, "来自：" + question.site});
  int buttonsTop = 134;
  // The warning fills 122 to 170, so the buttons must start lower. Without it the label is never
  // created and must not be touched.
  if (question.programOrScript) {
    created &= warningLabel_.Create({parent,
                                     {20, 122, textWidth, 48},
                                     "注意：这是程序或脚本文件，打开它就会在您的电脑上运行。"
                                     "只有确信来源可靠时才保存。",
                                     false,
                                     true,
                                     true});
    warningLabel_.SetTextColor(kWarningColor);
    warningLabel_.SetBackgroundColor(RGB(255, 255, 255));
    buttonsTop = 184;
  }
  for (toolkit::Label* label : {&headline_, &nameLabel_, &sizeLabel_, &siteLabel_})
    label->SetBackgroundColor(RGB(255, 255, 255));
  // Placed from the right edge: save covers 220 to 316, cancel 324 to 420, which leaves a gap of 8
  // and a margin of 20.
  created &= saveButton_.Create({parent, {kWidth - 220, buttonsTop, 96, 30}, "保存…"});
  created &= cancelButton_.Create({parent, {kWidth - 116, buttonsTop, 96, 30}, "取消"});
  saveButton_.onClick = [this] {
    // Set before the window is destroyed, since that ends the modal loop after which Ask reads the
    // answer.
    save_ = true;
    DestroyWindow(window_.Handle());
  };
  cancelButton_.onClick = [this] { DestroyWindow(window_.Handle()); };
  return created;
}

}  // namespace browser
