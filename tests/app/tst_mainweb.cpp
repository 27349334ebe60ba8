// The web server of a real main window (simulator database, offscreen
// displays) on a free loopback port: the status, every write call, calls
// refused without the token or with a bad body, playlist names that try to
// leave the settings folder, live frames after a score is taken, the
// transparent still, and a port already in use.

#include "AppWorld.h"
#include "app/SVMain.h"
#include "app/ui/MessageBox.h"
#include "display/Display.h"
#include "display/DisplayFrames.h"
#include "display/countdown/Countdown.h"
#include "feed/ScoreFeed.h"
#include "net/WebServer.h"
#include "net/WebToken.h"
#include "results/playlist/PlaylistFile.h"
#include "results/ui/ResultsGraphic.h"
#include "tools/MeetSim.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

using sv::app::TfrmSGMain;
using sv::display::TfrmDisplay;
using sv::ui::MessageBox;
using svtest::AppWorld;

namespace {

struct Reply
{
    // Reading a missing status attribute as an integer gives this 0 too, so a cut connection fails
    // a comparison with any real status.
    int status = 0; // 0: no HTTP answer (connection cut)
    QByteArray body;
    // A body that is not a JSON object gives an empty object, whose lookups return default values
    // instead of failing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

} // namespace

class TestMainWeb : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppWorld> m_world;
    // Declared after the world and so destroyed before it, as the window works on the world's
    // database and settings. cleanup() keeps the same order.
    std::unique_ptr<TfrmSGMain> m_main;
    QNetworkAccessManager m_http;

    AppWorld &world() { return *m_world; }
    // The port is asked for on each use because the settings hold 0 and the real number is known
    // only once the server is listening.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_main->WebServer()->port()); }
    // Read from the settings on each call, so the header carries the token that is valid at that
    // moment.
    QByteArray bearer() const
    {
        return "Bearer " + m_main->settings().read(sv::setting::HttpToken).toLatin1();
    }

    // A main window with its web server on a free port, two displays, the
    // demo's display list and a results playlist in the settings folder.
    void openServing(const QString &monitors = QStringLiteral("1920x1080+0+0,1280x720+1920+0,1280x720+3200+0"))
    {
        // Database, registration, web settings and display list must all be in place before
        // open(), because the window starts its server while it is being opened. The default
        // monitors include a primary that is not in use, which leaves two displays of 1280x720.
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        sv::Settings s = world().settings();
        s.write(sv::setting::HttpEnabled, true);
        // Port 0 lets the system choose a free one, so test runs do not collide with each other or
        // with a running program.
        s.write(sv::setting::HttpPort, 0);
        sv::meetsim::writeDemoDisplayList(world().displayListPath(),
                                          sv::meetsim::writeDemoLogos(world().filePath(QStringLiteral("logos"))));
        m_main = world().open(monitors);
        QVERIFY(!m_main->StartupFailed());
        // Without a server WebServer() is null, and the state text then gives the reason in the
        // test's output.
        QVERIFY2(m_main->WebServer(), qPrintable(m_main->WebServerState()));
    }

    // Sends one request and waits for its end. Any method other than "GET" goes out as a POST, a
    // GET ignores the body, and an empty authorization sends no such header at all.
    Reply call(const QByteArray &method, const QString &path, const QByteArray &body = {},
               const QByteArray &authorization = {})
    {
        QNetworkRequest request(QUrl(base() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        QNetworkReply *reply = method == "GET" ? m_http.get(request) : m_http.post(request, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // The wait runs the event loop, which the server in this same process needs in order to
        // answer. The check comes first because a signal that has already been emitted would leave
        // the spy waiting the full 15 seconds.
        if (!reply->isFinished())
            finished.wait(15000);
        Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
        reply->deleteLater();
        return r;
    }
    Reply post(const QString &path, const QByteArray &body = {}) { return call("POST", path, body, bearer()); }
    // Sent without a token: a client on this machine may read the status freely.
    QJsonObject status() { return call("GET", QStringLiteral("/api/status")).json(); }

    // The raw bytes a client sends, and the first line of what comes back.
    QByteArray rawExchange(const QByteArray &bytes)
    {
        // A plain socket sends the bytes exactly as given, including paths and lengths that an
        // HTTP client might tidy up.
        QTcpSocket socket;
        socket.setProxy(QNetworkProxy::NoProxy);
        socket.connectToHost(QHostAddress::LocalHost, m_main->WebServer()->port());
        if (!socket.waitForConnected(5000))
            return "no connection";
        // Written in pieces while the event loop runs, as a real client's would be.
        for (qsizetype at = 0; at < bytes.size() && socket.state() == QAbstractSocket::ConnectedState; at += 8192) {
            socket.write(bytes.mid(at, 8192));
            QTest::qWait(1);
        }
        QByteArray answer;
        QElapsedTimer t;
        t.start();
        // Ends at the first complete line, at the close of the connection or after 10 seconds,
        // whichever comes first.
        while (!answer.contains("\r\n") && socket.state() == QAbstractSocket::ConnectedState && t.elapsed() < 10000) {
            QTest::qWait(10);
            answer += socket.readAll();
        }
        // Bytes that came in just before the close are still in the socket's buffer although the
        // loop has ended, so they are collected here.
        answer += socket.readAll();
        return answer;
    }

private slots:
    void initTestCase()
    {
        MessageBox::setAutoAnswer(true);
        m_http.setProxy(QNetworkProxy::NoProxy);
    }
    void init() { m_world = std::make_unique<AppWorld>(); }
    void cleanup()
    {
        // The window goes first, while the database and the settings folder it uses still exist.
        m_main.reset();
        m_world.reset();
    }

    void offByDefault()
    {
        // Nothing is written to the web settings here, so this shows what a new installation does.
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        m_main = world().open();
        QVERIFY(!m_main->WebServer());
        QVERIFY(m_main->WebServerState().contains(QStringLiteral("off")));
    }

    void statusReportsTheWindow()
    {
        openServing();
        const QJsonObject st = status();
        QCOMPARE(st.value("state").toString(), QStringLiteral("Stopped"));
        const QJsonArray groups = st.value("groups").toArray();
        QCOMPARE(groups.size(), 2);
        const QJsonArray events = groups.at(0).toObject().value("events").toArray();
        QCOMPARE(events.size(), m_main->EventCount(1));
        // Status boxes are numbered from 1 and the JSON arrays from 0: groups.at(0) belongs to
        // statusBox(1).
        QCOMPARE(events.at(0).toObject().value("event").toString(), m_main->statusBox(1).rows[0].lblEvent->text());
        QCOMPARE(groups.at(0).toObject().value("eventGroup").toString(),
                 m_main->statusBox(1).dblcboEvent->currentText());
        const QJsonArray displays = st.value("displays").toArray();
        QCOMPARE(displays.size(), m_main->DisplaysInUse().size());
        // The reply lists the displays in the order of DisplaysInUse(), which lets both be
        // compared by position.
        for (int i = 0; i < displays.size(); ++i) {
            const TfrmDisplay *d = m_main->DisplaysInUse().at(i);
            QCOMPARE(displays.at(i).toObject().value("number").toInt(), d->DisplayNumber);
            QCOMPARE(displays.at(i).toObject().value("owner").toString(), d->Owner().text());
        }
        QCOMPARE(st.value("graphics").toArray().size(), m_main->DisplayListEntries().size());
        QVERIFY(!st.value("results").toObject().value("open").toBool());

        // The pages answer; a display that is not in use has none.
        const Reply page = call("GET", QStringLiteral("/display/2"));
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("/display/2/frames"));
        QCOMPARE(call("GET", QStringLiteral("/display/3")).status, 404);
        QCOMPARE(call("GET", QStringLiteral("/remote")).status, 200);
        // Display numbers start at 1, so 2.png is the list's entry 1. Data that is no PNG gives a
        // null image, whose size would not match.
        const QImage still = QImage::fromData(call("GET", QStringLiteral("/display/2.png")).body, "PNG");
        QCOMPARE(still.size(), m_main->DisplaysInUse().at(1)->size());
    }

    void everyWriteCall()
    {
        // One window goes through all the calls in turn, and each step relies on the state left by
        // the one before: the countdown needs the generator stopped, and the graphic needs the
        // countdown ended.
        openServing();
        TfrmDisplay *first = m_main->DisplaysInUse().at(0);
        TfrmDisplay *second = m_main->DisplaysInUse().at(1);

        QCOMPARE(post(QStringLiteral("/api/start")).status, 200);
        QVERIFY(m_main->Running());
        QCOMPARE(post(QStringLiteral("/api/start")).status, 409); // the window's own rule
        QCOMPARE(post(QStringLiteral("/api/pause")).status, 200);
        QVERIFY(m_main->chkPause->isChecked());
        QCOMPARE(status().value("state").toString(), QStringLiteral("Paused"));
        QCOMPARE(post(QStringLiteral("/api/resume")).status, 200);
        QCOMPARE(status().value("state").toString(), QStringLiteral("Running"));
        // The countdown takes the displays only while the generator is stopped.
        QCOMPARE(post(QStringLiteral("/api/countdown/start"), "{\"minutes\":1}").status, 409);
        QCOMPARE(post(QStringLiteral("/api/stop")).status, 200);
        QVERIFY(!m_main->Running());

        const Reply countdown = post(QStringLiteral("/api/countdown/start"),
                                     "{\"minutes\":0,\"seconds\":30,\"message\":\"Warm-up ends in\"}");
        QCOMPARE(countdown.status, 200);
        // The countdown object is created on first use, so it is tested for null before it is
        // asked. After the stop it still exists but no longer runs.
        QVERIFY(m_main->RemoteCountdown() && m_main->RemoteCountdown()->running());
        QCOMPARE(first->Owner().kind, sv::display::DisplayOwner::Kind::Countdown);
        QVERIFY(status().value("countdown").toObject().value("running").toBool());
        // The rule works both ways: the generator does not start while the countdown holds the
        // displays.
        QCOMPARE(post(QStringLiteral("/api/start")).status, 409);
        QCOMPARE(post(QStringLiteral("/api/countdown/stop")).status, 200);
        QVERIFY(!m_main->RemoteCountdown()->running());
        // Stopping what is already stopped is answered as a conflict, like the second start above.
        QCOMPARE(post(QStringLiteral("/api/countdown/stop")).status, 409);

        const sv::app::DisplayListEntry &graphic = m_main->DisplayListEntries().at(1);
        // The index counts from 0 and the display from 1, so this puts the list's second entry on
        // the second display and leaves the first alone.
        QCOMPARE(post(QStringLiteral("/api/graphic"), "{\"index\":1,\"display\":2,\"static\":true}").status, 200);
        QCOMPARE(second->StaticPictureFile(), graphic.path);
        QVERIFY(first->StaticPictureFile().isEmpty());
        // An index beyond the list is a conflict with the present state, 409, while a display
        // number that does not exist makes the request itself bad, 400.
        QCOMPARE(post(QStringLiteral("/api/graphic"), "{\"index\":99}").status, 409);
        QCOMPARE(post(QStringLiteral("/api/graphic"), "{\"index\":0,\"display\":7}").status, 400);

        // A playlist the operator saved in the settings folder.
        m_main->btnResultsClick();
        sv::results::TfrmResultsGraphic *results = m_main->ResultsWindow();
        results->btnAddClick();
        sv::results::WritePlaylist(QDir(world().settingsDir()).filePath(QStringLiteral("finals.svplaylist")),
                                   results->Playlist());
        // The list is emptied after saving, so the single entry found below must have been loaded
        // from the file.
        results->btnClearClick();
        QCOMPARE(post(QStringLiteral("/api/playlist/start"), "{\"file\":\"finals.svplaylist\"}").status, 200);
        QVERIFY(results->Running());
        QCOMPARE(results->Playlist().size(), 1);
        QVERIFY(status().value("results").toObject().value("running").toBool());
        QCOMPARE(post(QStringLiteral("/api/playlist/stop")).status, 200);
        QVERIFY(!results->Running());
    }

    void refusedCallsChangeNothing_data()
    {
        // The bodies are well formed, so that a refusal can be put down to the missing
        // authorization and not to the content.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("start") << "/api/start" << QByteArray();
        QTest::newRow("stop") << "/api/stop" << QByteArray();
        QTest::newRow("pause") << "/api/pause" << QByteArray();
        QTest::newRow("resume") << "/api/resume" << QByteArray();
        QTest::newRow("countdown start") << "/api/countdown/start" << QByteArray("{\"minutes\":2}");
        QTest::newRow("countdown stop") << "/api/countdown/stop" << QByteArray();
        QTest::newRow("graphic") << "/api/graphic" << QByteArray("{\"index\":0}");
        QTest::newRow("playlist start") << "/api/playlist/start" << QByteArray("{\"file\":\"finals.svplaylist\"}");
        QTest::newRow("playlist stop") << "/api/playlist/stop" << QByteArray();
    }
    void refusedCallsChangeNothing()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        openServing();
        // An empty file is enough: it gives the playlist row a name that exists, and the call must
        // be refused before the file matters.
        QFile playlist(QDir(world().settingsDir()).filePath(QStringLiteral("finals.svplaylist")));
        QVERIFY(playlist.open(QIODevice::WriteOnly));
        playlist.close();
        // What the displays show moves on by itself (the idle cycle), so the
        // rest of the status is compared.
        auto statusWithoutDisplays = [this] {
            QJsonObject o = status();
            o.remove(QStringLiteral("displays"));
            return o;
        };
        const QJsonObject before = statusWithoutDisplays();
        QVERIFY(!before.isEmpty());
        const QString token = m_main->settings().read(sv::setting::HttpToken);
        // In order: no header, a wrong token, the scheme without a token, the right token under
        // the wrong scheme, and the right token with no scheme. Each is tried once as a header and
        // is followed by a call with the token in the address, which makes ten refused calls per
        // row.
        const QList<QByteArray> refused{{}, "Bearer wrong-" + token.toLatin1(), "Bearer", "Basic " + token.toLatin1(),
                                        token.toLatin1()};
        for (const QByteArray &authorization : refused) {
            const Reply r = call("POST", path, body, authorization);
            QVERIFY2(r.status == 401, authorization.constData());
            // The token in the address opens reads only.
            QCOMPARE(call("POST", path + "?token=" + token, body).status, 401);
        }
        QVERIFY(!m_main->Running());
        // The countdown object is created by the first accepted call, so a null pointer shows that
        // none got through.
        QVERIFY(!m_main->RemoteCountdown());
        QVERIFY(!m_main->ResultsWindowOpen());
        for (const TfrmDisplay *d : m_main->DisplaysInUse())
            QVERIFY(d->StaticPictureFile().isEmpty());
        QCOMPARE(statusWithoutDisplays(), before);
    }

    void badBodiesAndNamesRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Spaces after "{}" are still valid JSON, so the size alone is at fault: the body is
        // kMaxBodyBytes + 3 bytes long.
        const QByteArray big(sv::net::kMaxBodyBytes + 1, ' ');
        QTest::newRow("oversized body") << "/api/start" << QByteArray("{}" + big) << 413;
        QTest::newRow("not JSON") << "/api/start" << QByteArray("start now") << 400;
        // Seconds left out count as 0, so the whole countdown would last no time and is refused.
        QTest::newRow("countdown of 0:00") << "/api/countdown/start" << QByteArray("{\"minutes\":0}") << 400;
        QTest::newRow("seconds past 59") << "/api/countdown/start" << QByteArray("{\"minutes\":1,\"seconds\":60}")
                                         << 400;
        QTest::newRow("graphic by path") << "/api/graphic" << QByteArray("{\"index\":\"/etc/passwd\"}") << 400;
        // The names cover a parent folder, an absolute path, a subfolder, a backslash, a file in
        // the folder that is no playlist, and a link leading out. The four backslashes are two in
        // the JSON text and one in the decoded name.
        for (const char *name : {"../finals.svplaylist", "/etc/passwd", "sub/finals.svplaylist", "..\\\\x.txt",
                                 "Skyvane.ini", "link.svplaylist"})
            QTest::newRow(name) << "/api/playlist/start" << QByteArray("{\"file\":\"") + name + "\"}" << 400;
    }
    void badBodiesAndNamesRefused()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        openServing();
        // A playlist beside the settings folder, and a link to it inside.
        const QString outside = world().filePath(QStringLiteral("finals.svplaylist"));
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The copy and the link make these names lead to real files, so a refusal cannot simply
        // mean that nothing was found.
        QDir(world().settingsDir()).mkpath(QStringLiteral("sub"));
        QFile::copy(outside, QDir(world().settingsDir()).filePath(QStringLiteral("sub/finals.svplaylist")));
        QFile::link(outside, QDir(world().settingsDir()).filePath(QStringLiteral("link.svplaylist")));

        // Sent with the valid token, which leaves the body as the only reason for refusal.
        const Reply r = post(path, body);
        QCOMPARE(r.status, status);
        QVERIFY(!m_main->Running());
        QVERIFY(!m_main->ResultsWindowOpen());
        QVERIFY(!m_main->RemoteCountdown());
    }

    void hugeRequestCut()
    {
        openServing();
        // Far past any limit: the connection is cut before the body is read.
        const QByteArray body(4 * 1024 * 1024, 'x');
        // The declared length matches the body, so the request is well formed and only its size of
        // 4 MiB speaks against it.
        const QByteArray request = "POST /api/start HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + bearer() +
                                   "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        const QByteArray answer = rawExchange(request);
        // An empty answer passes as well, since the server may close the connection without a
        // reply; only a success status would be wrong.
        QVERIFY2(!answer.startsWith("HTTP/1.1 2"), answer.left(80).constData());
        QVERIFY(!m_main->Running());
        // The server still answers others.
        QCOMPARE(call("GET", QStringLiteral("/api/status")).status, 200);
        // Paths never reach the settings folder's files.
        const QByteArray file = rawExchange("GET /../Skyvane.ini HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY2(file.startsWith("HTTP/1.1 404"), file.left(80).constData());
    }

    void frameArrivesAfterScoreTaken()
    {
        openServing();
        QWebSocket socket;
        socket.setProxy(QNetworkProxy::NoProxy);
        QList<QImage> frames;
        // Each binary message is one whole PNG of the display, decoded on arrival. The frames come
        // in only while the event loop runs, hence the waiting checks below.
        connect(&socket, &QWebSocket::binaryMessageReceived, this,
                [&frames](const QByteArray &png) { frames.append(QImage::fromData(png, "PNG")); });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/display/1/frames").arg(m_main->WebServer()->port())));
        // The newcomer gets the display as it is now.
        QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 10000);
        QCOMPARE(m_main->WebServer()->watchedDisplays(), QList<int>{1});
        TfrmDisplay *display = m_main->DisplaysInUse().at(0);
        QCOMPARE(frames.first().size(), display->size());

        m_main->btnScoreStart->click();
        QVERIFY(m_main->Running());
        QTest::qWait(300); // the start's own frames
        // The score is written over a connection of its own, as from another program, so the
        // window learns of it only by reading the database.
        auto db = world().connect();
        sv::meetsim::LiveMeet live(*db, 0, 7, &world().clock);
        const std::optional<sv::meetsim::PostedScore> posted = live.postNext();
        QVERIFY(posted);
        // Counted after the frames of the start have settled, so that a higher number later comes
        // from the score.
        const qsizetype before = frames.size();
        QSignalSpy finished(m_main->feed(), &sv::feed::ScoreFeed::tickFinished);
        // The tick is triggered by hand instead of waiting for the feed's timer. The spy is set up
        // beforehand so that it cannot miss the finish.
        m_main->feed()->feedTick();
        QTRY_COMPARE(finished.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() > before, 5000);
        // The score is on the board, and what the client got last is the board as it is.
        QTRY_COMPARE_WITH_TIMEOUT(frames.last().convertToFormat(QImage::Format_RGB32),
                                  sv::display::renderDisplay(*display).convertToFormat(QImage::Format_RGB32), 5000);

        // A client that goes away is forgotten.
        socket.close();
        // The server hears of the close through the event loop, so the count drops a little later
        // and has to be polled.
        QTRY_COMPARE(m_main->WebServer()->clientCount(), 0);
    }

    // A frame client from elsewhere comes in with the token; once the token
    // is renewed it is shut out, and only the new token lets a client in.
    void renewedTokenShutsOutOldClients()
    {
        openServing();
        sv::net::WebServer *server = m_main->WebServer();
        server->setLocalPeerRule([](const QHostAddress &) { return false; }); // every peer is from elsewhere
        const QString frames = QStringLiteral("ws://127.0.0.1:%1/display/1/frames?token=").arg(server->port());
        auto open = [](QWebSocket &socket, const QString &url) {
            socket.setProxy(QNetworkProxy::NoProxy);
            socket.open(QUrl(url));
        };

        QWebSocket stranger;
        // The spies are attached before the sockets open, so that an early refusal or frame is
        // counted.
        QSignalSpy strangerGone(&stranger, &QWebSocket::disconnected);
        open(stranger, frames + QStringLiteral("wrong"));
        QTRY_COMPARE_WITH_TIMEOUT(strangerGone.count(), 1, 10000);

        QWebSocket old;
        QSignalSpy oldFrames(&old, &QWebSocket::binaryMessageReceived);
        QSignalSpy oldGone(&old, &QWebSocket::disconnected);
        open(old, frames + m_main->settings().read(sv::setting::HttpToken));
        QTRY_VERIFY_WITH_TIMEOUT(oldFrames.count() > 0, 10000);
        // A client admitted with the current token is left connected, so the 1 returned after the
        // renewal is due to the new token alone.
        QCOMPARE(server->dropClientsWithoutAccess(), 0); // the token is unchanged

        const QString renewed = sv::net::renewWebToken(m_main->settings()); // Setup's "New Token"
        // Renewing only changes the setting; this call is what compares the connected clients with
        // it and closes those whose token no longer matches.
        QCOMPARE(server->dropClientsWithoutAccess(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(oldGone.count(), 1, 10000);
        // The close code tells the client that it was shut out by a rule and did not lose the
        // connection by accident.
        QCOMPARE(old.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
        QTRY_COMPARE(server->clientCount(), 0);

        QWebSocket fresh;
        QSignalSpy freshFrames(&fresh, &QWebSocket::binaryMessageReceived);
        open(fresh, frames + renewed);
        QTRY_VERIFY_WITH_TIMEOUT(freshFrames.count() > 0, 10000);
        QCOMPARE(server->clientCount(), 1);
    }

    void transparentStillHasAlphaWhereTheKeyWas()
    {
        openServing();
        m_main->btnToggleChromaKeyClick(); // lime behind the boards
        m_main->btnScoreStart->click();
        QVERIFY(m_main->ChromaOn());
        // Two requests give the same display once plain and once keyed. The comparison by pixel
        // needs the picture to be the same in both.
        const QImage plain = QImage::fromData(call("GET", QStringLiteral("/display/1.png")).body, "PNG");
        const QImage keyed = QImage::fromData(call("GET", QStringLiteral("/display/1.png?transparent=1")).body, "PNG");
        QVERIFY(!plain.isNull() && !keyed.isNull());
        QCOMPARE(keyed.size(), plain.size());
        QVERIFY(keyed.hasAlphaChannel());
        int keyedOut = 0, kept = 0;
        // Every seventh pixel each way is enough: 183 columns by 103 rows on a display of
        // 1280x720, 18849 samples.
        for (int y = 0; y < plain.height(); y += 7) {
            for (int x = 0; x < plain.width(); x += 7) {
                const bool lime = (plain.pixel(x, y) & 0xFFFFFF) == 0x00FF00;
                const int alpha = qAlpha(keyed.pixel(x, y));
                // Only exact lime becomes transparent and everything else stays fully opaque;
                // there are no values in between.
                QCOMPARE(alpha, lime ? 0 : 255);
                lime ? ++keyedOut : ++kept;
            }
        }
        // Guards against an empty proof: a picture all of lime, or with none, would pass the loop
        // without showing both cases.
        QVERIFY2(keyedOut > 0 && kept > 0, qPrintable(QStringLiteral("%1 keyed, %2 kept").arg(keyedOut).arg(kept)));
    }

    void portInUse()
    {
        // A local that keeps listening until the test ends, so the port stays occupied while the
        // window tries to open its server on it.
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        sv::Settings s = world().settings();
        s.write(sv::setting::HttpEnabled, true);
        s.write(sv::setting::HttpPort, taken.serverPort());
        m_main = world().open();
        QVERIFY(!m_main->StartupFailed());
        QVERIFY(!m_main->WebServer());
        QVERIFY2(m_main->WebServerState().contains(QStringLiteral("already in use")), qPrintable(m_main->WebServerState()));
        // The message is looked up by object name as a child of the main window. It must be
        // non-modal, otherwise opening the window would be held up and the start below would be
        // blocked.
        auto *box = m_main->findChild<QMessageBox *>(QStringLiteral("WebServerMessage"));
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QVERIFY(!QApplication::activeModalWidget());
        // The program runs on.
        m_main->btnScoreStart->click();
        QVERIFY(m_main->Running());
    }
};

SKYVANE_APP_TEST_MAIN(TestMainWeb)
#include "tst_mainweb.moc"
