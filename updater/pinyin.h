// First letters of pinyin readings, used to turn a software name into the
// product's directory on the update servers. Pure code, no Windows.
#pragma once
#include <string>
#include <string_view>

namespace updater {

// Each GB2312 hanzi of `text` (code page 936) becomes the lower-case first
// letter of its first listed reading; every other character is kept.
std::string PinyinInitials(std::string_view text);

}  // namespace updater
