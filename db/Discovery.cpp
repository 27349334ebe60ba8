/*
 * Turns network texts, or the addresses of this machine's own interfaces, into a list of IPv4
 * networks and tries a TCP connection to the hosts in them. The networks from parseNetworks or
 * localNetworks go to findServers, which expands each one with hostAddresses and opens one socket
 * per address. A local event loop drives the sockets until all have answered or the time is up.
 */
#include "db/Discovery.h"

#include "db/Address.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#include <map>
#include <memory>
#include <vector>

namespace sv::db {

QList<Network> parseNetworks(const QString &text, QStringList *rejected)
{
    QList<Network> out;
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString &item : text.split(separators, Qt::SkipEmptyParts)) {
        const auto parsed = QHostAddress::parseSubnet(item);
        bool ok = parsed.first.protocol() == QAbstractSocket::IPv4Protocol && item.contains(QLatin1Char('/')) &&
                  parsed.second >= kWidestPrefix && parsed.second <= 32;
        if (!ok) {
            if (rejected)
                rejected->append(item);
            continue;
        }
        const quint32 mask = parsed.second == 0 ? 0 : ~quint32(0) << (32 - parsed.second);
        Network n{QHostAddress(parsed.first.toIPv4Address() & mask), parsed.second};
        if (!out.contains(n))
            out.append(n);
    }
    return out;
}

QList<Network> localNetworks()
{
    QList<Network> out;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (!(iface.flags() & QNetworkInterface::IsUp) || (iface.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : iface.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol || e.ip().isLoopback())
                continue;
            // Qt gives -1 when the prefix is unknown; the range check drops that too.
            const int prefix = e.prefixLength();
            if (prefix < kWidestPrefix || prefix > 32)
                continue;
            const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
            Network n{QHostAddress(e.ip().toIPv4Address() & mask), prefix};
            if (!out.contains(n))
                out.append(n);
        }
    }
    return out;
}

QList<QHostAddress> hostAddresses(const Network &network)
{
    QList<QHostAddress> out;
    const quint32 base = network.base.toIPv4Address();
    // A /24 counts 256 and yields .1 to .254; a /31 yields both addresses and a /32 its single
    // one. The count is 64 bits wide because a prefix of 0 would give 2^32.
    const quint64 count = quint64(1) << (32 - network.prefix);
    const bool edges = network.prefix <= 30;
    for (quint64 i = edges ? 1 : 0; i < (edges ? count - 1 : count); ++i)
        out.append(QHostAddress(quint32(base + i)));
    return out;
}

namespace {

// A /22 needs about a thousand sockets at once, the usual soft limit of open
// files; the hard limit is allowed without privileges.
void allowManySockets()
{
#ifdef Q_OS_UNIX
    // The raised limit applies to the whole process and stays after the search. A failure here is
    // ignored, and the search goes on under the old limit.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
#endif
}

} // namespace

QStringList findServers(const QList<Network> &networks, int port, int waitMs)
{
    allowManySockets();
    // Filled with null sockets first, so an address lying in two overlapping networks is probed
    // once.
    std::map<quint32, std::unique_ptr<QTcpSocket>> probes; // by address, so answers come sorted
    for (const Network &n : networks)
        for (const QHostAddress &a : hostAddresses(n))
            probes.emplace(a.toIPv4Address(), nullptr);

    QEventLoop loop;
    int pending = 0;
    std::map<quint32, bool> answered;
    for (auto &[ip, socket] : probes) {
        socket = std::make_unique<QTcpSocket>();
        QTcpSocket *s = socket.get();
        const quint32 address = ip;
        // Counted before connecting, so a failure reported at once already finds its own probe in
        // the count.
        ++pending;
        // Only the first result for an address counts. The answer is stored before abort, so a
        // signal raised by the abort returns early and cannot lower the count twice. The socket
        // and address are captured by value because they change with each turn of the loop.
        auto done = [&, s, address](bool ok) {
            if (answered.count(address))
                return;
            answered[address] = ok;
            s->abort();
            if (--pending == 0)
                loop.quit();
        };
        QObject::connect(s, &QTcpSocket::connected, &loop, [done] { done(true); });
        QObject::connect(s, &QTcpSocket::errorOccurred, &loop, [done] { done(false); });
        s->connectToHost(QHostAddress(address), quint16(port));
    }
    if (pending > 0) {
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        // Clicks and keys wait until the search is over, so the user cannot start something else
        // in the middle of it. Addresses still silent at the timeout have no entry in the answers
        // and are left out.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QStringList out;
    for (const auto &[ip, ok] : answered) {
        if (!ok)
            continue;
        QString text = QStringLiteral("DBServer@") + QHostAddress(ip).toString();
        if (port != Address::kDefaultPgPort)
            text += QLatin1Char(':') + QString::number(port);
        out.append(text);
    }
    // Sockets go before the loop their handlers refer to.
    for (auto &[ip, socket] : probes) {
        // Handlers are detached first, so aborting a socket that is still connecting no longer
        // reaches them.
        socket->disconnect();
        socket->abort();
    }
    probes.clear();
    return out;
}

} // namespace sv::db
