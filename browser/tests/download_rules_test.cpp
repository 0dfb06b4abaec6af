// What the download prompt says about a file, and which downloads a page
// may ask for.
#include <gtest/gtest.h>

#include "browser/download_facts.h"
#include "browser/download_gate.h"

namespace browser {
namespace {

// Escapes are decoded before the path is cut: "..%2F..%2Fevil.exe" becomes "../../evil.exe" and
// leaves "evil.exe". A backslash cuts as well, and characters such as ":" or "<" are dropped. A
// broken escape stays as text, and an address that yields no name gets one fixed fallback.
TEST(DownloadFacts, TheNameComesFromTheAddressAndCanBeNoPath) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"http://127.0.0.1:8080/files/report.pdf?x=1#top", "report.pdf"},
      {"https://a.example/%E6%8A%A5%E5%91%8A.txt", "\xe6\x8a\xa5\xe5\x91\x8a.txt"},
      {"http://a.example/dir/..%2F..%2Fevil.exe", "evil.exe"},
      {"http://a.example/x%5Cy%3A.bat", "y.bat"},
      {"http://a.example/a%3Cb%3E%22c%22%7C.txt", "abc.txt"},
      {"http://a.example/name.txt...  ", "name.txt"},
      {"http://a.example/%00%01a", "a"},
      {"http://a.example/", "\xe4\xb8\x8b\xe8\xbd\xbd"},
      {"http://a.example", "\xe4\xb8\x8b\xe8\xbd\xbd"},
      {"data:text/plain,hello", "\xe4\xb8\x8b\xe8\xbd\xbd"},
      {"blob:http://a.example/0b1c", "\xe4\xb8\x8b\xe8\xbd\xbd"},
      {"http://a.example/%", "%"},
      {"http://a.example/%4", "%4"},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadFileName(c.url), c.name) << c.url;
}

// Scheme and host come back in lower case and user data is dropped, while a port that is given
// stays. An address without a host, and a data or blob address, gives an empty text.
TEST(DownloadFacts, TheSiteIsSchemeHostAndPort) {
  EXPECT_EQ(SiteOf("http://127.0.0.1:8080/files/a.txt"), "http://127.0.0.1:8080");
  EXPECT_EQ(SiteOf("HTTPS://User:pw@Example.COM/a"), "https://example.com");
  EXPECT_EQ(SiteOf("https://example.com"), "https://example.com");
  EXPECT_EQ(SiteOf("data:text/plain,a"), "");
  EXPECT_EQ(SiteOf("blob:https://example.com/1"), "");
  EXPECT_EQ(SiteOf("http:///a"), "");
}

// An escape counts as one byte, so "a%20b" is 3. In base64 four characters make three bytes less
// the padding: "aGVsbG8=" gives 6 - 1 = 5. An empty body is a known size of 0, whereas nullopt
// means the address is malformed or of another scheme.
TEST(DownloadFacts, ADataAddressKnowsItsSize) {
  EXPECT_EQ(DataUrlSize("data:text/plain,hello"), 5u);
  EXPECT_EQ(DataUrlSize("data:text/plain,a%20b"), 3u);
  EXPECT_EQ(DataUrlSize("data:application/octet-stream;base64,aGVsbG8="), 5u);
  EXPECT_EQ(DataUrlSize("data:;base64,aGVsbG8h"), 6u);
  EXPECT_EQ(DataUrlSize("data:;base64,aGVsbA=="), 4u);
  EXPECT_EQ(DataUrlSize("DATA:;BASE64,"), 0u);
  EXPECT_EQ(DataUrlSize("data:;base64,a$"), std::nullopt);
  EXPECT_EQ(DataUrlSize("data:;base64,a"), std::nullopt);
  EXPECT_EQ(DataUrlSize("data:text/plain"), std::nullopt);
  EXPECT_EQ(DataUrlSize("http://a/b"), std::nullopt);
}

// Units change at 1024, with one decimal above bytes: 1536 / 1024 = 1.5.
TEST(DownloadFacts, SizesInUnitsPeopleRead) {
  EXPECT_EQ(SizeText(0), "0 字节");
  EXPECT_EQ(SizeText(1023), "1023 字节");
  EXPECT_EQ(SizeText(1536), "1.5 KB");
  EXPECT_EQ(SizeText(2u * 1024 * 1024), "2.0 MB");
  EXPECT_EQ(SizeText(5368709120ull), "5.0 GB");
}

// The last extension decides, in either case and after trailing dots and spaces are ignored. Hence
// "notes.exe.txt" is no program, nor is "exe", which has no dot.
TEST(DownloadFacts, ProgramsAndScriptsAreKnownByTheirExtension) {
  for (const char* name : {"setup.exe", "a.BAT", "run.cmd", "x.com", "y.js", "y.jse", "z.vbs", "z.vbe", "w.wsf",
                           "page.hta", "link.lnk", "saver.scr", "pkg.msi", "s.ps1", "trailing.exe. . ", "a.tar.reg"})
    EXPECT_TRUE(IsProgramOrScript(name)) << name;
  for (const char* name : {"a.txt", "photo.jpg", "exe", "notes.exe.txt", "", ".", "report.pdf", "js"})
    EXPECT_FALSE(IsProgramOrScript(name)) << name;
}

TEST(DownloadGate, AClickLetsADownloadAskAndAPageAloneOnlyAFew) {
  DownloadGate gate;
  const std::string page = "http://a.example/p";
  for (int i = 0; i < kUnaskedDownloadsPerPage; ++i)
    EXPECT_EQ(gate.Judge(page, false), DownloadGate::Verdict::Ask) << i;
  // The loop has used up what the page may ask for unprompted.
  EXPECT_EQ(gate.Judge(page, false), DownloadGate::Verdict::Refuse);
  EXPECT_EQ(gate.Judge(page + "#part", false), DownloadGate::Verdict::Refuse) << "the same page";
  // The user's click is worth one download, no more.
  gate.NoteUserInput();
  EXPECT_EQ(gate.Judge(page, false), DownloadGate::Verdict::Ask);
  EXPECT_EQ(gate.Judge(page, false), DownloadGate::Verdict::Refuse);
  // Another page starts afresh.
  EXPECT_EQ(gate.Judge("http://a.example/q", false), DownloadGate::Verdict::Ask);
}

TEST(DownloadGate, WhileAPromptIsOpenTheUserCannotHaveClicked) {
  DownloadGate gate;
  gate.NoteUserInput();
  // Refused for the open prompt, and the noted click is not spent on it.
  EXPECT_EQ(gate.Judge("http://a/p", true), DownloadGate::Verdict::Refuse);
  EXPECT_EQ(gate.Judge("http://a/p", false), DownloadGate::Verdict::Ask) << "the click is still the user's";
  // The refused one counts among the page's own: two more, then no more.
  EXPECT_EQ(gate.Judge("http://a/p", false), DownloadGate::Verdict::Ask);
  EXPECT_EQ(gate.Judge("http://a/p", false), DownloadGate::Verdict::Ask);
  // This sequence fits an allowance of three: the refusal under the prompt and the two before this
  // line, with the clicked download not counted. Changing kUnaskedDownloadsPerPage means changing
  // it here too.
  EXPECT_EQ(gate.Judge("http://a/p", false), DownloadGate::Verdict::Refuse);
}

}  // namespace
}  // namespace browser
