/*
 * Turns a script fragment into the function body the engine runs, with the helper library in front
 * only when it was asked for and the run is for the main frame.
 */
#include "automation/script_run.h"

#include "automation/page_helper_library.h"
#include "automation/script_literal.h"
#include "automation/script_trim.h"

namespace automation {
namespace {

ScriptRun Compose(std::string_view script, int frame, bool withLibrary) {
  ScriptRun run;
  run.frame = frame > 0 ? frame : 0;
  const std::string_view body = TrimScriptSpaces(script);
  if (withLibrary && run.frame == 0) run.script = PageHelperLibrary();
  run.script += body;
  // ";" is a single byte that is never a trail byte, so the last byte tells.
  if (body.empty() || body.back() != ';') run.script += ';';
  run.script += run.frame > 0 ? ";return text;" : "return text;";
  return run;
}

}  // namespace

ScriptRun ComposePageRun(std::string_view script, int frame) { return Compose(script, frame, false); }

ScriptRun ComposeLibraryRun(std::string_view script, int frame) { return Compose(script, frame, true); }

std::string FrameWindowScript(std::string_view framePath, std::string_view script) {
  // The script sits in a second literal, so text = "a" is sent as text = \"a\" and eval restores
  // it. eval yields its last expression, so the closing text; hands over the frame's answer.
  return "var doc_window = x_f2(\"" + LiteralContent(framePath, '"') + "\");\r\n" +
         "var text; text = doc_window.eval(\"var text;" + LiteralContent(script, '"') + ";text;\" );";
}

}  // namespace automation
