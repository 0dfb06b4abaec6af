// Owners of handles in the manner of WIL's unique_any: one template, and one
// line per kind of handle (base/win_handles.h) that says how the handle is
// closed and which values hold nothing. An owner closes what it holds when it
// dies; it can be moved, never copied, so a handle has exactly one owner.
#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>

namespace base {

// A kind of handle of a single value: its type, the call that closes it, the
// value an empty owner holds (`null`) and a second value some calls return
// for "no handle" (`invalid`, as INVALID_HANDLE_VALUE or INVALID_SOCKET).
// Both are integers because handle values cannot be template arguments.
template <typename T, auto close, std::intptr_t null = 0, std::intptr_t invalid = null>
struct HandleKind {
  using Type = T;
  static T Null() { return FromInteger(null); }
  static bool Holds(T value) { return value != FromInteger(null) && value != FromInteger(invalid); }
  static void Close(T value) { close(value); }

 private:
  static T FromInteger(std::intptr_t value) {
    if constexpr (std::is_pointer_v<T>) {
      return reinterpret_cast<T>(value);
    } else {
      return static_cast<T>(value);
    }
  }
};

// A kind of handle made of several values (a device context with its window,
// the object a selection replaced): `holds` tells whether a record owns
// anything, `close` gives it back; a value-initialized record is empty.
template <typename Record, auto holds, auto close>
struct RecordKind {
  using Type = Record;
  static Record Null() { return Record{}; }
  static bool Holds(const Record& value) { return holds(value); }
  static void Close(const Record& value) { close(value); }
};

template <typename Kind>
class UniqueAny {
 public:
  using Type = typename Kind::Type;

  UniqueAny() = default;
  explicit UniqueAny(Type value) : value_(value) {}
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  UniqueAny(UniqueAny&& other) noexcept : value_(other.Release()) {}
  UniqueAny& operator=(UniqueAny&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~UniqueAny() { Reset(); }

  const Type& Get() const { return value_; }
  explicit operator bool() const { return Kind::Holds(value_); }

  // Closes what is held and takes `value` instead.
  void Reset(Type value = Kind::Null()) {
    if (Kind::Holds(value_)) Kind::Close(value_);
    value_ = value;
  }
  // Gives the handle up without closing it.
  Type Release() { return std::exchange(value_, Kind::Null()); }
  // For calls that hand a new handle back through a pointer: closes what is
  // held first.
  Type* Put() {
    Reset();
    return &value_;
  }

 private:
  Type value_ = Kind::Null();
};

}  // namespace base
