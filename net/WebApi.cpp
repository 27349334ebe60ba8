/*
 * Turns one parsed web request into one response, with no socket code. WebApi::handle checks in a
 * fixed order: body size, route, method, token, and only then the display number or the command's
 * values. Reads are answered from FrameSource and RemoteControl; writes go through WebApi::write,
 * which validates the JSON body before it calls the matching remote command. Pictures pass through
 * frameOptions, frameKeys, keyOut and encodeFrame, free functions that can also be called without
 * a WebApi.
 */
#include "net/WebApi.h"

#include "net/WebToken.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace sv::net {

namespace {

const QByteArray kJson = QByteArrayLiteral("application/json");

// An empty or blank body counts as an empty object, so commands without values can be posted with
// no body. Anything else must parse to an object: [1] is valid JSON but still sets ok to false.
QJsonObject jsonBody(const WebRequest &request, bool *ok)
{
    *ok = true;
    if (request.body.trimmed().isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        *ok = false;
        return {};
    }
    return doc.object();
}

// A refused command becomes status 409 with its reason under "error". A successful one gives
// {"ok":true}, with "message" added only when there is a text.
WebResponse outcome(const CommandResult &result)
{
    if (!result.ok)
        return WebResponse::error(409, result.message);
    QJsonObject o{{QStringLiteral("ok"), true}};
    if (!result.message.isEmpty())
        o.insert(QStringLiteral("message"), result.message);
    return WebResponse::json(200, QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A whole number in [low, high] from a JSON value, else nullopt.
std::optional<int> intIn(const QJsonValue &v, int low, int high)
{
    // Strings and missing fields are not numbers, so "5" in quotes and an absent key both give
    // nullopt. Callers with an optional field put in a 0 before they call.
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != double(int(d)) || d < low || d > high)
        return std::nullopt;
    return int(d);
}

} // namespace

WebResponse WebResponse::json(int status, const QByteArray &body)
{
    return {status, kJson, body};
}

WebResponse WebResponse::error(int status, const QString &message)
{
    // The text goes through QJsonDocument so that quotes or line breaks in a message are escaped
    // and the body stays valid JSON.
    return json(status, QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact));
}

RouteMatch matchRoute(const QString &path)
{
    // Accepts 1 to 999 without leading zeros, so /display/0 and /display/07 are not found.
    // /display/12.png captures "12" and ".png"; with at most three digits toInt can't overflow.
    // Whether that display is in use is checked later, in handle.
    static const QRegularExpression display(QStringLiteral("^/display/([1-9][0-9]{0,2})(\\.png|/frames)?$"));
    const QRegularExpressionMatch m = display.match(path);
    if (m.hasMatch()) {
        const QString tail = m.captured(2);
        const Route r = tail.isEmpty() ? Route::DisplayPage : tail == u".png" ? Route::DisplayStill : Route::DisplayFrames;
        return {r, m.captured(1).toInt()};
    }
    static const QList<QPair<QString, Route>> fixed = {
        {QStringLiteral("/remote"), Route::RemotePage},
        {QStringLiteral("/api/status"), Route::Status},
        {QStringLiteral("/api/start"), Route::Start},
        {QStringLiteral("/api/stop"), Route::Stop},
        {QStringLiteral("/api/pause"), Route::Pause},
        {QStringLiteral("/api/resume"), Route::Resume},
        {QStringLiteral("/api/countdown/start"), Route::CountdownStart},
        {QStringLiteral("/api/countdown/stop"), Route::CountdownStop},
        {QStringLiteral("/api/graphic"), Route::Graphic},
        {QStringLiteral("/api/playlist/start"), Route::PlaylistStart},
        {QStringLiteral("/api/playlist/stop"), Route::PlaylistStop},
    };
    // Paths are compared exactly, so a trailing slash or a different case matches nothing and
    // falls through to the default RouteMatch, NotFound.
    for (const auto &[p, r] : fixed)
        if (path == p)
            return {r, 0};
    return {};
}

// handle uses this answer to choose both the required method and the kind of token check. A new
// command route must be listed here: left out, it would be treated as a read and end in handle's
// 404.
bool isWrite(Route route)
{
    switch (route) {
    case Route::Start:
    case Route::Stop:
    case Route::Pause:
    case Route::Resume:
    case Route::CountdownStart:
    case Route::CountdownStop:
    case Route::Graphic:
    case Route::PlaylistStart:
    case Route::PlaylistStop:
        return true;
    default:
        return false;
    }
}

FrameOptions frameOptions(const QUrlQuery &query)
{
    FrameOptions o;
    o.transparent = query.queryItemValue(QStringLiteral("transparent")) == u"1";
    // Only the value "1" switches an option on. Background depends on transparent, so
    // ?background=1 alone gives options equal to the defaults, and the two requests get the same
    // picture.
    o.background = o.transparent && query.queryItemValue(QStringLiteral("background")) == u"1";
    return o;
}

QImage keyOut(const QImage &image, const QList<QRgb> &colours)
{
    // ARGB32 holds one QRgb per pixel with colours not multiplied by alpha, which is what the loop
    // below reads and compares.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> keys;
    // Alpha is forced to 255 here and again on each pixel below, so the match is on colour alone:
    // a key of 0x0000FF00 finds the pixel 0xFF00FF00.
    for (QRgb c : colours)
        keys.append(c | 0xFF000000u);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (keys.contains(line[x] | 0xFF000000u))
                line[x] = 0;
    }
    return out;
}

QList<QRgb> frameKeys(const FrameOptions &options, const FrameSource &source)
{
    // Without transparency the source is not asked for its colours at all, and encodeFrame ignores
    // the empty list.
    if (!options.transparent)
        return {};
    QList<QRgb> keys{source.keyColour()};
    if (options.background)
        keys += source.boardBackgrounds();
    return keys;
}

QByteArray encodeFrame(const QImage &frame, const FrameOptions &options, const FrameSource &source)
{
    return encodeFrame(frame, options, frameKeys(options, source));
}

QByteArray encodeFrame(const QImage &frame, const FrameOptions &options, const QList<QRgb> &keys)
{
    QImage image = frame;
    if (options.transparent) {
        image = keyOut(frame, keys);
    } else if (image.hasAlphaChannel()) {
        // A client that didn't ask for transparency gets an opaque picture, even if the frame
        // carries an alpha channel.
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A board is mostly flat colour: light compression is small and fast.
    // Qt's PNG writer takes the level from the quality (80: zlib level 1);
    // its compression option means "none" here and gave frames of the raw
    // picture's size.
    writer.setQuality(80);
    writer.write(image);
    return bytes;
}

std::optional<QString> playlistInFolder(const QString &folder, const QString &name)
{
    // The first character may not be a dot, which rules out hidden files, and neither slash nor
    // backslash is in the set. "finals 2.svplaylist" and "FINALS.TXT" pass; "sub/a.txt" and
    // ".a.txt" don't.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9 _()\\-][A-Za-z0-9 _()\\-.]*\\.(svplaylist|txt)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (folder.isEmpty() || name.contains(u"..") || !plain.match(name).hasMatch())
        return std::nullopt;
    // canonicalFilePath resolves links and is empty for a folder that doesn't exist, hence the
    // isEmpty test below. isFile follows links, so a link to a file still gets past that test.
    const QString dir = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(QDir(folder).filePath(name));
    if (dir.isEmpty() || !file.isFile())
        return std::nullopt;
    // A link may point anywhere: the file itself must lie in the folder.
    const QFileInfo real(file.canonicalFilePath());
    // Both sides are canonical, so a settings folder that is itself reached through a link still
    // compares equal. The match must be exact: a target in a subfolder is refused too.
    if (real.absolutePath() != dir)
        return std::nullopt;
    // The resolved path is handed on, not the name as given, so the command receives the very
    // target that was compared.
    return real.absoluteFilePath();
}

bool readAllowed(const WebRequest &request, const QString &token)
{
    if (request.fromLoopback)
        return true;
    // Full decoding undoes the percent-encoding of the address before the comparison: ?token=a%2Bb
    // is compared as a+b.
    return bearerMatches(request.authorization, token) ||
           tokenMatches(request.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toLatin1(), token);
}

// control and frames are kept as references, so both must outlive this object. The token is a
// function asked anew for each request that gets as far as the token check, so a changed token
// counts from the next one on.
WebApi::WebApi(RemoteControl &control, FrameSource &frames, TokenSource token, QString settingsFolder)
    : m_control(control)
    , m_frames(frames)
    , m_token(std::move(token))
    , m_settingsFolder(std::move(settingsFolder))
{}

WebResponse WebApi::handle(const WebRequest &request)
{
    // The announced length is tested as well as the bytes at hand, so an oversized request can be
    // refused before its body has been read. Exactly 16384 bytes still pass.
    if (request.contentLength > kMaxBodyBytes || request.body.size() > kMaxBodyBytes)
        return WebResponse::error(413, QStringLiteral("request body too large"));
    const RouteMatch match = matchRoute(request.path);
    if (match.route == Route::NotFound)
        return WebResponse::error(404, QStringLiteral("not found"));
    const bool write = isWrite(match.route);
    // HEAD is accepted wherever GET is and gets the same response from here, body included. On a
    // command route it is refused like GET.
    if (request.method != (write ? "POST" : "GET") && !(request.method == "HEAD" && !write))
        return WebResponse::error(405, QStringLiteral("method not allowed"));
    if (write) {
        if (!bearerMatches(request.authorization, m_token()))
            return WebResponse::error(401, QStringLiteral("a valid token is needed"));
        // The local variable write hides the member function of that name, so this-> is needed to
        // call it.
        return this->write(match.route, request);
    }
    if (!readAllowed(request, m_token()))
        return WebResponse::error(401, QStringLiteral("a valid token is needed"));

    // Displays count from 1; routes without a display carry 0 and don't use this value. As it
    // comes after the token check, a caller without access gets 401 whether or not the display
    // exists.
    const bool knownDisplay = match.display >= 1 && match.display <= m_frames.displayCount();
    switch (match.route) {
    case Route::DisplayPage:
        if (!knownDisplay)
            return WebResponse::error(404, QStringLiteral("no such display"));
        return {200, QByteArrayLiteral("text/html; charset=utf-8"), displayPage(match.display, request.query)};
    case Route::DisplayStill: {
        // A null picture stands for an unknown display as well as for a source that has nothing to
        // give; both end in the same 404.
        const QImage still = knownDisplay ? m_frames.still(match.display) : QImage();
        if (still.isNull())
            return WebResponse::error(404, QStringLiteral("no such display"));
        return {200, QByteArrayLiteral("image/png"), encodeFrame(still, frameOptions(request.query), m_frames)};
    }
    case Route::DisplayFrames:
        // Reached only by a plain HTTP request for the frames path, which gets 426 instead of a
        // picture.
        return WebResponse::error(426, QStringLiteral("a WebSocket is needed"));
    case Route::RemotePage:
        return {200, QByteArrayLiteral("text/html; charset=utf-8"), remotePage()};
    case Route::Status:
        return WebResponse::json(200, statusJson(m_control.remoteStatus()));
    // Commands and NotFound have already returned, so this catches only a read route added to the
    // enum without a case here.
    default:
        return WebResponse::error(404, QStringLiteral("not found"));
    }
}

WebResponse WebApi::write(Route route, const WebRequest &request)
{
    bool ok = true;
    // The body is parsed for every command, even those that use no values: a stop posted with
    // broken JSON gets 400 and does not stop anything.
    const QJsonObject body = jsonBody(request, &ok);
    if (!ok)
        return WebResponse::error(400, QStringLiteral("the body is not a JSON object"));
    switch (route) {
    case Route::Start:
        return outcome(m_control.remoteStart());
    case Route::Stop:
        return outcome(m_control.remoteStop());
    case Route::Pause:
        return outcome(m_control.remotePause(true));
    case Route::Resume:
        return outcome(m_control.remotePause(false));
    case Route::CountdownStart: {
        CountdownValues v;
        // Minutes are required while seconds default to 0: {"minutes":2} starts 2:00, but
        // {"seconds":30} is refused and needs "minutes":0 beside it.
        const auto minutes = intIn(body.value(QStringLiteral("minutes")), 0, 999);
        const auto seconds = intIn(body.value(QStringLiteral("seconds")).isUndefined() ? QJsonValue(0)
                                                                                       : body.value(QStringLiteral("seconds")),
                                   0, 59);
        const QJsonValue message = body.value(QStringLiteral("message"));
        if (!minutes || !seconds || (*minutes == 0 && *seconds == 0))
            return WebResponse::error(400, QStringLiteral("minutes (0-999) and seconds (0-59), not both 0, are needed"));
        // The length is measured before trimming, so surrounding blanks count towards the 200.
        if (!message.isUndefined() && (!message.isString() || message.toString().size() > 200))
            return WebResponse::error(400, QStringLiteral("message: a text of at most 200 characters"));
        v.minutes = *minutes;
        v.seconds = *seconds;
        // A missing or all-blank message becomes empty here, which CountdownValues defines as the
        // stored timer message.
        v.message = message.toString().trimmed();
        return outcome(m_control.remoteCountdownStart(v));
    }
    case Route::CountdownStop:
        return outcome(m_control.remoteCountdownStop());
    case Route::Graphic: {
        // Only the range is checked here, not whether the display list has such an entry;
        // remoteShowGraphic gets the index as sent.
        const auto index = intIn(body.value(QStringLiteral("index")), 0, 100000);
        const QJsonValue d = body.value(QStringLiteral("display"));
        // A missing display means 0, every display. The upper limit is read per request: with 4
        // displays in use, 5 is refused.
        const auto display = intIn(d.isUndefined() ? QJsonValue(0) : d, 0, m_frames.displayCount());
        if (!index)
            return WebResponse::error(400, QStringLiteral("index: a position in the display list is needed"));
        if (!display)
            return WebResponse::error(400, QStringLiteral("display: 0 (all) or a display in use"));
        const QJsonValue isStatic = body.value(QStringLiteral("static"));
        if (!isStatic.isUndefined() && !isStatic.isBool())
            return WebResponse::error(400, QStringLiteral("static: true or false"));
        // A missing "static" reads as false, so a plain request does not keep the graphic on
        // screen.
        return outcome(m_control.remoteShowGraphic(*index, *display, isStatic.toBool()));
    }
    case Route::PlaylistStart: {
        const QJsonValue file = body.value(QStringLiteral("file"));
        // A value that isn't a string takes the same way out as a name that playlistInFolder
        // rejects, so the caller gets one answer for both.
        const auto path = file.isString() ? playlistInFolder(m_settingsFolder, file.toString()) : std::nullopt;
        if (!path)
            return WebResponse::error(400, QStringLiteral("file: the name of a playlist file in the settings folder"));
        return outcome(m_control.remotePlaylistStart(*path));
    }
    case Route::PlaylistStop:
        return outcome(m_control.remotePlaylistStop());
    default:
        return WebResponse::error(404, QStringLiteral("not found"));
    }
}

// The remote page's script reads these keys by name, such as "comp", "waiting" and "remain", so
// renaming one here means changing remotePage as well.
QByteArray statusJson(const RemoteStatus &status)
{
    QJsonArray groups;
    for (const GroupStatus &g : status.groups) {
        QJsonArray events;
        for (const EventStatus &e : g.events)
            events.append(QJsonObject{{QStringLiteral("event"), e.event},
                                      {QStringLiteral("comp"), e.competitor},
                                      {QStringLiteral("score"), e.score},
                                      {QStringLiteral("waiting"), e.waiting}});
        groups.append(QJsonObject{{QStringLiteral("group"), g.group},
                                  {QStringLiteral("active"), g.active},
                                  {QStringLiteral("eventGroup"), g.eventGroup},
                                  {QStringLiteral("events"), events}});
    }
    QJsonArray displays;
    for (const DisplayStatus &d : status.displays)
        displays.append(QJsonObject{{QStringLiteral("number"), d.number}, {QStringLiteral("owner"), d.owner}});
    const QJsonObject results{{QStringLiteral("open"), status.results.open},
                              {QStringLiteral("running"), status.results.running},
                              {QStringLiteral("entries"), status.results.entries},
                              {QStringLiteral("current"), QJsonArray::fromStringList(status.results.current)}};
    const QJsonObject countdown{{QStringLiteral("running"), status.countdownRunning},
                                {QStringLiteral("remain"), status.countdownRemain}};
    // The order of "graphics" matters: an entry's position in the array is the index that
    // /api/graphic expects back.
    const QJsonObject o{{QStringLiteral("state"), status.state},
                        {QStringLiteral("groups"), groups},
                        {QStringLiteral("displays"), displays},
                        {QStringLiteral("results"), results},
                        {QStringLiteral("countdown"), countdown},
                        {QStringLiteral("graphics"), QJsonArray::fromStringList(status.graphics)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace sv::net
