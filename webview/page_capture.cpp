// A picture of the whole page, not just the visible part.
#include <algorithm>

#include "webview/bitmap_file.h"
#include "webview/engine_library.h"
#include "webview/webview_host.h"

namespace webview {

Bytes WebViewHost::CapturePageBitmap() {
  if (view_ == 0) return {};
  // Without scroll bars the view, grown to the content's size, shows all of it.
  node::wkeRunJS(view_, "document.body.style.overflow='hidden'");
  const int contentWidth = std::max(0, node::wkeGetContentWidth(view_));
  const int contentHeight = std::max(0, node::wkeGetContentHeight(view_));
  const int formerWidth = node::wkeGetWidth(view_);
  const int formerHeight = node::wkeGetHeight(view_);
  node::wkeResize(view_, contentWidth, contentHeight);

  Bytes file = BuildBitmapHeader(contentWidth, contentHeight);
  const std::size_t pixelBytes = static_cast<std::size_t>(contentWidth) * static_cast<std::size_t>(contentHeight) * 4;
  file.resize(kBitmapHeaderSize + pixelBytes, 0);  // the engine paints straight into the file's pixels
  if (pixelBytes != 0) node::wkePaint(view_, file.data() + kBitmapHeaderSize, 0);

  node::wkeResize(view_, formerWidth, formerHeight);
  node::wkeRunJS(view_, "document.body.style.overflow='visible'");
  return file;
}

}  // namespace webview
