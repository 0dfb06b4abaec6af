// The zoom's steps and the site a level is kept for.
#include <gtest/gtest.h>

#include "browser/zoom_levels.h"

namespace browser {
namespace {

// A level between two steps moves to its nearest neighbour in the asked direction: 120 gives 125
// upwards and 110 downwards. 500 and 25 stay where they are.
TEST(ZoomLevels, StepsUpAndDownAndStopsAtTheEnds) {
  const struct {
    int from;
    bool larger;
    int to;
  } cases[] = {{100, true, 110}, {110, true, 125}, {100, false, 90},  {90, false, 80}, {500, true, 500},
               {25, false, 25},  {120, true, 125}, {120, false, 110}, {33, false, 25}, {400, true, 500}};
  for (const auto& c : cases) EXPECT_EQ(NextZoomLevel(c.from, c.larger), c.to) << c.from << " " << c.larger;
}

// The port is part of the site, and a query right after the host ends it just as a path does. An
// address without "://" is its own site.
TEST(ZoomLevels, ALevelBelongsToTheSchemeHostAndPort) {
  const struct {
    const char* address;
    const char* site;
  } cases[] = {{"http://127.0.0.1:8080/a?b", "http://127.0.0.1:8080"},
               {"https://example.com", "https://example.com"},
               {"http://example.com?q=1", "http://example.com"},
               {"about:blank", "about:blank"}};
  for (const auto& c : cases) EXPECT_EQ(ZoomSiteOf(c.address), c.site) << c.address;
}

}  // namespace
}  // namespace browser
