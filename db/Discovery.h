#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

namespace sv::db {

// Looking for database servers on the local networks. A database server does
// not answer broadcasts, so every address of the given networks is probed at
// once with a TCP connection to the server port.

struct Network
{
    QHostAddress base;
    int prefix = 32;
    friend bool operator==(const Network &, const Network &) = default;
};

// Networks narrower than this are never searched: a /21 would be 2048 probes
// and a mistyped /8 millions.
constexpr int kWidestPrefix = 22;

// "a.b.c.d/n" items separated by commas, semicolons or blanks. IPv4 only;
// the base is masked to the network. Items that do not parse or are wider
// than kWidestPrefix are left out and named in `rejected` when given.
QList<Network> parseNetworks(const QString &text, QStringList *rejected = nullptr);

// This machine's own IPv4 networks of prefix kWidestPrefix or narrower,
// loopback left out.
QList<Network> localNetworks();

// Host addresses of a network, without its network and broadcast addresses
// when it has them (prefix up to /30).
QList<QHostAddress> hostAddresses(const Network &network);

// Probes every host address of the networks on `port` at once and waits at
// most `waitMs`. Returns "DBServer@" + address (+ ":" + port when the port is
// not the usual one) for every address that accepted, in address order.
QStringList findServers(const QList<Network> &networks, int port, int waitMs);

} // namespace sv::db
