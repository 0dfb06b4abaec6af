// The 208-byte proxy record the engine takes for a view's proxy. Built here
// from already converted (UTF-8) texts so the layout can be checked without
// an engine or a Windows header.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace webview {

inline constexpr std::size_t kProxyRecordSize = 208;
using ProxyRecord = std::array<std::uint8_t, kProxyRecordSize>;

// Texts longer than their field are cut so that a NUL always ends them;
// the port keeps its low 16 bits.
ProxyRecord BuildProxyRecord(std::int32_t type, std::string_view hostUtf8, std::uint32_t port,
                             std::string_view userUtf8, std::string_view passwordUtf8);

}  // namespace webview
