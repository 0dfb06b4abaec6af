/*
 * Reports a page engine that did not start. The message names one source for the browser: the
 * environment variable if it is set, else the node.ini entry, else the usual places under Wine or
 * under Windows. It is then shown in a box that holds the caller until the user closes it.
 */
#include "browser/engine_failure.h"

#include <windows.h>

#include "toolkit/codepage.h"
#include "toolkit/ini_file.h"
#include "webview/engine_library.h"

namespace browser {
namespace {

std::string EnvironmentText(const wchar_t* name) {
  wchar_t value[2048] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, 2048);
  // An unset variable gives 0, and a value too long for the buffer gives the size it would need,
  // so both come back as empty text and the next source is used.
  return n > 0 && n < 2048 ? toolkit::WideToText(value) : std::string();
}

bool UnderWine() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  // Wine's kernel32 exports this function; the one of Windows does not.
  return kernel && GetProcAddress(kernel, "wine_get_unix_file_name") != nullptr;
}

}  // namespace

bool EngineStarted() { return webview::EngineBool(webview::node::wkeIsInitialize()); }

std::string EngineFailureText(const std::string& runDirectory) {
  const std::string ini = runDirectory + "\\node.ini";
  const std::string configured = EnvironmentText(L"KELO_BROWSER");
  const std::string fromIni = toolkit::IniFile(ini).Read("engine", "browser", "");
  std::string lookedFor;
  if (!configured.empty()) {
    lookedFor = "环境变量 KELO_BROWSER 指定的 " + configured;
  } else if (!fromIni.empty()) {
    lookedFor = ini + " 中 [engine] 节 browser= 指定的 " + fromIni;
  } else if (UnderWine()) {
    lookedFor = "/usr/bin/chromium、/usr/bin/chromium-browser、/usr/bin/google-chrome";
  } else {
    lookedFor = "已安装的 Chrome 或 Edge（Program Files、LocalAppData 下）";
  }
  return "网页引擎无法启动它所用的浏览器，程序将结束。\r\n\r\n"
         "查找的浏览器：" +
         lookedFor +
         "\r\n\r\n"
         "指定浏览器的方法：在 " +
         ini +
         " 的 [engine] 节写入 browser=浏览器程序的完整路径，"
         "或设置环境变量 KELO_BROWSER 为该路径。";
}

void ShowEngineFailure(const std::string& runDirectory) {
  MessageBoxW(nullptr, toolkit::TextToWide(EngineFailureText(runDirectory)).c_str(), L"Kelo_browser",
              MB_OK | MB_ICONERROR);
}

}  // namespace browser
