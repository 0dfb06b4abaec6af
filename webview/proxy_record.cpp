/*
 * Packs a proxy's type, host, port and login into a fixed byte layout. The record starts
 * zero-filled, numbers are written lowest byte first, and texts are copied over the zeros. The
 * offsets must keep every field inside the record, as the helpers take them as given.
 */
#include "webview/proxy_record.h"

#include <algorithm>

namespace webview {
namespace {

constexpr std::size_t kTypeOffset = 0;
constexpr std::size_t kHostOffset = 4;
constexpr std::size_t kHostField = 100;
constexpr std::size_t kPortOffset = 104;
constexpr std::size_t kUserOffset = 106;
constexpr std::size_t kUserField = 50;
// This last field ends at 156 + 50 = 206, so the record's final two bytes stay 0.
constexpr std::size_t kPasswordOffset = 156;
constexpr std::size_t kPasswordField = 50;

void PutLittleEndian(ProxyRecord& record, std::size_t offset, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The last byte of a field stays 0 so the engine always finds the text's end.
void PutText(ProxyRecord& record, std::size_t offset, std::size_t field, std::string_view text) {
  // A 120-byte host keeps 99 bytes; the end mark is the untouched zero after them.
  const std::size_t n = std::min(text.size(), field - 1);
  std::copy_n(text.begin(), n, record.begin() + offset);
}

}  // namespace

ProxyRecord BuildProxyRecord(std::int32_t type, std::string_view hostUtf8, std::uint32_t port,
                             std::string_view userUtf8, std::string_view passwordUtf8) {
  ProxyRecord record{};
  PutLittleEndian(record, kTypeOffset, static_cast<std::uint32_t>(type), 4);
  PutText(record, kHostOffset, kHostField, hostUtf8);
  PutLittleEndian(record, kPortOffset, port & 0xFFFF, 2);
  PutText(record, kUserOffset, kUserField, userUtf8);
  PutText(record, kPasswordOffset, kPasswordField, passwordUtf8);
  return record;
}

}  // namespace webview
