// The question a download asks before anything is saved: the file's name,
// its size when known and the site it comes from, with a plain warning for
// programs and scripts; the user saves it (and then chooses where) or
// cancels. A modal window over the main window.
#pragma once
#include <string>

#include "base/win_handles.h"
#include "toolkit/button.h"
#include "toolkit/label.h"
#include "toolkit/window.h"

namespace browser {

inline constexpr char kDownloadPromptTitle[] = "下载文件";

struct DownloadQuestion {
  std::string fileName;  // code page 936, as every text below
  std::string size;      // empty when unknown
  std::string site;
  bool programOrScript = false;
};

class DownloadPrompt {
 public:
  DownloadPrompt() = default;
  DownloadPrompt(const DownloadPrompt&) = delete;
  DownloadPrompt& operator=(const DownloadPrompt&) = delete;

  // Asks over `owner` and returns when the user has answered; true for
  // "save". Closing the window cancels.
  bool Ask(HWND owner, const DownloadQuestion& question);

 private:
  bool Create(HWND owner, const DownloadQuestion& question);

  toolkit::Window window_;
  toolkit::Label headline_, nameLabel_, sizeLabel_, siteLabel_, warningLabel_;
  toolkit::Button saveButton_, cancelButton_;
  base::UniqueFont nameFont_;
  bool save_ = false;
};

}  // namespace browser
