#include "updater/pinyin.h"

#include <gtest/gtest.h>

namespace {

TEST(PinyinInitials, HanziBecomeLettersAndTheRestStays) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Quorin自动更新系统V3", "QuorinzdgxxtV3"},  // the default software name
      {"Kelo_browser 2018", "Kelo_browser 2018"},
      {"啊", "a"},               // first place of the first level
      {"座", "z"},               // last place of the first level
      {"亍", "c"},               // first place of the second level (chù)
      {"齄", "z"},               // last place of the second level (zhā)
      {"长行", "zx"},            // several readings: the first listed counts
      {"ＡＢ，。", "ＡＢ，。"},  // full-width signs are no hanzi
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(updater::PinyinInitials(c.text), c.expected) << c.text;
}

TEST(PinyinInitials, CutCharacterAtTheEndIsKept) {
  const std::string cut = std::string("新").substr(0, 1);
  EXPECT_EQ(updater::PinyinInitials("a" + cut), "a" + cut);
}

}  // namespace
