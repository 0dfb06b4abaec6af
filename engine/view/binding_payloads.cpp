#include "engine/view/binding_payloads.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/protocol/cdp_connection.h"

namespace engine::payload {
namespace {

double Clamped(double value, double low, double high) {
  if (!std::isfinite(value)) return 0;
  return value < low ? low : (value > high ? high : value);
}

// A number of a JSON object's field; 0 for a missing one or one of another type.
double NumberField(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<double>() : 0;
}

// One caret number: the whole of [begin, end) must be a finite number.
std::optional<double> CaretNumber(const std::string& text, std::size_t begin, std::size_t end) {
  if (begin >= end || end - begin > 64) return std::nullopt;
  const std::string part = text.substr(begin, end - begin);
  char* stop = nullptr;
  errno = 0;
  const double value = std::strtod(part.c_str(), &stop);
  if (stop != part.c_str() + part.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::string Title(const std::string& text) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A character begins at every byte that is not a UTF-8 continuation.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++chars > kMaxTitleChars) return text.substr(0, i);
  }
  return text;
}

std::string Url(const std::string& text) { return text.size() > kMaxUrlBytes ? std::string() : text; }

std::string Cursor(const std::string& text) { return text.size() > kMaxCursorBytes ? "auto" : text; }

std::optional<MediaLoad> Media(const std::string& text) {
  // A media report is an address and three numbers: more than an address's
  // worth of text is no media report.
  if (text.size() > kMaxUrlBytes + 1024) return std::nullopt;
  const Json media = Json::parse(text, nullptr, false);
  if (!media.is_object()) return std::nullopt;
  MediaLoad load;
  const auto url = media.find("url");
  if (url != media.end() && url->is_string()) load.url = Url(url->get<std::string>());
  load.width = static_cast<int>(Clamped(NumberField(media, "width"), 0, kMaxMediaSide));
  load.height = static_cast<int>(Clamped(NumberField(media, "height"), 0, kMaxMediaSide));
  load.duration = Clamped(NumberField(media, "duration"), 0, kMaxMediaSeconds);
  return load;
}

std::string Caret(const std::string& text) {
  if (text.size() > 4 * 64) return std::string();
  std::string caret;
  std::size_t begin = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(',', begin) : text.size();
    if (comma == std::string::npos) return std::string();
    const std::optional<double> value = CaretNumber(text, begin, comma);
    if (!value) return std::string();
    const double low = i < 2 ? -kMaxLayoutPixels : 0;
    caret += (i ? "," : "") + std::to_string(std::lround(Clamped(*value, low, kMaxLayoutPixels)));
    begin = comma + 1;
  }
  return caret;
}

std::array<int, 4> ScaledCaret(const std::string& caret, double zoom) {
  std::array<int, 4> values{0, 0, 0, 0};
  const std::string checked = Caret(caret);
  if (checked.empty()) return values;
  const double scale = Clamped(zoom, 0, 100);
  std::size_t begin = 0;
  for (int& value : values) {
    const std::size_t comma = checked.find(',', begin);
    const double pixels = std::strtod(checked.substr(begin, comma - begin).c_str(), nullptr) * scale;
    value = static_cast<int>(Clamped(pixels, INT_MIN, INT_MAX));
    begin = comma + 1;
  }
  return values;
}

}  // namespace engine::payload
