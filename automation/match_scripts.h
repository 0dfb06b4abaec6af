// Scripts of the match family: the match locator, the guard that answers
// "undefined" when no element matched, then the operation's own part. They
// run as page scripts, without the helper library.
#pragma once
#include <string>
#include <string_view>

#include "automation/locators.h"

namespace automation::scripts {

std::string GetPositionByMatch(const MatchTarget& target);
std::string GetWidthByMatch(const MatchTarget& target);
std::string GetValueByMatch(const MatchTarget& target);
// Answers the outer HTML as it was before the value is set.
std::string SetValueByMatch(const MatchTarget& target, std::string_view newValue, bool focus);
std::string GetPropertyByMatch(const MatchTarget& target, std::string_view property);
// `expression` is script: "5+5" sets 10.
std::string SetPropertyByMatch(const MatchTarget& target, std::string_view property, std::string_view expression,
                               bool focus);
std::string ExistsByMatch(const MatchTarget& target);
std::string GetOuterHtmlByMatch(const MatchTarget& target);
std::string ClickByMatch(const MatchTarget& target);
std::string FocusByMatch(const MatchTarget& target);
std::string BlurByMatch(const MatchTarget& target);
std::string FireChangeByMatch(const MatchTarget& target);
std::string FireKeyUpByMatch(const MatchTarget& target);
std::string FireKeyDownByMatch(const MatchTarget& target);
std::string FireKeyPressByMatch(const MatchTarget& target);
std::string CallMethodByMatch(const MatchTarget& target, std::string_view method);
std::string FireMouseEventByMatch(const MatchTarget& target, std::string_view eventName);
std::string FireMouseEventAtByMatch(const MatchTarget& target, std::string_view eventName, int screenX, int screenY,
                                    int clientX, int clientY);

}  // namespace automation::scripts
