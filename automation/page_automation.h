// PageAutomation drives the page shown in the web view: each operation
// composes a page script (see the *_scripts.h files), runs it through the
// host and hands back what the script left in its answer variable `text`,
// as text, or a flag or number read from it. It keeps no state between
// operations: all state lives in the page.
//
// Reserved answers: "undefined" (no element), "success" (done), "true" and
// "false". A script that throws gives the engine's answer for a failed run,
// which none of the flags below take for success.
//
// The operations stand in the order of the object's dispatch table.
// Match-family operations take (frameMatch, tag, match) first; locator-family
// operations take (tag, key) first and (index, framePath, matchAttr, suffix)
// last.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/answer_reading.h"
#include "automation/locators.h"
#include "automation/page_script_host.h"
#include "automation/script_run.h"

namespace automation {

class PageAutomation {
 public:
  explicit PageAutomation(PageScriptHost& host) : host_(host) {}
  virtual ~PageAutomation() = default;
  PageAutomation(const PageAutomation&) = delete;
  PageAutomation& operator=(const PageAutomation&) = delete;

  // Runs and locators.
  virtual std::string EvaluateScript(const std::string& script);
  virtual std::string RunPageScript(const std::string& script, int frame = 0);
  virtual std::string RunLibraryScript(const std::string& script, int frame = 0);
  virtual std::string RunInFrameWindow(const std::string& framePath, const std::string& script);
  virtual std::string BuildLocator(const std::string& tag, const std::string& key, int index = 0,
                                   const std::string& matchAttr = "", const std::string& framePath = "",
                                   const std::string& suffix = "");

  // False and (-1, -1) when no element is found or the answer is "0,0".
  virtual bool GetPositionByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                  PagePoint& point);
  // -1 when no element is found.
  virtual int GetWidthByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  virtual int GetFrameCount();
  // The page's global `text` as the last script that set it left it.
  virtual std::string ReadAnswer();

  virtual std::string GetValueByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  virtual bool SetValueByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                               const std::string& newValue, bool focus = false);
  virtual bool SetInputValueByMatch(const std::string& frameMatch, const std::string& match,
                                    const std::string& newValue, bool focus = false);
  virtual std::string GetPropertyByMatch(const std::string& frameMatch, const std::string& tag,
                                         const std::string& match, const std::string& property);
  virtual bool SetPropertyByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                  const std::string& property, const std::string& expression, bool focus = false);
  virtual bool ExistsByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  virtual std::string GetOuterHtmlByMatch(const std::string& frameMatch, const std::string& tag,
                                          const std::string& match);

  virtual std::string GetPageHost();
  virtual std::string GetPageHref();
  virtual std::string GetPageCharset();
  virtual std::string GetPageReadyState();
  virtual std::string GetPageScrollWidth();
  virtual std::string GetPageTitle();
  virtual std::string GetPageScrollHeight();
  virtual void UnlockPage();
  virtual std::string InterceptAlerts();
  virtual void ReloadPage();
  virtual void NavigatePage(const std::string& url);
  virtual std::string ClickAtPoint(int x, int y);
  // x omitted: the cursor point in the window under it, offsets ignored.
  virtual std::string GetPropertyAtPoint(const std::string& property = "", std::optional<int> x = std::nullopt,
                                         int y = 0, int dx = 0, int dy = 0);

  virtual bool ClickByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  virtual bool ClickButtonByMatch(const std::string& frameMatch, const std::string& match);
  virtual bool ClickInputByMatch(const std::string& frameMatch, const std::string& match);
  virtual bool ClickListItemByMatch(const std::string& frameMatch, const std::string& match);
  virtual bool ClickLinkByMatch(const std::string& frameMatch, const std::string& match);
  virtual bool ClickImageByMatch(const std::string& frameMatch, const std::string& match);
  virtual bool ClickDivByMatch(const std::string& frameMatch, const std::string& match);
  virtual bool ClickSpanByMatch(const std::string& frameMatch, const std::string& match);

  virtual std::string GetPageUrl();
  virtual std::string GetPageCookie();
  virtual std::string GetDocumentProperty(const std::string& name);
  virtual std::string GetPageText();
  virtual std::string GetPageHtml();
  virtual std::string GetPageReferrer();
  virtual std::string GetPageInnerHtml();
  // An omitted coordinate keeps the current offset on its axis.
  virtual bool ScrollPage(std::optional<int> x = std::nullopt, std::optional<int> y = std::nullopt);
  // False with x and y untouched when the answer holds no ",".
  virtual bool GetScrollPosition(int& x, int& y);

  virtual bool FocusByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  virtual bool BlurByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  virtual bool FireChangeByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  virtual bool FireKeyUpByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  virtual bool FireKeyDownByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  virtual bool FireKeyPressByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  // mousedown at (x1, y1), mousemove and mouseup at (x2, y2); window messages
  // are handled between the events. Stops at the first failing event.
  virtual bool DragByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match, int x1,
                           int y1, int x2, int y2);
  virtual bool CallMethodByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                 const std::string& method);
  virtual bool FireMouseEventByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                     const std::string& eventName);
  virtual bool FireMouseEventAtByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                       const std::string& eventName, int screenX = 0, int screenY = 0, int clientX = 0,
                                       int clientY = 0);

  virtual std::string SetElementAttribute(const std::string& tag, const std::string& key, const std::string& name,
                                          const std::string& value, int index = 0, const std::string& framePath = "",
                                          const std::string& matchAttr = "", const std::string& suffix = "");
  virtual std::string GetElementProperty(const std::string& tag, const std::string& key, const std::string& property,
                                         int index = 0, const std::string& framePath = "",
                                         const std::string& matchAttr = "", const std::string& suffix = "");
  virtual std::string GetElementAttribute(const std::string& tag, const std::string& key, const std::string& name,
                                          int index = 0, const std::string& framePath = "",
                                          const std::string& matchAttr = "", const std::string& suffix = "");
  virtual std::string GetElementPosition(const std::string& tag, const std::string& key, int index = 0,
                                         const std::string& framePath = "", const std::string& matchAttr = "",
                                         const std::string& suffix = "");
  // Runs the presence check up to `tries` times in a row; true at the first "true".
  virtual bool WaitForElement(const std::string& tag, const std::string& key, int tries, int index = 0,
                              const std::string& framePath = "", const std::string& matchAttr = "",
                              const std::string& suffix = "");
  virtual std::string GetElementChecked(const std::string& tag, const std::string& key, int index = 0,
                                        const std::string& framePath = "", const std::string& matchAttr = "",
                                        const std::string& suffix = "");
  virtual std::string GetCanvasDataUrl(const std::string& tag, const std::string& key, int index = 0,
                                       const std::string& framePath = "", const std::string& matchAttr = "",
                                       const std::string& suffix = "");
  virtual std::string SetElementChecked(const std::string& tag, const std::string& key, bool checked, int index = 0,
                                        const std::string& framePath = "", const std::string& matchAttr = "",
                                        const std::string& suffix = "");
  virtual std::string SelectOptionIndex(const std::string& tag, const std::string& key, int optionIndex, int index = 0,
                                        const std::string& framePath = "", const std::string& matchAttr = "",
                                        const std::string& suffix = "");
  // "success" with the given outputs set; an empty or "undefined" answer is
  // returned as it is, outputs untouched. Each output may be null.
  virtual std::string GetSelectedOption(const std::string& tag, const std::string& key, int* selectedIndex,
                                        std::string* optionValue, std::string* optionText, int index = 0,
                                        const std::string& framePath = "", const std::string& matchAttr = "",
                                        const std::string& suffix = "");
  virtual std::string SetValueWithChange(const std::string& tag, const std::string& key, const std::string& newValue,
                                         int index = 0, const std::string& framePath = "",
                                         const std::string& matchAttr = "", const std::string& suffix = "");
  virtual std::string SelectOptionByText(const std::string& tag, const std::string& key, const std::string& optionText,
                                         int index = 0, const std::string& framePath = "",
                                         const std::string& matchAttr = "", const std::string& suffix = "");
  // Appends each option's text and value; "success", or an empty or
  // "undefined" answer as it is.
  virtual std::string GetOptionList(const std::string& tag, const std::string& key, std::vector<std::string>& texts,
                                    std::vector<std::string>& values, int index = 0, const std::string& framePath = "",
                                    const std::string& matchAttr = "", const std::string& suffix = "");
  virtual std::string GetElementValue(const std::string& tag, const std::string& key, int index = 0,
                                      const std::string& framePath = "", const std::string& matchAttr = "",
                                      const std::string& suffix = "");
  virtual std::string GetElementInnerHtml(const std::string& tag, const std::string& key, int index = 0,
                                          const std::string& framePath = "", const std::string& matchAttr = "",
                                          const std::string& suffix = "");
  virtual std::string SetElementValue(const std::string& tag, const std::string& key, const std::string& newValue,
                                      int index = 0, const std::string& framePath = "",
                                      const std::string& matchAttr = "", const std::string& suffix = "");
  virtual std::string AssignElementValue(const std::string& tag, const std::string& key, const std::string& newValue,
                                         int index = 0, const std::string& framePath = "",
                                         const std::string& matchAttr = "", const std::string& suffix = "");
  virtual std::string SetElementInnerHtml(const std::string& tag, const std::string& key, const std::string& html,
                                          int index = 0, const std::string& framePath = "",
                                          const std::string& matchAttr = "", const std::string& suffix = "");
  virtual std::string GetElementSrc(const std::string& tag, const std::string& key, int index = 0,
                                    const std::string& framePath = "", const std::string& matchAttr = "",
                                    const std::string& suffix = "");
  virtual std::string SetElementProperty(const std::string& tag, const std::string& key, const std::string& property,
                                         const std::string& value, int index = 0, const std::string& framePath = "",
                                         const std::string& matchAttr = "", const std::string& suffix = "");
  virtual std::string ReadElementProperty(const std::string& tag, const std::string& key, const std::string& property,
                                          int index = 0, const std::string& framePath = "",
                                          const std::string& matchAttr = "", const std::string& suffix = "");
  virtual std::string ClickElement(const std::string& tag, const std::string& key, int index = 0,
                                   const std::string& framePath = "", const std::string& matchAttr = "",
                                   const std::string& suffix = "");
  virtual std::string FocusElement(const std::string& tag, const std::string& key, int index = 0,
                                   const std::string& framePath = "", const std::string& matchAttr = "",
                                   const std::string& suffix = "");
  virtual std::string BlurElement(const std::string& tag, const std::string& key, int index = 0,
                                  const std::string& framePath = "", const std::string& matchAttr = "",
                                  const std::string& suffix = "");
  virtual std::string FireElementChange(const std::string& tag, const std::string& key, int index = 0,
                                        const std::string& framePath = "", const std::string& matchAttr = "",
                                        const std::string& suffix = "");
  virtual std::string FireElementKeyUp(const std::string& tag, const std::string& key, int index = 0,
                                       const std::string& framePath = "", const std::string& matchAttr = "",
                                       const std::string& suffix = "");
  virtual std::string FireElementKeyDown(const std::string& tag, const std::string& key, int index = 0,
                                         const std::string& framePath = "", const std::string& matchAttr = "",
                                         const std::string& suffix = "");
  virtual std::string FireElementKeyPress(const std::string& tag, const std::string& key, int index = 0,
                                          const std::string& framePath = "", const std::string& matchAttr = "",
                                          const std::string& suffix = "");
  // The "mousedown" answer when it is not "success", else the "mouseup" answer.
  virtual std::string DragElement(const std::string& tag, const std::string& key, int x1, int y1, int x2, int y2,
                                  int index = 0, const std::string& framePath = "", const std::string& matchAttr = "",
                                  const std::string& suffix = "");
  virtual std::string CallElementMethod(const std::string& tag, const std::string& key, const std::string& method,
                                        int index = 0, const std::string& framePath = "",
                                        const std::string& matchAttr = "", const std::string& suffix = "");
  virtual std::string FireElementMouseEvent(const std::string& tag, const std::string& key,
                                            const std::string& eventName, int index = 0,
                                            const std::string& framePath = "", const std::string& matchAttr = "",
                                            const std::string& suffix = "");
  // bubbles and cancelable: exactly 1 means true.
  virtual std::string FireElementMouseEventAt(const std::string& tag, const std::string& key,
                                              const std::string& eventName, int bubbles, int cancelable,
                                              int screenX = 0, int screenY = 0, int clientX = 0, int clientY = 0,
                                              int index = 0, const std::string& framePath = "",
                                              const std::string& matchAttr = "", const std::string& suffix = "");

  virtual std::string ReadPageUrl();
  virtual std::string ReadDocumentProperty(const std::string& name);
  virtual std::string ReadPageText();
  virtual std::string ReadBodyHtml();
  virtual std::string ScrollPageTo(std::optional<int> x = std::nullopt, std::optional<int> y = std::nullopt);
  // "success", or the empty text with x and y untouched.
  virtual std::string ReadScrollPosition(int& x, int& y);
  virtual std::string InterceptAlertBoxes();
  // mark 1 numbers the counted elements in the page.
  virtual int CountElements(const std::string& tag, const std::string& text = "", int mark = 0);
  virtual void HookRequest(NetJob job);
  virtual std::string GoToUrl(const std::string& url);
  // ConnectFormFillServer (the form-fill link) takes the next slot.
  virtual std::vector<std::uint8_t> CapturePage();
  virtual void EnableTouch(bool enabled);
  virtual void SetResponseData(NetJob job, const std::string& data);
  virtual void RedirectResponse(NetJob job, const std::string& url);
  virtual void SetResponseMimeType(NetJob job, const std::string& mimeType);

  virtual std::string FireElementTouchEvent(const std::string& tag, const std::string& key,
                                            const std::string& eventName, int bubbles, int cancelable, int index = 0,
                                            const std::string& framePath = "", const std::string& matchAttr = "",
                                            const std::string& suffix = "");

 private:
  std::string Run(const ScriptRun& run);
  std::string RunMatch(const std::string& script) { return RunPageScript(script, 0); }
  std::string RunLocator(const std::string& script) { return RunLibraryScript(script, 0); }

  PageScriptHost& host_;
};

}  // namespace automation
