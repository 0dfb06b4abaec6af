/*
 * Compares three updater helpers with exact expected results: exchanging the end groups of a
 * file's bytes, composing the self-replacement command and reading a hexadecimal line. The helpers
 * share no state here, and the command is checked as text, not run. The byte exchange is also
 * applied to its own result, which must give the input back.
 */
#include "updater/byte_restore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A step of 7 makes neighbouring bytes differ, and i / 256 shifts each further block of 256, so a
// misplaced byte shows: byte 0 is 0, while byte 256 is 1793, cut to 1.
std::string Counting(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  return bytes;
}

TEST(RestoreFileBytes, ShortFilesStayAsTheyAre) {
  // The last length is one byte short of two whole groups, the longest input that must come back
  // untouched.
  for (size_t length : {size_t{0}, size_t{1}, 2 * updater::kStoredGroupSize - 1}) {
    const std::string bytes = Counting(length);
    EXPECT_EQ(updater::RestoreFileBytes(bytes), bytes) << length;
  }
}

TEST(RestoreFileBytes, ExchangesAndReversesBothGroups) {
  const size_t n = updater::kStoredGroupSize;
  // 2n leaves no middle, 2n + 1 a single middle byte and 5n + 3 a longer stretch that must stay in
  // place.
  for (size_t length : {2 * n, 2 * n + 1, 5 * n + 3}) {
    const std::string bytes = Counting(length);
    const std::string stored = updater::RestoreFileBytes(bytes);
    ASSERT_EQ(stored.size(), length);
    for (size_t k = 0; k < n; ++k) {
      ASSERT_EQ(stored[k], bytes[length - 1 - k]) << length << " head " << k;
      ASSERT_EQ(stored[length - 1 - k], bytes[k]) << length << " tail " << k;
    }
    EXPECT_EQ(stored.substr(n, length - 2 * n), bytes.substr(n, length - 2 * n));
    EXPECT_EQ(updater::RestoreFileBytes(stored), bytes) << "its own inverse";
  }
}

}  // namespace

#include "updater/self_replace.h"

namespace {

// In cmd.exe "&" goes on regardless, "&&" only after success and "||" after failure, so a failed
// second rename gives the old file its name back. An old ".old" file is deleted first because ren
// does not overwrite. The empty quotes after start are the window title; without them the quoted
// program name would be taken for it.
TEST(SelfReplaceCommand, RenamesAsideAndDeletesOnlyAfterTheNewFileTookTheName) {
  // The shell and the pause are the system's own: a cmd.exe or ping.exe that
  // a list placed in the run directory (the working directory) is never run.
  // Every name is quoted: "&" or a space in a name must not split it.
  EXPECT_EQ(updater::SelfReplaceCommand("C:\\windows\\system32", "C:\\Kelo & Co", "update.exe", false),
            "C:\\windows\\system32\\cmd.exe /c C:\\windows\\system32\\ping.exe 127.0.0.1 -n 3 "
            "&del \"C:\\Kelo & Co\\update.exe.old\" 2>nul"
            "&ren \"C:\\Kelo & Co\\update.exe\" \"update.exe.old\""
            "&&(ren \"update.exet\" \"update.exe\"&&del \"C:\\Kelo & Co\\update.exe.old\""
            "||ren \"C:\\Kelo & Co\\update.exe.old\" \"update.exe\")");
  // A renamed updater replaces itself from its own name + "t".
  EXPECT_EQ(updater::SelfReplaceCommand("C:\\w\\s", "C:\\运行", "更 新&.exe", true),
            "C:\\w\\s\\cmd.exe /c C:\\w\\s\\ping.exe 127.0.0.1 -n 3 &del \"C:\\运行\\更 新&.exe.old\" 2>nul"
            "&ren \"C:\\运行\\更 新&.exe\" \"更 新&.exe.old\""
            "&&(ren \"更 新&.exet\" \"更 新&.exe\"&&del \"C:\\运行\\更 新&.exe.old\""
            "||ren \"C:\\运行\\更 新&.exe.old\" \"更 新&.exe\")&start \"\" \"更 新&.exe\"");
  EXPECT_EQ(updater::ReplacementFileName("更新.exe"), "更新.exet");
}

}  // namespace

#include "updater/signature_text.h"

namespace {

TEST(SignatureText, HexLinesOfExactlyTheirSize) {
  // The length is given because the text begins with a zero byte, where a plain C string would
  // end.
  const std::string bytes("\x00\x01\xab\xff", 4);
  const struct {
    const char* text;
    bool taken;
  } cases[] = {
      {"0001abff", true},      {"0001ABFF", true},        {"0001abff\n", true}, {"0001abff\r\n", true},
      {"0001abf", false},      {"0001abff0", false},      {"0001abfg", false},  {" 0001abff", false},
      {"0001abff\n\n", false}, {"0001abff\r\r\n", false}, {"", false},          {"\n", false},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> read = updater::BytesOfHexLine(c.text, 4);
    EXPECT_EQ(read.has_value(), c.taken) << c.text;
    if (read && c.taken) {
      EXPECT_EQ(*read, bytes) << c.text;
    }
  }
  // Size 0 with empty text yields an empty string, which is a value and differs from no result.
  EXPECT_FALSE(updater::BytesOfHexLine("", 0) == std::nullopt) << "nothing is the hex text of nothing";
}

}  // namespace
