// update-publish: prepares what an update server serves.
//   update-publish encipher TEXT   prints the enciphered form of TEXT
//   update-publish decipher HEX    prints the text HEX stands for
// Command-line text arrives as UTF-16 and is taken as code page 936 bytes;
// output is UTF-8, one line.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "toolkit/codepage.h"
#include "updater/cipher.h"

namespace {

int Usage() {
  std::fputs("usage: update-publish encipher TEXT\n"
             "       update-publish decipher HEX\n",
             stderr);
  return 2;
}

void PrintLine(const std::string& utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // one "\n", whatever the console
  if (argc != 3) return Usage();
  const std::wstring command = argv[1];
  const std::string text = toolkit::WideToText(argv[2]);
  if (command == L"encipher") {
    PrintLine(updater::EncipherText(text));
    return 0;
  }
  if (command == L"decipher") {
    PrintLine(toolkit::WideToUtf8(toolkit::TextToWide(updater::DecipherText(text))));
    return 0;
  }
  return Usage();
}
