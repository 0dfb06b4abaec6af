/*
 * Checks, on path texts alone, whether a program path lies below a directory, at any depth, with
 * or without the directory's final backslash.
 */
#include "updater/program_directory.h"

#include <gtest/gtest.h>

namespace {

// The match must start at the path's beginning and end at a separator, so "C:\run2" is not in
// "C:\run". Case must agree, and an empty directory contains nothing.
TEST(IsProgramInDirectory, TheWholeDirectoryAndItsSeparator) {
  const struct {
    const char* path;
    const char* directory;
    bool in;
  } cases[] = {
      {"C:\\run\\a.exe", "C:\\run", true},
      {"C:\\run\\a.exe", "C:\\run\\", true},
      {"C:\\run\\sub\\a.exe", "C:\\run\\", true},
      {"C:\\运行\\a.exe", "C:\\运行\\", true},
      {"C:\\run2\\a.exe", "C:\\run", false},
      {"C:\\run2\\a.exe", "C:\\run\\", false},
      {"D:\\old\\C:\\run\\a.exe", "C:\\run\\", false},
      {"C:\\runa.exe", "C:\\run", false},
      {"C:\\run\\", "C:\\run\\", false},
      {"C:\\RUN\\a.exe", "C:\\run\\", false},
      {"", "C:\\run\\", false},
      {"C:\\run\\a.exe", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(updater::IsProgramInDirectory(c.path, c.directory), c.in) << c.path;
}

}  // namespace
