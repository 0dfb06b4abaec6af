/*
 * Sorts a page's message by its fixed markers and keeps the text without them.
 */
#include "page_messages.h"

namespace formfill {

// An answer needs both markers: "dat->5" without its end comes back whole as kOther. The shortest
// answer is "dat-><-dat", with an empty value; the size check also keeps the subtractions from
// wrapping.
PageMessage ClassifyPageMessage(std::string_view message) {
  constexpr std::string_view kAnnouncement = "csh->";
  constexpr std::string_view kAnswerStart = "dat->";
  constexpr std::string_view kAnswerEnd = "<-dat";
  if (message == "xt") return {PageMessageKind::kHeartbeat, {}};
  if (message.substr(0, kAnnouncement.size()) == kAnnouncement)
    return {PageMessageKind::kAnnouncement, std::string(message.substr(kAnnouncement.size()))};
  // The value may itself hold the markers: only the outermost pair counts.
  if (message.size() >= kAnswerStart.size() + kAnswerEnd.size() &&
      message.substr(0, kAnswerStart.size()) == kAnswerStart &&
      message.substr(message.size() - kAnswerEnd.size()) == kAnswerEnd)
    return {PageMessageKind::kAnswer,
            std::string(message.substr(kAnswerStart.size(), message.size() - kAnswerStart.size() - kAnswerEnd.size()))};
  return {PageMessageKind::kOther, std::string(message)};
}

}  // namespace formfill
