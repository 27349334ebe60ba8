#pragma once

// WebServer: WebApi on Qt's HTTP server, and the displays' live frames on
// WebSockets (/display/N/frames, upgraded on the same port).
//
//   sv::net::WebServer server(api);
//   QString error;
//   if (!server.start(QHostAddress::LocalHost, 8088, &error)) ... // error says why
//   server.publishFrame(2, image);   // display 2 changed
//
// Frames go out at most kMaxFramesPerSecond per display; a frame that comes
// sooner waits and is replaced by a newer one. Frames are encoded on a pool
// of their own, never on the thread that drives the displays (a 1920x1080
// PNG takes tens of milliseconds); a display's next frame waits for its
// previous encoding. A client whose socket still holds more than
// kMaxQueuedBytes unsent gets no new frame until it drains
// (the frame is dropped for that client only), so a slow or vanished
// browser never holds up the displays or the other clients. A connection
// that sends more than kMaxRequestBytes before an answer is cut.

#include "net/WebApi.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QThreadPool>

#include <functional>
#include <memory>

class QTcpServer;
class QTimer;
class QWebSocket;

namespace sv {
class Clock;
}

namespace sv::net {

class WebServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    static constexpr int kMaxFramesPerSecond = 10;
    static constexpr qint64 kMaxQueuedBytes = 1024 * 1024;
    static constexpr qint64 kMaxRequestBytes = kMaxBodyBytes + 16 * 1024;

    // clock: null for the system clock (frame pacing).
    explicit WebServer(WebApi &api, const sv::Clock *clock = nullptr, QObject *parent = nullptr);
    ~WebServer() override;

    // Listens on address:port (0: any free port). False, with a message for
    // the operator, when it cannot (port in use, address not on this machine).
    bool start(const QHostAddress &address, quint16 port, QString *error);
    void stop();
    bool listening() const;
    quint16 port() const;

    // Display `display` looks like `frame` now.
    void publishFrame(int display, const QImage &frame);
    // Clients watching `display` (0: all).
    int clientCount(int display = 0) const;
    QList<int> watchedDisplays() const;
    // After the token changed: closes every frame client that would not be
    // let in now (those admitted with the old token); returns how many.
    int dropClientsWithoutAccess();
    // Which peers count as this machine (default isLoopbackPeer); tests use
    // it to play a peer from elsewhere on a loopback port.
    void setLocalPeerRule(std::function<bool(const QHostAddress &)> rule) { m_isLocal = std::move(rule); }
    // Frames not sent to a client because its socket was full.
    qint64 droppedFrames() const { return m_dropped; }
    qint64 sentFrames() const { return m_sent; }

signals:
    // A client came or went: the displays to render may have changed.
    void watchersChanged();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Client
    {
        QWebSocket *socket = nullptr;
        int display = 0;
        FrameOptions options;
        qint64 queuedBytes = 0;
        WebRequest access; // what it came with, checked again when the token changes
    };
    struct Pace
    {
        QImage pending;
        qint64 lastSentMs = 0;
        bool sentOnce = false;
        bool encoding = false;
        QTimer *timer = nullptr;
    };

    void acceptWebSockets();
    // Sends the pending frame now or when the pace allows.
    void schedule(int display);
    void sendPending(int display);
    void sendEncoded(int display, const QList<FrameOptions> &variants, const QList<QByteArray> &encoded);
    void sendTo(Client &client, const QByteArray &png);
    void removeClient(QWebSocket *socket);
    Pace &pace(int display);

    WebApi &m_api;
    const sv::Clock &m_clock;
    QTcpServer *m_tcp = nullptr;
    QList<Client> m_clients;
    QHash<int, Pace> m_pace;
    std::function<bool(const QHostAddress &)> m_isLocal;
    qint64 m_dropped = 0;
    qint64 m_sent = 0;
    // Last member: waited for first, so no encoding outlives the server.
    QThreadPool m_encoders;
};

// A peer on this machine (IPv4 127/8, ::1, or IPv4-mapped loopback).
bool isLoopbackPeer(const QHostAddress &address);

} // namespace sv::net
