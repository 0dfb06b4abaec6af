#include "browser/element_probe_scripts.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace browser {
namespace {

// Searched once among the page's iframes and once among its frames.
constexpr std::string_view kFrameSearchLoop =
    "for(var n=0;n <arr.length;n++){if (arr[n].src == dom.src && arr[n].id == dom.id && arr[n].name == dom.name ){ "
    "text = n ;return text;};}";

std::string Decimal(int value) { return std::to_string(value); }

// The shortest text that reads back as `value`, as a script engine writes a
// number (integral values without a decimal point).
std::string NumberText(double value) {
  char text[48];
  if (value == std::floor(value) && std::fabs(value) < 1e21) {
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

}  // namespace

std::string ProbePointScript(int x, int y) {
  return "        var dom = document.elementFromPoint(" + Decimal(x) + "," + Decimal(y) + ");";
}

std::string ProbeFrameSearchScript(int x, int y) {
  std::string script = "var text = '-2'; var dom = document.elementFromPoint(" + Decimal(x) + "," + Decimal(y) + ");";
  script += "var arr = document.getElementsByTagName('iframe');";
  script += kFrameSearchLoop;
  script += "var arr = document.getElementsByTagName('frame');";
  script += kFrameSearchLoop;
  return script;
}

std::string ProbeInnerPointScript(int x, int y, int dx, int dy) {
  return ProbePointScript(x, y) + "var dom = dom.contentWindow.document.elementFromPoint(" + Decimal(dx) + "," +
         Decimal(dy) + ");";
}

bool IsPlainNumberText(std::string_view answer) {
  if (!answer.empty() && answer.front() == '+') answer.remove_prefix(1);
  if (answer.empty() || answer.size() > 32) return false;
  const std::string text(answer);
  // strtod would pass over leading spaces and take "inf", "nan" and hex
  // forms; none of them is a plain number text.
  if (!(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return false;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  return NumberText(value) == text;
}

}  // namespace browser
