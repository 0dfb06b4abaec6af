/*
 * Writes the script statements that find an element and leave it in `dom` for the operation that
 * follows. The overloads taking a target struct only unpack it for the full versions.
 */
#include "automation/locators.h"

#include "automation/script_literal.h"

namespace automation {

std::string BuildMatchLocator(std::string_view frameMatch, std::string_view tag, std::string_view match) {
  std::string script = "var text = '';";
  if (frameMatch.empty()) {
    script += "var arr = document.getElementsByTagName('" + LiteralContent(tag, '\'') + "');";
    // The loop has no break, so a later match overwrites an earlier one. String.match turns the
    // text into a regular expression, so characters such as "." or "(" keep their special meaning.
    script += "for(var n=0;n <arr.length;n++){if (arr[n].outerHTML.match('" + LiteralContent(match, '\'') +
              "')){var dom = arr[n]};}";
    return script;
  }
  script += "var arr = document.getElementsByTagName('iframe');   ";
  script += "for(var n=0;n <arr.length;n++){if (arr[n].outerHTML.match('" + LiteralContent(frameMatch, '\'') +
            "')){var dom_iframe = arr[n].contentWindow};}   ";
  // `arr` is reused for the elements of the chosen frame's own document.
  script += "var arr = dom_iframe.document.getElementsByTagName('" + LiteralContent(tag, '\'') + "');   ";
  script += "for(var n=0;n <arr.length;n++){if (arr[n].outerHTML.match('" + LiteralContent(match, '\'') +
            "')){var dom = arr[n]};}   ";
  return script;
}

std::string BuildLocator(std::string_view tag, std::string_view key, int index, std::string_view matchAttr,
                         std::string_view framePath, std::string_view suffix) {
  // A suffix "parentNode" ends the statement with ".parentNode;", an empty one with just ";".
  const std::string member = (suffix.empty() ? std::string() : "." + std::string(suffix)) + ";";
  // Tag "input" and key "user" give "input==user".
  const std::string tagKey = LiteralContent(tag, '"') + "==" + LiteralContent(key, '"');
  if (framePath.empty())
    return "var dom = finds(\"" + tagKey + "\"," + Decimal(index) + ",\"" + LiteralContent(matchAttr, '"') + "\")" +
           member + "\r\n";
  // The attribute stands in single quotes here, unlike in the branch above, so it is prepared for
  // that quote.
  return "var doc = x_f(\"" + LiteralContent(framePath, '"') + "\");\r\n" + "var dom = find(doc,\"" + tagKey + "\"," +
         Decimal(index) + ",'" + LiteralContent(matchAttr, '\'') + "')" + member + "\r\n";
}

std::string BuildMatchLocator(const MatchTarget& target) {
  return BuildMatchLocator(target.frameMatch, target.tag, target.match);
}

std::string BuildLocator(const ElementTarget& target) {
  return BuildLocator(target.tag, target.key, target.index, target.matchAttr, target.framePath, target.suffix);
}

}  // namespace automation
