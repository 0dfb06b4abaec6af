// An engine string (wkeString) that lives for one routine call: what the
// routines of a view are handed as text.
#pragma once
#include <string>

#include "engine/node_api.h"
#include "engine/support/engine_strings.h"
#include "engine/support/text_utf.h"

namespace engine {

class CallString {
 public:
  explicit CallString(const std::string& utf8) : id_(ProcessStrings().Create(Utf8ToUtf16(utf8))) {}
  CallString(const CallString&) = delete;
  CallString& operator=(const CallString&) = delete;
  ~CallString() { ProcessStrings().Delete(id_); }
  operator wkeString() const { return id_; }

 private:
  std::uint32_t id_;
};

}  // namespace engine
