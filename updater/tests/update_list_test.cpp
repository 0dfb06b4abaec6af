// The update list read as the updater reads it, from lists the publisher's
// writer makes and from damaged ones.
#include "updater/update_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>

#include "updater/cipher.h"
#include "updater/list_writer.h"

namespace {

using updater::ListedFile;
using updater::ListOptions;

// One second in the 100 ns units that a Windows FILETIME counts; subtracting it makes a local file
// just one second older than its listed time.
constexpr int64_t kTicks = 10'000'000;

// Each form goes to UTC and back to text, so a shift in the time zone would cancel out here;
// ListZoneIsEightHoursAheadOfUtc pins the offset to a fixed number instead.
TEST(ListedTime, ReadsEveryWrittenForm) {
  // The forms differ in separators, in leading zeros and in whether a space parts date and time;
  // the last one also starts with a space.
  const char* forms[] = {"2018-08-26 08:57:30",       "2018/8/26 8:57:30",          "2018.08.26 08:57:30",
                         "2018年8月26日 8时57分30秒", "2018年08月26日08时57分30秒", " 2018-8-26 8:57:30"};
  for (const char* form : forms) {
    const auto t = updater::ParseListedTime(form);
    ASSERT_TRUE(t) << form;
    EXPECT_EQ(updater::FormatListedTime(updater::ListedTimeToUtcFileTime(*t)), "2018-08-26 08:57:30") << form;
  }
  // Out-of-range parts must fail rather than roll over: 30 February must not become 2 March, nor
  // hour 24 the next day. Text after a complete time and a date without its day are refused as
  // well.
  for (const char* bad : {"", "yesterday", "2018-02-30 00:00:00", "2018-08-26 24:00:00", "2018-13-01",
                          "2018-08-26 08:57:30 x", "2018-08", "30828-01-01", "999999999-12-31 23:59:59"})
    EXPECT_FALSE(updater::ParseListedTime(bad)) << bad;
}

TEST(ListedTime, ListZoneIsEightHoursAheadOfUtc) {
  // 2018-08-26 08:57:30 UTC+8 is 00:57:30 UTC: seconds since 1601.
  const auto t = updater::ParseListedTime("2018-08-26 08:57:30");
  // An ASSERT, since the next line dereferences the optional, which is undefined when it is empty.
  ASSERT_TRUE(t);
  // 13179718650 is the Unix time of that moment, 1535245050, plus the 11644473600 seconds between
  // 1601 and 1970.
  EXPECT_EQ(updater::ListedTimeToUtcFileTime(*t), 13179718650LL * kTicks);
}

// A missing marker gives an empty text rather than an error, so a caller cannot tell an absent
// block from an empty one.
TEST(TextBetween, FindsMarkersWithoutRegardToCase) {
  EXPECT_EQ(updater::TextBetween("x丨GGNR丨1AB丨ggnr丨y", "丨ggnr丨", "丨ggnr丨"), "1AB");
  EXPECT_EQ(updater::TextBetween("a#b&c", "#", "&"), "b");
  EXPECT_EQ(updater::TextBetween("a#b", "#", "&"), "");
  // Both markers are there but in the wrong order: the end marker counts only when it comes after
  // the start marker.
  EXPECT_EQ(updater::TextBetween("a&b#c", "#", "&"), "");
  EXPECT_EQ(updater::TextBetween("", "#", "&"), "");
  // Markers are found by their bytes: a stray lead byte before them does not
  // hide them.
  EXPECT_EQ(updater::FindNoCase(std::string("\x81") + "丨", "丨"), 1u);
  // 0xd8 can open a double-byte character, so a search that steps by characters would pair it with
  // the first byte of the marker and miss the block.
  EXPECT_EQ(updater::TextBetween(std::string("ab\xd8") + "丨http*x", "丨", "*"), "http");
}

// The header has fixed offsets: one mode character, 19 bytes of check text, the digest at 20 (32
// bytes) and the version at 52 (12 bytes). The marked blocks follow from 64, so a field of the
// wrong length would shift everything behind it.
TEST(ListHeader, FixedFieldsAreCutAtWholeCharacters) {
  ListOptions options;
  options.latestVersion = "1.2.3正式版本";  // 13 bytes for 12
  // 31 bytes and a two-byte character make 33 for a field of 32. The character is dropped whole,
  // and its place is filled up.
  options.versionDigest = std::string(31, 'a') + "正";
  options.manualDownload = "http://127.0.0.1/full.zip";
  const std::string list = updater::ComposeUpdateList(options, {});
  // Five ASCII bytes and three two-byte characters make 11; the fourth character would need bytes
  // 12 and 13, so a space pads the field instead.
  EXPECT_EQ(list.substr(52, 12), "1.2.3正式版 ");
  // The digest is padded with "0", not with a space as the version is.
  EXPECT_EQ(list.substr(20, 32), std::string(31, 'a') + "0");
  const auto header = updater::ReadListHeader(list);
  // The reader hands the padding on, so whoever compares versions must allow for trailing spaces.
  EXPECT_EQ(header.latestVersion, "1.2.3正式版 ");
  EXPECT_EQ(header.manualDownload, options.manualDownload);
  // A list whose field ends in a lone lead byte (an older publisher's cut)
  // still gives its blocks.
  std::string cut = list;
  // Byte 63 is the last of the version field, directly before the first block's marker. Taken as a
  // lead byte, it would swallow the start of that marker.
  cut[63] = '\xb1';
  EXPECT_EQ(updater::ReadListHeader(cut).manualDownload, options.manualDownload);
}

// Reading skips blanks, takes one sign and stops at the first other character; no digits give 0.
// Values too large for int64_t stop at its limits instead of wrapping round, so a huge size cannot
// turn into a small or negative one.
TEST(ReadWholeNumber, ReadsLeadingDigits) {
  // The last two cases are the limits themselves. The lowest is one further from zero than the
  // highest, so it cannot be built as a positive number and then negated.
  const std::map<std::string, int64_t> cases = {{"5", 5},
                                                {"  -3", -3},
                                                {"+7x", 7},
                                                {"x7", 0},
                                                {"", 0},
                                                {"12 34", 12},
                                                {"99999999999999999999999", std::numeric_limits<int64_t>::max()},
                                                {"-99999999999999999999999", std::numeric_limits<int64_t>::min()},
                                                {"9223372036854775807", std::numeric_limits<int64_t>::max()},
                                                {"-9223372036854775808", std::numeric_limits<int64_t>::min()}};
  for (const auto& [text, value] : cases) EXPECT_EQ(updater::ReadWholeNumber(text), value) << text;
}

// Writer and reader are checked against each other with enciphering on, so a change to the layout
// or the cipher has to be made on both sides.
TEST(ListHeader, ReadsWhatThePublisherWrites) {
  ListOptions options;
  options.enciphered = true;
  options.versionDigest = "0123456789abcdef0123456789abcdef";
  options.latestVersion = "V3.7.0";
  options.manualDownload = "http://127.0.0.1/full.zip";
  options.showAnnouncement = true;
  options.announcement = "新版本发布";
  options.afterUpdateProgram = "Kelo_browser.exe";
  options.startCountdown = 5;
  options.endCountdown = -1;
  const std::string list = updater::ComposeUpdateList(options, {});
  ASSERT_TRUE(updater::IsGenuineList(list));
  const auto header = updater::ReadListHeader(list);
  EXPECT_TRUE(header.enciphered);
  EXPECT_EQ(header.versionDigest, options.versionDigest);
  // Six characters and six spaces of padding fill the 12-byte field.
  EXPECT_EQ(header.latestVersion, "V3.7.0      ");
  EXPECT_EQ(header.manualDownload, options.manualDownload);
  EXPECT_EQ(header.Announcement(), "新版本发布");
  EXPECT_EQ(header.afterUpdateProgram, "Kelo_browser.exe");
  EXPECT_EQ(header.startCountdown, 5);
  // A negative countdown must survive the round trip, as -1 is a setting of its own and not a
  // damaged number.
  EXPECT_EQ(header.endCountdown, -1);
  EXPECT_FALSE(header.UpdatesSwitchedOff());

  // The announcement's text stays set in the options; the switch alone must make the reader return
  // nothing.
  options.showAnnouncement = false;
  options.updatesOff = true;
  const auto off = updater::ReadListHeader(updater::ComposeUpdateList(options, {}));
  EXPECT_EQ(off.Announcement(), "");
  EXPECT_TRUE(off.UpdatesSwitchedOff());
}

TEST(ListHeader, DamagedHeadersReadAsEmpty) {
  // The list ends four bytes into the digest. Each field takes what is left of the text, and those
  // beyond the end come out empty or 0 instead of being read out of bounds.
  const std::string shortHeader = "0Kelo2018UpdateCheck0123";
  // Being genuine depends on the start of the list alone, so a list that passes may still be cut
  // off right behind it, and the header reader has to cope with that.
  EXPECT_TRUE(updater::IsGenuineList(shortHeader));
  const auto header = updater::ReadListHeader(shortHeader);
  EXPECT_EQ(header.versionDigest, "0123");
  EXPECT_EQ(header.latestVersion, "");
  EXPECT_EQ(header.manualDownload, "");
  EXPECT_EQ(header.startCountdown, 0);
  // The check text is compared with regard to case, unlike the block markers.
  EXPECT_FALSE(updater::IsGenuineList("1kelo2018updatecheck"));
  EXPECT_FALSE(updater::IsGenuineList("0Kelo2018Update"));
  // Blocks that decipher to noise are used as they come out; numbers read 0.
  const auto noise = updater::ReadListHeader(std::string("0Kelo2018UpdateCheck") + std::string(44, '0') +
                                             "丨zz*丨djs丨QQQQ丨djs丨丨gxkg丨丨gxkg丨");
  EXPECT_EQ(noise.startCountdown, 0);
  EXPECT_FALSE(noise.UpdatesSwitchedOff());
}

// A line reads name#time&size*directory@, and what follows the "@" is ignored. A bad line yields
// nothing, so the caller can skip it and go on with the next.
TEST(FileLine, SkipsMalformedAndEscapingLines) {
  const auto good = updater::ParseFileLine("a.dll#2018-08-26 08:57:30&2048*plugin\\@rest");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->name, "a.dll");
  EXPECT_EQ(good->size, 2048);
  EXPECT_EQ(good->directory, "plugin\\");
  EXPECT_TRUE(good->time);

  // The last two hold "~~~", which stands for a backslash in a plain download address:
  // "~~~..~~~x.dll" would come back from it as "\..\x.dll", a climb out of the folder.
  const char* rejected[] = {"a.dll 2018-08-26&1*@",
                            "a.dll#t&1*",
                            "..#2018-08-26&1*@",
                            ".#2018-08-26&1*@",
                            "a\\b.dll#2018-08-26&1*@",
                            "a/b#2018-08-26&1*@",
                            "c:x#2018-08-26&1*@",
                            "a#2018-08-26&1*..\\@",
                            "a#2018-08-26&1*plugin\\..\\..\\@",
                            "#2018-08-26&1*@",
                            "~~~..~~~x.dll#2018-08-26&1*@",
                            "x.dll#2018-08-26&1*~~~..~~~..\\@"};
  for (const char* line : rejected) EXPECT_FALSE(updater::ParseFileLine(line)) << line;

  // A directory with a drive is accepted and replaces the run directory instead of being joined to
  // it.
  const auto absolute = updater::ParseFileLine("a#2018-08-26&1*D:\\data\\@");
  ASSERT_TRUE(absolute);
  EXPECT_EQ(updater::LocalPathOf(*absolute, "C:\\run"), "D:\\data\\a");
  // An unreadable time or size does not reject the line: the time stays empty and the size becomes
  // 0. Code that uses the time must therefore check it first.
  const auto badTime = updater::ParseFileLine("a#soon&x*@");
  ASSERT_TRUE(badTime);
  EXPECT_FALSE(badTime->time);
  EXPECT_EQ(badTime->size, 0);
}

// Names and directories a server must not be able to send: each one would
// make Windows open another file than the line says (a stream of a file, a
// device, a drive-relative or network path, a name Windows trims).
TEST(FileLine, SkipsNamesWindowsReadsAsAnotherFile) {
  // Each line has all its markers and a readable time and size, so only the name or the directory
  // can be the cause of its rejection.
  const std::vector<std::string> rejected = {
      // a directory without its final backslash
      "a.dll#2018-08-26&1*Kelo_browser.exe:@", "a.dll#2018-08-26&1*C:@", "a.dll#2018-08-26&1*plugin@",
      // ":" that does not make a drive-absolute directory
      "a.dll#2018-08-26&1*sub\\x:@", "evil.exe#2018-08-26&1*..\\..\\evil.exe::@", "a.dll#2018-08-26&1*sub\\x:\\@",
      "a.dll#2018-08-26&1*\\\\server\\share\\x:\\@", "a.dll#2018-08-26&1*\\\\?\\C:\\x\\@",
      "a.dll#2018-08-26&1*D:data\\@", "a.dll#2018-08-26&1*1:\\data\\@", "a.dll#2018-08-26&1*D:\\data\\x:\\@",
      "a.dll#2018-08-26&1*D:\\data\\..\\@", "a.dll#2018-08-26&1*D:\\.\\@", "a.dll#2018-08-26&1*D:\\\\@",
      // root- and network-relative, doubled separators, the other slash
      "a.dll#2018-08-26&1*\\windows\\@", "a.dll#2018-08-26&1*\\\\server\\share\\@", "a.dll#2018-08-26&1*a\\\\b\\@",
      "a.dll#2018-08-26&1*plugin/sub\\@", "a.dll#2018-08-26&1*.\\@",
      // devices, as a name or as a directory level
      "CON#2018-08-26&1*@", "nul.txt#2018-08-26&1*@", "Com1.dll#2018-08-26&1*@", "LPT9#2018-08-26&1*@",
      "aux .txt#2018-08-26&1*@", "prn#2018-08-26&1*plugin\\@", "conin$#2018-08-26&1*@", "a.dll#2018-08-26&1*con\\@",
      "a.dll#2018-08-26&1*plugin\\NUL.x\\@",
      // names Windows trims at the end
      "a.dll.#2018-08-26&1*@", "a.dll #2018-08-26&1*@", "a.dll#2018-08-26&1*plugin.\\@",
      "a.dll#2018-08-26&1*plugin \\@",
      // characters no file name holds, and broken double-byte text
      "a?.dll#2018-08-26&1*@", "a<b#2018-08-26&1*@", "a|b#2018-08-26&1*@", "a\"b#2018-08-26&1*@",
      std::string("a\x01") + "b#2018-08-26&1*@", std::string("a\x81") + "#2018-08-26&1*@",
      std::string("a\xff") + "b#2018-08-26&1*@", "a.dll#2018-08-26&1*p|q\\@"};
  for (const std::string& line : rejected) EXPECT_FALSE(updater::ParseFileLine(line)) << line;

  // Near misses that must stay allowed: "con1", "nullx" and "comx" merely begin like device names,
  // and dots inside a name are harmless where one at the end is not.
  const std::vector<std::string> accepted = {
      "a.dll#2018-08-26&1*@", "a.dll#2018-08-26&1*plugin\\@", "a.dll#2018-08-26&1*D:\\data\\@",
      "a.dll#2018-08-26&1*d:\\@", "说明.txt#2018-08-26&1*插件\\子\\@", "con1.dll#2018-08-26&1*@",
      "nullx.dll#2018-08-26&1*@", "a.b.c#2018-08-26&1*comx\\@", "a.dll#2018-08-26&1*D:\\数据\\x y\\@",
      // a double-byte character whose second byte is "|" or "\"
      std::string("\x81|.dll") + "#2018-08-26&1*@", std::string("\x81\\") + ".dll#2018-08-26&1*@"};
  for (const std::string& line : accepted) EXPECT_TRUE(updater::ParseFileLine(line)) << line;

  // The updater checks the path a download address stands for by the same rule.
  for (const char* path : {"a.dll", "plugin\\a.dll", "D:\\data\\a.dll"}) EXPECT_TRUE(updater::IsSafeListedPath(path));
  // Here directory and name arrive as one path, so the rules have to hold for every level of it,
  // including a bare drive and a device name.
  for (const char* path : {"x:", "sub\\x:", "..\\a.dll", "CON", "D:\\data\\..\\a.dll", "\\\\h\\s\\a", "a.dll."})
    EXPECT_FALSE(updater::IsSafeListedPath(path)) << path;
  EXPECT_FALSE(updater::IsPlainFileName("nul"));
  EXPECT_FALSE(updater::IsPlainFileName("after.exe "));
}

TEST(FileLine, SkipsNumbersNoFileHas) {
  // Text without digits counts as size 0, while 9007199254740992 is 2^53, the largest size taken;
  // up to there a double holds every whole number exactly.
  const std::map<std::string, int64_t> sizes = {
      {"0", 0}, {"x", 0}, {" 42", 42}, {"9007199254740992", 9007199254740992}, {"1234567890123456", 1234567890123456}};
  for (const auto& [size, value] : sizes) {
    const auto file = updater::ParseFileLine("a#2018-08-26&" + size + "*@");
    ASSERT_TRUE(file) << size;
    EXPECT_EQ(file->size, value) << size;
  }
  // One above 2^53 is already refused. The 23-digit number stops at the int64_t limit when read,
  // which is also above 2^53, so it fails by the same rule.
  for (const char* size : {"-1", " -5", "9007199254740993", "1234567890123456789", "99999999999999999999999"})
    EXPECT_FALSE(updater::ParseFileLine(std::string("a#2018-08-26&") + size + "*@")) << size;

  for (const char* time : {"1601-01-01 00:00:00", "9999-12-31 23:59:59"})
    EXPECT_TRUE(updater::ParseListedTime(time)) << time;
  // The accepted years run from 1601, where FILETIME starts, to 9999; the first two cases lie just
  // outside either end.
  for (const char* time : {"1600-12-31 23:59:59", "10000-01-01", "30829-01-01", "99999-01-01", "0-01-01"})
    EXPECT_FALSE(updater::ParseListedTime(time)) << time;
}

TEST(Plan, TotalsAndTimesNeverOverflow) {
  std::string list = "0" + std::string(updater::kCheckText) + "\r\n";
  // Added up unchecked, 2000 lines of 2^52 bytes would reach about 9.0e18, a thousand times the
  // 2^53 allowed for the total.
  for (int i = 0; i < 2000; ++i) list += "f" + std::to_string(i) + ".bin#2018-08-26&4503599627370496*@\r\n";
  // No local time means that the file is missing, so every line qualifies for the plan and only
  // the total can keep one out.
  const auto plan = updater::BuildUpdatePlan(list, updater::ReadListHeader(list), "http://h/", "p", "C:\\run",
                                             [](const std::string&) { return std::nullopt; });
  // 2^52 each: two fit under 2^53, the lines that would pass it are skipped.
  EXPECT_EQ(plan.entries.size(), 2u);
  // The total may reach 2^53 exactly; a third line would take it to 3 * 2^52.
  EXPECT_EQ(plan.totalSize, 9007199254740992);

  const std::string one = "0" + std::string(updater::kCheckText) + "\r\na#9999-12-31 23:59:59&1*@";
  // Local times before 1601 are negative. With the lowest one, "listed minus local" would
  // overflow, so the two times must be compared directly; both files count as older and are
  // listed.
  for (int64_t local : {std::numeric_limits<int64_t>::min(), int64_t{-1}}) {
    const auto older = updater::BuildUpdatePlan(one, updater::ReadListHeader(one), "http://h/", "p", "C:\\run",
                                                [&](const std::string&) { return local; });
    EXPECT_EQ(older.entries.size(), 1u) << local;
  }
  const auto newer = updater::BuildUpdatePlan(one, updater::ReadListHeader(one), "http://h/", "p", "C:\\run",
                                              [](const std::string&) { return std::numeric_limits<int64_t>::max(); });
  // The highest int64_t lies far beyond the year 9999, so this local file is newer than the listed
  // one.
  EXPECT_TRUE(newer.entries.empty());
}

TEST(Addresses, PlainAndEnciphered) {
  updater::FileLine file{"a.dll", std::nullopt, 1, "plugin\\"};
  const std::string plain = updater::DownloadAddressOf(file, "http://h/88888/", "kelo", false);
  // The relative path becomes a single URL segment, with "~~~" in place of each backslash.
  EXPECT_EQ(plain, "http://h/88888/kelo/plugin~~~a.dll");
  const std::string enciphered = updater::DownloadAddressOf(file, "http://h/88888/", "kelo", true);
  // The 12 bytes of "plugin\a.dll" encipher to 24 characters, and ".txt" adds 4. The backslash is
  // enciphered along with the rest and needs no "~~~".
  ASSERT_EQ(enciphered.size(), std::string("http://h/88888/kelo/").size() + 24 + 4);
  EXPECT_EQ(enciphered.substr(enciphered.size() - 28), updater::EncipherText("plugin\\a.dll") + ".txt");
  EXPECT_EQ(updater::RelativePathFromAddress(plain, false), "plugin\\a.dll");
  EXPECT_EQ(updater::RelativePathFromAddress(enciphered, true), "plugin\\a.dll");

  const auto inRun = updater::TargetOf("a.dll", "C:\\run");
  // "|" cannot occur in a Windows path, so the joined text shows exactly where directory and name
  // are split; the directory keeps its final backslash.
  EXPECT_EQ(inRun.directory + "|" + inRun.name, "C:\\run\\|a.dll");
  const auto below = updater::TargetOf("x\\y\\a.dll", "C:\\run");
  EXPECT_EQ(below.directory + "|" + below.name, "C:\\run\\x\\y\\|a.dll");
  const auto absolute = updater::TargetOf("D:\\data\\a.dll", "C:\\run");
  EXPECT_EQ(absolute.directory + "|" + absolute.name, "D:\\data\\|a.dll");
}

// A "~" at the edge of a level or name runs into the "~~~" standing for
// "\\" in a plain address: the line would place another file than it names.
TEST(Addresses, OnlyLinesWhoseAddressReadsBackAreListed) {
  EXPECT_TRUE(updater::ReadsBackAsListed("a~b\\", "c~d.dll", false));
  // Without a directory no separator stands before the name, so its leading "~" has nothing to run
  // into.
  EXPECT_TRUE(updater::ReadsBackAsListed("", "~b", false));
  EXPECT_TRUE(updater::ReadsBackAsListed("a~\\", "~b", true)) << "enciphered names have no separator";
  // "a~\" with "b" gives "a~~~~b", which could equally mean "a\~b"; the path cannot be recovered
  // with certainty.
  for (const auto& [directory, name] : std::vector<std::pair<std::string, std::string>>{
           {"a~\\", "~b"}, {"a~\\", "b"}, {"a~~\\b\\", "c"}, {"a\\~\\", "c"}})
    EXPECT_FALSE(updater::ReadsBackAsListed(directory, name, false)) << directory << name;

  updater::ListOptions options;
  // The writer is given a line whose address is ambiguous, and the plan must drop it. Both files
  // are missing locally, so "ok.dll" shows that the rest of the list is still used.
  const std::string list = updater::ComposeUpdateList(
      options, {{"~b", "2018-08-26 08:57:30", 1, "a~\\"}, {"ok.dll", "2018-08-26 08:57:30", 1, "a\\"}});
  const updater::UpdatePlan plan =
      updater::BuildUpdatePlan(list, updater::ReadListHeader(list), "http://h/88888/", "p", "C:\\run",
                               [](const std::string&) { return std::optional<int64_t>(); });
  ASSERT_EQ(plan.entries.size(), 1u);
  EXPECT_EQ(plan.entries[0].name, "ok.dll");
}

TEST(FormatSizeKb, TwoDecimalsWithoutTrailingZeros) {
  // Rounding comes first, then zeros are cut: 100 / 1024 is 0.098 and shows as 0.1, 2047 / 1024 is
  // 1.999 and shows as 2.
  const std::map<int64_t, std::string> cases = {{0, "0 KB"},     {1024, "1 KB"}, {1536, "1.5 KB"},
                                                {100, "0.1 KB"}, {2047, "2 KB"}, {1100, "1.07 KB"}};
  for (const auto& [size, text] : cases) EXPECT_EQ(updater::FormatSizeKb(size), text) << size;
}

TEST(FormatSpeedKb, TwoDecimalsAndKbPerSecond) {
  // Speeds are in bytes per second and keep both decimals, unlike sizes. A million KB/S must not
  // switch to exponent form, and 5 / 1024 is 0.005 before rounding, just too little for 0.01.
  const std::vector<std::pair<double, std::string>> cases = {{12345.7 * 1024, "12345.70 KB/S"},
                                                             {1e6 * 1024, "1000000.00 KB/S"},
                                                             {1024, "1.00 KB/S"},
                                                             {1536, "1.50 KB/S"},
                                                             {10.24, "0.01 KB/S"},
                                                             {5, ""},  // rounds to 0: the label keeps its text
                                                             {0, ""}};
  for (const auto& [speed, text] : cases) EXPECT_EQ(updater::FormatSpeedKb(speed), text) << speed;
}

// The parameter says whether the list is enciphered; the plan must come out the same either way.
class PlanTest : public ::testing::TestWithParam<bool> {};

TEST_P(PlanTest, ListsNewerAndMissingFilesOnly) {
  const bool enciphered = GetParam();
  ListOptions options;
  options.enciphered = enciphered;
  // One file for each outcome: equal time, older by a second, absent, and present with an
  // unreadable listed time. Only the second and third belong in the plan.
  const std::vector<ListedFile> files = {
      {"same.dll", "2018-08-26 08:57:30", 10, ""},
      {"older.dll", "2018-08-26 08:57:30", 2048, ""},
      {"missing.dll", "2018-08-26 08:57:30", 1536, "plugin\\"},
      {"badtime.dll", "someday", 5, ""},
  };
  std::string list = updater::ComposeUpdateList(options, files);
  // These two lines are raw text, so they go into the plain list only: one has no markers, the
  // other names the parent folder.
  if (!enciphered) list += "\r\nno markers here\r\n..#2018-08-26&1*@";
  const int64_t listed = updater::ListedTimeToUtcFileTime(*updater::ParseListedTime("2018-08-26 08:57:30"));
  // The keys are full paths, so a wrongly joined run directory would make every file look missing
  // and the entry count would fail.
  const std::map<std::string, int64_t> local = {
      {"C:\\run\\same.dll", listed}, {"C:\\run\\older.dll", listed - kTicks}, {"C:\\run\\badtime.dll", 0}};
  const auto plan = updater::BuildUpdatePlan(list, updater::ReadListHeader(list), "http://h/88888/", "kelo", "C:\\run",
                                             [&](const std::string& path) -> std::optional<int64_t> {
                                               const auto found = local.find(path);
                                               if (found == local.end()) return std::nullopt;
                                               return found->second;
                                             });
  ASSERT_EQ(plan.entries.size(), 2u);
  EXPECT_EQ(plan.entries[0].name, "older.dll");
  EXPECT_EQ(plan.entries[1].name, "missing.dll");
  EXPECT_EQ(plan.entries[1].listedUtcFileTime, listed);
  // Only listed entries count towards the total; the 10 and 5 bytes of the other two files stay
  // out.
  EXPECT_EQ(plan.totalSize, 2048 + 1536);
  EXPECT_EQ(plan.enciphered, enciphered);
  // The address is written in the list's own mode and must be read back with the same flag.
  EXPECT_EQ(updater::RelativePathFromAddress(plan.entries[1].downloadAddress, enciphered), "plugin\\missing.dll");
}

INSTANTIATE_TEST_SUITE_P(Modes, PlanTest, ::testing::Values(false, true));

TEST(Plan, GarbageNeverCrashes) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string garbage(1 << 20, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  for (bool enciphered : {false, true}) {
    // The valid start lets the noise through to the parser, and its first character selects the
    // plain or the enciphered path.
    std::string list = (enciphered ? "1" : "0") + std::string(updater::kCheckText) + garbage;
    const auto header = updater::ReadListHeader(list);
    const auto plan = updater::BuildUpdatePlan(list, header, "http://h/", "p", "C:\\run",
                                               [](const std::string&) { return std::nullopt; });
    // Noise may form a valid line by chance, so the number of entries is left open; whatever gets
    // through must still have a plain file name.
    for (const auto& entry : plan.entries) {
      EXPECT_TRUE(updater::IsPlainFileName(entry.name)) << entry.name;
    }
  }
}

}  // namespace
