/*
 * Compares the JavaScript built for the element operations with the exact expected text, spaces
 * included; no script is run. A script has two parts: the locator, which puts the element in dom,
 * and a fragment that handles a missing element or else acts and fills text. The constants at the
 * top hold the shared parts, and a table pairs each builder call with what must follow the
 * locator. Two smaller tests cover the event flags and the fullest form of the locator.
 */
#include "automation/element_scripts.h"

#include <gtest/gtest.h>

#include <string>

namespace automation::scripts {
namespace {

// Tag, key and index, then frame path, attribute and suffix left empty. With no frame path the
// locator calls finds, which takes no document argument.
const ElementTarget kTarget{"select", "s", 0, "", "", ""};
const std::string kLocator = "var dom = finds(\"select==s\",0,\"\");\r\n";
// Opens the else block without closing it, so an expectation that starts with it has to end in a
// closing brace.
const std::string kIfFound = "if(dom == undefined){text = \"undefined\";}else{";
// The flags true, false make the event bubble but not cancelable, so handlers on an ancestor see
// it too.
const std::string kChange =
    "var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"change\",true,false); "
    "dom.dispatchEvent(obj);";

// The name is pasted in as it stands, so one with a quote must be passed already escaped, as the
// table does for mouse\"over.
std::string NamedEvent(const std::string& name) {
  return kIfFound + "var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"" + name +
         "\",true,false); dom.dispatchEvent(obj);  text = \"success\";}";
}

TEST(ElementScripts, EachOperationFollowsTheLocatorWithItsFragment) {
  struct Case {
    const char* operation;
    std::string script;
    std::string afterLocator;
  };
  // Several samples carry characters that would break a literal. Inside double quotes a'b\c keeps
  // its single quote and doubles its backslash, and a real line break turns into the escapes \r\n.
  // Property and method names are code, hence style.color without quotes. The option search starts
  // from undefined and overwrites it on the first match, so no match reads as not found. In
  // FireElementMouseEventAt the flags 1 and 2 become true and false, and 1, 1, -5, 6 become the
  // screen and client coordinates.
  const Case cases[] = {
      {"SetElementAttribute", SetElementAttribute(kTarget, "data-\"x", "a'b\\c"),
       kIfFound + "dom.setAttribute(\"data-\\\"x\",\"a'b\\\\c\"); text = \"success\";}"},
      {"GetElementProperty", GetElementProperty(kTarget, "style.color"),
       "if(dom == undefined){text = \"undefined\";}else{ text = dom.style.color;}"},
      {"GetElementAttribute", GetElementAttribute(kTarget, "href"), kIfFound + "text = dom.getAttribute(\"href\");}"},
      {"GetElementPosition", GetElementPosition(kTarget),
       kIfFound + "var sizeObj = dom.getBoundingClientRect();var bodyOffset = {top: window.pageYOffset, left: "
                  "window.pageXOffset};text = parseInt(sizeObj.left + bodyOffset.left) + \",\" + "
                  "parseInt(sizeObj.top + bodyOffset.top);}"},
      {"WaitForElement", WaitForElement(kTarget), "if(dom == undefined){text = \"false\";}else{text = \"true\";}"},
      {"GetElementChecked", GetElementChecked(kTarget), kIfFound + "text = dom.checked;}"},
      {"GetCanvasDataUrl", GetCanvasDataUrl(kTarget), kIfFound + "text = dom.toDataURL(\"image/png\");}"},
      {"SetElementChecked true", SetElementChecked(kTarget, true),
       kIfFound + "dom.checked = true;" + kChange + " text = \"success\";}"},
      {"SetElementChecked false", SetElementChecked(kTarget, false),
       kIfFound + "dom.checked = false;" + kChange + " text = \"success\";}"},
      {"SelectOptionIndex", SelectOptionIndex(kTarget, -1),
       kIfFound + "dom.selectedIndex = -1;" + kChange + " text = \"success\";}"},
      {"GetSelectedOption", GetSelectedOption(kTarget),
       kIfFound + "text =  dom.selectedIndex + \"|\" + dom.item(dom.selectedIndex).value + \"|\" + "
                  "dom.item(dom.selectedIndex).innerText;}"},
      {"SetValueWithChange", SetValueWithChange(kTarget, "v\"1"),
       kIfFound + "dom.value = \"v\\\"1\";" + kChange + " text = \"success\";}"},
      {"SelectOptionByText", SelectOptionByText(kTarget, "B \"b\""),
       kIfFound +
           "text='undefined';for(var i=0;i<dom.length;i++){if(dom.item(i).innerText==\"B \\\"b\\\"\")"
           "{dom.selectedIndex=i; " +
           kChange + " text='success';break;}}}"},
      {"GetOptionList", GetOptionList(kTarget),
       kIfFound + "text = \"\";for(var i=0;i<dom.length;i++){text = text + dom.item(i).innerText+\"|\"+"
                  "dom.item(i).value+\"\\r\\n\";}}"},
      {"GetElementValue", GetElementValue(kTarget), kIfFound + "text = dom.value;}"},
      {"GetElementInnerHtml", GetElementInnerHtml(kTarget), kIfFound + "text = dom.innerHTML;}"},
      {"SetElementValue", SetElementValue(kTarget, "a\r\nb"),
       kIfFound + "dom.value=\"a\\r\\nb\"; text = \"success\";}"},
      {"AssignElementValue", AssignElementValue(kTarget, "x"), kIfFound + "dom.value=\"x\"; text = \"success\";}"},
      {"SetElementInnerHtml", SetElementInnerHtml(kTarget, "<b class=\"k\">"),
       kIfFound + "dom.innerHTML = \"<b class=\\\"k\\\">\"; text = \"success\";}"},
      {"GetElementSrc", GetElementSrc(kTarget), kIfFound + "text = dom.src;}"},
      {"SetElementProperty", SetElementProperty(kTarget, "title", "t\""),
       kIfFound + "dom.title=\"t\\\"\"; text = \"success\";}"},
      {"ReadElementProperty", ReadElementProperty(kTarget, "length"), kIfFound + "text = dom.length;}"},
      {"ClickElement", ClickElement(kTarget), kIfFound + "dom.click(); text = \"success\";}"},
      {"FocusElement", FocusElement(kTarget), kIfFound + "dom.focus(); text = \"success\";}"},
      {"BlurElement", BlurElement(kTarget), kIfFound + "dom.blur(); text = \"success\";}"},
      {"FireElementChange", FireElementChange(kTarget), NamedEvent("change")},
      {"FireElementKeyUp", FireElementKeyUp(kTarget), NamedEvent("keyup")},
      {"FireElementKeyDown", FireElementKeyDown(kTarget), NamedEvent("keydown")},
      {"FireElementKeyPress", FireElementKeyPress(kTarget), NamedEvent("keypress")},
      {"CallElementMethod", CallElementMethod(kTarget, "scrollIntoView"),
       kIfFound + "dom.scrollIntoView(); text = \"success\";}"},
      {"FireElementMouseEvent", FireElementMouseEvent(kTarget, "mouse\"over"), NamedEvent("mouse\\\"over")},
      {"FireElementMouseEventAt", FireElementMouseEventAt(kTarget, "mouseup", 1, 2, 1, 1, -5, 6),
       kIfFound + "var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"mouseup\", true, false, "
                  "document.defaultView, 0 ,1, 1, -5, 6,false, false, false, false, 0, null); dom.dispatchEvent(obj);  "
                  "text = \"success\";}"},
      {"FireElementTouchEvent", FireElementTouchEvent(kTarget, "touchstart", 0, 1),
       kIfFound + "var obj = document.createEvent(\"TouchEvent\"); obj.initEvent(\"touchstart\", false, true);"
                  "dom.dispatchEvent(obj);  text = \"success\";}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.script, kLocator + c.afterLocator) << c.operation;
}

TEST(ElementScripts, EventFlagsAreTrueOnlyForExactlyOne) {
  EXPECT_EQ(EventFlag(1), "true");
  // 2 and -1 count as true in C++, so a plain conversion to bool would fail here.
  for (int flag : {0, 2, -1}) EXPECT_EQ(EventFlag(flag), "false") << flag;
}

TEST(ElementScripts, LocatorCarriesIndexFramePathAttributeAndSuffix) {
  // A frame path makes the script fetch the frame's document with x_f first and search it with
  // find instead of finds. The suffix follows the call after a dot, so dom is the parent of the
  // element found, and the check for undefined applies to that parent.
  const ElementTarget target{"input", "k", 2, "main", "data-id", "parentNode"};
  EXPECT_EQ(GetElementValue(target),
            "var doc = x_f(\"main\");\r\nvar dom = find(doc,\"input==k\",2,'data-id').parentNode;\r\n" + kIfFound +
                "text = dom.value;}");
}

}  // namespace
}  // namespace automation::scripts
