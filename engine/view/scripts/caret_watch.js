// Reports where the caret is ("x,y,w,h" in page pixels) through the
// engine's binding `names.caret`. Loading HTML into the page (document.open)
// drops the page's listeners: the engine runs it again then.
function (names) {
  if (window.__keloCaretWatch || window !== top) return;
  window.__keloCaretWatch = 1;
  var lastCaret = '';
  var caret = function () {
    var e = document.activeElement, r = null, b;
    if (e && /^(INPUT|TEXTAREA)$/.test(e.tagName)) {
      b = e.getBoundingClientRect();
      r = [b.left + 2, b.top, 1, b.height];
    } else {
      var s = getSelection();
      if (s && s.rangeCount) {
        b = s.getRangeAt(0).getBoundingClientRect();
        r = [b.left, b.top, Math.max(1, b.width), b.height];
      }
    }
    var c = r ? r.map(Math.round).join(',') : '0,0,0,0';
    if (c !== lastCaret) {
      lastCaret = c;
      try { window[names.caret](c); } catch (x) {}
    }
  };
  ['focusin', 'focusout', 'input', 'keyup', 'mouseup', 'scroll', 'resize'].forEach(function (n) {
    addEventListener(n, function () { setTimeout(caret, 0); }, true);
  });
  document.addEventListener('selectionchange', caret);
  caret();
}
