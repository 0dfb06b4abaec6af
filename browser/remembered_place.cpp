// The main window opens where it was closed: its place, size and maximized
// state are kept in the settings file, and a place on a screen that is no
// longer there opens on the primary one.
#include <windows.h>

#include "browser/main_window.h"
#include "browser/page_texts.h"
#include "browser/window_place.h"

namespace browser {
namespace {

// Smaller than this the controls of the header strip overlap.
constexpr int kMinimumWidth = 400, kMinimumHeight = 300;

WindowPlace PlaceOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

}  // namespace

void MainWindow::RestoreWindowPlace() {
  const std::optional<WindowPlace> kept =
      ReadWindowPlace(settings_.Read(kSettingsSection, kWindowPlaceKey, ""), kMinimumWidth, kMinimumHeight);
  if (!kept) return;
  const RECT wanted{kept->x, kept->y, kept->x + kept->width, kept->y + kept->height};
  HMONITOR monitor = MonitorFromRect(&wanted, MONITOR_DEFAULTTONULL);
  if (!monitor) monitor = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return;
  const WindowPlace place = FitIntoArea(*kept, PlaceOf(info.rcWork));
  SetWindowPos(window_.Handle(), nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
  normalPlace_ = {place.x, place.y, place.width, place.height};
}

void MainWindow::RestoreMaximized() {
  if (SwitchFromSetting(settings_.Read(kSettingsSection, kMaximizedKey, ""))) ToggleMaximize();
}

void MainWindow::NoteNormalPlace() {
  // Only the place the window has when it is neither maximized nor
  // minimized is kept: a maximized window restores to it.
  if (IsZoomed(window_.Handle()) || IsIconic(window_.Handle())) return;
  RECT r;
  if (GetWindowRect(window_.Handle(), &r)) normalPlace_ = {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void MainWindow::SaveWindowPlace() {
  if (!window_.Handle() || normalPlace_.width <= 0) return;
  const WindowPlace place{normalPlace_.x, normalPlace_.y, normalPlace_.width, normalPlace_.height};
  settings_.Write(kSettingsSection, kWindowPlaceKey, WindowPlaceText(place));
  settings_.Write(kSettingsSection, kMaximizedKey, BooleanText(IsZoomed(window_.Handle()) != FALSE));
}

}  // namespace browser
