// The helper library: functions that locator scripts call to find elements
// and frames. It is placed in front of every main-frame library run, so each
// run declares the functions afresh and needs nothing left in the page.
//
//   str_mid(str, a, b), str_mid_all(str, a, b)  texts between markers
//   find(doc, "tag==key", jmp, nick), finds("tag==key", jmp, nick)
//   x_f2(path)   window of an inline frame ("id|id|...")
//   x_f(path)    document of a frame
//   listdom(tag, text, isview), check(dom, text)
#pragma once
#include <string_view>

namespace automation {

std::string_view PageHelperLibrary();

// Pieces of the library that other page scripts declare as they are (the
// form-fill client): the seven element tests with check(dom, text),
// str_mid, and listdom with its labelling helper.
std::string_view HelperElementTests();
std::string_view HelperStrMid();
std::string_view HelperListdom();

}  // namespace automation
