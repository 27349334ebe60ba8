/*
 * Passes bytes between a program and a server, each direction through its own queue with a delay.
 * TcpRelay is used from the caller's thread; RelayWorker owns the sockets and timers and works on
 * the relay's thread. There take() reads and queues, and pump() writes what is due and sets a
 * timer for the rest. Settings and counters cross between the threads as atomics, other calls
 * through invokeMethod.
 */
#include "TcpRelay.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <deque>
#include <vector>

namespace svtest {

namespace {

// Bytes read at one moment, due to be written at dueMs.
struct Chunk
{
    qint64 dueMs = 0;
    QByteArray bytes;
};

} // namespace

// One direction of one connection: reads `from`, writes `to` after the delay.
struct Direction
{
    QTcpSocket *from = nullptr;
    QTcpSocket *to = nullptr;
    std::deque<Chunk> queue;
    QTimer timer;
    bool fromProgram = false;
};

class RelayWorker : public QObject
{
public:
    RelayWorker(QString host, quint16 port)
        : m_host(std::move(host))
        , m_targetPort(port)
    {
        // A child, so it moves to the relay's thread with its worker.
        m_server.setParent(this);
        m_clock.start();
    }

    quint16 listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &RelayWorker::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
        return m_server.serverPort();
    }

    // Runs on the relay's thread. Each socket is the source of one direction, so the loop shuts
    // both ends before anything is deleted.
    void closeAll()
    {
        m_server.close();
        for (auto &d : m_directions) {
            d->timer.stop();
            d->from->abort();
        }
        m_directions.clear();
        qDeleteAll(m_sockets);
        m_sockets.clear();
    }

    std::atomic<int> delayMs{0};
    std::atomic<bool> stalled{false};
    std::atomic<int> connections{0};
    std::atomic<qint64> held{0};

    // Called on the relay's thread when the stall ends.
    void release()
    {
        for (auto &d : m_directions)
            pump(*d);
    }

private:
    void accept()
    {
        while (QTcpSocket *program = m_server.nextPendingConnection()) {
            // Taken from m_server, since m_sockets deletes it in closeAll().
            program->setParent(nullptr);
            auto *server = new QTcpSocket;
            m_sockets << program << server;
            ++connections;
            // Held by unique_ptr, so the raw pointers captured below stay valid when m_directions
            // grows.
            auto up = std::make_unique<Direction>();
            up->from = program;
            up->to = server;
            up->fromProgram = true;
            auto down = std::make_unique<Direction>();
            down->from = server;
            down->to = program;
            for (Direction *d : {up.get(), down.get()}) {
                d->timer.setSingleShot(true);
                d->timer.setTimerType(Qt::PreciseTimer);
                connect(&d->timer, &QTimer::timeout, this, [this, d] { pump(*d); });
                connect(d->from, &QTcpSocket::readyRead, this, [this, d] { take(*d); });
            }
            // Either end closing closes the other, once what waits is written.
            connect(program, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
            connect(server, &QTcpSocket::disconnected, program, &QTcpSocket::disconnectFromHost);
            m_directions.push_back(std::move(up));
            m_directions.push_back(std::move(down));
            server->connectToHost(m_host, m_targetPort);
        }
    }

    void take(Direction &d)
    {
        const QByteArray bytes = d.from->readAll();
        if (bytes.isEmpty())
            return;
        // The due time is fixed on arrival: read at 1000 with a delay of 40, a chunk is due at
        // 1040 even if the delay changes later.
        d.queue.push_back({m_clock.elapsed() + delayMs.load(), bytes});
        if (stalled && d.fromProgram)
            held += bytes.size();
        pump(d);
    }

    // During a stall nothing is written and no timer is set, so release() has to call this again.
    // A chunk waits for those before it, even if a shorter delay makes it due sooner.
    void pump(Direction &d)
    {
        if (stalled)
            return;
        const qint64 now = m_clock.elapsed();
        while (!d.queue.empty() && d.queue.front().dueMs <= now) {
            // Chunks queued outside a stall were not added to held, so the subtraction is capped:
            // with 30 held and a chunk of 100 bytes, held becomes 0, not -70.
            if (d.fromProgram)
                held -= qMin<qint64>(held, d.queue.front().bytes.size());
            d.to->write(d.queue.front().bytes);
            d.queue.pop_front();
        }
        if (!d.queue.empty() && !d.timer.isActive())
            d.timer.start(int(qMax<qint64>(0, d.queue.front().dueMs - now)));
    }

    QString m_host;
    quint16 m_targetPort = 0;
    QTcpServer m_server;
    QElapsedTimer m_clock;
    std::vector<std::unique_ptr<Direction>> m_directions;
    QList<QTcpSocket *> m_sockets;
};

TcpRelay::TcpRelay(const QString &targetHost, quint16 targetPort)
    : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("tcp-relay"));
    // The thread must run before the blocking call below, which waits for it. Blocking also means
    // that m_port is set when the constructor returns.
    m_thread->start();
    m_worker = new RelayWorker(targetHost, targetPort);
    m_worker->moveToThread(m_thread.get());
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

TcpRelay::~TcpRelay()
{
    // Sockets and timers have to be deleted on their own thread, so the worker goes while that
    // thread still runs its event loop.
    QMetaObject::invokeMethod(
        m_worker,
        [w = m_worker] {
            w->closeAll();
            delete w;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QString TcpRelay::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void TcpRelay::setDelayMs(int oneWayMs)
{
    m_worker->delayMs = qMax(0, oneWayMs);
}

void TcpRelay::setStalled(bool stalled)
{
    // The flag is cleared before release() is queued, because pump() returns at once while it is
    // set.
    m_worker->stalled = stalled;
    if (!stalled)
        QMetaObject::invokeMethod(
            m_worker, [w = m_worker] { w->release(); }, Qt::QueuedConnection);
}

int TcpRelay::connectionCount() const
{
    return m_worker->connections;
}

qint64 TcpRelay::heldBytes() const
{
    return m_worker->held;
}

} // namespace svtest
