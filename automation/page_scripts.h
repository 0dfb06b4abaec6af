// Scripts of the page operations. The plain ones run as page scripts, the
// Read* ones and CountElements, ScrollPageTo, InterceptAlertBoxes and
// GoToUrl as library scripts.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace automation::scripts {

std::string GetFrameCount();
// The empty script: the run only returns the page's global `text`.
std::string ReadAnswer();
std::string GetPageHost();
std::string GetPageHref();
std::string GetPageCharset();
std::string GetPageReadyState();
std::string GetPageScrollWidth();
std::string GetPageTitle();
std::string GetPageScrollHeight();
// The two scripts UnlockPage runs, in order.
std::string UnlockPageHandlers();
std::string UnlockPageInput();
std::string InterceptAlerts();
std::string ReloadPage();
// Adds "http://" unless the address begins with "http" (case-sensitive).
std::string NavigatePage(std::string_view url);
std::string ClickAtPoint(int x, int y);
// The point is the sum of (x, y) and (dx, dy); an empty property reads outerHTML.
std::string GetPropertyAtPoint(std::string_view property, int x, int y, int dx, int dy);
std::string GetPageUrl();
std::string GetPageCookie();
std::string GetDocumentProperty(std::string_view name);
std::string GetPageText();
std::string GetPageHtml();
std::string GetPageReferrer();
std::string GetPageInnerHtml();
// An omitted coordinate keeps the current offset on its axis; 0 scrolls to 0.
std::string ScrollPage(std::optional<int> x, std::optional<int> y);
// Answers "x,y".
std::string GetScrollPosition();

std::string ReadPageUrl();
std::string ReadDocumentProperty(std::string_view name);
std::string ReadPageText();
std::string ReadBodyHtml();
std::string ScrollPageTo(std::optional<int> x, std::optional<int> y);
std::string ReadScrollPosition();
std::string InterceptAlertBoxes();
// mark 1 numbers the counted elements in the page; anything else changes nothing.
std::string CountElements(std::string_view tag, std::string_view text, int mark);
std::string GoToUrl(std::string_view url);

}  // namespace automation::scripts
