/*
 * Serves the WebApi over HTTP and pushes display pictures to browsers over WebSockets on the same
 * port. An ordinary request is copied into a WebRequest, answered by the api and written back at
 * once; an upgrade is claimed unanswered and turns up in acceptWebSockets, which checks path and
 * token before it adds a Client. A frame goes from publishFrame through schedule and sendPending
 * to the encoder pool, then back through sendEncoded to the clients. The client list and the
 * per-display pace have no lock, so publishFrame must be called on the server's own thread.
 */
#include "net/WebServer.h"

#include "common/Clock.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

namespace sv::net {

namespace {

// Counts what a connection sends before each answer and cuts it past the
// limit; Qt's server would otherwise keep reading a huge body into memory.
class GuardedTcpServer final : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    // Replaces QTcpServer's own handling, so it has to create the socket and queue it with
    // addPendingConnection itself; without that call the HTTP server would never see the
    // connection.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // On the heap because the handlers below go on using the count after this function has
        // returned; it is freed when the socket is destroyed.
        auto *received = new qint64(0);
        connect(socket, &QObject::destroyed, socket, [received] { delete received; });
        // Connected before the server's own reader, so it sees each chunk first.
        connect(socket, &QTcpSocket::readyRead, socket, [socket, received] {
            *received += socket->bytesAvailable();
            // The count goes back to 0 so that the next chunk does not queue a second abort. The
            // abort itself is queued because the socket is still emitting readyRead here, and the
            // server's reader has yet to run on it.
            if (*received > WebServer::kMaxRequestBytes) {
                *received = 0;
                QMetaObject::invokeMethod(socket, &QTcpSocket::abort, Qt::QueuedConnection);
            }
        });
        // Bytes going out mean an answer is under way, so a kept-alive connection starts afresh
        // with each request instead of adding them all up.
        connect(socket, &QTcpSocket::bytesWritten, socket, [received] { *received = 0; });
        addPendingConnection(socket);
    }
};

// The name the api sees in WebRequest::method; a method not listed, such as PATCH, becomes
// "OTHER".
QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    default:
        return "OTHER";
    }
}

// A missing header reads as empty and so is no upgrade; the value is compared without regard to
// case.
bool isWebSocketUpgrade(const QHttpServerRequest &request)
{
    return request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool isLoopbackPeer(const QHostAddress &address)
{
    if (address.isLoopback())
        return true;
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped && QHostAddress(v4).isLoopback();
}

WebServer::WebServer(WebApi &api, const sv::Clock *clock, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_api(api)
    , m_clock(clock ? *clock : sv::Clock::system())
    , m_isLocal(isLoopbackPeer)
{
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &WebServer::acceptWebSockets);
}

WebServer::~WebServer()
{
    // Running encoders still use this object to post their result, so they must finish before
    // anything is torn down. Results already posted are discarded by Qt along with the object.
    m_encoders.waitForDone();
    stop();
}

// Also serves as a restart: the old listener and its clients go first, so the same port can be
// taken again. If listening then fails, the server stays off; error may be null.
bool WebServer::start(const QHostAddress &address, quint16 port, QString *error)
{
    stop();
    auto *tcp = new GuardedTcpServer(this);
    if (!tcp->listen(address, port)) {
        if (error) {
            *error = tcp->serverError() == QAbstractSocket::AddressInUseError
                         ? QStringLiteral("Port %1 is already in use on %2: the web server is off. Choose another "
                                          "port in Setup, \"Network\".")
                               .arg(port)
                               .arg(address.toString())
                         : QStringLiteral("The web server cannot listen on %1 port %2 (%3): it is off.")
                               .arg(address.toString())
                               .arg(port)
                               .arg(tcp->errorString());
        }
        delete tcp;
        return false;
    }
    // Set only once listening has succeeded, so listening() and port() never look at a failed
    // server.
    m_tcp = tcp;
    bind(tcp);
    return true;
}

void WebServer::stop()
{
    // The list is copied and emptied first, and each socket is disconnected from this object
    // before its abort. Otherwise the disconnected signal would call removeClient in the middle of
    // the loop and emit watchersChanged per client instead of once at the end.
    const QList<Client> clients = m_clients;
    m_clients.clear();
    for (const Client &c : clients) {
        c.socket->disconnect(this);
        c.socket->abort();
        c.socket->deleteLater();
    }
    if (m_tcp) {
        m_tcp->close();
        m_tcp->deleteLater();
        m_tcp = nullptr;
    }
    if (!clients.isEmpty())
        emit watchersChanged();
}

bool WebServer::listening() const
{
    return m_tcp && m_tcp->isListening();
}

quint16 WebServer::port() const
{
    return listening() ? m_tcp->serverPort() : 0;
}

bool WebServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Qt's server (6.4) hands an upgrade to its WebSocket server only when
    // this claims the request, and then the handshake must be the first
    // thing the client reads: claim it and write nothing.
    if (isWebSocketUpgrade(request))
        return true;
    WebRequest r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    r.query = request.query();
    r.authorization = request.value(QByteArrayLiteral("authorization"));
    // A missing or unreadable length becomes 0.
    r.contentLength = request.value(QByteArrayLiteral("content-length")).toLongLong();
    r.body = request.body();
    r.fromLoopback = m_isLocal(request.remoteAddress());
    const WebResponse response = m_api.handle(r);
    QHttpServerResponder responder = makeResponder(request, socket);
    // HEAD gets the status and content type of the api's answer, with an empty body.
    responder.write(r.method == "HEAD" ? QByteArray() : response.body,
                    {{QByteArrayLiteral("Content-Type"), response.contentType},
                     {QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store")}},
                    QHttpServerResponder::StatusCode(response.status));
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

void WebServer::acceptWebSockets()
{
    // One signal may stand for several waiting connections, so the queue is drained. Ownership
    // passes from the unique pointer to this object as parent.
    while (hasPendingWebSocketConnections()) {
        QWebSocket *socket = nextPendingWebSocketConnection().release();
        if (!socket)
            continue;
        socket->setParent(this);
        const QUrl url = socket->requestUrl();
        // The upgrade is described as a GET request so that readAllowed judges it by the same rule
        // as any other read. The request is kept in the Client for dropClientsWithoutAccess.
        WebRequest r;
        r.method = "GET";
        r.path = url.path();
        r.query = QUrlQuery(url);
        r.authorization = socket->request().rawHeader(QByteArrayLiteral("Authorization"));
        r.fromLoopback = m_isLocal(socket->peerAddress());
        const RouteMatch match = matchRoute(r.path);
        // A display number beyond the api's count is refused here, before the token is looked at,
        // and the close reason tells the two cases apart.
        const bool known = match.route == Route::DisplayFrames && match.display <= m_api.frames().displayCount();
        if (!known || !readAllowed(r, m_api.token())) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          known ? QStringLiteral("a valid token is needed") : QStringLiteral("no such display"));
            socket->deleteLater();
            continue;
        }
        m_clients.append({socket, match.display, frameOptions(r.query), 0, r});
        // Takes off what sendTo added. The floor of 0 keeps written bytes that were never counted
        // there from driving the count negative. The client is looked up by socket because its
        // place in the list can change.
        connect(socket, &QWebSocket::bytesWritten, this, [this, socket](qint64 written) {
            for (Client &c : m_clients)
                if (c.socket == socket)
                    c.queuedBytes = std::max<qint64>(0, c.queuedBytes - written);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { removeClient(socket); });
        // The newcomer sees the display at once, not at its next change.
        const QImage still = m_api.frames().still(match.display);
        if (!still.isNull())
            sendTo(m_clients.last(), encodeFrame(still, m_clients.last().options, m_api.frames()));
        emit watchersChanged();
    }
}

void WebServer::removeClient(QWebSocket *socket)
{
    for (qsizetype i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i].socket == socket) {
            m_clients.removeAt(i);
            socket->deleteLater();
            emit watchersChanged();
            return;
        }
    }
}

// Repeats the admission test with the token the api holds now, so the new token must be in place
// before this is called.
int WebServer::dropClientsWithoutAccess()
{
    const QString token = m_api.token();
    int dropped = 0;
    for (const Client &c : std::as_const(m_clients)) {
        if (!readAllowed(c.access, token)) {
            // Its disconnected signal removes it from the list.
            c.socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("the token has changed"));
            ++dropped;
        }
    }
    return dropped;
}

int WebServer::clientCount(int display) const
{
    int n = 0;
    for (const Client &c : m_clients)
        if (display == 0 || c.display == display)
            ++n;
    return n;
}

// Each display once, in ascending order, however many clients watch it.
QList<int> WebServer::watchedDisplays() const
{
    QList<int> displays;
    for (const Client &c : m_clients)
        if (!displays.contains(c.display))
            displays.append(c.display);
    std::sort(displays.begin(), displays.end());
    return displays;
}

// Creates the display's entry and its one-shot timer at first use. A QHash insertion can move
// entries, so a returned reference must not be held across a call for a display that has no entry
// yet.
WebServer::Pace &WebServer::pace(int display)
{
    auto it = m_pace.find(display);
    if (it == m_pace.end()) {
        it = m_pace.insert(display, Pace{});
        it->timer = new QTimer(this);
        it->timer->setSingleShot(true);
        connect(it->timer, &QTimer::timeout, this, [this, display] { sendPending(display); });
    }
    return *it;
}

void WebServer::publishFrame(int display, const QImage &frame)
{
    if (frame.isNull() || clientCount(display) == 0)
        return;
    Pace &p = pace(display);
    // Overwrites a frame still waiting, which is how a burst shrinks to its latest picture.
    p.pending = frame;
    schedule(display);
}

// Called for a new frame and again when an encoding returns; while one is running it does nothing,
// since sendEncoded will call back.
void WebServer::schedule(int display)
{
    Pace &p = pace(display);
    if (p.pending.isNull() || p.encoding)
        return;
    const qint64 intervalMs = 1000 / kMaxFramesPerSecond;
    // At 10 frames per second the interval is 100 ms: with the last frame at 5000 and now 5030,
    // the wait is 5000 + 100 - 5030 = 70 ms. A frame at 5060 finds the timer active and leaves it
    // alone, so steady updates cannot put off the sending. The first frame goes out without a
    // wait.
    const qint64 waitMs = p.sentOnce ? p.lastSentMs + intervalMs - m_clock.monotonicMs() : 0;
    if (waitMs <= 0)
        sendPending(display);
    else if (!p.timer->isActive())
        p.timer->start(int(waitMs));
}

void WebServer::sendPending(int display)
{
    Pace &p = pace(display);
    if (p.encoding)
        return; // sent when the encoding in hand comes back
    // Leaves the slot empty, so a frame published during the encoding is told apart from this one
    // and sent next.
    const QImage frame = std::exchange(p.pending, QImage());
    if (frame.isNull())
        return;
    // Stamped when encoding starts, so encoding time counts towards the interval.
    p.lastSentMs = m_clock.monotonicMs();
    p.sentOnce = true;
    // Each picture variant is encoded once, for every client that wants it;
    // the key colours are read here, where the settings live.
    QList<FrameOptions> variants;
    QList<QList<QRgb>> keys;
    // With two clients on options A and one on B, variants becomes [A, B]: two encodings serve
    // three clients. keys runs parallel to variants, index by index. A full client asks for no
    // variant.
    for (const Client &c : std::as_const(m_clients)) {
        if (c.display != display || variants.contains(c.options))
            continue;
        if (c.queuedBytes > kMaxQueuedBytes)
            continue;
        variants << c.options;
        keys << frameKeys(c.options, m_api.frames());
    }
    if (variants.isEmpty()) {
        for (const Client &c : std::as_const(m_clients))
            if (c.display == display)
                ++m_dropped;
        return;
    }
    p.encoding = true;
    // The job works on copies of the frame, variants and keys, so the pool thread reads neither
    // the client list nor the api.
    m_encoders.start([this, display, frame, variants, keys] {
        QList<QByteArray> encoded;
        for (qsizetype i = 0; i < variants.size(); ++i)
            encoded << encodeFrame(frame, variants[i], keys[i]);
        // Queued to the server's thread; dropped if the server is gone by then.
        QMetaObject::invokeMethod(
            this, [this, display, variants, encoded] { sendEncoded(display, variants, encoded); },
            Qt::QueuedConnection);
    });
}

// Clients may have come, gone or filled up during the encoding, so the list is walked afresh and
// each socket's backlog checked again.
void WebServer::sendEncoded(int display, const QList<FrameOptions> &variants, const QList<QByteArray> &encoded)
{
    Pace &p = pace(display);
    p.encoding = false;
    for (Client &c : m_clients) {
        if (c.display != display)
            continue;
        if (c.queuedBytes > kMaxQueuedBytes) {
            ++m_dropped;
            continue;
        }
        const qsizetype i = variants.indexOf(c.options);
        // A client that came meanwhile with other options had its still.
        if (i < 0)
            continue;
        sendTo(c, encoded[i]);
    }
    // Picks up a frame that arrived while encoding was true; without this call it would wait for
    // the next publishFrame.
    schedule(display);
}

void WebServer::sendTo(Client &client, const QByteArray &png)
{
    // The backlog is tested before sending, not after, so one large picture may take a client past
    // kMaxQueuedBytes; it is then passed over until enough is written.
    client.queuedBytes += client.socket->sendBinaryMessage(png);
    // Out now rather than at the next turn of the event loop.
    client.socket->flush();
    ++m_sent;
}

} // namespace sv::net
