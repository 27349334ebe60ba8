// The network search: which networks are searched and which addresses
// answer. Only loopback addresses are ever probed here.

#include "db/Discovery.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using namespace sv::db;

// The slots here have the same names as the free functions they test and hide them inside the
// class, which is why those calls are written with sv::db:: in front.
class TestDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void parseNetworks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("networks");
        QTest::addColumn<QStringList>("rejected");
        QTest::newRow("one") << "127.0.0.0/28" << QStringList{"127.0.0.0/28"} << QStringList{};
        QTest::newRow("base masked") << "127.0.0.9/29" << QStringList{"127.0.0.8/29"} << QStringList{};
        QTest::newRow("list, duplicates once") << "203.0.112.0/22; 198.51.100.0/24,198.51.100.7/24"
                                               << QStringList{"203.0.112.0/22", "198.51.100.0/24"} << QStringList{};
        // A /22 has 1024 addresses and is the widest accepted; a /21 would double that. Refused
        // entries are reported as they were typed.
        QTest::newRow("wider than /22 refused")
            << "203.0.112.0/21 203.0.0.0/8" << QStringList{} << QStringList{"203.0.112.0/21", "203.0.0.0/8"};
        // Bad entries do not spoil the rest of the list: the valid /30 is still returned.
        QTest::newRow("no prefix, IPv6, junk refused")
            << "203.0.113.1 ::1/128 nonsense 127.0.0.0/30" << QStringList{"127.0.0.0/30"}
            << QStringList{"203.0.113.1", "::1/128", "nonsense"};
    }

    void parseNetworks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, networks);
        QFETCH(QStringList, rejected);
        QStringList refused;
        QStringList got;
        for (const Network &n : sv::db::parseNetworks(text, &refused))
            got << n.base.toString() + QLatin1Char('/') + QString::number(n.prefix);
        QCOMPARE(got, networks);
        QCOMPARE(refused, rejected);
    }

    void hostAddresses_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("/28 without network and broadcast") << "127.0.0.0/28" << 14 << "127.0.0.1"
                                                           << "127.0.0.14";
        // Ten host bits give 1024 addresses, less the first and last, so 1022 remain. They run
        // across four values of the third part, 112 to 115.
        QTest::newRow("/22") << "203.0.112.0/22" << 1022 << "203.0.112.1"
                             << "203.0.115.254";
        // With two addresses or one there is nothing to set aside for network and broadcast, so
        // these prefixes return the whole block.
        QTest::newRow("/31 both") << "127.0.0.4/31" << 2 << "127.0.0.4"
                                  << "127.0.0.5";
        QTest::newRow("/32 itself") << "127.0.0.7/32" << 1 << "127.0.0.7"
                                    << "127.0.0.7";
    }

    void hostAddresses()
    {
        QFETCH(QString, network);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QList<Network> n = sv::db::parseNetworks(network);
        // The size checks come first because first() and last() must not be called on an empty
        // list.
        QCOMPARE(n.size(), 1);
        const QList<QHostAddress> all = sv::db::hostAddresses(n.first());
        QCOMPARE(all.size(), count);
        QCOMPARE(all.first().toString(), first);
        QCOMPARE(all.last().toString(), last);
    }

    // Two listeners inside the searched network and one outside it.
    void findsListenersOnly()
    {
        QTcpServer a, b, outside;
        // Port 0 lets the system choose a free port. The other two listeners then take the same
        // number on different loopback addresses, since the search probes a single port.
        QVERIFY(b.listen(QHostAddress(QStringLiteral("127.0.0.3")), 0));
        const quint16 port = b.serverPort();
        QVERIFY(a.listen(QHostAddress(QStringLiteral("127.0.0.2")), port));
        QVERIFY(outside.listen(QHostAddress(QStringLiteral("127.0.0.20")), port));
        QElapsedTimer t;
        t.start();
        const QStringList found = findServers(sv::db::parseNetworks(QStringLiteral("127.0.0.0/28")), port, 2000);
        // The time limit covers the search as a whole, not one address at a time; half a second is
        // allowed on top.
        QVERIFY(t.elapsed() < 2500);
        const QString suffix = QLatin1Char(':') + QString::number(port);
        // The expected list is in address order, although the listener on .3 was opened before the
        // one on .2.
        QCOMPARE(found, (QStringList{"DBServer@127.0.0.2" + suffix, "DBServer@127.0.0.3" + suffix}));
    }

    void nothingListening()
    {
        // Listening for a moment and closing again yields a port number that was free just now, so
        // no fixed number has to be assumed unused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        const quint16 port = probe.serverPort();
        probe.close();
        QVERIFY(findServers(sv::db::parseNetworks(QStringLiteral("127.0.0.0/29")), port, 2000).isEmpty());
        QVERIFY(findServers({}, port, 2000).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
