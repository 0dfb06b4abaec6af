// The two element locators that element scripts begin with. Both leave the
// element found in the script variable `dom` (undefined when none).
#pragma once
#include <string>
#include <string_view>

namespace automation {

// The match locator: the last element of `tag` whose outer HTML matches the
// regular expression `match`; with a non-empty `frameMatch`, inside the last
// inline frame whose outer HTML matches that expression. Needs no library.
std::string BuildMatchLocator(std::string_view frameMatch, std::string_view tag, std::string_view match);

// The tag-value locator: the element found by the helper library's finds
// (or, with a frame path, find in the document of x_f) from "tag==key", the
// occurrence `index` and the attribute `matchAttr`. A non-empty `suffix`
// (a member path, code) makes `dom` that member of the element.
std::string BuildLocator(std::string_view tag, std::string_view key, int index, std::string_view matchAttr,
                         std::string_view framePath, std::string_view suffix);

// The arguments of a match-family operation.
struct MatchTarget {
  std::string frameMatch;  // empty: the top document
  std::string tag;
  std::string match;
};

// The arguments of a locator-family operation.
struct ElementTarget {
  std::string tag;
  std::string key;
  int index = 0;
  std::string framePath;
  std::string matchAttr;
  std::string suffix;
};

std::string BuildMatchLocator(const MatchTarget& target);
std::string BuildLocator(const ElementTarget& target);

}  // namespace automation
