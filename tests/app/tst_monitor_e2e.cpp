// The `skyvane` program on a real X server (Xvfb, started here on a free
// display number it picks) while monitors are added and removed with xrandr: a
// display window opens on the new monitor and closes when it goes, seen
// through the --snapshot-dir pictures and the line the program prints.

#include "db/Address.h"
#include "db/Connection.h"
#include "settings/Settings.h"
#include "tools/MeetSim.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Waits up to timeoutMs for the condition, the event loop running.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

class TestMonitorE2e : public QObject
{
    Q_OBJECT

private:
    QProcess m_xvfb;
    QProcess m_program;
    QString m_display;
    QString m_xrandr;
    QString m_output; // what the program printed so far

    bool xrandr(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        p.setProcessEnvironment(env);
        p.start(m_xrandr, args);
        return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString readOutput()
    {
        m_output += QString::fromLocal8Bit(m_program.readAll());
        return m_output;
    }

    // The displays as the program's last "displays now:" line lists them.
    QString displaysNow()
    {
        const QString marker = QStringLiteral("displays now: ");
        const QString out = readOutput();
        const qsizetype at = out.lastIndexOf(marker);
        return at < 0 ? QString() : out.mid(at + marker.size()).section(QLatin1Char('\n'), 0, 0);
    }

private slots:
    void cleanup()
    {
        for (QProcess *p : {&m_program, &m_xvfb}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

    void displayFollowsAMonitorAddedAndRemoved()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        m_xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
        if (xvfb.isEmpty() || m_xrandr.isEmpty())
            QSKIP("Xvfb or xrandr is not installed");
        // The server takes the first free display number itself and writes
        // it out once it listens: no race with another server starting.
        m_xvfb.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("3840x1080x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        QVERIFY(m_xvfb.waitForStarted());
        QVERIFY2(waitFor([&] { return m_xvfb.canReadLine() || m_xvfb.state() != QProcess::Running; }, 10000),
                 "Xvfb did not come up");
        bool ok = false;
        const int number = m_xvfb.readLine().trimmed().toInt(&ok);
        QVERIFY2(ok, qPrintable(QString::fromLocal8Bit(m_xvfb.readAllStandardError())));
        m_display = QStringLiteral(":%1").arg(number);

        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("meet.sqlite"));
        sv::meetsim::createMeetDatabase(sv::db::Address::parse(db), 3);
        const QString settingsDir = dir.filePath(QStringLiteral("settings"));
        {
            sv::Settings s(settingsDir);
            s.writeServers({sv::ServerEntry{QStringLiteral("Demo"), QString(), db, QStringLiteral("Local PC")}});
            s.write(sv::setting::TallyraServerName, QStringLiteral("Demo"));
            s.write(sv::setting::UpdateFolderAddress, QStringLiteral("http://127.0.0.1:9/tallyra/files/"));
            // Display 1 on the whole screen, so an added monitor is display 2.
            s.write(sv::setting::UsePrimary, true);
        }
        const QDir snapshots(dir.filePath(QStringLiteral("snapshots")));
        const QString first = snapshots.filePath(QStringLiteral("display-1.png"));
        const QString second = snapshots.filePath(QStringLiteral("display-2.png"));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        // The bound only ends a run the test lost; the test stops it itself.
        m_program.start(QDir(qEnvironmentVariable("SKYVANE_BIN_DIR")).filePath(QStringLiteral("skyvane")),
                        {QStringLiteral("--settings-dir"), settingsDir, QStringLiteral("--snapshot-dir"),
                         snapshots.path(), QStringLiteral("--quit-after"), QStringLiteral("60")});
        QVERIFY(m_program.waitForStarted());
        QVERIFY2(waitFor([&] { return QFile::exists(first); }, 15000), qPrintable(readOutput()));
        QVERIFY(!QFile::exists(second));

        QVERIFY(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("SVTEST"),
                        QStringLiteral("1920/508x1080/286+1920+0"), QStringLiteral("none")}));
        QVERIFY2(waitFor([&] { return QFile::exists(second); }, 8000), qPrintable(readOutput()));
        QVERIFY2(waitFor([&] { return displaysNow() == QStringLiteral("1 on 3840x1080+0+0, 2 on 1920x1080+1920+0"); },
                         3000),
                 qPrintable(m_output));

        QVERIFY(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("SVTEST")}));
        QVERIFY2(waitFor([&] { return !QFile::exists(second); }, 8000), qPrintable(readOutput()));
        QVERIFY2(waitFor([&] { return displaysNow() == QStringLiteral("1 on 3840x1080+0+0"); }, 3000),
                 qPrintable(m_output));
        QVERIFY(QFile::exists(first));
        QCOMPARE(m_program.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestMonitorE2e)
#include "tst_monitor_e2e.moc"
