// The web server's rules without sockets: routes, the token, read access,
// the playlist names a remote call may give, the keyed-out pictures and the
// pages' handling of what a visitor typed.

#include "net/WebApi.h"
#include "net/WebToken.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace sv::net;

// Checks the web server's decisions as plain function calls that take a path, header, query or
// image and give an answer. The table tests come in pairs: the _data slot fills the rows, and the
// slot of the same name runs once for each row and compares the answer with the expected columns.
// Route is declared a metatype so that it can be such a column. Tests that need files make a
// temporary folder of their own, so no state passes from one to the next.
Q_DECLARE_METATYPE(sv::net::Route)

class TestWebApi : public QObject
{
    Q_OBJECT

private slots:
    // Routes that belong to no display expect display 0, and so do the refused paths. A display
    // number is therefore at least 1 and has no leading zero.
    void routes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Route>("route");
        QTest::addColumn<int>("display");
        QTest::newRow("page") << "/display/1" << Route::DisplayPage << 1;
        QTest::newRow("still") << "/display/12.png" << Route::DisplayStill << 12;
        QTest::newRow("frames") << "/display/3/frames" << Route::DisplayFrames << 3;
        QTest::newRow("display 0") << "/display/0" << Route::NotFound << 0;
        QTest::newRow("leading zero") << "/display/01" << Route::NotFound << 0;
        QTest::newRow("not a number") << "/display/x.png" << Route::NotFound << 0;
        // Too large for a 32-bit int, so the conversion has to fail and not wrap round to some
        // display.
        QTest::newRow("huge number") << "/display/99999999999" << Route::NotFound << 0;
        QTest::newRow("trailing slash") << "/display/1/" << Route::NotFound << 0;
        QTest::newRow("status") << "/api/status" << Route::Status << 0;
        QTest::newRow("countdown start") << "/api/countdown/start" << Route::CountdownStart << 0;
        QTest::newRow("playlist stop") << "/api/playlist/stop" << Route::PlaylistStop << 0;
        QTest::newRow("remote") << "/remote" << Route::RemotePage << 0;
        QTest::newRow("a file beside the pages") << "/../Skyvane.ini" << Route::NotFound << 0;
        QTest::newRow("root") << "/" << Route::NotFound << 0;
    }
    void routes()
    {
        QFETCH(QString, path);
        QFETCH(Route, route);
        QFETCH(int, display);
        const RouteMatch m = matchRoute(path);
        // The number is compared on refused paths too: /display/01 must give 0 and not a
        // half-accepted 1.
        QCOMPARE(m.route, route);
        QCOMPARE(m.display, display);
    }

    // Calls that change something count as writes, those that only show something do not. The
    // routes are listed by hand, so a new one has to be added to one of the two lists; nothing
    // here notices one left out.
    void writesAreThePostCalls()
    {
        for (Route r : {Route::Start, Route::Stop, Route::Pause, Route::Resume, Route::CountdownStart,
                        Route::CountdownStop, Route::Graphic, Route::PlaylistStart, Route::PlaylistStop})
            QVERIFY(isWrite(r));
        for (Route r : {Route::Status, Route::DisplayPage, Route::DisplayStill, Route::DisplayFrames, Route::RemotePage})
            QVERIFY(!isWrite(r));
    }

    // The scheme is compared without regard to case and the blanks round the token are dropped,
    // but the token must match whole: against abc123 neither the shorter abc nor the longer
    // abc1234 passes.
    void bearer_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exact") << QByteArray("Bearer abc123") << "abc123" << true;
        QTest::newRow("scheme in any case, spaces around") << QByteArray(" bearer   abc123 ") << "abc123" << true;
        QTest::newRow("wrong token") << QByteArray("Bearer abc124") << "abc123" << false;
        QTest::newRow("prefix of the token") << QByteArray("Bearer abc") << "abc123" << false;
        QTest::newRow("token longer") << QByteArray("Bearer abc1234") << "abc123" << false;
        QTest::newRow("other scheme") << QByteArray("Basic abc123") << "abc123" << false;
        QTest::newRow("token without scheme") << QByteArray("abc123") << "abc123" << false;
        QTest::newRow("nothing") << QByteArray() << "abc123" << false;
        QTest::newRow("no token stored matches nothing") << QByteArray("Bearer ") << "" << false;
    }
    void bearer()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, token);
        QFETCH(bool, matches);
        QCOMPARE(bearerMatches(header, token), matches);
    }

    // Follows one token through a settings folder: the first call makes and stores it, a second
    // Settings object on the same folder gets the same one, and a renewal replaces it. The
    // separate objects show that the token is in the folder and not only in memory.
    void tokenMadeOnceAndRenewed()
    {
        QTemporaryDir dir;
        sv::Settings settings(dir.path());
        QVERIFY(settings.read(sv::setting::HttpToken).isEmpty());
        const QString first = webToken(settings);
        // 32 bytes are 256 bits; at 6 bits a character that makes 42 full characters and one more
        // for the last 4 bits.
        QCOMPARE(first.size(), 43); // 32 bytes, base64url without padding
        // Base64url has - and _ in place of + and /, so the token can stand in a query without
        // escaping.
        QVERIFY(!first.contains(u'=') && !first.contains(u'+') && !first.contains(u'/'));
        sv::Settings again(dir.path());
        QCOMPARE(webToken(again), first); // kept, not made again
        const QString second = renewWebToken(settings);
        QVERIFY(second != first);
        QCOMPARE(sv::Settings(dir.path()).read(sv::setting::HttpToken), second);
    }

    // A loopback caller needs no token. One from the network has to give it, either in the header
    // or as token= in the query.
    void readAccess_data()
    {
        QTest::addColumn<bool>("loopback");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("loopback, nothing") << true << QByteArray() << "" << true;
        QTest::newRow("network, nothing") << false << QByteArray() << "" << false;
        QTest::newRow("network, header") << false << QByteArray("Bearer T0k") << "" << true;
        QTest::newRow("network, query") << false << QByteArray() << "token=T0k" << true;
        // Differs from the stored T0k only in the case of its last letter, so the comparison must
        // be exact.
        QTest::newRow("network, wrong query") << false << QByteArray() << "token=T0K" << false;
    }
    void readAccess()
    {
        QFETCH(bool, loopback);
        QFETCH(QByteArray, header);
        QFETCH(QString, query);
        QFETCH(bool, allowed);
        WebRequest r;
        r.fromLoopback = loopback;
        r.authorization = header;
        r.query = QUrlQuery(query);
        QCOMPARE(readAllowed(r, QStringLiteral("T0k")), allowed);
    }

    void playlistNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "finals.svplaylist" << true;
        QTest::newRow("text file, spaces") << "Day 2 (girls).txt" << true;
        QTest::newRow("missing") << "nothere.svplaylist" << false;
        QTest::newRow("parent folder") << "../outside.svplaylist" << false;
        // This file exists and lies in the folder itself, yet the two dots in its name are enough
        // to refuse it.
        QTest::newRow("dots inside") << "a..b.svplaylist" << false;
        QTest::newRow("absolute") << "/tmp/outside.svplaylist" << false;
        QTest::newRow("subfolder") << "sub/inner.svplaylist" << false;
        QTest::newRow("backslash") << "sub\\inner.svplaylist" << false;
        // Taken as written this is one odd file name, and the folder has no such file.
        QTest::newRow("encoded dots stay text") << "%2e%2e%2foutside.svplaylist" << false;
        QTest::newRow("hidden") << ".hidden.svplaylist" << false;
        QTest::newRow("the settings file") << "Skyvane.ini" << false;
        // The link lies in the folder and has a good name; only its target is outside, so the
        // check has to look at where a link leads.
        QTest::newRow("link leading out") << "link.svplaylist" << false;
        QTest::newRow("empty") << "" << false;
    }
    void playlistNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("settings"));
        QDir().mkpath(folder + QStringLiteral("/sub"));
        // The files that a bad name could reach do exist, among them the hidden one, the settings
        // file and the one outside. Such a name is thus refused by a rule and not merely because
        // nothing is there.
        for (const QString &f : {folder + "/finals.svplaylist", folder + "/Day 2 (girls).txt", folder + "/a..b.svplaylist",
                                 folder + "/sub/inner.svplaylist", folder + "/.hidden.svplaylist",
                                 folder + "/Skyvane.ini", root.filePath("outside.svplaylist")}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.svplaylist")), folder + "/link.svplaylist"));
        const std::optional<QString> path = playlistInFolder(folder, name);
        QCOMPARE(path.has_value(), accepted);
        if (accepted)
            QCOMPARE(*path, QDir(folder).filePath(name));
    }

    // A pixel is cleared only when it equals a key exactly: with 0,255,0 as the key, 0,254,0 stays
    // as it was.
    void keyOutClearsOnlyTheKeys()
    {
        QImage image(4, 1, QImage::Format_RGB32);
        const QRgb lime = qRgb(0, 255, 0), black = qRgb(0, 0, 0), nearLime = qRgb(0, 254, 0), white = qRgb(255, 255, 255);
        image.setPixel(0, 0, lime);
        image.setPixel(1, 0, black);
        image.setPixel(2, 0, nearLime);
        image.setPixel(3, 0, white);
        const QImage keyed = keyOut(image, {lime});
        // Format_RGB32 has no alpha channel, so the answer has to be an image of another format.
        QVERIFY(keyed.hasAlphaChannel());
        QCOMPARE(qAlpha(keyed.pixel(0, 0)), 0);
        // qRgb sets alpha to 255, so this comparison covers the opacity as well as the colour.
        QCOMPARE(keyed.pixel(1, 0), black);
        QCOMPARE(keyed.pixel(2, 0), nearLime);
        QCOMPARE(keyed.pixel(3, 0), white);
        // Black goes only now that it is passed as a key of its own.
        const QImage withBackground = keyOut(image, {lime, black});
        QCOMPARE(qAlpha(withBackground.pixel(1, 0)), 0);
        QCOMPARE(withBackground.pixel(3, 0), white);
    }

    // The value 1 switches an option on, yes does not. The background counts only together with
    // transparent, so background=1 alone leaves both off.
    void frameOptions_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("background");
        QTest::newRow("none") << "" << false << false;
        QTest::newRow("transparent") << "transparent=1" << true << false;
        QTest::newRow("and background") << "transparent=1&background=1" << true << true;
        QTest::newRow("background alone means nothing") << "background=1" << false << false;
        QTest::newRow("other values") << "transparent=yes" << false << false;
    }
    void frameOptions()
    {
        QFETCH(QString, query);
        QFETCH(bool, transparent);
        QFETCH(bool, background);
        // Qualified because the slot of the same name hides the function inside this class.
        const FrameOptions o = sv::net::frameOptions(QUrlQuery(query));
        QCOMPARE(o.transparent, transparent);
        QCOMPARE(o.background, background);
    }

    // The page repeats parts of the visitor's query in its addresses, so unknown options must be
    // dropped and the values of known ones percent-encoded.
    void displayPageCarriesOnlyKnownOptions()
    {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("transparent"), QStringLiteral("1"));
        q.addQueryItem(QStringLiteral("token"), QStringLiteral("a\"><script>x</script>"));
        q.addQueryItem(QStringLiteral("evil"), QStringLiteral("<b>"));
        const QByteArray page = displayPage(2, q);
        // The quote becomes %22, the angle brackets %3C and %3E and the slash %2F, so the token
        // can neither end a quoted text nor open a tag.
        QVERIFY(page.contains("/display/2.png?transparent=1&token=a%22%3E%3Cscript%3Ex%3C%2Fscript%3E"));
        QVERIFY(page.contains("/display/2/frames?transparent=1&token="));
        QVERIFY(!page.contains("<script>x"));
        QVERIFY(!page.contains("<b>"));
        QVERIFY(page.contains("background:transparent"));
    }

    // A page that loads something from another host would stay incomplete on a network without
    // internet access. Paths on the same server, such as /display/1.png, pass these checks.
    void pagesAreSelfContained()
    {
        for (const QByteArray &page : {displayPage(1, {}), remotePage()}) {
            QVERIFY(!page.contains("http://") && !page.contains("https://") && !page.contains("//cdn"));
            QVERIFY(!page.contains("<link") && !page.contains("src=\"http") && !page.contains("@import"));
        }
    }
};

// Runs with a QCoreApplication and so without a window system, which is enough for QImage as long
// as no text is drawn.
QTEST_GUILESS_MAIN(TestWebApi)
#include "tst_webapi.moc"
