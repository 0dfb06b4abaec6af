// Scripts of the locator family: the tag-value locator, then the
// operation's part, which begins with a guard answering "undefined" (or
// "false") when no element was found. They run as library scripts.
#pragma once
#include <string>
#include <string_view>

#include "automation/locators.h"

namespace automation::scripts {

// Event flags are integers: exactly 1 means true.
std::string EventFlag(int flag);

std::string SetElementAttribute(const ElementTarget& target, std::string_view name, std::string_view value);
std::string GetElementProperty(const ElementTarget& target, std::string_view property);
std::string GetElementAttribute(const ElementTarget& target, std::string_view name);
std::string GetElementPosition(const ElementTarget& target);
// Answers "true" or "false".
std::string WaitForElement(const ElementTarget& target);
std::string GetElementChecked(const ElementTarget& target);
std::string GetCanvasDataUrl(const ElementTarget& target);
std::string SetElementChecked(const ElementTarget& target, bool checked);
std::string SelectOptionIndex(const ElementTarget& target, int optionIndex);
// Answers "index|value|text" of the selected option.
std::string GetSelectedOption(const ElementTarget& target);
std::string SetValueWithChange(const ElementTarget& target, std::string_view newValue);
std::string SelectOptionByText(const ElementTarget& target, std::string_view optionText);
// Answers one "text|value" line per option, each ending in CR LF.
std::string GetOptionList(const ElementTarget& target);
std::string GetElementValue(const ElementTarget& target);
std::string GetElementInnerHtml(const ElementTarget& target);
std::string SetElementValue(const ElementTarget& target, std::string_view newValue);
std::string AssignElementValue(const ElementTarget& target, std::string_view newValue);
std::string SetElementInnerHtml(const ElementTarget& target, std::string_view html);
std::string GetElementSrc(const ElementTarget& target);
std::string SetElementProperty(const ElementTarget& target, std::string_view property, std::string_view value);
std::string ReadElementProperty(const ElementTarget& target, std::string_view property);
std::string ClickElement(const ElementTarget& target);
std::string FocusElement(const ElementTarget& target);
std::string BlurElement(const ElementTarget& target);
std::string FireElementChange(const ElementTarget& target);
std::string FireElementKeyUp(const ElementTarget& target);
std::string FireElementKeyDown(const ElementTarget& target);
std::string FireElementKeyPress(const ElementTarget& target);
std::string CallElementMethod(const ElementTarget& target, std::string_view method);
std::string FireElementMouseEvent(const ElementTarget& target, std::string_view eventName);
std::string FireElementMouseEventAt(const ElementTarget& target, std::string_view eventName, int bubbles,
                                    int cancelable, int screenX, int screenY, int clientX, int clientY);
std::string FireElementTouchEvent(const ElementTarget& target, std::string_view eventName, int bubbles, int cancelable);

}  // namespace automation::scripts
