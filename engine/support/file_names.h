// Names for the files the engine saves from pages: the name a page suggests
// made fit for a Windows folder, and the numbered names tried beside it when
// a file of that name is already there.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// `suggested` (UTF-8) without folder parts, characters Windows refuses in a
// file name, or the dots and spaces it drops at the end; a device name
// ("con", "nul.txt") is kept from naming the device. "download" when
// nothing is left.
std::string SafeFileName(std::string_view suggested);

// "name (n).ext" for n > 0 (the number before the last extension), the name
// itself for 0.
std::string NumberedFileName(const std::string& name, int n);

}  // namespace engine
