/*
 * Paints the pictures with GDI calls at the size asked for, so no image files are loaded.
 * DrawPictures passes a Look for each picture to Draw, which layers a gradient, a white disc, a
 * symbol and a caption on a bitmap. A bitmap that cannot be created comes back empty, and the
 * caller has to allow for that.
 */
#include "pictures.h"

#include <cmath>

namespace updater {
namespace {

struct Look {
  COLORREF top, bottom, mark;
  const wchar_t* caption;
  bool arrow;  // a download arrow; otherwise a speech bubble
};

void VerticalGradient(HDC dc, int width, int height, COLORREF top, COLORREF bottom) {
  for (int y = 0; y < height; ++y) {
    // Runs from 0 in the first row to 1 in the last; a single row would otherwise divide by zero.
    // Halfway, a red of 40 going to 10 is 25.
    const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0;
    auto mix = [t](int a, int b) { return static_cast<BYTE>(a + (b - a) * t); };
    base::UniqueBrush brush(
        CreateSolidBrush(RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
                             mix(GetBValue(top), GetBValue(bottom)))));
    RECT line{0, y, width, y + 1};
    FillRect(dc, &line, brush.Get());
  }
}

base::UniqueBitmap Draw(HDC screen, int width, int height, const Look& look) {
  // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and would give a
  // monochrome one.
  base::UniqueBitmap bitmap(CreateCompatibleBitmap(screen, width, height));
  base::UniqueMemoryDc dc(CreateCompatibleDC(screen));
  if (!bitmap || !dc) return bitmap;
  // Locals are destroyed in reverse order, so a selection declared after its object ends first;
  // GDI objects must not be deleted while selected.
  const base::UniqueSelection selected = base::Select(dc.Get(), bitmap.Get());
  VerticalGradient(dc.Get(), width, height, look.top, look.bottom);

  // At 150 by 300 the disc has its centre at 75, 120 and a radius of 50; the arrow then reaches
  // from y 90 to 150.
  const int cx = width / 2, cy = height * 2 / 5, r = width / 3;
  base::UniqueBrush disc(CreateSolidBrush(RGB(255, 255, 255)));
  base::UniqueBrush mark(CreateSolidBrush(look.mark));
  // Without a pen the shapes are filled but get no outline.
  HPEN noPen = static_cast<HPEN>(GetStockObject(NULL_PEN));
  const base::UniqueSelection pen = base::Select(dc.Get(), noPen);
  {
    const base::UniqueSelection brush = base::Select(dc.Get(), disc.Get());
    Ellipse(dc.Get(), cx - r, cy - r, cx + r, cy + r);
  }
  const base::UniqueSelection brush = base::Select(dc.Get(), mark.Get());
  if (look.arrow) {
    const POINT arrow[] = {{cx - r / 4, cy - r * 3 / 5},
                           {cx + r / 4, cy - r * 3 / 5},
                           {cx + r / 4, cy},
                           {cx + r / 2, cy},
                           {cx, cy + r * 3 / 5},
                           {cx - r / 2, cy},
                           {cx - r / 4, cy}};
    Polygon(dc.Get(), arrow, 7);
  } else {
    RoundRect(dc.Get(), cx - r * 3 / 5, cy - r / 2, cx + r * 3 / 5, cy + r / 4, r / 3, r / 3);
    const POINT tail[] = {{cx - r / 5, cy + r / 5}, {cx + r / 8, cy + r / 5}, {cx - r / 3, cy + r / 2}};
    Polygon(dc.Get(), tail, 3);
  }

  LOGFONTW font{};
  // A negative height asks for the character height instead of the cell height: 300 rows give 27
  // pixels.
  font.lfHeight = -height / 11;
  font.lfWeight = FW_BOLD;
  lstrcpyW(font.lfFaceName, L"Arial");
  base::UniqueFont captionFont(CreateFontIndirectW(&font));
  const base::UniqueSelection selectedFont = base::Select(dc.Get(), captionFont.Get());
  SetBkMode(dc.Get(), TRANSPARENT);
  SetTextColor(dc.Get(), RGB(255, 255, 255));
  RECT text{0, height * 7 / 10, width, height * 9 / 10};
  DrawTextW(dc.Get(), look.caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return bitmap;
}

}  // namespace

Pictures DrawPictures(int width, int height) {
  HDC screen = GetDC(nullptr);
  Pictures pictures;
  pictures.side[0] =
      Draw(screen, width, height, {RGB(40, 110, 200), RGB(10, 40, 100), RGB(40, 110, 200), L"Kelo", true});
  pictures.side[1] =
      Draw(screen, width, height, {RGB(30, 160, 120), RGB(10, 70, 60), RGB(30, 160, 120), L"Kelo", true});
  pictures.announcement =
      Draw(screen, width, height, {RGB(235, 140, 40), RGB(150, 60, 10), RGB(235, 140, 40), L"NEWS", false});
  ReleaseDC(nullptr, screen);
  return pictures;
}

}  // namespace updater
