/*
 * Builds the local address of a target's DevTools page, taking from the caller's path only a file
 * name that matches a known entry page.
 */
#include "devtools_front_end.h"

namespace engine {
namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

// The path x\JS_App.html?a=1 gives js_app.html; an empty or unknown name gives inspector.html.
std::string DevtoolsEntryPage(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  name = Lower(name.substr(0, name.find_first_of("?#")));
  for (const char* entry : {"inspector.html", "devtools_app.html", "js_app.html"})
    if (name == entry) return entry;
  return "inspector.html";
}

std::string DevtoolsFrontEndUrl(const std::string& path, int port, const std::string& targetId) {
  const std::string server = "127.0.0.1:" + std::to_string(port);
  return "http://" + server + "/devtools/" + DevtoolsEntryPage(path) + "?ws=" + server + "/devtools/page/" + targetId;
}

}  // namespace engine
