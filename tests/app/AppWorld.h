#pragma once

// A temporary world for one main window: a settings folder with the server
// list, a meet database made by the simulator, a monitor list, a manual
// clock, and recorders in place of starting a process and ending the program.

#include "app/SVErrorHandler.h"
#include "app/SVMain.h"
#include "common/Clock.h"
#include "db/Address.h"
#include "db/Connection.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace svtest {

class AppWorld
{
public:
    static constexpr const char *kServer = "Arena Server";
    // Update folder of every world unless a test sets its own: a closed loopback port.
    static constexpr const char *kNoUpdateServer = "http://127.0.0.1:9/tallyra/files/";

    AppWorld();

    QString settingsDir() const { return m_dir.filePath(QStringLiteral("settings")); }
    QString displayListPath() const { return m_dir.filePath(QStringLiteral("settings/DisplayList.txt")); }
    QString sqlitePath() const { return m_dir.filePath(QStringLiteral("meet.sqlite")); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString tempFolder() const { return m_dir.filePath(QStringLiteral("temp")); }

    // The simulator's meet database at `address` (default: the SQLite file).
    void createDatabase(const QString &address = {});
    QString databaseAddress() const { return m_address; }
    std::unique_ptr<sv::db::Connection> connect() const;

    // TallyraServerName and a one-entry server list.
    void registerServer(const QString &ip, const QString &host, const QString &name = QString::fromLatin1(kServer),
                        const QString &serverName = QString::fromLatin1(kServer));
    sv::Settings settings() const { return sv::Settings(settingsDir()); }

    // "WxH+X+Y,...", as --monitors takes it.
    static sv::app::MonitorList monitors(const QString &text);

    sv::app::MainWindowSetup setup(const QString &monitorList = QStringLiteral("1920x1080+0+0"));
    // Created and, unless told otherwise, shown (tables open, meet selected).
    std::unique_ptr<sv::app::TfrmSGMain> open(const QString &monitorList = QStringLiteral("1920x1080+0+0"),
                                              bool show = true);

    sv::ManualClock clock{1'000'000, QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    // What the window asked for instead of really doing it.
    QStringList startedProgram; // program, then its arguments
    int startCount = 0;
    int terminateCount = 0;
    // The update check: files handed to the shell, folder dialogs asked and their answer.
    QStringList openedFiles;
    QStringList folderCaptions;
    QString chosenFolder;

private:
    QTemporaryDir m_dir;
    QString m_address;
};

// The row of a monitor in a window list, for messages.
QString describe(const QRect &r);

} // namespace svtest

// The GUI tests run inside the program's own application class, so errors
// thrown from timers and queued calls reach its handler as in the program.
#define SKYVANE_APP_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        sv::app::TSkyvaneApplication app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
