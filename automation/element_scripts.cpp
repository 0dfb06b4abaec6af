/*
 * Composes the JavaScript text of operations on one element; nothing runs here. A script starts
 * with the locator from BuildLocator, which sets `dom`, and goes on to a test for undefined and an
 * else branch that does the work and leaves its answer in the script variable `text`. Most
 * builders get the first two parts from Guarded and supply only the branch. Values that land
 * inside a string literal go through Quoted or Decimal, while property and method names are
 * inserted as code.
 */
#include "automation/element_scripts.h"

#include "automation/script_literal.h"
#include "automation/scroll_offset.h"

namespace automation::scripts {
namespace {

// The else brace is left open, so each part handed to Guarded must end with the "}" that closes
// it, after closing its own blocks.
constexpr std::string_view kGuardOpen = "if(dom == undefined){text = \"undefined\";}else{";
// Assigning checked, selectedIndex or value from a script raises no change event by itself, so
// page handlers would miss the new state without this dispatch. The event bubbles and cannot be
// cancelled.
constexpr std::string_view kChangeEvent =
    "var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"change\",true,false); "
    "dom.dispatchEvent(obj);";

// Locator, the opening guard, then the part that runs on the element.
std::string Guarded(const ElementTarget& target, std::string_view elsePart) {
  return BuildLocator(target) + std::string(kGuardOpen) + std::string(elsePart);
}

// Fits only text placed between double quotes in the script.
std::string Quoted(std::string_view text) { return LiteralContent(text, '"'); }

// The name is inserted as it stands: callers pass a fixed word or a name that has already been
// through Quoted. Quoting here as well would process the latter twice.
std::string FireNamedEvent(const ElementTarget& target, std::string_view eventName) {
  return Guarded(target, "var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"" +
                             std::string(eventName) + "\",true,false); dom.dispatchEvent(obj);  text = \"success\";}");
}

}  // namespace

std::string EventFlag(int flag) { return flag == 1 ? "true" : "false"; }

std::string SetElementAttribute(const ElementTarget& target, std::string_view name, std::string_view value) {
  return Guarded(target, "dom.setAttribute(\"" + Quoted(name) + "\",\"" + Quoted(value) + "\"); text = \"success\";}");
}

// The property is code, so a path such as "style.color" works and yields `text = dom.style.color`.
std::string GetElementProperty(const ElementTarget& target, std::string_view property) {
  return BuildLocator(target) + "if(dom == undefined){text = \"undefined\";}else{ text = dom." + std::string(property) +
         ";}";
}

// getAttribute gives null for an absent attribute, which is a different case from the guard's
// "undefined" for an absent element.
std::string GetElementAttribute(const ElementTarget& target, std::string_view name) {
  return Guarded(target, "text = dom.getAttribute(\"" + Quoted(name) + "\");}");
}

// getBoundingClientRect measures from the viewport, so kScrollLeft and kScrollTop are added to the
// rectangle's corner. parseInt then cuts the fraction: left 10.6 with an offset of 100 gives
// "110". The "x,y" form is what ReadPositionAnswer takes apart.
std::string GetElementPosition(const ElementTarget& target) {
  return Guarded(target, "var sizeObj = dom.getBoundingClientRect();var bodyOffset = {top: " + std::string(kScrollTop) +
                             ", left: " + std::string(kScrollLeft) +
                             "};text = parseInt(sizeObj.left + bodyOffset.left) + \",\" + "
                             "parseInt(sizeObj.top + bodyOffset.top);}");
}

// The script looks once and does not loop, so repeated looks are up to the caller. A missing
// element answers "false", not "undefined", so IsFoundAnswer cannot be used on this answer: it
// would return true.
std::string WaitForElement(const ElementTarget& target) {
  return BuildLocator(target) + "if(dom == undefined){text = \"false\";}else{text = \"true\";}";
}

std::string GetElementChecked(const ElementTarget& target) { return Guarded(target, "text = dom.checked;}"); }

// A canvas that holds images from another origin without permission makes toDataURL throw, and
// then no answer is assigned.
std::string GetCanvasDataUrl(const ElementTarget& target) {
  return Guarded(target, "text = dom.toDataURL(\"image/png\");}");
}

// The state is set before the event goes out, so handlers that read it see the new one.
std::string SetElementChecked(const ElementTarget& target, bool checked) {
  return Guarded(target, std::string("dom.checked = ") + (checked ? "true" : "false") + ";" +
                             std::string(kChangeEvent) + " text = \"success\";}");
}

// An index outside the list, such as -1, clears the selection, and the answer is still "success".
std::string SelectOptionIndex(const ElementTarget& target, int optionIndex) {
  return Guarded(target, "dom.selectedIndex = " + Decimal(optionIndex) + ";" + std::string(kChangeEvent) +
                             " text = \"success\";}");
}

// ReadSelectedOptionAnswer reads this form: "2|fr|French" becomes index 2, value "fr" and text
// "French".
std::string GetSelectedOption(const ElementTarget& target) {
  return Guarded(target,
                 "text =  dom.selectedIndex + \"|\" + dom.item(dom.selectedIndex).value + \"|\" + "
                 "dom.item(dom.selectedIndex).innerText;}");
}

std::string SetValueWithChange(const ElementTarget& target, std::string_view newValue) {
  return Guarded(target,
                 "dom.value = \"" + Quoted(newValue) + "\";" + std::string(kChangeEvent) + " text = \"success\";}");
}

// The answer is preset to 'undefined', so a list without the wanted option answers like a missing
// element. The comparison is exact, and break stops at the first option that fits. The three
// closing braces end the if, the loop and the guard's else.
std::string SelectOptionByText(const ElementTarget& target, std::string_view optionText) {
  return Guarded(target, "text='undefined';for(var i=0;i<dom.length;i++){if(dom.item(i).innerText==\"" +
                             Quoted(optionText) + "\"){dom.selectedIndex=i; " + std::string(kChangeEvent) +
                             " text='success';break;}}}");
}

// For two options the answer is "One|1", CR LF, "Two|2", CR LF, with the text ahead of the value,
// the reverse of GetSelectedOption. A list without options answers the empty text.
std::string GetOptionList(const ElementTarget& target) {
  // The line break is written as the escapes \r\n inside the script.
  return Guarded(target,
                 "text = \"\";"
                 "for(var i=0;i<dom.length;i++){text = text + dom.item(i).innerText+\"|\"+dom.item(i).value+"
                 "\"\\r\\n\";}}");
}

std::string GetElementValue(const ElementTarget& target) { return Guarded(target, "text = dom.value;}"); }

std::string GetElementInnerHtml(const ElementTarget& target) { return Guarded(target, "text = dom.innerHTML;}"); }

// Raises no change event; SetValueWithChange is the variant that does.
std::string SetElementValue(const ElementTarget& target, std::string_view newValue) {
  return Guarded(target, "dom.value=\"" + Quoted(newValue) + "\"; text = \"success\";}");
}

std::string AssignElementValue(const ElementTarget& target, std::string_view newValue) {
  return SetElementValue(target, newValue);
}

// Script elements that arrive through innerHTML are not executed by the browser.
std::string SetElementInnerHtml(const ElementTarget& target, std::string_view html) {
  return Guarded(target, "dom.innerHTML = \"" + Quoted(html) + "\"; text = \"success\";}");
}

std::string GetElementSrc(const ElementTarget& target) { return Guarded(target, "text = dom.src;}"); }

// The value is written as a string literal whatever the property's type. For a boolean property
// such as disabled, "false" is therefore a non-empty string and turns it on.
std::string SetElementProperty(const ElementTarget& target, std::string_view property, std::string_view value) {
  return Guarded(target, "dom." + std::string(property) + "=\"" + Quoted(value) + "\"; text = \"success\";}");
}

// Yields the same statements as GetElementProperty, apart from one space.
std::string ReadElementProperty(const ElementTarget& target, std::string_view property) {
  return Guarded(target, "text = dom." + std::string(property) + ";}");
}

std::string ClickElement(const ElementTarget& target) { return Guarded(target, "dom.click(); text = \"success\";}"); }

std::string FocusElement(const ElementTarget& target) { return Guarded(target, "dom.focus(); text = \"success\";}"); }

std::string BlurElement(const ElementTarget& target) { return Guarded(target, "dom.blur(); text = \"success\";}"); }

std::string FireElementChange(const ElementTarget& target) { return FireNamedEvent(target, "change"); }
std::string FireElementKeyUp(const ElementTarget& target) { return FireNamedEvent(target, "keyup"); }
std::string FireElementKeyDown(const ElementTarget& target) { return FireNamedEvent(target, "keydown"); }
std::string FireElementKeyPress(const ElementTarget& target) { return FireNamedEvent(target, "keypress"); }

// The method is called without arguments and its result is dropped. "success" is assigned only
// after the call returns, so a method that throws does not report it.
std::string CallElementMethod(const ElementTarget& target, std::string_view method) {
  return Guarded(target, "dom." + std::string(method) + "(); text = \"success\";}");
}

// The name is quoted here because FireNamedEvent inserts it unchanged.
std::string FireElementMouseEvent(const ElementTarget& target, std::string_view eventName) {
  return FireNamedEvent(target, Quoted(eventName));
}

std::string FireElementMouseEventAt(const ElementTarget& target, std::string_view eventName, int bubbles,
                                    int cancelable, int screenX, int screenY, int clientX, int clientY) {
  // After the view and a click count of 0 come the screen and then the client coordinates. The
  // four false values say that no modifier key is held, 0 is the main button, and null means no
  // related target.
  return Guarded(target, "var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"" + Quoted(eventName) +
                             "\", " + EventFlag(bubbles) + ", " + EventFlag(cancelable) +
                             ", document.defaultView, 0 ," + Decimal(screenX) + ", " + Decimal(screenY) + ", " +
                             Decimal(clientX) + ", " + Decimal(clientY) +
                             ",false, false, false, false, 0, null); dom.dispatchEvent(obj);  text = \"success\";}");
}

std::string FireElementTouchEvent(const ElementTarget& target, std::string_view eventName, int bubbles,
                                  int cancelable) {
  // initEvent sets just the type and the two flags, so the event carries no touch points.
  return Guarded(target, "var obj = document.createEvent(\"TouchEvent\"); obj.initEvent(\"" + Quoted(eventName) +
                             "\", " + EventFlag(bubbles) + ", " + EventFlag(cancelable) +
                             ");dom.dispatchEvent(obj);  text = \"success\";}");
}

}  // namespace automation::scripts
