/*
 * Reads and writes whole files through Win32, with one template per job shared by both path types.
 * Overloaded helpers pick the W or A call from the path's type, so the logic exists once. A write
 * fills and flushes a temporary file, closes it and then moves it over the target; when a step
 * fails, the temporary file is deleted. A read checks the size before allocating and returns
 * either all the bytes or nothing.
 */
#include "whole_file.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "base/win_handles.h"

namespace base {
namespace {

// 16 MB fits the DWORD count these calls take, so the casts below lose nothing. 40 MB goes in
// pieces of 16, 16 and 8.
constexpr size_t kPiece = size_t{1} << 24;  // bytes per ReadFile / WriteFile call

HANDLE OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}
HANDLE OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}
// Write-through makes the call return only once the move has reached the disk. Copying is not
// allowed, so a move across volumes would fail; the temporary file's place beside the target
// avoids that.
BOOL MoveOver(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
BOOL MoveOver(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
void Delete(const std::wstring& path) { DeleteFileW(path.c_str()); }
void Delete(const std::string& path) { DeleteFileA(path.c_str()); }

template <typename Path>
std::optional<std::string> Read(const Path& path) {
  // Others may keep the file open for writing, so its size can still change after it is measured.
  const UniqueHandle file(OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  LARGE_INTEGER size{};
  // The size is checked as the 64-bit number it is: in a 32-bit program a
  // file of 4 GB + 5 bytes would otherwise become a size_t of 5.
  if (!file || !GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 || size.QuadPart > kMaxWholeFileBytes)
    return std::nullopt;
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  for (size_t done = 0; done < bytes.size();) {
    DWORD read = 0;
    const DWORD want = static_cast<DWORD>(std::min(bytes.size() - done, kPiece));
    // Success with 0 bytes means the file ended early, perhaps cut short meanwhile. Without this
    // test the loop would never finish.
    if (!ReadFile(file.Get(), bytes.data() + done, want, &read, nullptr) || read == 0) return std::nullopt;
    done += read;
  }
  return bytes;
}

template <typename Path>
bool WriteAll(const Path& path, std::string_view bytes) {
  // CREATE_ALWAYS empties a temporary file left by an earlier run. Sharing is 0, so nobody else
  // can open it while it is being filled.
  const UniqueHandle file(OpenFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS));
  if (!file) return false;
  for (size_t done = 0; done < bytes.size();) {
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min(bytes.size() - done, kPiece));
    if (!WriteFile(file.Get(), bytes.data() + done, want, &written, nullptr) || written != want) return false;
    done += written;
  }
  // Flushed before the move, so that the target's name never points to data still waiting in the
  // cache.
  return FlushFileBuffers(file.Get()) != FALSE;
}

template <typename Path>
bool Write(const Path& path, std::string_view bytes) {
  Path temporary = path;
  temporary += static_cast<typename Path::value_type>('.');
  for (const char c : {'t', 'm', 'p'}) temporary += static_cast<typename Path::value_type>(c);
  // WriteAll closes its handle on return, before the move starts; an open handle without sharing
  // would block the rename.
  if (WriteAll(temporary, bytes) && MoveOver(temporary, path)) return true;
  Delete(temporary);
  return false;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::wstring& path) { return Read(path); }
std::optional<std::string> ReadWholeFile(const std::string& path) { return Read(path); }
bool WriteWholeFile(const std::wstring& path, std::string_view bytes) { return Write(path, bytes); }
bool WriteWholeFile(const std::string& path, std::string_view bytes) { return Write(path, bytes); }

}  // namespace base
