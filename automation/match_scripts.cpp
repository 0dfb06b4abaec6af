/*
 * Composes scripts for elements chosen by a regular expression on their outer HTML.
 * BuildMatchLocator supplies the search and an empty `text`, the guard answers 'undefined' when
 * `dom` was not set, and an else branch performs the operation. What counts as success differs:
 * some scripts answer "success", others the element's HTML or a value, so a caller must pick the
 * test that suits the operation.
 */
#include "automation/match_scripts.h"

#include "automation/script_literal.h"
#include "automation/scroll_offset.h"

namespace automation::scripts {
namespace {

// This guard is a closed block, so each part given to Guarded has to bring its own "else{" and the
// matching "}".
constexpr std::string_view kGuard = "if(dom == undefined){text = 'undefined';}";

std::string Guarded(const MatchTarget& target, std::string_view elsePart) {
  return BuildMatchLocator(target) + std::string(kGuard) + std::string(elsePart);
}

// A synthetic event that needs no coordinates, of a fixed name.
std::string FireNamedEvent(const MatchTarget& target, std::string_view eventName) {
  // The event bubbles but is not cancelable, so preventDefault in a handler has no effect on it.
  return Guarded(target, "else{var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"" +
                             std::string(eventName) + "\",true,false); dom.dispatchEvent(obj);  text = \"success\";}");
}

}  // namespace

std::string GetPositionByMatch(const MatchTarget& target) {
  return BuildMatchLocator(target) + "if(dom == undefined){text = \"undefined\";}else{" +
         "var sizeObj = dom.getBoundingClientRect();    var bodyOffset = {top: " + std::string(kScrollTop) +
         ", left: " + std::string(kScrollLeft) + "};" +
         "text = parseInt(sizeObj.left + bodyOffset.left) + \",\" + parseInt(sizeObj.top + bodyOffset.top);}";
}

// offsetWidth includes padding and borders. ReadWidthAnswer turns the answer into an int, with -1
// for a missing element.
std::string GetWidthByMatch(const MatchTarget& target) {
  return BuildMatchLocator(target) + "if(dom == undefined){text = \"undefined\";}" +
         "else{text =  parseInt(dom.offsetWidth);}";
}

std::string GetValueByMatch(const MatchTarget& target) { return Guarded(target, "else{text = dom.value;}"); }

// The answer is the element's HTML taken before the assignment, not "success", so IsFoundAnswer is
// the fitting test. Focus comes before the new value, so focus handlers run while the old one is
// still in place.
std::string SetValueByMatch(const MatchTarget& target, std::string_view newValue, bool focus) {
  return Guarded(target, std::string("else{text = dom.outerHTML;;") + (focus ? "dom.focus();" : "") + "dom.value = '" +
                             LiteralContent(newValue, '\'') + "';}");
}

std::string GetPropertyByMatch(const MatchTarget& target, std::string_view property) {
  return Guarded(target, "else{text = dom." + std::string(property) + ";}");
}

// The expression is inserted as JavaScript, so a text must bring its own quotes: 'abc' assigns a
// string, 5 a number, and a bare abc would be read as a variable. SetElementProperty, by contrast,
// always writes a string.
std::string SetPropertyByMatch(const MatchTarget& target, std::string_view property, std::string_view expression,
                               bool focus) {
  return Guarded(target, std::string("else{text = 'success';") + (focus ? "dom.focus();" : "") + "dom." +
                             std::string(property) + " = " + std::string(expression) + ";}");
}

// Existence shows as any answer other than "undefined"; IsFoundAnswer makes that test.
std::string ExistsByMatch(const MatchTarget& target) { return Guarded(target, "else{text = dom.outerHTML;}"); }

std::string GetOuterHtmlByMatch(const MatchTarget& target) { return Guarded(target, "else{text = dom.outerHTML;}"); }

// The HTML is read after the click, so it includes changes that click handlers made before
// returning.
std::string ClickByMatch(const MatchTarget& target) {
  return Guarded(target, "else{dom.click(); text =  dom.outerHTML;}");
}

std::string FocusByMatch(const MatchTarget& target) {
  return Guarded(target, "else{dom.focus(); text = \"success\";}");
}

std::string BlurByMatch(const MatchTarget& target) { return Guarded(target, "else{dom.blur(); text = \"success\";}"); }

std::string FireChangeByMatch(const MatchTarget& target) { return FireNamedEvent(target, "change"); }
std::string FireKeyUpByMatch(const MatchTarget& target) { return FireNamedEvent(target, "keyup"); }
std::string FireKeyDownByMatch(const MatchTarget& target) { return FireNamedEvent(target, "keydown"); }
std::string FireKeyPressByMatch(const MatchTarget& target) { return FireNamedEvent(target, "keypress"); }

// The method name is code and is called without arguments; its return value does not reach the
// answer.
std::string CallMethodByMatch(const MatchTarget& target, std::string_view method) {
  return Guarded(target, "else{dom." + std::string(method) + "(); text = \"success\";}");
}

// FireNamedEvent puts the name between double quotes unchanged, so it is prepared for that quote
// here.
std::string FireMouseEventByMatch(const MatchTarget& target, std::string_view eventName) {
  return FireNamedEvent(target, LiteralContent(eventName, '"'));
}

std::string FireMouseEventAtByMatch(const MatchTarget& target, std::string_view eventName, int screenX, int screenY,
                                    int clientX, int clientY) {
  // Both event flags are fixed to true, so handlers can cancel this event, whereas
  // FireElementMouseEventAt takes the flags from its caller. Screen coordinates precede client
  // coordinates, as initMouseEvent expects; swapping the pairs would still run but misplace the
  // event.
  return Guarded(target, "else{var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"" +
                             LiteralContent(eventName, '"') + "\", " + "true" + ", " + "true" +
                             ", document.defaultView, 0 ," + Decimal(screenX) + ", " + Decimal(screenY) + ", " +
                             Decimal(clientX) + ", " + Decimal(clientY) +
                             ",false, false, false, false, 0, null); dom.dispatchEvent(obj);  text = \"success\";}");
}

}  // namespace automation::scripts
