/*
 * Checks the handle owners against real system objects: an event, a child process and a bitmap
 * selected into a device context. The raw values are copied out before the owner dies, then the
 * system is asked whether they are still valid or what is selected now. This shows the real effect
 * of each close, where the owner's own state could not.
 */
#include "base/win_handles.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// Whether the kernel still knows the handle.
bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

TEST(WinHandles, KernelHandlesAreClosedOnceAndInvalidValuesHoldNothing) {
  HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(raw);
  {
    UniqueHandle event(raw);
    UniqueHandle moved(std::move(event));
    EXPECT_FALSE(event);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(IsOpen(raw));
  }
  // Relies on no other handle being opened since the close, because the kernel may reuse the
  // value.
  EXPECT_FALSE(IsOpen(raw));
  EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(UniqueHandle(CreateFileW(L"Z:\\no\\such\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
  EXPECT_FALSE(UniqueSocket(INVALID_SOCKET));
}

TEST(WinHandles, ProcessInformationClosesBothHandles) {
  PROCESS_INFORMATION raw{};
  {
    UniqueProcessInformation info;
    EXPECT_FALSE(info);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into its command line, so this must be an array and not a pointer
    // to a literal.
    wchar_t line[] = L"cmd.exe /c exit";
    ASSERT_TRUE(CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                               info.Put()));
    raw = info.Get();
    EXPECT_TRUE(info);
    // The child's exit does not close these handles; they stay valid until the owner closes them.
    WaitForSingleObject(raw.hProcess, 30000);
  }
  EXPECT_FALSE(IsOpen(raw.hProcess));
  EXPECT_FALSE(IsOpen(raw.hThread));
}

TEST(WinHandles, SelectionPutsThePreviousObjectBack) {
  // A null window means the device context of the whole screen.
  const UniqueWindowDc screen = GetWindowDc(nullptr);
  ASSERT_TRUE(screen);
  const UniqueMemoryDc memory(CreateCompatibleDC(screen.Get().dc));
  const UniqueBitmap bitmap(CreateCompatibleBitmap(screen.Get().dc, 4, 4));
  ASSERT_TRUE(memory && bitmap);
  const HGDIOBJ before = GetCurrentObject(memory.Get(), OBJ_BITMAP);
  {
    // This scope must end before the bitmap dies: GDI does not delete a bitmap that is still
    // selected into a device context.
    const UniqueSelection selected = Select(memory.Get(), bitmap.Get());
    EXPECT_TRUE(selected);
    EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_BITMAP), bitmap.Get());
  }
  EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_BITMAP), before);
}

}  // namespace
}  // namespace base
