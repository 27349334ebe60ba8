// The update check's parts without windows: the weekly due date, versions,
// the information file, the address rule, and downloads from a local server.

#include "LocalHttpServer.h"

#include "app/update/Downloader.h"
#include "app/update/UpdateCore.h"
#include "common/Clock.h"
#include "settings/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace sv::update;

// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once for
// each row. The download tests build their own server, clock and target folder, so nothing carries
// over between them but environment variables, which the test that sets them also clears.
class TestUpdateCore : public QObject
{
    Q_OBJECT

private slots:
    // Dates are stored as month/day/year. A check that is due moves the stored date to seven days
    // after today, not seven days after the old date, so a long-missed one does not come due again
    // at once.
    void dueDate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("due");
        QTest::addColumn<QString>("storedAfter");
        // Today is 3/14/2026.
        QTest::newRow("tomorrow: not due, unchanged") << "3/15/2026" << false << "3/15/2026";
        QTest::newRow("today: due, a week on") << "3/14/2026" << true << "3/21/2026";
        QTest::newRow("last year: due") << "12/31/2025" << true << "3/21/2026";
        // Read as month/day/year this has month 14, so it is no date. It counts as due and is
        // overwritten, or a damaged entry could block the check for good.
        QTest::newRow("unreadable: due") << "14/3/2026" << true << "3/21/2026";
        QTest::newRow("empty: due") << "" << true << "3/21/2026";
    }

    void dueDate()
    {
        QFETCH(QString, stored);
        QFETCH(bool, due);
        QFETCH(QString, storedAfter);
        QTemporaryDir dir;
        sv::Settings settings(dir.path());
        settings.store(sv::SettingsKey::Skyvane).writeText("Options", "NextVerCheck", stored);
        // Today is passed in, so the result does not depend on the day the test runs. The call
        // also writes the next date, which is why the store is read back after it.
        QCOMPARE(DecideUpdateCheckDue(settings, QDate(2026, 3, 14)), due);
        QCOMPARE(settings.store(sv::SettingsKey::Skyvane).readText("Options", "NextVerCheck"), storedAfter);
    }

    // The result has four numbers whatever the text holds: missing or unreadable pieces become 0
    // and a fifth piece is dropped.
    void parseVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("parts");
        QTest::newRow("four") << "5.14.1.0" << QList<int>{5, 14, 1, 0};
        QTest::newRow("missing fourth") << "5.14.1" << QList<int>{5, 14, 1, 0};
        QTest::newRow("empty piece") << "5..1" << QList<int>{5, 0, 1, 0};
        // The bad pieces become 0 in place, so the 2 stays third instead of moving up.
        QTest::newRow("not a number") << "5.x.2.beta" << QList<int>{5, 0, 2, 0};
        QTest::newRow("more than four") << "1.2.3.4.5" << QList<int>{1, 2, 3, 4};
        QTest::newRow("empty") << "" << QList<int>{0, 0, 0, 0};
    }

    void parseVersion()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, parts);
        const Version v = ParseVersion(text);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QList<int>{v[0], v[1], v[2], v[3]}), parts);
    }

    void offersUpdate_data()
    {
        QTest::addColumn<QString>("inf");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("offered");
        QTest::newRow("equal, fourth part missing on one side") << "[Update]\nVersion=5.14.1.0\nFilename=setup.exe\n"
                                                                << "5.14.1" << false;
        QTest::newRow("newer minor") << "[Update]\nVersion=5.15\nFilename=setup.exe\n"
                                     << "5.14.1" << true;
        // Only the fourth part differs, 1 against the 0 filled in for 5.14.1. The lines end in CR
        // LF, and the CR must not become part of a value.
        QTest::newRow("newer build") << "[Update]\r\nVersion=5.14.1.1\r\nFilename=setup.exe\r\n"
                                     << "5.14.1" << true;
        // Parts compare as numbers: 9 is less than 14. Compared as text, "9" would sort after "14"
        // and the older version would be offered.
        QTest::newRow("older") << "[Update]\nVersion=5.9.9.9\nFilename=setup.exe\n"
                               << "5.14.1" << false;
        // A newer version is not enough; without a file name there is nothing to download.
        QTest::newRow("newer, no file name") << "[Update]\nVersion=6.0\n"
                                             << "5.14.1" << false;
        QTest::newRow("keys in another section") << "[Other]\nVersion=6.0\nFilename=setup.exe\n"
                                                 << "5.14.1" << false;
        QTest::newRow("damaged") << "\x01\x02garbage"
                                 << "5.14.1" << false;
        // 6.0 is newer, but a file name that leads into another folder rules the offer out.
        QTest::newRow("file in another folder") << "[Update]\nVersion=6.0\nFilename=../setup.exe\n"
                                                << "5.14.1" << false;
        // Section and key names match in any case, and blanks around keys and values are dropped.
        QTest::newRow("keys in other case, blanks") << "[update]\n version = 6.0 \nFILENAME= setup.exe\n"
                                                    << "5.14.1" << true;
    }

    void offersUpdate()
    {
        QFETCH(QString, inf);
        QFETCH(QString, current);
        QFETCH(bool, offered);
        QCOMPARE(OffersUpdate(ParseUpdateInfo(inf.toUtf8()), current), offered);
    }

    void updateInfoKeys()
    {
        // The line starting with a semicolon is skipped. Values come back as written, so the hash
        // keeps its upper case.
        const UpdateInfo info = ParseUpdateInfo("; comment\n[Update]\nVersion=5.15.0.2\nFilename=SkyvaneSetup.exe\n"
                                                "SHA256=ABCDEF\n");
        QCOMPARE(info.version, QStringLiteral("5.15.0.2"));
        QCOMPARE(info.filename, QStringLiteral("SkyvaneSetup.exe"));
        QCOMPARE(info.sha256, QStringLiteral("ABCDEF"));
        const UpdateInfo none = ParseUpdateInfo("");
        QCOMPARE(none.version, QStringLiteral("0.0.0.0"));
        QVERIFY(none.filename.isEmpty());
    }

    // HTTPS is allowed to a remote host, plain HTTP only to this machine, and other schemes are
    // refused.
    void addressRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://updates.example.com/tallyra/files/" << true;
        QTest::newRow("http elsewhere") << "http://updates.example.com/tallyra/files/" << false;
        // 203.0.113.x is a range reserved for documentation, so it stands for a remote host here
        // without naming a real one.
        QTest::newRow("http documentation address") << "http://203.0.113.7/tallyra/files/" << false;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080/tallyra/files/" << true;
        // All of 127.x.x.x is loopback, not just 127.0.0.1.
        QTest::newRow("http loopback range") << "http://127.0.0.3/tallyra/files/" << true;
        QTest::newRow("http ::1") << "http://[::1]:8080/tallyra/files/" << true;
        QTest::newRow("http localhost") << "http://localhost/tallyra/files/" << true;
        QTest::newRow("ftp") << "ftp://updates.example.com/tallyra/files/" << false;
        QTest::newRow("file") << "file:///tmp/tallyra/files/" << false;
        QTest::newRow("no address") << "" << false;
    }

    void addressRule()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(IsAllowedUpdateAddress(QUrl(address)), allowed);
    }

    void fileAddress()
    {
        QCOMPARE(UpdateFileAddress(QStringLiteral("https://updates.example.com/tallyra/files/"),
                                   QStringLiteral("skyvaneupdate.inf"))
                     .toString(),
                 QStringLiteral("https://updates.example.com/tallyra/files/skyvaneupdate.inf"));
        // A base without a closing slash gets one; otherwise the file name would replace "files"
        // or run into it. FullyEncoded is needed to see the %20, since toString() shows a blank by
        // default.
        QCOMPARE(UpdateFileAddress(QStringLiteral("https://updates.example.com/tallyra/files"),
                                   QStringLiteral("Setup 5.15.exe"))
                     .toString(QUrl::FullyEncoded),
                 QStringLiteral("https://updates.example.com/tallyra/files/Setup%205.15.exe"));
    }

    // ---- Downloads from a server on 127.0.0.1 ---------------------------------

    void downloadStoresUnderOwnName()
    {
        LocalHttpServer server;
        QVERIFY(server.isListening());
        const QByteArray content(100'000, 'z');
        server.putFile(QStringLiteral("/tallyra/files/SkyvaneSetup.exe"), content);
        QTemporaryDir dest;
        // This clock is never advanced, so the timeout cannot end the download, however slow the
        // machine.
        sv::ManualClock clock;
        Downloader d(clock);
        // The spy records only what is emitted after it is made, so it must exist before
        // download(), which returns once the transfer has ended.
        QSignalSpy progress(&d, &Downloader::progress);
        const auto r = d.download(QUrl(server.address(QStringLiteral("/tallyra/files/SkyvaneSetup.exe"))), dest.path());
        QVERIFY2(r.ok, qPrintable(r.error));
        // The name on disk is the last part of the address.
        QCOMPARE(r.filePath, dest.filePath(QStringLiteral("SkyvaneSetup.exe")));
        QFile f(r.filePath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
        QCOMPARE(server.lastAgent(), QStringLiteral("Skyvane"));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(FileSha256(r.filePath),
                 QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
        // FileSha256 gives lower-case hex, so the upper-case copy shows that the comparison
        // ignores case.
        QVERIFY(Sha256Matches(r.filePath, FileSha256(r.filePath).toUpper()));
        QVERIFY(!Sha256Matches(r.filePath, QString()));
    }

    void missingFileFailsAndKeepsOldCopy()
    {
        LocalHttpServer server;
        QTemporaryDir dest;
        QFile old(dest.filePath(QStringLiteral("skyvaneupdate.inf")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[Update]\nVersion=1.0\n");
        // Closing writes the old text to disk before the download starts and lets the same object
        // open the file again for the check below.
        old.close();
        sv::ManualClock clock;
        Downloader d(clock);
        const auto r =
            d.download(QUrl(server.address(QStringLiteral("/tallyra/files/skyvaneupdate.inf"))), dest.path());
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        // One request means that a failure is reported at once and not tried again.
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("[Update]\nVersion=1.0\n"));
    }

    // A server that takes the request and never answers: given up after 30
    // seconds of the injected clock, not of the wall.
    void stalledServerTimesOut()
    {
        LocalHttpServer server;
        server.stallOn(QStringLiteral("/tallyra/files/skyvaneupdate.inf"));
        sv::ManualClock clock;
        // This runs while download() is waiting: the request itself moves the clock to one
        // millisecond short of the limit.
        connect(&server, &LocalHttpServer::requestReceived, this, [&] { clock.advanceMs(Downloader::kTimeoutMs - 1); });
        Downloader d(clock);
        QTimer later; // one more millisecond once the almost-timeout has been seen
        later.setSingleShot(true);
        // The last millisecond follows 300 real milliseconds later, which gives the downloader
        // time to look at the clock while it is still just under the limit. Without this step the
        // injected clock would never reach the limit.
        connect(&server, &LocalHttpServer::requestReceived, &later, [&] { later.start(300); });
        connect(&later, &QTimer::timeout, this, [&] { clock.advanceMs(1); });
        QTemporaryDir dest;
        const auto r =
            d.download(QUrl(server.address(QStringLiteral("/tallyra/files/skyvaneupdate.inf"))), dest.path());
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QLatin1String("30 seconds")), qPrintable(r.error));
        // A download that was given up leaves no file behind, not even a partial one.
        QVERIFY(QDir(dest.path()).isEmpty());
    }

    // Plain HTTP to anything but loopback is refused before any connection.
    // Any connection made anyway would go to the local server, set as proxy.
    void plainHttpRefusedWithoutConnecting()
    {
        LocalHttpServer trap;
        // Both spellings are set because programs differ in which one they read.
        qputenv("http_proxy", trap.address().toLatin1());
        qputenv("HTTP_PROXY", trap.address().toLatin1());
        sv::ManualClock clock;
        Downloader d(clock);
        QTemporaryDir dest;
        const auto r =
            d.download(QUrl(QStringLiteral("http://203.0.113.7/tallyra/files/skyvaneupdate.inf")), dest.path());
        // Gives a connection that is still pending the chance to reach the trap before its
        // requests are counted.
        QCoreApplication::processEvents();
        // Cleared before the checks, because a failing QVERIFY returns from the function at once
        // and would leave the proxy set for the tests that follow.
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QLatin1String("HTTPS")), qPrintable(r.error));
        QVERIFY(trap.requests().isEmpty());
    }

    // A loopback server may not send the download on to a plain-HTTP address elsewhere.
    void redirectToPlainHttpRefused()
    {
        LocalHttpServer server;
        server.redirect(QStringLiteral("/tallyra/files/skyvaneupdate.inf"),
                        QStringLiteral("http://203.0.113.7/tallyra/files/skyvaneupdate.inf"));
        // Used only by the second half, as the target of the allowed redirect.
        server.putFile(QStringLiteral("/elsewhere/skyvaneupdate.inf"), "[Update]\nVersion=9\n");
        sv::ManualClock clock;
        Downloader d(clock);
        QTemporaryDir dest;
        auto r = d.download(QUrl(server.address(QStringLiteral("/tallyra/files/skyvaneupdate.inf"))), dest.path());
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QLatin1String("Redirected")), qPrintable(r.error));
        // A redirect that stays on an allowed address is followed.
        server.redirect(QStringLiteral("/moved/skyvaneupdate.inf"),
                        server.address(QStringLiteral("/elsewhere/skyvaneupdate.inf")));
        r = d.download(QUrl(server.address(QStringLiteral("/moved/skyvaneupdate.inf"))), dest.path());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(ReadUpdateInfo(r.filePath).version, QStringLiteral("9"));
    }
};

// The guiless main provides a QCoreApplication, whose event handling the downloads and timers
// need, without a window system.
QTEST_GUILESS_MAIN(TestUpdateCore)
#include "tst_updatecore.moc"
