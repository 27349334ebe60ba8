// The two pages the web server serves. Everything they need is in them: no
// external scripts, styles or fonts, so they work on an arena network
// without the internet.

#include "net/WebApi.h"

#include <QUrl>

namespace sv::net {

namespace {

// Only the options the pictures know are passed on, percent-encoded, so
// nothing a visitor typed reaches the page's text.
QByteArray pictureQuery(const QUrlQuery &query)
{
    QByteArrayList parts;
    // Going through frameOptions applies the same rules as for the pictures: background without
    // transparent is dropped here too.
    const FrameOptions o = frameOptions(query);
    if (o.transparent)
        parts << "transparent=1";
    if (o.background)
        parts << "background=1";
    // Decoding first and encoding again keeps the token a single value. A token a&b arrives as
    // a%26b, is decoded, and goes out as a%26b, so its "&" can't start another option.
    const QString token = query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    if (!token.isEmpty())
        parts << "token=" + QUrl::toPercentEncoding(token);
    // The question mark belongs to the result, so callers can append it straight to a path:
    // "?transparent=1&token=ab", or nothing at all when no option is set.
    return parts.isEmpty() ? QByteArray() : "?" + parts.join('&');
}

} // namespace

// The page shows the still at once and then replaces it with each frame from the WebSocket. Both
// addresses carry the same query, so the still and the live frames have the same keying. The token
// has to travel in that query, because a browser can't add an Authorization header to an img or a
// WebSocket.
QByteArray displayPage(int display, const QUrlQuery &query)
{
    const QByteArray n = QByteArray::number(display);
    const QByteArray q = pictureQuery(query);
    // The page itself must be transparent as well; on a black page the keyed-out pixels of the
    // picture would just show black.
    const QByteArray background = frameOptions(query).transparent ? "transparent" : "#000";
    // Each frame arrives as a blob and gets its own object URL. The previous URL is released only
    // once the new picture has loaded; without that the browser would hold on to every frame. A
    // closed socket is opened again after 2 seconds, so the page recovers by itself when the
    // server comes back.
    QByteArray page = R"PAGE(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width,initial-scale=1">
<title>Skyvane display @N@</title>
<style>
html,body{margin:0;height:100%;overflow:hidden;background:@BG@}
img{position:absolute;left:0;top:0;width:100%;height:100%;object-fit:contain}
</style></head>
<body><img id="frame" src="/display/@N@.png@Q@" alt="Display @N@">
<script>
(function () {
  var img = document.getElementById('frame');
  var url = (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/display/@N@/frames@Q@';
  var shown = null;
  function connect() {
    var ws = new WebSocket(url);
    ws.binaryType = 'blob';
    ws.onmessage = function (e) {
      var next = URL.createObjectURL(e.data);
      img.onload = function () { if (shown) URL.revokeObjectURL(shown); shown = next; };
      img.src = next;
    };
    ws.onclose = function () { setTimeout(connect, 2000); };
  }
  connect();
})();
</script></body></html>
)PAGE";
    // The inserted texts can't contain a placeholder themselves: the number is digits, and
    // percent-encoding turns an "@" in the token into %40. The order of the replacements therefore
    // doesn't matter.
    page.replace("@N@", n).replace("@Q@", q).replace("@BG@", background);
    return page;
}

// The page is fixed text with nothing filled in by the server; its script fetches all it shows
// from /api/status. Buttons post to /api/ with the token in the header, as commands require, while
// the status request puts it in the query. The token box starts from ?token=, else from the
// browser's local storage, and is stored only when the user edits it.
QByteArray remotePage()
{
    // The status is fetched on load, every 2 seconds, and after each command whether it succeeded
    // or not. fill rebuilds a list but restores the chosen entry, so a refresh doesn't undo the
    // operator's choice; its last argument is how many leading options stay, 1 for displays to
    // keep "every display". Values go in through textContent, so names with markup characters
    // appear as plain text. A failed status request leaves the last values on screen.
    return R"PAGE(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width,initial-scale=1">
<title>Skyvane remote</title>
<style>
body{font-family:sans-serif;margin:0;padding:12px;background:#1d232b;color:#eee}
h1{font-size:1.2em;margin:0 0 8px}
section{background:#2a323c;border-radius:6px;padding:10px;margin-bottom:10px}
button{font-size:1em;padding:10px 14px;margin:3px;border:0;border-radius:4px;background:#3d7bd9;color:#fff}
button.stop{background:#c0392b}
input,select{font-size:1em;padding:6px;margin:3px;max-width:100%}
input.num{width:4em}
table{border-collapse:collapse;width:100%;font-size:.9em}
td,th{padding:3px 5px;border-bottom:1px solid #3a444f;text-align:left}
#state{font-weight:bold}
#msg{min-height:1.2em;color:#f5b041}
</style></head>
<body>
<h1>Skyvane remote &mdash; <span id="state">?</span></h1>
<div id="msg"></div>
<section>
 <button onclick="call('start')">Start</button>
 <button class="stop" onclick="call('stop')">Stop</button>
 <button onclick="call('pause')">Pause</button>
 <button onclick="call('resume')">Resume</button>
</section>
<section>
 Countdown <input id="min" class="num" type="number" min="0" max="999" value="1"> min
 <input id="sec" class="num" type="number" min="0" max="59" value="0"> s
 <input id="cmsg" placeholder="message (optional)">
 <button onclick="call('countdown/start',{minutes:+val('min'),seconds:+val('sec'),message:val('cmsg')})">Start</button>
 <button class="stop" onclick="call('countdown/stop')">Stop</button>
 <span id="remain"></span>
</section>
<section>
 Graphic <select id="graphic"></select> on <select id="display"><option value="0">every display</option></select>
 <button onclick="call('graphic',{index:+val('graphic'),display:+val('display')})">Show</button>
</section>
<section>
 Results playlist <input id="playlist" placeholder="file in the settings folder">
 <button onclick="call('playlist/start',{file:val('playlist')})">Start</button>
 <button class="stop" onclick="call('playlist/stop')">Stop</button>
 <span id="results"></span>
</section>
<section><table id="events"></table></section>
<section>Token <input id="token" type="password" size="24" onchange="saveToken()"></section>
<script>
(function () {
  var params = new URLSearchParams(location.search);
  var tokenBox = document.getElementById('token');
  tokenBox.value = params.get('token') || localStorage.getItem('skyvaneToken') || '';
  window.saveToken = function () { localStorage.setItem('skyvaneToken', tokenBox.value); };
  window.val = function (id) { return document.getElementById(id).value; };
  function say(text) { document.getElementById('msg').textContent = text; }
  function headers() { return { 'Authorization': 'Bearer ' + tokenBox.value, 'Content-Type': 'application/json' }; }
  window.call = function (what, body) {
    fetch('/api/' + what, { method: 'POST', headers: headers(), body: JSON.stringify(body || {}) })
      .then(function (r) { return r.json().then(function (j) { say(r.ok ? (j.message || '') : (j.error || r.status)); }); })
      .catch(function () { say('no answer'); })
      .then(refresh);
  };
  function cell(row, text, head) {
    var c = document.createElement(head ? 'th' : 'td'); c.textContent = text; row.appendChild(c);
  }
  function fill(select, items, first) {
    var keep = select.value;
    while (select.options.length > first) select.remove(first);
    items.forEach(function (it) { var o = document.createElement('option'); o.value = it[0]; o.textContent = it[1]; select.appendChild(o); });
    if (keep) select.value = keep;
  }
  function show(s) {
    document.getElementById('state').textContent = s.state;
    document.getElementById('remain').textContent = s.countdown.running ? s.countdown.remain : '';
    document.getElementById('results').textContent = s.results.running ? 'running' : '';
    fill(document.getElementById('graphic'), s.graphics.map(function (g, i) { return [i, g]; }), 0);
    fill(document.getElementById('display'), s.displays.map(function (d) { return [d.number, d.number + ': ' + d.owner]; }), 1);
    var t = document.getElementById('events'); t.textContent = '';
    var h = t.insertRow(); ['', 'Event', 'Comp', 'Score', 'Waiting'].forEach(function (x) { cell(h, x, true); });
    s.groups.forEach(function (g) {
      if (!g.active) return;
      g.events.forEach(function (e) {
        var r = t.insertRow(); cell(r, g.group); cell(r, e.event); cell(r, e.comp); cell(r, e.score); cell(r, e.waiting);
      });
    });
  }
  function refresh() {
    var q = tokenBox.value ? '?token=' + encodeURIComponent(tokenBox.value) : '';
    fetch('/api/status' + q).then(function (r) { return r.ok ? r.json() : null; })
      .then(function (s) { if (s) show(s); }).catch(function () {});
  }
  refresh();
  setInterval(refresh, 2000);
})();
</script></body></html>
)PAGE";
}

} // namespace sv::net
