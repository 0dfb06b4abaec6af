// The owners of Win32 handles: one line per kind, saying how it is closed and
// which values mean "no handle". See base/unique_any.h.
#pragma once
#include <windows.h>
#include <winsock2.h>

#include <wininet.h>

#include "base/unique_any.h"

namespace base {

inline constexpr std::intptr_t kNullHandle = 0;
inline constexpr std::intptr_t kInvalidHandle = -1;  // INVALID_HANDLE_VALUE, INVALID_SOCKET

// Kernel objects: some calls fail with null (OpenProcess, CreateEvent),
// others with INVALID_HANDLE_VALUE (CreateFile, CreateToolhelp32Snapshot).
using UniqueHandle = UniqueAny<HandleKind<HANDLE, &CloseHandle, kNullHandle, kInvalidHandle>>;
using UniqueFindHandle = UniqueAny<HandleKind<HANDLE, &FindClose, kNullHandle, kInvalidHandle>>;
using UniqueSocket = UniqueAny<HandleKind<SOCKET, &closesocket, kInvalidHandle>>;
using UniqueInternet = UniqueAny<HandleKind<HINTERNET, &InternetCloseHandle>>;
using UniqueWindow = UniqueAny<HandleKind<HWND, &DestroyWindow>>;
// Icons and cursors made by CreateIconIndirect (never shared ones).
using UniqueIcon = UniqueAny<HandleKind<HICON, &DestroyIcon>>;

// GDI objects and memory device contexts.
template <typename GdiObject>
using UniqueGdiObject = UniqueAny<HandleKind<GdiObject, &DeleteObject>>;
using UniqueBitmap = UniqueGdiObject<HBITMAP>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniqueMemoryDc = UniqueAny<HandleKind<HDC, &DeleteDC>>;

// A window's device context, given back to its window.
struct WindowDc {
  HWND window;
  HDC dc;
};
inline bool HoldsDc(const WindowDc& value) { return value.dc != nullptr; }
inline void ReleaseWindowDc(const WindowDc& value) { ReleaseDC(value.window, value.dc); }
using UniqueWindowDc = UniqueAny<RecordKind<WindowDc, &HoldsDc, &ReleaseWindowDc>>;
inline UniqueWindowDc GetWindowDc(HWND window) { return UniqueWindowDc({window, GetDC(window)}); }

// An object selected into a device context; the one it replaced goes back.
struct Selection {
  HDC dc;
  HGDIOBJ previous;
};
inline bool HoldsSelection(const Selection& value) { return value.previous && value.previous != HGDI_ERROR; }
inline void RestoreSelection(const Selection& value) { SelectObject(value.dc, value.previous); }
using UniqueSelection = UniqueAny<RecordKind<Selection, &HoldsSelection, &RestoreSelection>>;
inline UniqueSelection Select(HDC dc, HGDIOBJ object) { return UniqueSelection({dc, SelectObject(dc, object)}); }

// The painting of a window between BeginPaint and EndPaint.
struct Painting {
  HWND window;
  PAINTSTRUCT paint;
  HDC dc;
};
inline bool HoldsPainting(const Painting& value) { return value.window != nullptr; }
inline void EndPainting(const Painting& value) { EndPaint(value.window, &value.paint); }
using UniquePainting = UniqueAny<RecordKind<Painting, &HoldsPainting, &EndPainting>>;
inline UniquePainting BeginPainting(HWND window) {
  Painting painting{window, {}, nullptr};
  painting.dc = BeginPaint(window, &painting.paint);
  return UniquePainting(painting);
}

// Moveable global memory, as the clipboard takes it (it owns the block
// only once SetClipboardData has taken it: Release() then).
using UniqueGlobalMemory = UniqueAny<HandleKind<HGLOBAL, &GlobalFree>>;

// A global memory block locked for reading or writing; unlocked again.
struct GlobalLocking {
  HGLOBAL memory;
  void* data;
};
inline bool HoldsGlobalLock(const GlobalLocking& value) { return value.data != nullptr; }
inline void UnlockGlobal(const GlobalLocking& value) { GlobalUnlock(value.memory); }
using UniqueGlobalLock = UniqueAny<RecordKind<GlobalLocking, &HoldsGlobalLock, &UnlockGlobal>>;
inline UniqueGlobalLock LockGlobal(HGLOBAL memory) { return UniqueGlobalLock({memory, GlobalLock(memory)}); }

// The clipboard, opened by this thread; closed again so others can have it.
struct ClipboardOpening {
  bool open;
};
inline bool HoldsClipboard(const ClipboardOpening& value) { return value.open; }
inline void CloseClipboardOpening(const ClipboardOpening&) { CloseClipboard(); }
using UniqueClipboard = UniqueAny<RecordKind<ClipboardOpening, &HoldsClipboard, &CloseClipboardOpening>>;
inline UniqueClipboard OpenClipboardFor(HWND owner) { return UniqueClipboard({OpenClipboard(owner) != FALSE}); }

// The process and thread handles CreateProcess hands back (Put() takes them).
inline bool HoldsProcess(const PROCESS_INFORMATION& value) { return value.hProcess || value.hThread; }
inline void CloseProcessHandles(const PROCESS_INFORMATION& value) {
  if (value.hThread) CloseHandle(value.hThread);
  if (value.hProcess) CloseHandle(value.hProcess);
}
using UniqueProcessInformation = UniqueAny<RecordKind<PROCESS_INFORMATION, &HoldsProcess, &CloseProcessHandles>>;

}  // namespace base
