// A picture of the whole page, not just the visible part.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "webview/bitmap_file.h"
#include "webview/engine_library.h"
#include "webview/text_conversions.h"
#include "webview/webview_host.h"

namespace webview {
namespace {

// The browser draws no picture taller than 16,384 pixels: a taller page is
// taken in parts of this height, the page scrolled to each in turn.
constexpr int kPartHeight = 8192;

// The page's scroll position, as the page tells it.
int ScrollTop(wkeWebView view) {
  const jsValue value = node::wkeRunJS(view, "return Math.round(window.scrollY)");
  const std::string text = WideToText(node::jsToStringW(node::wkeGlobalExec(view), value));
  return std::max(0, std::atoi(text.c_str()));
}

void ScrollTo(wkeWebView view, int top) {
  node::wkeRunJS(view, ("window.scrollTo(window.scrollX," + std::to_string(top) + ")").c_str());
}

// Paints the page, `width` x `height`, into the file's pixels; false when
// the memory for a part cannot be had.
bool PaintInParts(wkeWebView view, int width, int height, std::uint8_t* pixels) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  if (height <= kPartHeight) {
    node::wkeResize(view, width, height);
    node::wkePaint(view, pixels, 0);  // straight into the file
    return true;
  }
  Bytes part;
  try {
    part.resize(rowBytes * kPartHeight);
  } catch (const std::bad_alloc&) {
    return false;
  }
  node::wkeResize(view, width, kPartHeight);
  const int formerTop = ScrollTop(view);
  for (int top = 0; top < height; top += kPartHeight) {
    // The last part ends at the page's end; its upper rows repeat what the
    // part before took.
    const int partTop = std::min(top, height - kPartHeight);
    ScrollTo(view, partTop);
    node::wkePaint(view, part.data(), 0);
    const int skipped = top - partTop;
    const int rows = std::min(kPartHeight, height - top);
    std::memcpy(pixels + rowBytes * top, part.data() + rowBytes * skipped, rowBytes * rows);
  }
  ScrollTo(view, formerTop);
  return true;
}

}  // namespace

Bytes WebViewHost::CapturePageBitmap() {
  if (view_ == 0) return {};
  // Without scroll bars the view, grown to the content's size, shows all of it.
  node::wkeRunJS(view_, "document.body.style.overflow='hidden'");
  const int contentWidth = std::max(0, node::wkeGetContentWidth(view_));
  const int contentHeight = std::max(0, node::wkeGetContentHeight(view_));
  const int formerWidth = node::wkeGetWidth(view_);
  const int formerHeight = node::wkeGetHeight(view_);

  // The file's size field has 32 bits; a picture that does not fit, or
  // whose memory cannot be had, gives empty bytes.
  Bytes file;
  const std::uint64_t pixelBytes =
      std::uint64_t{static_cast<std::uint32_t>(contentWidth)} * static_cast<std::uint32_t>(contentHeight) * 4;
  bool painted = false;
  if (pixelBytes + kBitmapHeaderSize <= std::numeric_limits<std::int32_t>::max()) {
    try {
      file = BuildBitmapHeader(contentWidth, contentHeight);
      file.resize(kBitmapHeaderSize + static_cast<std::size_t>(pixelBytes), 0);
      painted = pixelBytes == 0 || PaintInParts(view_, contentWidth, contentHeight, file.data() + kBitmapHeaderSize);
    } catch (const std::bad_alloc&) {
      painted = false;
    }
  }
  if (!painted) Bytes().swap(file);

  node::wkeResize(view_, formerWidth, formerHeight);
  node::wkeRunJS(view_, "document.body.style.overflow='visible'");
  return file;
}

}  // namespace webview
