#pragma once

// The web server's rules without sockets: one request in, one response out.
//
//   sv::net::WebApi api(control, frames, [&] { return token; }, settingsFolder);
//   sv::net::WebResponse r = api.handle(request);
//
// Routes (N: a display number, 1 ... the displays in use):
//   GET  /display/N            page showing display N live (WebSocket frames)
//   GET  /display/N.png        still; ?transparent=1 keys the chroma colour
//                              out, &background=1 the board backgrounds too
//   GET  /remote               the remote-control page
//   GET  /api/status           JSON status
//   POST /api/start, /api/stop, /api/pause, /api/resume
//   POST /api/countdown/start  {"minutes":2,"seconds":30,"message":"..."}
//   POST /api/countdown/stop
//   POST /api/graphic          {"index":0,"display":0,"static":false} (display 0: all)
//   POST /api/playlist/start   {"file":"finals.svplaylist"} in the settings folder
//   POST /api/playlist/stop
// WebSocket /display/N/frames: binary PNG frames, same query options.
//
// Reads are open to loopback peers; from elsewhere they need the token (an
// "Authorization: Bearer" header or ?token=). Writes always need the header.
// Refused calls change nothing.

#include "net/RemoteControl.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace sv::net {

// Bodies larger than this are refused (413) before they are parsed.
inline constexpr qint64 kMaxBodyBytes = 16 * 1024;

struct WebRequest
{
    QByteArray method; // "GET", "POST", ...
    QString path;
    QUrlQuery query;
    QByteArray authorization; // the header's value, empty when absent
    qint64 contentLength = 0; // as announced
    QByteArray body;
    bool fromLoopback = false;
};

struct WebResponse
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;

    static WebResponse json(int status, const QByteArray &body);
    static WebResponse error(int status, const QString &message);
};

// What a path names, before any access check.
enum class Route {
    NotFound,
    DisplayPage,
    DisplayStill,
    DisplayFrames, // the WebSocket
    RemotePage,
    Status,
    Start,
    Stop,
    Pause,
    Resume,
    CountdownStart,
    CountdownStop,
    Graphic,
    PlaylistStart,
    PlaylistStop,
};

struct RouteMatch
{
    Route route = Route::NotFound;
    int display = 0; // display routes
};

RouteMatch matchRoute(const QString &path);
bool isWrite(Route route);

// The options of a display's pictures from its query.
struct FrameOptions
{
    bool transparent = false;
    bool background = false; // with transparent: the board backgrounds too

    friend bool operator==(const FrameOptions &, const FrameOptions &) = default;
};
FrameOptions frameOptions(const QUrlQuery &query);

// The image with `colours` made fully transparent (exact matches; alpha
// channel added).
QImage keyOut(const QImage &image, const QList<QRgb> &colours);
// The colours keyed out of a frame for `options` (none unless transparent).
QList<QRgb> frameKeys(const FrameOptions &options, const FrameSource &source);
// The picture a client with `options` gets of `frame`, as PNG bytes. The
// second form touches nothing but its arguments (safe on any thread).
QByteArray encodeFrame(const QImage &frame, const FrameOptions &options, const FrameSource &source);
QByteArray encodeFrame(const QImage &frame, const FrameOptions &options, const QList<QRgb> &keys);

// A playlist file named by a remote call: a plain file name ending in
// .svplaylist or .txt, lying in `folder` itself (no separators, no "..",
// no hidden files, no link leading out). nullopt otherwise.
std::optional<QString> playlistInFolder(const QString &folder, const QString &name);

// Read access: loopback peers, or the token (header or ?token=).
bool readAllowed(const WebRequest &request, const QString &token);

class WebApi
{
public:
    using TokenSource = std::function<QString()>;

    WebApi(RemoteControl &control, FrameSource &frames, TokenSource token, QString settingsFolder);

    WebResponse handle(const WebRequest &request);

    FrameSource &frames() { return m_frames; }
    QString token() const { return m_token(); }

private:
    WebResponse write(Route route, const WebRequest &request);

    RemoteControl &m_control;
    FrameSource &m_frames;
    TokenSource m_token;
    QString m_settingsFolder;
};

// The status as the API's JSON.
QByteArray statusJson(const RemoteStatus &status);

// The pages (self-contained: no external scripts, styles or fonts).
QByteArray displayPage(int display, const QUrlQuery &query);
QByteArray remotePage();

} // namespace sv::net
