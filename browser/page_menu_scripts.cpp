/*
 * Builds the script that packs what lies at a point into one string, two flag digits followed by
 * the link's address, and parses that string back; both functions must agree on this layout.
 */
#include "page_menu_scripts.h"

namespace browser {

std::string PageSpotScript(int x, int y) {
  return "var e = document.elementFromPoint(" + std::to_string(x) + "," + std::to_string(y) +
         ");"
         "var a = e && e.closest ? e.closest('a[href]') : null;"
         "var field = e && (e.tagName === 'INPUT' || e.tagName === 'TEXTAREA');"
         "var editable = e && (e.isContentEditable || (field && !e.readOnly && !e.disabled));"
         "var selected = String(window.getSelection ? window.getSelection() : '') !== '';"
         "var f = document.activeElement;"
         "if (f && (f.tagName === 'INPUT' || f.tagName === 'TEXTAREA') && f.selectionEnd > f.selectionStart)"
         " selected = true;"
         "text = (editable ? '1' : '0') + (selected ? '1' : '0') + (a ? a.href : '');";
}

PageSpot ReadPageSpot(std::string_view answer) {
  PageSpot spot;
  // Tested before any use of the digits, so short or foreign text gives the default spot. "01"
  // reads as not editable, with a selection and no link.
  if (answer.size() < 2 || (answer[0] != '0' && answer[0] != '1') || (answer[1] != '0' && answer[1] != '1'))
    return spot;
  spot.editable = answer[0] == '1';
  spot.selection = answer[1] == '1';
  spot.link = std::string(answer.substr(2));
  return spot;
}

}  // namespace browser
