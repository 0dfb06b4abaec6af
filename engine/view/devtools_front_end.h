// Where the DevTools front end for a view is loaded from. The browser
// accepts a DevTools connection only from pages of its own server (a front
// end from a file or another server is refused), so the front end is always
// the one the browser serves; the caller's path may only choose which of its
// entry pages for a page target is shown. Pure code.
#pragma once
#include <string>

namespace engine {

// The front end's entry page for `path` (UTF-8; a file path or address whose
// last part names the page): "inspector.html", "devtools_app.html" or
// "js_app.html"; anything else, or nothing, gives "inspector.html".
std::string DevtoolsEntryPage(const std::string& path);

// The address of that entry page on the browser's DevTools server at
// 127.0.0.1:`port`, connected to the page target `targetId`.
std::string DevtoolsFrontEndUrl(const std::string& path, int port, const std::string& targetId);

}  // namespace engine
