// The main window's place as the settings file keeps it ("x,y,width,height",
// screen pixels), and a kept place brought onto a work area when the screen
// it was on is no longer there. Pure code.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace browser {

struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowPlace& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

std::string WindowPlaceText(const WindowPlace& place);
// None for a text that is not four whole numbers with a size of at least
// `minimum` (a hand-edited or damaged setting opens the default place).
std::optional<WindowPlace> ReadWindowPlace(std::string_view text, int minimumWidth, int minimumHeight);
// The place moved (and made smaller when it must) to lie wholly in `area`.
WindowPlace FitIntoArea(const WindowPlace& place, const WindowPlace& area);

}  // namespace browser
