/*
 * Pins down how a caller's DevTools path is reduced to the name of one entry page, and how that
 * page, a port and a target id form the front end's address.
 */
#include <gtest/gtest.h>

#include "engine/view/devtools_front_end.h"

namespace {

// Only the last path component counts, in lower case and without query or fragment;
// "..\..\js_app.html\.." ends in "..", so it falls back to inspector.html.
TEST(DevtoolsFrontEnd, PathChoosesOnlyAnEntryPageTheBrowserServesForAPage) {
  const struct {
    const char* path;
    const char* page;
  } cases[] = {
      {"", "inspector.html"},
      {"C:\\app\\front_end\\inspector.html", "inspector.html"},
      {"D:/tools/front_end/DevTools_App.html", "devtools_app.html"},
      {"file:///C:/front_end/js_app.html?x=1#top", "js_app.html"},
      {"js_app.html", "js_app.html"},
      {"C:\\app\\front_end\\", "inspector.html"},
      {"C:\\app\\front_end\\node_app.html", "inspector.html"},  // not for a page
      {"http://elsewhere.example/evil.html", "inspector.html"},
      {"..\\..\\js_app.html\\..", "inspector.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::DevtoolsEntryPage(c.path), c.page) << c.path;
}

TEST(DevtoolsFrontEnd, AddressConnectsTheBrowsersOwnFrontEndToTheTarget) {
  // The port appears twice: once for the page, once in the ws parameter, which carries no scheme.
  EXPECT_EQ(engine::DevtoolsFrontEndUrl("", 9222, "AB12"),
            "http://127.0.0.1:9222/devtools/inspector.html?ws=127.0.0.1:9222/devtools/page/AB12");
  EXPECT_EQ(engine::DevtoolsFrontEndUrl("C:\\x\\devtools_app.html", 41000, "T"),
            "http://127.0.0.1:41000/devtools/devtools_app.html?ws=127.0.0.1:41000/devtools/page/T");
}

}  // namespace
