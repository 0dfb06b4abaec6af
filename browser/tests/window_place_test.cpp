// The kept window place: its text, damaged settings, and a place brought
// back onto the screen.
#include <gtest/gtest.h>

#include "browser/window_place.h"

namespace browser {
namespace {

TEST(WindowPlace, TextAndBack) {
  EXPECT_EQ(WindowPlaceText({-8, 20, 933, 627}), "-8,20,933,627");
  const struct {
    const char* text;
    std::optional<WindowPlace> place;
  } cases[] = {
      {"-8,20,933,627", WindowPlace{-8, 20, 933, 627}},
      {"10,10,400,300", WindowPlace{10, 10, 400, 300}},
      {"10,10,399,300", std::nullopt},  // smaller than the window can be
      {"10,10,933", std::nullopt},
      {"10,10,933,627,1", std::nullopt},
      {"a,b,c,d", std::nullopt},
      {"", std::nullopt},
      {" 10,10,933,627", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadWindowPlace(c.text, 400, 300), c.place) << c.text;
}

TEST(WindowPlace, APlaceOffTheAreaComesBackOntoIt) {
  const WindowPlace area{0, 0, 1280, 984};
  const struct {
    WindowPlace place, fitted;
  } cases[] = {
      {{100, 100, 933, 627}, {100, 100, 933, 627}},    // already there
      {{5000, 5000, 933, 627}, {347, 357, 933, 627}},  // a screen that is gone
      {{-2000, 30, 933, 627}, {0, 30, 933, 627}},
      {{0, 0, 2000, 1500}, {0, 0, 1280, 984}},  // larger than the area
  };
  for (const auto& c : cases) EXPECT_EQ(FitIntoArea(c.place, area), c.fitted) << WindowPlaceText(c.place);
}

}  // namespace
}  // namespace browser
