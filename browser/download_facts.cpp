/*
 * Derives what can be said about a download from its address and file name alone, without touching
 * the network or the disk. The address functions first compare the scheme in lower case and turn
 * away those they don't handle, then cut the text into parts. Percent-decoding comes after the
 * cutting, so an encoded separator can't shift a boundary. Nothing is kept between calls.
 */
#include "browser/download_facts.h"

#include <array>
#include <cstdio>

#include "base/ascii_text.h"

namespace browser {
namespace {

// Written as bytes so that it is UTF-8 whatever encoding the compiler uses for literals.
constexpr char kUnnamed[] = "\xe4\xb8\x8b\xe8\xbd\xbd";  // "下载" in UTF-8

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = base::AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". A '%' without two hex digits
// after it is kept as it stands: "5%" and "%zz" come out unchanged.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// The result is a view into the caller's text and is empty when there is no colon.
std::string_view Scheme(std::string_view url) {
  const std::size_t colon = url.find(':');
  return colon == std::string_view::npos ? std::string_view() : url.substr(0, colon);
}

}  // namespace

std::string DownloadFileName(std::string_view url) {
  const std::string scheme = base::AsciiLower(Scheme(url));
  if (scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "file") return kUnnamed;
  // Query and fragment go first, since either may contain slashes that would mislead the search
  // for the last path part.
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  const std::size_t authority = path.find("//");
  if (authority == std::string_view::npos) return kUnnamed;
  const std::size_t pathStart = path.find('/', authority + 2);
  if (pathStart == std::string_view::npos) return kUnnamed;
  path = path.substr(pathStart);
  std::string name = PercentDecoded(path.substr(path.rfind('/') + 1));
  // A decoded "%2F" or "%5C" must not make the name a path.
  const std::size_t lastSeparator = name.find_last_of("/\\");
  // Keeps what follows the last separator: "a%2Fb.txt" decodes to "a/b.txt" and ends as "b.txt".
  if (lastSeparator != std::string::npos) name.erase(0, lastSeparator + 1);
  std::string clean;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // The byte is compared unsigned; as a signed char, each byte of a UTF-8 character above 0x7F
    // would be negative and dropped as a control character.
    if (byte < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos) continue;
    clean.push_back(c);
  }
  // Windows drops trailing dots and spaces; a name of only those is none.
  clean = base::Trimmed(clean, " .");
  return clean.empty() ? kUnnamed : clean;
}

std::string SiteOf(std::string_view url) {
  const std::string scheme = base::AsciiLower(Scheme(url));
  if (scheme != "http" && scheme != "https" && scheme != "ftp") return {};
  const std::size_t hostStart = scheme.size() + 3;
  // An address without "//" after the scheme has no host to report and gives an empty result.
  if (url.substr(scheme.size(), 3) != "://") return {};
  std::size_t hostEnd = url.find_first_of("/?#", hostStart);
  if (hostEnd == std::string_view::npos) hostEnd = url.size();
  std::string_view authority = url.substr(hostStart, hostEnd - hostStart);
  // A user name and password before the host are no part of the site.
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty()) return {};
  return scheme + "://" + base::AsciiLower(authority);
}

std::optional<std::uint64_t> DataUrlSize(std::string_view url) {
  if (!base::EqualNoCase(Scheme(url), "data")) return std::nullopt;
  const std::size_t comma = url.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  // The scheme is known to be "data" here, so the header begins after the five characters of
  // "data:".
  const std::string_view header = url.substr(5, comma - 5);
  std::string_view data = url.substr(comma + 1);
  // A fragment is no part of the data and must not be counted.
  data = data.substr(0, data.find('#'));
  const std::string decoded = PercentDecoded(data);
  const std::size_t semicolon = header.rfind(';');
  // Only the last parameter of the header can mark base64; without it the size is the
  // percent-decoded length, so "data:,a%20b" holds 3 bytes.
  const bool base64 = semicolon != std::string_view::npos && base::EqualNoCase(header.substr(semicolon + 1), "base64");
  if (!base64) return decoded.size();
  std::uint64_t symbols = 0, padding = 0;
  for (char c : decoded) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const bool inAlphabet =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    // Once padding has begun, only more padding or white space may follow.
    if (!inAlphabet || padding) return std::nullopt;
    ++symbols;
  }
  // A lone symbol in the last group carries 6 bits, too few for a byte, so that length is
  // malformed. Missing padding is accepted.
  if (padding > 2 || symbols % 4 == 1) return std::nullopt;
  // Four symbols hold three bytes, and a rest of 2 or 3 symbols holds 1 or 2: "QQ==" has 2 symbols
  // and gives 1 byte, "QUJD" has 4 and gives 3.
  return symbols / 4 * 3 + (symbols % 4 == 0 ? 0 : symbols % 4 - 1);
}

std::string SizeText(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " 字节";
  const std::array<const char*, 4> units = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  // Stops at TB, so larger sizes show as a large number of TB. For 1,572,864 bytes the value goes
  // from 1536 KB to 1.5 MB.
  while (value >= 1024.0 && unit + 1 < units.size()) {
    value /= 1024.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

bool IsProgramOrScript(std::string_view fileName) {
  // What Windows runs, or hands to a host that runs it, when the file is
  // opened with a double-click.
  static constexpr std::string_view kRunnable[] = {"exe",         "com",
                                                   "scr",         "pif",
                                                   "bat",         "cmd",
                                                   "js",          "jse",
                                                   "vbs",         "vbe",
                                                   "wsf",         "wsh",
                                                   "hta",         "lnk",
                                                   "url",         "msi",
                                                   "msp",         "mst",
                                                   "ps1",         "psm1",
                                                   "psd1",        "cpl",
                                                   "msc",         "jar",
                                                   "reg",         "inf",
                                                   "scf",         "dll",
                                                   "sys",         "vb",
                                                   "application", "appref-ms",
                                                   "gadget",      "settingcontent-ms",
                                                   "library-ms"};
  // Trimming comes before the search for the dot; otherwise "setup.exe." would seem to have an
  // empty extension.
  const std::string name = base::Trimmed(fileName, " .");
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  // Only the last extension decides: "report.pdf.exe" is a program, "setup.exe.txt" is not.
  const std::string extension = base::AsciiLower(std::string_view(name).substr(dot + 1));
  for (std::string_view runnable : kRunnable)
    if (extension == runnable) return true;
  return false;
}

}  // namespace browser
