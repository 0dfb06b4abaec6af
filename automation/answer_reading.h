// Reading the answers of page scripts: the reserved answers, numbers, and
// the few answers that carry several values.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace automation {

inline constexpr std::string_view kAnswerUndefined = "undefined";
inline constexpr std::string_view kAnswerSuccess = "success";

// The element was found (the answer is not "undefined").
bool IsFoundAnswer(std::string_view answer);
// The action was carried out (the answer is "success").
bool IsSuccessAnswer(std::string_view answer);

// The leading decimal number of the answer truncated toward zero (clamped to
// the int range); 0 when the answer does not begin with a number.
int AnswerToInteger(std::string_view answer);

struct PagePoint {
  int x = 0;
  int y = 0;
};

// "x,y" of GetPositionByMatch; none for "undefined" and for "0,0".
std::optional<PagePoint> ReadPositionAnswer(std::string_view answer);

// GetWidthByMatch: -1 for "undefined".
int ReadWidthAnswer(std::string_view answer);

struct SelectedOption {
  int index = 0;
  std::string value;
  std::string text;
};

// "index|value|text"; none when there are fewer than three pieces. A text
// that itself holds "|" is cut there.
std::optional<SelectedOption> ReadSelectedOptionAnswer(std::string_view answer);

// "text|value" lines ending in CR LF: appends each option's text and value;
// lines without "|" are skipped.
void ReadOptionListAnswer(std::string_view answer, std::vector<std::string>& texts, std::vector<std::string>& values);

// "x,y" of the scroll-position readers; none when there is no ",".
std::optional<PagePoint> ReadScrollPositionAnswer(std::string_view answer);

}  // namespace automation
