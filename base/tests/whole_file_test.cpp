/*
 * Exercises whole-file reads and writes on real files in a scratch folder, through both the 8-bit
 * and the UTF-16 overloads. Round trips must give back the same bytes, and failed writes must
 * leave neither a changed target nor a ".tmp" file. Reads that cannot be done must give nullopt,
 * which is distinct from the empty string of an empty file.
 */
#include "base/whole_file.h"

#include <windows.h>
// after windows.h
#include <winioctl.h>

#include <gtest/gtest.h>

#include "base/win_handles.h"
#include "tests/support/test_paths.h"

namespace base {
namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(WholeFile, WritesBesideThenReplacesAndReadsBack) {
  testing_support::ScratchFolder folder;
  const std::string path = folder.File("a.bin");
  std::string bytes(3 << 20, '\0');
  // 7 is odd, so the pattern runs through all 256 byte values before repeating; zeros and line
  // ends must survive unchanged.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  // Puts a file in place first, so that the next write has to replace one.
  ASSERT_TRUE(WriteWholeFile(path, "old"));
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  EXPECT_FALSE(Exists(path + ".tmp"));
  EXPECT_EQ(ReadWholeFile(path), bytes);
  // Widening char by char gives the same path only while it is ASCII.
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
  // Here the temporary file is written in full and only the move fails, so this reaches the
  // clean-up after a finished write.
  EXPECT_FALSE(WriteWholeFile(target, "x"));
  EXPECT_FALSE(Exists(target + ".tmp"));
  EXPECT_TRUE(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

// A sparse file of 4 GB + 5 bytes: a 32-bit size_t would read it as 5 bytes.
TEST(WholeFile, AFileLargerThanTheLimitIsNotRead) {
  testing_support::ScratchFolder folder;
  const std::string path = folder.File("large.bin");
  {
    // The inner scope closes this handle before the reads. It shares nothing, so while open it
    // would make them fail for the wrong reason.
    const UniqueHandle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    DWORD ignored = 0;
    // The result is ignored because sparseness only saves disk space; the size check does not
    // depend on it.
    DeviceIoControl(file.Get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = (4LL << 30) + 5;
    ASSERT_TRUE(SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.Get()));
  }
  EXPECT_EQ(ReadWholeFile(path), std::nullopt);
  EXPECT_EQ(ReadWholeFile(std::wstring(path.begin(), path.end())), std::nullopt);
}

}  // namespace
}  // namespace base
