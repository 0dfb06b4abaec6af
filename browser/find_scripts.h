// The page scripts of find in page: they look for a text in the page's
// visible text (case ignored), mark every match with the browser's
// highlight (the CSS Custom Highlight API, so the page's own elements stay
// as they are), mark the current one apart, scroll it into view and answer
// "n/m". The search state lives in the page, so a new page starts afresh.
// Pure code: the scripts are ASCII, the text is written as \u escapes.
#pragma once
#include <string>
#include <string_view>

namespace browser {

// A JavaScript string literal ("...") of UTF-16 text, in ASCII only.
std::string JsStringLiteral(std::wstring_view text);

// Finds `text` and steps: +1 to the next match, -1 to the previous one;
// a new text starts at its first match (its last one for -1). The answer
// is "current/count" ("0/0" when nothing matches or the text is empty).
std::string FindStepScript(std::wstring_view text, int step);

// Takes the highlights away and forgets the search.
std::string FindClearScript();

}  // namespace browser
