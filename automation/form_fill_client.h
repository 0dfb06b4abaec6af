// The form-fill client: the page script that links the page to a form-fill
// server on this machine (ws://127.0.0.1:PORT/echo). It announces the page
// ("csh->" + identifier), sends a heartbeat ("xt") every 5 s, runs every
// script the server sends (URI-encoded, ended by "##", possibly spread over
// several messages) and answers "dat->" + value + "<-dat". A link that had
// opened and is lost is tried again every second; a first attempt that
// fails is not. Run in a frame, it waits for "#fd=IDENTIFIER#" in the
// frame's own address before it links.
//
// Its names are page globals, so the server's scripts can use them and its
// timers find them by name: fd_ws, fd_str, fiddler_form, fd_del, autoint,
// xtint, fd_timer, fd_conn, fd_xintiao, fd_wati, and the finders str_mid,
// find, finds, listdom, check, x_f (find and x_f differ from the helper
// library's: see the .cpp).
#pragma once
#include <string>
#include <string_view>

namespace automation {

// The fixed text with its two placeholders: "标识符" (inside a double-quoted
// literal) and "端口号".
std::string_view FormFillClientTemplate();

// The client for `port`, announcing `identifier` (code page 936). Only the
// template's own placeholders are replaced: an identifier that holds a
// placeholder's text reaches the page unchanged.
std::string FormFillClient(int port, std::string_view identifier);

}  // namespace automation
