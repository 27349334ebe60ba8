// The `skyvane` program with its web server on, and display 1's page opened
// in headless Chromium: the screenshot shows the board, not an empty page.
// Skipped where Chromium is not installed.

#include "settings/Settings.h"
#include "tools/MeetSim.h"
#include "db/Address.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// An end-to-end check over two child processes: the program serves the page, the browser renders
// it into a PNG, and the test judges only the pixels of that picture. The test polls the status
// address in between, because the page is worth opening only once the program reports that it
// runs.
class TestWebE2e : public QObject
{
    Q_OBJECT

    // A port free now (the program takes it a moment later).
    static quint16 freePort()
    {
        // Port 0 lets the system pick a free port. The probe is destroyed on return, which
        // releases the port for the program.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // Asks once for the program's state. A refused connection, a timeout or an answer that is not
    // JSON gives an empty object instead of a failure, so the caller can simply ask again.
    static QJsonObject status(QNetworkAccessManager &http, quint16 port)
    {
        QNetworkReply *reply = http.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/api/status").arg(port))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // The wait runs the event loop that the network access needs. The reply is tested first,
        // because a signal sent before the spy existed would be waited for in vain for five
        // seconds.
        if (!reply->isFinished())
            finished.wait(5000);
        const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return o;
    }

private slots:
    void displayPageInChromium()
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty())
            QSKIP("chromium is not installed");

        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("meet.sqlite"));
        sv::meetsim::createMeetDatabase(sv::db::Address::parse(db), 3);
        const QString settingsDir = dir.filePath(QStringLiteral("settings"));
        {
            // This Settings object ends with the scope, before the program opens the same folder.
            sv::Settings s(settingsDir);
            s.writeServers({sv::ServerEntry{QStringLiteral("Demo"), QString(), db, QStringLiteral("Local PC")}});
            s.write(sv::setting::TallyraServerName, QStringLiteral("Demo"));
            s.write(sv::setting::UpdateFolderAddress, QStringLiteral("http://127.0.0.1:9/tallyra/files/"));
        }
        // Asked for only now, to keep the time short in which another process could take the port.
        const quint16 port = freePort();
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        // One monitor of 1280x720, the size the browser window gets below. The limit of 120
        // seconds ends the program even if the test process dies and the guard never runs.
        program.start(QDir(qEnvironmentVariable("SKYVANE_BIN_DIR")).filePath(QStringLiteral("skyvane")),
                      {"--settings-dir", settingsDir, "--monitors", "1280x720+0+0", "--windowed", "--start", "--http",
                       QString::number(port), "--quit-after", "120"});
        QVERIFY(program.waitForStarted());
        // A failing QVERIFY returns from the function, so the guard is what stops the program on
        // each later exit. It is declared after the QProcess and therefore runs before that object
        // is destroyed.
        auto stopProgram = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });

        QNetworkAccessManager http;
        // Keeps a proxy configured on the machine from getting the loopback requests.
        http.setProxy(QNetworkProxy::NoProxy);
        // Until the server listens, status() gives an empty object whose state is an empty text,
        // so the macro tries again for up to a minute. The program's own output becomes the
        // failure message.
        QTRY_VERIFY2_WITH_TIMEOUT(status(http, port).value("state").toString() == u"Running",
                                  program.readAll().constData(), 60000);

        const QString shot = dir.filePath(QStringLiteral("display-1.png"));
        QProcess browser;
        browser.setProcessChannelMode(QProcess::MergedChannels);
        // The browser gets a profile folder of its own inside the temporary folder, so it does not
        // meet a Chromium already in use. The virtual time budget gives the page's scripts 3000 ms
        // of page time to draw the board before the picture is taken.
        browser.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                                 "--hide-scrollbars", "--user-data-dir=" + dir.filePath(QStringLiteral("chromium")),
                                 "--virtual-time-budget=3000", "--window-size=1280,720", "--screenshot=" + shot,
                                 QStringLiteral("http://127.0.0.1:%1/display/1").arg(port)});
        QVERIFY(browser.waitForStarted());
        // The browser ends by itself after the screenshot, so the file is read only once the
        // process is gone.
        QVERIFY2(browser.waitForFinished(90000), browser.readAll().constData());
        const QImage image(shot);
        QVERIFY2(!image.isNull(), browser.readAll().constData());

        // An empty page is one colour; the board has its background, its
        // border and its texts.
        const QRgb background = image.pixel(0, 0);
        QSet<QRgb> colours;
        int other = 0, sampled = 0;
        // Every second pixel in both directions is enough: a 1280x720 picture gives 640 x 360 =
        // 230400 samples.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QRgb p = image.pixel(x, y);
                colours.insert(p);
                other += p != background ? 1 : 0;
                ++sampled;
            }
        }
        // Asks for three colours and at least one percent of the samples off the corner's colour,
        // 2304 of 230400. The product stays in whole numbers and far inside the range of int.
        QVERIFY2(colours.size() >= 3 && other * 100 >= sampled,
                 qPrintable(QStringLiteral("%1 colours, %2 of %3 pixels off the background")
                                .arg(colours.size())
                                .arg(other)
                                .arg(sampled)));
    }
};

QTEST_GUILESS_MAIN(TestWebE2e)
#include "tst_web_e2e.moc"
