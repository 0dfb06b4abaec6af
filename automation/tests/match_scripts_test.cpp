/*
 * Pins the full text of the match scripts, which have three parts: the locator that sets dom, a
 * guard that answers "undefined" when nothing matched, and an else part with the operation itself.
 * Most expected texts are put together from a shared locator and guard, so a change to either
 * shows up in many rows at once. The scripts are only compared as strings and never run here.
 */
#include "automation/match_scripts.h"

#include <gtest/gtest.h>

#include <string>

namespace automation::scripts {
namespace {

// The empty first field is the frame pattern, so the locator takes its top-document form.
const MatchTarget kTarget{"", "input", "q"};
// Spelled out instead of built with BuildMatchLocator, so a change in that function's output fails
// here too.
const std::string kLocator =
    "var text = '';var arr = document.getElementsByTagName('input');"
    "for(var n=0;n <arr.length;n++){if (arr[n].outerHTML.match('q')){var dom = arr[n]};}";
// The var inside the loop belongs to the whole function, so without a match dom exists and is
// undefined, and the comparison does not throw. The answer is the string 'undefined', the same
// text a throwing script gives.
const std::string kGuard = "if(dom == undefined){text = 'undefined';}";

TEST(MatchScripts, EachOperationFollowsTheLocatorWithItsGuardAndElsePart) {
  // The operation name only labels a failure; the script is already built when the table is
  // initialised.
  struct Case {
    const char* operation;
    std::string script;
    std::string afterLocator;
  };
  // The position and width rows write out their guard because it has double quotes, unlike kGuard.
  // SetValueByMatch reads outerHTML before it assigns, so its answer is the old markup, and it
  // quotes its value as a literal. SetPropertyByMatch inserts its expression as code instead: 5+5
  // would store 10, and 't' the text t. In the last row 1, -2 are the screen coordinates and 30,
  // 40 the client coordinates of initMouseEvent.
  const Case cases[] = {
      {"GetPositionByMatch", GetPositionByMatch(kTarget),
       "if(dom == undefined){text = \"undefined\";}else{var sizeObj = dom.getBoundingClientRect();    "
       "var bodyOffset = {top: window.pageYOffset, left: window.pageXOffset};"
       "text = parseInt(sizeObj.left + bodyOffset.left) + \",\" + parseInt(sizeObj.top + bodyOffset.top);}"},
      {"GetWidthByMatch", GetWidthByMatch(kTarget),
       "if(dom == undefined){text = \"undefined\";}else{text =  parseInt(dom.offsetWidth);}"},
      {"GetValueByMatch", GetValueByMatch(kTarget), kGuard + "else{text = dom.value;}"},
      {"SetValueByMatch", SetValueByMatch(kTarget, "v", false),
       kGuard + "else{text = dom.outerHTML;;dom.value = 'v';}"},
      {"SetValueByMatch focus", SetValueByMatch(kTarget, "v", true),
       kGuard + "else{text = dom.outerHTML;;dom.focus();dom.value = 'v';}"},
      {"SetValueByMatch quotes", SetValueByMatch(kTarget, "it's \"a\\b\"\r\n", false),
       kGuard + "else{text = dom.outerHTML;;dom.value = 'it\\'s \"a\\\\b\"\\r\\n';}"},
      {"GetPropertyByMatch", GetPropertyByMatch(kTarget, "style.color"), kGuard + "else{text = dom.style.color;}"},
      {"SetPropertyByMatch", SetPropertyByMatch(kTarget, "value", "5+5", false),
       kGuard + "else{text = 'success';dom.value = 5+5;}"},
      {"SetPropertyByMatch focus", SetPropertyByMatch(kTarget, "title", "'t'", true),
       kGuard + "else{text = 'success';dom.focus();dom.title = 't';}"},
      {"ExistsByMatch", ExistsByMatch(kTarget), kGuard + "else{text = dom.outerHTML;}"},
      {"GetOuterHtmlByMatch", GetOuterHtmlByMatch(kTarget), kGuard + "else{text = dom.outerHTML;}"},
      {"ClickByMatch", ClickByMatch(kTarget), kGuard + "else{dom.click(); text =  dom.outerHTML;}"},
      {"FocusByMatch", FocusByMatch(kTarget), kGuard + "else{dom.focus(); text = \"success\";}"},
      {"BlurByMatch", BlurByMatch(kTarget), kGuard + "else{dom.blur(); text = \"success\";}"},
      {"FireChangeByMatch", FireChangeByMatch(kTarget),
       kGuard + "else{var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"change\",true,false); "
                "dom.dispatchEvent(obj);  text = \"success\";}"},
      {"FireKeyUpByMatch", FireKeyUpByMatch(kTarget),
       kGuard + "else{var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"keyup\",true,false); "
                "dom.dispatchEvent(obj);  text = \"success\";}"},
      {"FireKeyDownByMatch", FireKeyDownByMatch(kTarget),
       kGuard + "else{var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"keydown\",true,false); "
                "dom.dispatchEvent(obj);  text = \"success\";}"},
      {"FireKeyPressByMatch", FireKeyPressByMatch(kTarget),
       kGuard + "else{var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"keypress\",true,false); "
                "dom.dispatchEvent(obj);  text = \"success\";}"},
      {"CallMethodByMatch", CallMethodByMatch(kTarget, "select"), kGuard + "else{dom.select(); text = \"success\";}"},
      {"FireMouseEventByMatch", FireMouseEventByMatch(kTarget, "dbl\"click"),
       kGuard +
           "else{var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"dbl\\\"click\",true,false); "
           "dom.dispatchEvent(obj);  text = \"success\";}"},
      {"FireMouseEventAtByMatch", FireMouseEventAtByMatch(kTarget, "mousedown", 1, -2, 30, 40),
       kGuard + "else{var obj = document.createEvent(\"MouseEvents\"); obj.initMouseEvent(\"mousedown\", true, true, "
                "document.defaultView, 0 ,1, -2, 30, 40,false, false, false, false, 0, null); "
                "dom.dispatchEvent(obj);  text = \"success\";}"},
  };
  // Comparing the whole string also proves that nothing stands before the locator or after the
  // else part.
  for (const Case& c : cases) EXPECT_EQ(c.script, kLocator + c.afterLocator) << c.operation;
}

TEST(MatchScripts, UseTheFrameLocatorWhenAFrameIsMatched) {
  const MatchTarget inFrame{"login", "input", "q"};
  const std::string script = GetValueByMatch(inFrame);
  // The expected locator comes from the builder itself, so this checks that the frame pattern is
  // passed on, not how the locator is spelled.
  EXPECT_EQ(script, BuildMatchLocator("login", "input", "q") + kGuard + "else{text = dom.value;}");
  // The equality alone would still hold if the builder ignored the frame on both sides; this makes
  // sure that the frame form was really used.
  EXPECT_NE(script.find("dom_iframe.document"), std::string::npos);
}

}  // namespace
}  // namespace automation::scripts
