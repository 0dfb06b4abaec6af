/*
 * Checks how the updater picks its settings file and how HiddenSettings stores values in it, using
 * real files in scratch folders. ChooseConfigPath turns a directory into one path, and a
 * HiddenSettings made from that path does its reads and writes there. Key names are stored
 * enciphered in the [update] section. Values are stored as the caller passes them: Read deciphers
 * them, ReadStored returns them as they stand, and the caller of Write enciphers whatever Read is
 * to return.
 */
#include "updater/config.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include "updater/cipher.h"

namespace updater {
namespace {

using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;
using testing_support::WriteFileBytes;

// Builds a settings line by hand, so that reading can be checked without Write. Only the key is
// enciphered here; a value that will be read through Read or SoftwareName must be passed in
// enciphered already.
std::string HiddenLine(std::string_view word, std::string_view stored) {
  return EncipherText(word) + "=" + std::string(stored) + "\r\n";
}

TEST(ConfigPath, PrefersDoubleUnderscoreFile) {
  ScratchFolder dir;
  // With neither file present the plain name is the answer, so a first write has a path to go to.
  EXPECT_EQ(ChooseConfigPath(dir.Path()), dir.File("update.dll"));
  // A folder of that name is not the settings file.
  ASSERT_TRUE(CreateDirectoryA(dir.File("__update.dll").c_str(), nullptr));
  EXPECT_EQ(ChooseConfigPath(dir.Path()), dir.File("update.dll"));
  // The folder has to go before a file can be created under the same name.
  RemoveDirectoryA(dir.File("__update.dll").c_str());
  ASSERT_TRUE(WriteFileBytes(dir.File("update.dll"), "[update]\r\n"));
  ASSERT_TRUE(WriteFileBytes(dir.File("__update.dll"), "[update]\r\n"));
  EXPECT_EQ(ChooseConfigPath(dir.Path()), dir.File("__update.dll"));
}

// The version texts come from the update list as they stand: a line break
// or a zero byte in them must not add lines, keys or sections to the file.
TEST(HiddenSettings, ValuesFromTheListStayOneLine) {
  ScratchFolder dir;
  const HiddenSettings settings(dir.File("update.dll"));
  // The name is written first so that an injected second name line, if it got through, could be
  // seen as a changed SoftwareName.
  ASSERT_TRUE(settings.Write(setting::kSoftwareName, EncipherText("浏览器")));
  const std::string injected = EncipherText(setting::kSoftwareName) + "=" + EncipherText("别的") + "\r\n[Kelo_browser]";
  // The value ends at the first CR, LF or zero byte, whichever comes first. In the last text the
  // explicit length 5 keeps the zero byte and the CR LF after it; without it the string would end
  // after "V1".
  for (const std::string& value :
       {"V1\r\n" + injected, "V1\n" + injected, "V1\r" + injected, std::string("V1\0\r\n", 5) + injected}) {
    ASSERT_TRUE(settings.Write(setting::kLatestVersion, value));
    EXPECT_EQ(settings.ReadStored(setting::kLatestVersion, "absent"), "V1");
    EXPECT_EQ(settings.SoftwareName(), "浏览器");
    const std::string file = ReadFileBytes(dir.File("update.dll"));
    // Reading back "V1" alone would not show an extra section further down, so the raw file is
    // searched too.
    EXPECT_EQ(file.find("[Kelo_browser]"), std::string::npos) << file;
  }
}

// Both files hold a different name under the same key, so the name read tells which file was used.
// The write must then appear in the chosen file only, with no fallback to or copy in the other.
TEST(ConfigPath, UpdaterUsesOnlyTheChosenFile) {
  ScratchFolder dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("update.dll"),
                             "[update]\r\n" + HiddenLine(setting::kSoftwareName, EncipherText("浏览器"))));
  ASSERT_TRUE(WriteFileBytes(dir.File("__update.dll"),
                             "[update]\r\n" + HiddenLine(setting::kSoftwareName, EncipherText("更新器"))));
  const HiddenSettings settings(ChooseConfigPath(dir.Path()));
  EXPECT_EQ(settings.SoftwareName(), "更新器");
  EXPECT_TRUE(settings.Write(setting::kAutoStart, "真"));
  EXPECT_EQ(ReadFileBytes(dir.File("update.dll")).find(EncipherText(setting::kAutoStart)), std::string::npos);
  EXPECT_NE(ReadFileBytes(dir.File("__update.dll")).find(EncipherText(setting::kAutoStart) + "=真"), std::string::npos);
}

// An empty stored value is an answer of its own and gives an empty name, not the default. The
// section name and the hexadecimal digits are read in either case, and blanks around a value are
// dropped.
TEST(SoftwareName, DefaultOnlyWhenTheKeyIsAbsent) {
  struct Case {
    const char* name;
    std::string file;  // settings file content; empty: no file
    std::string expected;
  } cases[] = {
      {"no file", "", "Quorin自动更新系统V3"},
      {"other keys only", "[update]\r\nabc=def\r\n", "Quorin自动更新系统V3"},
      {"empty value", "[update]\r\n" + HiddenLine(setting::kSoftwareName, ""), ""},
      {"spaces around", "[update]\r\n" + HiddenLine(setting::kSoftwareName, "  " + EncipherText("凯乐浏览器") + "  "),
       "凯乐浏览器"},
      {"lowercase hex", "[UPDATE]\r\n" + HiddenLine(setting::kSoftwareName, "6065a482"), DecipherText("6065A482")},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    // An empty content creates no file at all, which is how the "no file" case differs from a file
    // without the key.
    if (!c.file.empty()) {
      ASSERT_TRUE(WriteFileBytes(dir.File("update.dll"), c.file));
    }
    EXPECT_EQ(HiddenSettings(dir.File("update.dll")).SoftwareName(), c.expected) << c.name;
  }
}

TEST(HiddenSettings, StoresUnderEncipheredKeyAndReadsBack) {
  ScratchFolder dir;
  const HiddenSettings settings(dir.File("update.dll"));
  ASSERT_TRUE(settings.Write(setting::kManualDownload, EncipherText("http://127.0.0.1/全量包.zip")));
  EXPECT_EQ(settings.Read(setting::kManualDownload, ""), "http://127.0.0.1/全量包.zip");
  // A key that was not written gives the caller's default.
  EXPECT_EQ(settings.Read(setting::kLatestVersion, ""), "");
  const std::string file = ReadFileBytes(dir.File("update.dll"));
  EXPECT_NE(file.find("[update]"), std::string::npos);
  // These digits are the enciphered key name; the plain name does not serve as the key.
  EXPECT_NE(file.find("625EAED3CBDA9DEC="), std::string::npos) << file;
}

TEST(HiddenSettings, ChineseRunDirectory) {
  ScratchFolder parent;
  const std::string dir = parent.File("自动更新 目录");
  ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  const HiddenSettings settings(ChooseConfigPath(dir));
  // The digest is stored plain and so is read with ReadStored; Read would decipher it into other
  // bytes.
  ASSERT_TRUE(settings.Write(setting::kVersionDigest, "0123456789abcdef0123456789abcdef"));
  EXPECT_EQ(settings.ReadStored(setting::kVersionDigest, ""), "0123456789abcdef0123456789abcdef");
}

TEST(HiddenSettings, BadFilesGiveDefaultsAndRefuseWrites) {
  ScratchFolder dir;
  {  // Not INI at all: binary noise.
    std::string noise;
    // 131 is odd, so every run of 256 steps passes through all byte values, line ends and zero
    // included; 4096 bytes make 16 such runs.
    for (int i = 0; i < 4096; ++i) noise.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
    ASSERT_TRUE(WriteFileBytes(dir.File("noise.dll"), noise));
    EXPECT_EQ(HiddenSettings(dir.File("noise.dll")).SoftwareName(), "Quorin自动更新系统V3");
  }
  {  // Unreadable: the name is taken by a folder.
    ASSERT_TRUE(CreateDirectoryA(dir.File("folder.dll").c_str(), nullptr));
    const HiddenSettings settings(dir.File("folder.dll"));
    EXPECT_EQ(settings.SoftwareName(), "Quorin自动更新系统V3");
    // Write reports failure through its result, so a caller can tell that nothing was stored.
    EXPECT_FALSE(settings.Write(setting::kAutoStart, "真"));
  }
  {  // Read-only: values still read, the write is refused and the file stays as it was.
    const std::string content = "[update]\r\n" + HiddenLine(setting::kSoftwareName, EncipherText("只读"));
    ASSERT_TRUE(WriteFileBytes(dir.File("readonly.dll"), content));
    ASSERT_TRUE(SetFileAttributesA(dir.File("readonly.dll").c_str(), FILE_ATTRIBUTE_READONLY));
    const HiddenSettings settings(dir.File("readonly.dll"));
    EXPECT_EQ(settings.SoftwareName(), "只读");
    EXPECT_FALSE(settings.Write(setting::kAutoStart, "真"));
    // The whole content is compared, since a refused write must not leave part of a change behind.
    EXPECT_EQ(ReadFileBytes(dir.File("readonly.dll")), content);
  }
}

}  // namespace
}  // namespace updater
