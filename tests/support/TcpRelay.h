#pragma once

// A TCP relay on 127.0.0.1 that stands for the network between the program
// and a database server: every connection made to it is forwarded to the
// target, each direction delayed by a set time, and a "stall" switch stops
// forwarding altogether while both ends stay connected (a server machine
// that hangs but whose network stack still answers).
//
// The relay runs on a thread of its own, so a test or benchmark whose own
// thread waits on a statement through the relay is still served.

#include <QString>
#include <QtGlobal>

#include <memory>

class QThread;

namespace svtest {

class RelayWorker;

class TcpRelay
{
public:
    // Listens on 127.0.0.1 at a free port; forwards to targetHost:targetPort.
    TcpRelay(const QString &targetHost, quint16 targetPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    quint16 port() const { return m_port; }
    // "127.0.0.1:<port>", a server address the program accepts.
    QString address() const;

    // One-way delay for data arriving from now on, in each direction.
    void setDelayMs(int oneWayMs);
    // Stalled: data is taken in and held, nothing is passed on; released
    // again (in order) when the stall ends.
    void setStalled(bool stalled);
    // Connections accepted so far.
    int connectionCount() const;
    // Bytes that arrived from the program's side while stalled and wait.
    qint64 heldBytes() const;

private:
    std::unique_ptr<QThread> m_thread;
    RelayWorker *m_worker = nullptr; // lives on m_thread
    quint16 m_port = 0;
};

} // namespace svtest
