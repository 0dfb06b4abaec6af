#include "browser/download_gate.h"

namespace browser {

DownloadGate::Verdict DownloadGate::Judge(const std::string& pageAddress, bool promptOpen) {
  // A page that moves to another fragment of itself is the same page.
  const std::string page = pageAddress.substr(0, pageAddress.find('#'));
  if (page != page_) {
    page_ = page;
    unasked_ = 0;
  }
  if (promptOpen) {
    ++unasked_;
    return Verdict::Refuse;
  }
  if (userInput_) {
    userInput_ = false;
    return Verdict::Ask;
  }
  ++unasked_;
  return unasked_ <= kUnaskedDownloadsPerPage ? Verdict::Ask : Verdict::Refuse;
}

}  // namespace browser
