// Reports the top document's title, the link under the mouse and media
// loads through the engine's bindings, whose names `names` holds (the
// page's own code cannot reach them). Window chores read what these said:
// they never wait on a page, whose script may be busy or stopped at a dialog.
function (names) {
  if (window.__keloPageWatch) return;
  window.__keloPageWatch = 1;
  var report = function (name, value) {
    try { window[name](value); } catch (x) {}
  };
  if (window === top) {
    var lastTitle = null;
    var check = function () {
      var t = document.title;
      if (t !== lastTitle) {
        lastTitle = t;
        report(names.title, t);
      }
    };
    new MutationObserver(check).observe(document, {subtree: true, childList: true, characterData: true});
    document.addEventListener('DOMContentLoaded', check);
    addEventListener('load', check);
    check();
  }
  var lastHover = '';
  addEventListener('mouseover', function (e) {
    var a = e.target && e.target.closest && e.target.closest('a[href]');
    var h = a ? a.href : '';
    if (h !== lastHover) {
      lastHover = h;
      report(names.hover, h);
    }
  }, true);
  addEventListener('loadstart', function (e) {
    var m = e.target;
    if (!m || !/^(VIDEO|AUDIO)$/.test(m.tagName)) return;
    report(names.media, JSON.stringify({url: m.currentSrc || m.src || '', width: m.videoWidth || 0,
                                        height: m.videoHeight || 0, duration: isFinite(m.duration) ? m.duration : 0}));
  }, true);
}
