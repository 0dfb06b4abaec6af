// Which downloads a page may ask for. A download right after the user's
// click in the page is asked about; a page may ask for a few more on its
// own (a download started by a script at load, a second file of a pair),
// but past kUnaskedDownloadsPerPage it is refused without asking, so a page
// cannot flood the user with prompts or files. Pure code.
#pragma once
#include <string>

namespace browser {

inline constexpr int kUnaskedDownloadsPerPage = 3;

class DownloadGate {
 public:
  enum class Verdict { Ask, Refuse };

  // The user clicked (or pressed a key) in the page: the next download is
  // theirs.
  void NoteUserInput() { userInput_ = true; }
  // A download the page at `pageAddress` starts; `promptOpen`: another
  // download's prompt is on the screen (the user cannot have clicked the
  // page meanwhile).
  Verdict Judge(const std::string& pageAddress, bool promptOpen);

 private:
  bool userInput_ = false;
  std::string page_;
  int unasked_ = 0;
};

}  // namespace browser
