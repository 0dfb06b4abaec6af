// The browser facade the window works through.
#pragma once
#if __has_include("facade/web_browser.h")
#include "facade/web_browser.h"
#else
#include "browser/web_browser_stand_in.h"
#endif
