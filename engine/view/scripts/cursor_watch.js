// Reports the CSS cursor under the mouse through the engine's binding
// `names.cursor`, guessing what a browser shows for "auto".
function (names) {
  if (window.__keloCursorWatch) return;
  window.__keloCursorWatch = 1;
  var last = '';
  addEventListener('mousemove', function (e) {
    var el = e.target, c = 'auto';
    try { c = getComputedStyle(el).cursor; } catch (x) {}
    if (c === 'auto') {
      if (el.closest && el.closest('a[href]')) c = 'pointer';
      else if (el.isContentEditable || /^(INPUT|TEXTAREA)$/.test(el.tagName)) c = 'text';
      else {
        var r = document.caretRangeFromPoint && document.caretRangeFromPoint(e.clientX, e.clientY);
        c = r && r.startContainer.nodeType === 3 && r.startContainer.textContent.trim() ? 'text' : 'default';
      }
    }
    if (c !== last) {
      last = c;
      try { window[names.cursor](c); } catch (x) {}
    }
  }, true);
}
