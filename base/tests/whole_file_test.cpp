#include "base/whole_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"

namespace base {
namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(WholeFile, WritesBesideThenReplacesAndReadsBack) {
  testing_support::ScratchFolder folder;
  const std::string path = folder.File("a.bin");
  std::string bytes(3 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(WriteWholeFile(path, "old"));
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  EXPECT_FALSE(Exists(path + ".tmp"));
  EXPECT_EQ(ReadWholeFile(path), bytes);
  ASSERT_TRUE(WriteWholeFile(std::wstring(path.begin(), path.end()), ""));
  EXPECT_EQ(ReadWholeFile(std::wstring(path.begin(), path.end())), "");
}

TEST(WholeFile, FailuresLeaveTheTargetAndNoTemporaryFile) {
  testing_support::ScratchFolder folder;
  EXPECT_EQ(ReadWholeFile(folder.File("missing")), std::nullopt);
  EXPECT_FALSE(WriteWholeFile(folder.File("no\\such\\folder\\a"), "x"));
  // A folder where the file should go: the move fails; the folder stays.
  const std::string target = folder.File("taken");
  ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
  EXPECT_FALSE(WriteWholeFile(target, "x"));
  EXPECT_FALSE(Exists(target + ".tmp"));
  EXPECT_TRUE(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
}  // namespace base
