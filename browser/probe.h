// The element probe: the user presses the left button on the crosshair in
// the header strip, drags it over the page and lets go. While the button is
// held, every move measures the element under the pointer and fills the
// probe panel; an outline over the view shows which element that is. A
// double-click on the name, id or outer-HTML field copies it.
#pragma once
#include "automation/page_automation.h"
#include "base/win_handles.h"
#include "browser/element_probe_measure.h"
#include "browser/main_window.h"
#include "browser/probe_outline.h"
#include "browser/skin.h"

namespace browser {

class ElementProbe {
 public:
  // All three must outlive the probe.
  ElementProbe(MainWindow& window, automation::PageAutomation& page, const Skin& skin);
  ElementProbe(const ElementProbe&) = delete;
  ElementProbe& operator=(const ElementProbe&) = delete;

  // Takes over the probe button's mouse and the panel's fields and close button.
  void Connect();

  // Clears the panel, then fills it from the element under the pointer when
  // the pointer is over the view.
  void ProbeAtCursor();
  // One measurement at a point of the screen, the panel shown.
  void ProbeOnce(POINT screenPoint);

 private:
  void OnPress();
  void OnMove();
  void OnRelease();
  void ClosePanel();
  void ShowReading(const ProbeReading& reading);
  void Measure(POINT screenPoint, bool outline);
  void ShowOutline(HWND view, const ProbeReading& reading, double zoom);

  MainWindow& window_;
  automation::PageAutomation& page_;
  const Skin& skin_;
  bool probing_ = false;
  base::UniqueIcon crosshair_;
  ProbeOutline outline_;
};

}  // namespace browser
