/*
 * Finds the build's folders from the location of the running test program, and creates, fills,
 * lists and deletes files for tests. A ScratchFolder makes its folder on construction and has
 * RemoveTree delete it on destruction.
 */
#include "test_paths.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace testing_support {
namespace {

std::string ModuleDirectory() {
  char path[MAX_PATH * 2] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
  std::string s(path, n);
  return s.substr(0, s.find_last_of("\\/"));
}

struct FindCloser {
  void operator()(HANDLE find) const { FindClose(find); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

// Works depth first, because RemoveDirectoryA only removes an empty folder. Failures are passed
// over, so whatever cannot be deleted stays behind.
void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA entry;
  HANDLE first = FindFirstFileA((path + "\\*").c_str(), &entry);
  if (first != INVALID_HANDLE_VALUE) {
    // Owned within this block, so the search handle is closed before the folder itself is removed
    // below.
    FindHandle find(first);
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      const std::string child = path + "\\" + name;
      // DeleteFileA refuses read-only files, so the attributes are reset first.
      SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(child);
      else
        DeleteFileA(child.c_str());
    } while (FindNextFileA(find.get(), &entry));
  }
  RemoveDirectoryA(path.c_str());
}

}  // namespace

std::string RunDirectory() {
  const std::string tests = ModuleDirectory();
  // Swaps the last folder for bin: a test in C:\\b\\tests gives C:\\b\\bin.
  return tests.substr(0, tests.find_last_of("\\/")) + "\\bin";
}

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof(temp), temp);
  std::ostringstream name;
  // The process id separates test programs running at once, the counter separates folders within
  // one, and the tick count helps when a process id comes round again.
  name << temp << "kelo-test-" << GetCurrentProcessId() << "-" << counter++ << "-" << GetTickCount();
  path_ = name.str();
  CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  // A folder that cannot be searched gives an empty list, the same as one without files.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  // The order in which the search returns names depends on the file system, so sorting lets tests
  // compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testing_support
