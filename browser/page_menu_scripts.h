// What the page menu needs to know of the point it opens at: whether the
// element there takes typed text, whether the page has a selection, and the
// address of the link there. Pure code.
#pragma once
#include <string>
#include <string_view>

namespace browser {

struct PageSpot {
  bool editable = false;
  bool selection = false;
  std::string link;  // empty when not over a link
  bool operator==(const PageSpot& o) const {
    return editable == o.editable && selection == o.selection && link == o.link;
  }
};

// A page script for the point (x, y) in CSS pixels of the main frame.
std::string PageSpotScript(int x, int y);
// Reads the script's answer; an answer the script cannot have given (the
// page was not ready) reads as a plain spot.
PageSpot ReadPageSpot(std::string_view answer);

}  // namespace browser
