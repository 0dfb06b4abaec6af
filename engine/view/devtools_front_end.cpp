/*
 * Builds the front end's address from a fixed list of entry pages: the caller's path is only
 * compared with that list, so none of its own text reaches the address.
 */
#include "engine/view/devtools_front_end.h"

#include "base/ascii_text.h"

namespace engine {

std::string DevtoolsEntryPage(const std::string& path) {
  // Without a slash the whole path is the name. "ui/JS_App.html?x=1" becomes "js_app.html".
  std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  name = base::AsciiLower(name.substr(0, name.find_first_of("?#")));
  for (const char* entry : {"inspector.html", "devtools_app.html", "js_app.html"})
    if (name == entry) return entry;
  return "inspector.html";
}

std::string DevtoolsFrontEndUrl(const std::string& path, int port, const std::string& targetId) {
  const std::string server = "127.0.0.1:" + std::to_string(port);
  return "http://" + server + "/devtools/" + DevtoolsEntryPage(path) + "?ws=" + server + "/devtools/page/" + targetId;
}

}  // namespace engine
