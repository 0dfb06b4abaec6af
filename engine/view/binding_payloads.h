// What the page watch reports through its bindings, read as values the
// engine can trust. The watch runs in a world of our own, but what it
// reports comes from the page (a title, a link, a media element, a CSS
// cursor): every payload is read with its type and range checked, so text
// of any size or shape gives a default or clamped value, never an exception.
// Pure code, tested natively.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace engine::payload {

// Chromium cuts a page's title to this many characters for its own tabs.
inline constexpr std::size_t kMaxTitleChars = 4096;
// Chromium refuses addresses longer than this (url::kMaxURLChars).
inline constexpr std::size_t kMaxUrlBytes = 2 * 1024 * 1024;
// The longest CSS cursor value kept (a url() cursor with its fallbacks).
inline constexpr std::size_t kMaxCursorBytes = 1024;
// Chromium's largest side of a video frame (media::limits::kMaxDimension).
inline constexpr int kMaxMediaSide = 32767;
// Longer than any real medium; streams report no duration at all.
inline constexpr double kMaxMediaSeconds = 1e9;
// A layout coordinate beyond this cannot be (Blink's LayoutUnit range).
inline constexpr double kMaxLayoutPixels = 33554431.0;

// The title, cut to kMaxTitleChars characters at a character's boundary.
std::string Title(const std::string& text);
// The link under the mouse; empty when longer than any address can be.
std::string Url(const std::string& text);
// The CSS cursor; "auto" when longer than kMaxCursorBytes.
std::string Cursor(const std::string& text);

struct MediaLoad {
  std::string url;
  int width = 0;
  int height = 0;
  double duration = 0;
};
// A media load ({"url","width","height","duration"} as JSON); a field of the
// wrong type or out of range reads as its default or is clamped; nullopt
// when the text is no JSON object.
std::optional<MediaLoad> Media(const std::string& text);

// The caret "x,y,w,h" in page pixels, each clamped to the layout's range
// and rounded; empty when the text is not four numbers.
std::string Caret(const std::string& text);
// A caret as Caret() gives it, in device pixels at `zoom`, each within int.
std::array<int, 4> ScaledCaret(const std::string& caret, double zoom);

}  // namespace engine::payload
