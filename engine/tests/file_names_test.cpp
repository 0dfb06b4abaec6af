/*
 * Checks by table how a suggested name becomes one Windows accepts and how a number is put into a
 * name.
 */
#include "engine/support/file_names.h"

#include <gtest/gtest.h>

namespace {

// Only the part after the last slash or backslash counts. Device names are matched up to the first
// dot in either case, so com1.tar.gz gets an underscore and console.log does not.
TEST(FileNames, SuggestedNamesAreMadeFitForAWindowsFolder) {
  const struct {
    const char* suggested;
    const char* safe;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {u8"文件.txt", u8"文件.txt"},
      {"../../up.exe", "up.exe"},
      {"C:\\Windows\\evil.dll", "evil.dll"},
      {"a<b>c:d\"e|f?g*h.txt", "a_b_c_d_e_f_g_h.txt"},
      {"tab\there\x01.bin", "tab_here_.bin"},
      {"  name .txt. . ", "name .txt"},
      {"", "download"},
      {"...", "download"},
      {"dir/", "download"},
      {"con", "_con"},
      {"NUL.txt", "_NUL.txt"},
      {"com1.tar.gz", "_com1.tar.gz"},
      {"console.log", "console.log"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::SafeFileName(c.suggested), c.safe) << c.suggested;
}

// Number 0 leaves the name alone, and a leading dot starts no extension.
TEST(FileNames, NumberedNamesKeepTheLastExtension) {
  const struct {
    const char* name;
    int n;
    const char* numbered;
  } cases[] = {
      {"a.txt", 0, "a.txt"},     {"a.txt", 1, "a (1).txt"},     {"a.tar.gz", 2, "a.tar (2).gz"},
      {"noext", 3, "noext (3)"}, {".hidden", 1, ".hidden (1)"}, {u8"文件.txt", 10, u8"文件 (10).txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::NumberedFileName(c.name, c.n), c.numbered) << c.name << " " << c.n;
}

}  // namespace
