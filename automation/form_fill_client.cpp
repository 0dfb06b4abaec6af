#include "automation/form_fill_client.h"

#include "automation/gbk_chars.h"
#include "automation/page_helper_library.h"
#include "automation/script_literal.h"

namespace automation {
namespace {

constexpr std::string_view kIdentifierPlaceholder = "标识符";
constexpr std::string_view kPortPlaceholder = "端口号";

// The engine runs a script as a function body, so the client's state and
// entry points are made properties of the window: the server's scripts
// reach them, and every timer calls its routine through the global name at
// the moment it fires. Injecting again starts the buffer, the identifier
// and the reconnect rule afresh; the socket and the timers' ids only
// become names of the window here, keeping what a former run left there.
constexpr std::string_view kState = R"JS(
window.fd_ws = window.fd_ws;
window.xtint = window.xtint;
window.fd_timer = window.fd_timer;
window.fd_str = "";
window.fiddler_form = "标识符";
window.fd_del = false;
window.autoint = undefined;
)JS";

// The finders that differ from the helper library's: find counts each
// element at most once (its first holding test ends its tests) and takes
// the attribute branch whenever nick is not the empty text, so a call
// without nick tests an attribute named "undefined"; x_f keeps the current
// document when a name matches no frame, and goes on with the next one.
constexpr std::string_view kFinders = R"JS(
function find(doc, str, jmp, nick) {
  if (doc == undefined) return undefined;
  if (!jmp) jmp = 0;
  var parts = String(str).split("==");
  var tag = parts[0];
  var text = parts[1];
  var divs = doc.getElementsByTagName(tag);
  if ((nick == undefined || nick === "") && parseInt(text) == text) return divs[parseInt(text)];
  var byAttribute = nick !== "";
  var num = 0;
  for (var i = 0; i < divs.length; i++) {
    var dom = divs[i];
    if (!(byAttribute ? dom.getAttribute(nick) === text : check(dom, text))) continue;
    if (num == jmp) return dom;
    num++;
  }
  return undefined;
}
function finds(str, jmp, nick) {
  return find(document, str, jmp, nick);
}
function x_f(str) {
  var ids = String(str).split("|");
  var doc = document;
  for (var k = 0; k < ids.length; k++) {
    var id = ids[k];
    var frames = doc.getElementsByTagName("frame");
    if (frames.length == 0) frames = doc.getElementsByTagName("iframe");
    console.log("框架标志符:" + id + ",数量:" + frames.length);
    if (parseInt(id) == id) {
      doc = frames[parseInt(id)].contentDocument;
      continue;
    }
    for (var i = 0; i < frames.length; i++) {
      if (check(frames[i], id)) doc = frames[i].contentDocument;
    }
  }
  return doc;
}
window.str_mid = str_mid;
window.find = find;
window.finds = finds;
window.listdom = listdom;
window.check = check;
window.x_f = x_f;
)JS";

// The link. Each socket answers and announces on itself, so an older
// attempt that opens late cannot write into a newer one still connecting.
// A script is evaluated directly in the message handler; its completion
// value becomes the answer. A script that throws ends the handler without
// an answer, and the full buffer is dropped at the next message.
constexpr std::string_view kLink = R"JS(
window.fd_xintiao = function () {
  fd_ws.send("xt");
};
window.fd_conn = function () {
  console.log("【填表】正在尝试填表连接");
  var fd_socket = new WebSocket("ws://127.0.0.1:端口号/echo");
  fd_ws = fd_socket;
  fd_socket.onopen = function () {
    console.log("【填表】连接到填表服务器成功：" + autoint);
    fd_socket.send("csh->" + fiddler_form);
    clearInterval(autoint);
    autoint = 0;
    clearInterval(xtint);
    xtint = setInterval(function () { fd_xintiao(); }, 5000);
  };
  fd_socket.onclose = function () {
    if (autoint <= 0) {
      console.log("【填表】断开连接，正常重试");
      autoint = setInterval(function () { fd_conn(); }, 1000);
      clearInterval(xtint);
    }
  };
  fd_socket.onmessage = function (fd_event) {
    if (fd_del) {
      fd_str = "";
      fd_del = false;
    }
    fd_str += fd_event.data;
    if (fd_str.slice(-2) === "##") {
      fd_del = true;
      fd_socket.send("dat->" + String(eval(decodeURI(fd_str.slice(0, -2)))) + "<-dat");
    }
    return null;
  };
};
window.fd_wati = function () {
  var id = str_mid(location.href, "#fd=", "#");
  if (id !== undefined) {
    fiddler_form = id;
    clearInterval(fd_timer);
    fd_conn();
  }
};
if (window.self === window.top) {
  fd_conn();
} else {
  clearInterval(fd_timer);
  fd_timer = setInterval(function () { fd_wati(); }, 500);
}
)JS";

}  // namespace

std::string_view FormFillClientTemplate() {
  static const std::string text = [] {
    std::string client;
    for (std::string_view piece : {kState, HelperElementTests(), HelperStrMid(), HelperListdom(), kFinders, kLink})
      client += piece;
    return client;
  }();
  return text;
}

std::string FormFillClient(int port, std::string_view identifier) {
  const std::string_view text = FormFillClientTemplate();
  std::string client;
  client.reserve(text.size() + identifier.size() * 2);
  for (std::size_t pos = 0; pos < text.size();) {
    const std::string_view rest = text.substr(pos);
    if (rest.substr(0, kIdentifierPlaceholder.size()) == kIdentifierPlaceholder) {
      client += LiteralContent(identifier, '"');
      pos += kIdentifierPlaceholder.size();
    } else if (rest.substr(0, kPortPlaceholder.size()) == kPortPlaceholder) {
      client += Decimal(port);
      pos += kPortPlaceholder.size();
    } else {
      const std::size_t length = GbkCharLength(text, pos);
      client.append(text, pos, length);
      pos += length;
    }
  }
  return client;
}

}  // namespace automation
