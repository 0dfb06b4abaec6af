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
  // Runs a plain function body in the main frame; its return value as text.
  virtual std::string EvaluateScript(const std::string& script);
  // Runs a page script (answer in `text`) in the frame (0: main); the answer.
  virtual std::string RunPageScript(const std::string& script, int frame = 0);
  // As RunPageScript, with the script helper library in front (main frame).
  virtual std::string RunLibraryScript(const std::string& script, int frame = 0);
  // Evaluates the script in the window of the inline frame `framePath` finds; its `text`.
  virtual std::string RunInFrameWindow(const std::string& framePath, const std::string& script);
  // The tag-value locator script for these arguments (see locators.h).
  virtual std::string BuildLocator(const std::string& tag, const std::string& key, int index = 0,
                                   const std::string& matchAttr = "", const std::string& framePath = "",
                                   const std::string& suffix = "");

  // False and (-1, -1) when no element is found or the answer is "0,0".
  virtual bool GetPositionByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                  PagePoint& point);
  // -1 when no element is found.
  virtual int GetWidthByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  // The number of frames of the page's window.
  virtual int GetFrameCount();
  // The page's global `text` as the last script that set it left it.
  virtual std::string ReadAnswer();

  // The value of the matched element; "undefined" when none.
  virtual std::string GetValueByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  // Sets the matched element's value (focusing it first when asked); true when found.
  virtual bool SetValueByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                               const std::string& newValue, bool focus = false);
  // SetValueByMatch on an input element.
  virtual bool SetInputValueByMatch(const std::string& frameMatch, const std::string& match,
                                    const std::string& newValue, bool focus = false);
  // A property of the matched element as text; "undefined" when none.
  virtual std::string GetPropertyByMatch(const std::string& frameMatch, const std::string& tag,
                                         const std::string& match, const std::string& property);
  // Sets a property of the matched element to a script expression; true on "success".
  virtual bool SetPropertyByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                  const std::string& property, const std::string& expression, bool focus = false);
  // True when an element matches.
  virtual bool ExistsByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  // The outer HTML of the matched element; "undefined" when none.
  virtual std::string GetOuterHtmlByMatch(const std::string& frameMatch, const std::string& tag,
                                          const std::string& match);

  // location.host.
  virtual std::string GetPageHost();
  // location.href.
  virtual std::string GetPageHref();
  // document.charset.
  virtual std::string GetPageCharset();
  // document.readyState.
  virtual std::string GetPageReadyState();
  // The document's scroll width.
  virtual std::string GetPageScrollWidth();
  // document.title.
  virtual std::string GetPageTitle();
  // The document's scroll height.
  virtual std::string GetPageScrollHeight();
  // Lets the page's text be selected, dragged and right-clicked again.
  virtual void UnlockPage();
  // Turns the page's alert() into a console line; "success".
  virtual std::string InterceptAlerts();
  // Reloads the page from a script.
  virtual void ReloadPage();
  // Goes to the address ("http://" added unless it begins with "http").
  virtual void NavigatePage(const std::string& url);
  // Clicks the element at the page point; its outer HTML.
  virtual std::string ClickAtPoint(int x, int y);
  // x omitted: the cursor point in the window under it, offsets ignored.
  virtual std::string GetPropertyAtPoint(const std::string& property = "", std::optional<int> x = std::nullopt,
                                         int y = 0, int dx = 0, int dy = 0);

  // Clicks the matched element; true when found.
  virtual bool ClickByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  // ClickByMatch on a button.
  virtual bool ClickButtonByMatch(const std::string& frameMatch, const std::string& match);
  // ClickByMatch on an input.
  virtual bool ClickInputByMatch(const std::string& frameMatch, const std::string& match);
  // ClickByMatch on a list item.
  virtual bool ClickListItemByMatch(const std::string& frameMatch, const std::string& match);
  // ClickByMatch on a link.
  virtual bool ClickLinkByMatch(const std::string& frameMatch, const std::string& match);
  // ClickByMatch on an image.
  virtual bool ClickImageByMatch(const std::string& frameMatch, const std::string& match);
  // ClickByMatch on a div.
  virtual bool ClickDivByMatch(const std::string& frameMatch, const std::string& match);
  // ClickByMatch on a span.
  virtual bool ClickSpanByMatch(const std::string& frameMatch, const std::string& match);

  // location.href.
  virtual std::string GetPageUrl();
  // document.cookie.
  virtual std::string GetPageCookie();
  // document.<name> as text.
  virtual std::string GetDocumentProperty(const std::string& name);
  // The body's visible text.
  virtual std::string GetPageText();
  // The html element's outer HTML.
  virtual std::string GetPageHtml();
  // document.referrer.
  virtual std::string GetPageReferrer();
  // The html element's inner HTML.
  virtual std::string GetPageInnerHtml();
  // An omitted coordinate keeps the current offset on its axis.
  virtual bool ScrollPage(std::optional<int> x = std::nullopt, std::optional<int> y = std::nullopt);
  // False with x and y untouched when the answer holds no ",".
  virtual bool GetScrollPosition(int& x, int& y);

  // Focuses the matched element; true on "success".
  virtual bool FocusByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  // Takes the focus from the matched element; true on "success".
  virtual bool BlurByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  // Fires "change" on the matched element; true on "success".
  virtual bool FireChangeByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  // Fires "keyup" on the matched element; true on "success".
  virtual bool FireKeyUpByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  // Fires "keydown" on the matched element; true on "success".
  virtual bool FireKeyDownByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  // Fires "keypress" on the matched element; true on "success".
  virtual bool FireKeyPressByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match);
  // mousedown at (x1, y1), mousemove and mouseup at (x2, y2); window messages
  // are handled between the events. Stops at the first failing event.
  virtual bool DragByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match, int x1,
                           int y1, int x2, int y2);
  // Calls a method of the matched element ("submit", "click"); true on "success".
  virtual bool CallMethodByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                 const std::string& method);
  // Fires the mouse event on the matched element; true on "success".
  virtual bool FireMouseEventByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                     const std::string& eventName);
  // Fires the mouse event at the given points; true on "success".
  virtual bool FireMouseEventAtByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                       const std::string& eventName, int screenX = 0, int screenY = 0, int clientX = 0,
                                       int clientY = 0);

  // Sets an attribute of the element; "success" or "undefined".
  virtual std::string SetElementAttribute(const std::string& tag, const std::string& key, const std::string& name,
                                          const std::string& value, int index = 0, const std::string& framePath = "",
                                          const std::string& matchAttr = "", const std::string& suffix = "");
  // A property of the element as text; "undefined" when none.
  virtual std::string GetElementProperty(const std::string& tag, const std::string& key, const std::string& property,
                                         int index = 0, const std::string& framePath = "",
                                         const std::string& matchAttr = "", const std::string& suffix = "");
  // An attribute of the element; "undefined" when none.
  virtual std::string GetElementAttribute(const std::string& tag, const std::string& key, const std::string& name,
                                          int index = 0, const std::string& framePath = "",
                                          const std::string& matchAttr = "", const std::string& suffix = "");
  // The element's position in the document as "x,y".
  virtual std::string GetElementPosition(const std::string& tag, const std::string& key, int index = 0,
                                         const std::string& framePath = "", const std::string& matchAttr = "",
                                         const std::string& suffix = "");
  // Runs the presence check up to `tries` times in a row; true at the first "true".
  virtual bool WaitForElement(const std::string& tag, const std::string& key, int tries, int index = 0,
                              const std::string& framePath = "", const std::string& matchAttr = "",
                              const std::string& suffix = "");
  // Looks for the element until it is there (true) or `timeoutMs`
  // milliseconds have passed (false), handling window messages between
  // looks; the page may change meanwhile.
  virtual bool WaitForElementWithin(const std::string& tag, const std::string& key, unsigned timeoutMs, int index = 0,
                                    const std::string& framePath = "", const std::string& matchAttr = "",
                                    const std::string& suffix = "");
  // "true" or "false": whether the element is checked.
  virtual std::string GetElementChecked(const std::string& tag, const std::string& key, int index = 0,
                                        const std::string& framePath = "", const std::string& matchAttr = "",
                                        const std::string& suffix = "");
  // The canvas element's picture as a data: address.
  virtual std::string GetCanvasDataUrl(const std::string& tag, const std::string& key, int index = 0,
                                       const std::string& framePath = "", const std::string& matchAttr = "",
                                       const std::string& suffix = "");
  // Checks or unchecks the element; "success" or "undefined".
  virtual std::string SetElementChecked(const std::string& tag, const std::string& key, bool checked, int index = 0,
                                        const std::string& framePath = "", const std::string& matchAttr = "",
                                        const std::string& suffix = "");
  // Selects the option at `optionIndex` of the select element.
  virtual std::string SelectOptionIndex(const std::string& tag, const std::string& key, int optionIndex, int index = 0,
                                        const std::string& framePath = "", const std::string& matchAttr = "",
                                        const std::string& suffix = "");
  // "success" with the given outputs set; an empty or "undefined" answer is
  // returned as it is, outputs untouched. Each output may be null.
  virtual std::string GetSelectedOption(const std::string& tag, const std::string& key, int* selectedIndex,
                                        std::string* optionValue, std::string* optionText, int index = 0,
                                        const std::string& framePath = "", const std::string& matchAttr = "",
                                        const std::string& suffix = "");
  // Sets the element's value and fires "change".
  virtual std::string SetValueWithChange(const std::string& tag, const std::string& key, const std::string& newValue,
                                         int index = 0, const std::string& framePath = "",
                                         const std::string& matchAttr = "", const std::string& suffix = "");
  // Selects the option with this text.
  virtual std::string SelectOptionByText(const std::string& tag, const std::string& key, const std::string& optionText,
                                         int index = 0, const std::string& framePath = "",
                                         const std::string& matchAttr = "", const std::string& suffix = "");
  // Appends each option's text and value; "success", or an empty or
  // "undefined" answer as it is.
  virtual std::string GetOptionList(const std::string& tag, const std::string& key, std::vector<std::string>& texts,
                                    std::vector<std::string>& values, int index = 0, const std::string& framePath = "",
                                    const std::string& matchAttr = "", const std::string& suffix = "");
  // The element's value; "undefined" when none.
  virtual std::string GetElementValue(const std::string& tag, const std::string& key, int index = 0,
                                      const std::string& framePath = "", const std::string& matchAttr = "",
                                      const std::string& suffix = "");
  // The element's inner HTML; "undefined" when none.
  virtual std::string GetElementInnerHtml(const std::string& tag, const std::string& key, int index = 0,
                                          const std::string& framePath = "", const std::string& matchAttr = "",
                                          const std::string& suffix = "");
  // Sets the element's value; "success" or "undefined".
  virtual std::string SetElementValue(const std::string& tag, const std::string& key, const std::string& newValue,
                                      int index = 0, const std::string& framePath = "",
                                      const std::string& matchAttr = "", const std::string& suffix = "");
  // The same as SetElementValue (a second entry).
  virtual std::string AssignElementValue(const std::string& tag, const std::string& key, const std::string& newValue,
                                         int index = 0, const std::string& framePath = "",
                                         const std::string& matchAttr = "", const std::string& suffix = "");
  // Sets the element's inner HTML; "success" or "undefined".
  virtual std::string SetElementInnerHtml(const std::string& tag, const std::string& key, const std::string& html,
                                          int index = 0, const std::string& framePath = "",
                                          const std::string& matchAttr = "", const std::string& suffix = "");
  // The element's src.
  virtual std::string GetElementSrc(const std::string& tag, const std::string& key, int index = 0,
                                    const std::string& framePath = "", const std::string& matchAttr = "",
                                    const std::string& suffix = "");
  // Sets a property of the element to the text; "success" or "undefined".
  virtual std::string SetElementProperty(const std::string& tag, const std::string& key, const std::string& property,
                                         const std::string& value, int index = 0, const std::string& framePath = "",
                                         const std::string& matchAttr = "", const std::string& suffix = "");
  // A property of the element as text.
  virtual std::string ReadElementProperty(const std::string& tag, const std::string& key, const std::string& property,
                                          int index = 0, const std::string& framePath = "",
                                          const std::string& matchAttr = "", const std::string& suffix = "");
  // Clicks the element; "success" or "undefined".
  virtual std::string ClickElement(const std::string& tag, const std::string& key, int index = 0,
                                   const std::string& framePath = "", const std::string& matchAttr = "",
                                   const std::string& suffix = "");
  // Focuses the element; "success" or "undefined".
  virtual std::string FocusElement(const std::string& tag, const std::string& key, int index = 0,
                                   const std::string& framePath = "", const std::string& matchAttr = "",
                                   const std::string& suffix = "");
  // Takes the focus from the element; "success" or "undefined".
  virtual std::string BlurElement(const std::string& tag, const std::string& key, int index = 0,
                                  const std::string& framePath = "", const std::string& matchAttr = "",
                                  const std::string& suffix = "");
  // Fires "change" on the element.
  virtual std::string FireElementChange(const std::string& tag, const std::string& key, int index = 0,
                                        const std::string& framePath = "", const std::string& matchAttr = "",
                                        const std::string& suffix = "");
  // Fires "keyup" on the element.
  virtual std::string FireElementKeyUp(const std::string& tag, const std::string& key, int index = 0,
                                       const std::string& framePath = "", const std::string& matchAttr = "",
                                       const std::string& suffix = "");
  // Fires "keydown" on the element.
  virtual std::string FireElementKeyDown(const std::string& tag, const std::string& key, int index = 0,
                                         const std::string& framePath = "", const std::string& matchAttr = "",
                                         const std::string& suffix = "");
  // Fires "keypress" on the element.
  virtual std::string FireElementKeyPress(const std::string& tag, const std::string& key, int index = 0,
                                          const std::string& framePath = "", const std::string& matchAttr = "",
                                          const std::string& suffix = "");
  // The "mousedown" answer when it is not "success", else the "mouseup" answer.
  virtual std::string DragElement(const std::string& tag, const std::string& key, int x1, int y1, int x2, int y2,
                                  int index = 0, const std::string& framePath = "", const std::string& matchAttr = "",
                                  const std::string& suffix = "");
  // Calls a method of the element; "success" or "undefined".
  virtual std::string CallElementMethod(const std::string& tag, const std::string& key, const std::string& method,
                                        int index = 0, const std::string& framePath = "",
                                        const std::string& matchAttr = "", const std::string& suffix = "");
  // Fires the mouse event on the element.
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

  // location.href (library script).
  virtual std::string ReadPageUrl();
  // document.<name> as text (library script).
  virtual std::string ReadDocumentProperty(const std::string& name);
  // The body's visible text (library script).
  virtual std::string ReadPageText();
  // The body's outer HTML (library script).
  virtual std::string ReadBodyHtml();
  // Scrolls to (x, y); an omitted coordinate keeps its axis.
  virtual std::string ScrollPageTo(std::optional<int> x = std::nullopt, std::optional<int> y = std::nullopt);
  // "success", or the empty text with x and y untouched.
  virtual std::string ReadScrollPosition(int& x, int& y);
  // Turns the page's alert() into a console line; "success".
  virtual std::string InterceptAlertBoxes();
  // mark 1 numbers the counted elements in the page.
  virtual int CountElements(const std::string& tag, const std::string& text = "", int mark = 0);
  // Inside OnLoadUrlBegin: the request's body is handed to OnLoadUrlEnd.
  virtual void HookRequest(NetJob job);
  // Goes to the address as given; "success".
  virtual std::string GoToUrl(const std::string& url);
  // Injects the form-fill client (form_fill_client.h) into the main frame:
  // the page links to ws://127.0.0.1:port/echo as `identifier`. Returns
  // before the link opens.
  virtual void ConnectFormFillServer(int port, const std::string& identifier);
  virtual std::vector<std::uint8_t> CapturePage();
  // Turns touch input on or off.
  virtual void EnableTouch(bool enabled);
  // Inside OnLoadUrlBegin: answers the request with this body.
  virtual void SetResponseData(NetJob job, const std::string& data);
  // Inside OnLoadUrlBegin: answers with a page that goes on to `url`.
  virtual void RedirectResponse(NetJob job, const std::string& url);
  // Inside OnLoadUrlBegin: the answer's MIME type.
  virtual void SetResponseMimeType(NetJob job, const std::string& mimeType);

  // Fires the touch event on the element.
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
