/*
 * Turns the text that a page script answers into C++ values. The readers for several values cut
 * the answer with Split and pass the numeric parts to AnswerToInteger, which never fails, so a
 * malformed number becomes 0 instead of an error. Pieces are views into the caller's text until a
 * result copies them into its own strings.
 */
#include "automation/answer_reading.h"

#include <climits>

namespace automation {
namespace {

// Empty pieces are kept and the remainder is added last, so the result has at least one piece:
// "a||b" gives "a", "", "b". The separator must not be empty, since it would be found at 0 each
// time and the loop would not end.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) break;
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
  pieces.push_back(text);
  return pieces;
}

}  // namespace

bool IsFoundAnswer(std::string_view answer) { return answer != kAnswerUndefined; }
bool IsSuccessAnswer(std::string_view answer) { return answer == kAnswerSuccess; }

int AnswerToInteger(std::string_view answer) {
  std::size_t pos = 0;
  while (pos < answer.size() && (answer[pos] == ' ' || answer[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < answer.size() && (answer[pos] == '-' || answer[pos] == '+')) negative = answer[pos++] == '-';
  long long magnitude = 0;
  for (; pos < answer.size() && answer[pos] >= '0' && answer[pos] <= '9'; ++pos) {
    magnitude = magnitude * 10 + (answer[pos] - '0');
    // Clamping at each digit keeps the next multiplication far from overflow. The limit is
    // 2147483648, one above INT_MAX, so that "-2147483648" still comes out exactly.
    if (magnitude > static_cast<long long>(INT_MAX) + 1) magnitude = static_cast<long long>(INT_MAX) + 1;
  }
  // Digits after a decimal point are dropped: the number is truncated.
  const long long value = negative ? -magnitude : magnitude;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

std::optional<PagePoint> ReadPositionAnswer(std::string_view answer) {
  if (answer == kAnswerUndefined || answer == "0,0") return std::nullopt;
  const std::size_t comma = answer.find(',');
  PagePoint point;
  // Without a comma, substr gets npos and takes the whole answer as x.
  point.x = AnswerToInteger(answer.substr(0, comma));
  point.y = comma == std::string_view::npos ? 0 : AnswerToInteger(answer.substr(comma + 1));
  return point;
}

int ReadWidthAnswer(std::string_view answer) { return answer == kAnswerUndefined ? -1 : AnswerToInteger(answer); }

std::optional<SelectedOption> ReadSelectedOptionAnswer(std::string_view answer) {
  const std::vector<std::string_view> pieces = Split(answer, "|");
  if (pieces.size() < 3) return std::nullopt;
  SelectedOption option;
  option.index = AnswerToInteger(pieces[0]);
  option.value = std::string(pieces[1]);
  option.text = std::string(pieces[2]);
  return option;
}

void ReadOptionListAnswer(std::string_view answer, std::vector<std::string>& texts, std::vector<std::string>& values) {
  for (std::string_view line : Split(answer, "\r\n")) {
    const std::vector<std::string_view> pieces = Split(line, "|");
    // The CR LF after the last line leaves an empty final piece, which is dropped here.
    if (pieces.size() < 2) continue;
    texts.emplace_back(pieces[0]);
    values.emplace_back(pieces[1]);
  }
}

std::optional<PagePoint> ReadScrollPositionAnswer(std::string_view answer) {
  const std::vector<std::string_view> pieces = Split(answer, ",");
  if (pieces.size() < 2) return std::nullopt;
  return PagePoint{AnswerToInteger(pieces[0]), AnswerToInteger(pieces[1])};
}

}  // namespace automation
