// update-publish: prepares what an update server serves.
//   update-publish encipher TEXT   prints the enciphered form of TEXT
//   update-publish decipher HEX    prints the text HEX stands for
//   update-publish keygen KEYFILE  makes a list signing key: the private key
//                                  into KEYFILE, the public key printed
//   update-publish build RELEASE_DIR SERVER_DIR --name SOFTWARE_NAME [options]
//                                  writes the update list and the stored files
//                                  (--sign KEYFILE: and the list's signature)
// Command-line text arrives as UTF-16 and is taken as code page 936 bytes;
// output is UTF-8, one line.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "release.h"
#include "toolkit/codepage.h"
#include "updater/cipher.h"

namespace {

int Usage() {
  std::fputs(
      "usage: update-publish encipher TEXT\n"
      "       update-publish decipher HEX\n"
      "       update-publish keygen KEYFILE\n"
      "       update-publish build RELEASE_DIR SERVER_DIR --name SOFTWARE_NAME\n"
      "              [--enciphered] [--announcement TEXT] [--announcement-flag 0|1]\n"
      "              [--after-update PROGRAM] [--start-countdown N] [--end-countdown N]\n"
      "              [--updates-off] [--manual-download ADDRESS] [--latest-version TEXT]\n"
      "              [--version-digest TEXT] [--sign KEYFILE]\n",
      stderr);
  return 2;
}

void PrintLine(const std::string& utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool ReadNumber(const wchar_t* text, int64_t& value) {
  wchar_t* end = nullptr;
  value = std::wcstoll(text, &end, 10);
  return end && *end == L'\0' && end != text;
}

int Build(int argc, wchar_t** argv) {
  if (argc < 4) return Usage();
  publisher::PublishRequest request;
  request.releaseDir = argv[2];
  request.serverDir = argv[3];
  bool named = false;
  for (int i = 4; i < argc; ++i) {
    const std::wstring option = argv[i];
    const bool hasValue = i + 1 < argc;
    auto value = [&] { return toolkit::WideToText(argv[++i]); };
    if (option == L"--enciphered") {
      request.list.enciphered = true;
    } else if (option == L"--updates-off") {
      request.list.updatesOff = true;
    } else if (!hasValue) {
      return Usage();
    } else if (option == L"--sign") {
      request.signingKeyFile = argv[++i];
    } else if (option == L"--name") {
      request.softwareName = value();
      named = true;
    } else if (option == L"--announcement") {
      request.list.announcement = value();
      request.list.showAnnouncement = true;
    } else if (option == L"--announcement-flag") {
      request.list.showAnnouncement = value() == "1";
    } else if (option == L"--after-update") {
      request.list.afterUpdateProgram = value();
    } else if (option == L"--start-countdown") {
      if (!ReadNumber(argv[++i], request.list.startCountdown)) return Usage();
    } else if (option == L"--end-countdown") {
      if (!ReadNumber(argv[++i], request.list.endCountdown)) return Usage();
    } else if (option == L"--manual-download") {
      request.list.manualDownload = value();
    } else if (option == L"--latest-version") {
      request.list.latestVersion = value();
    } else if (option == L"--version-digest") {
      request.list.versionDigest = value();
    } else {
      return Usage();
    }
  }
  if (!named) return Usage();
  const std::string problem = publisher::PublishRelease(request);
  if (!problem.empty()) {
    std::fprintf(stderr, "update-publish: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // one "\n", whatever the console
  if (argc >= 2 && std::wstring(argv[1]) == L"build") return Build(argc, argv);
  if (argc != 3) return Usage();
  const std::wstring command = argv[1];
  const std::string text = toolkit::WideToText(argv[2]);
  if (command == L"encipher") {
    PrintLine(updater::EncipherText(text));
    return 0;
  }
  if (command == L"keygen") {
    std::string publicKey;
    const std::string problem = publisher::MakeSigningKey(argv[2], publicKey);
    if (!problem.empty()) {
      std::fprintf(stderr, "update-publish: %s\n", problem.c_str());
      return 1;
    }
    PrintLine(publicKey);
    return 0;
  }
  if (command == L"decipher") {
    PrintLine(toolkit::WideToUtf8(toolkit::TextToWide(updater::DecipherText(text))));
    return 0;
  }
  return Usage();
}
