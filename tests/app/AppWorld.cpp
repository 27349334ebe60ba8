/*
 * Builds the surroundings of one main window inside a temporary folder and hands them over as a
 * MainWindowSetup. The constructor prepares the folders and settings, createDatabase and
 * registerServer add a database and a server entry, and open passes the result of setup to the
 * window. The callbacks in the setup capture this object and its clock by pointer, so the AppWorld
 * must outlive each window it opened.
 */
#include "AppWorld.h"

#include "app/core/Monitors.h"
#include "db/MeetDatabase.h"
#include "settings/Settings.h"
#include "tools/MeetSim.h"

#include <QDir>

namespace svtest {

AppWorld::AppWorld()
{
    QDir().mkpath(settingsDir());
    QDir().mkpath(tempFolder());
    // The start-up update check asks a loopback port where nothing listens,
    // never the maker's server.
    sv::Settings(settingsDir()).write(sv::setting::UpdateFolderAddress, QString::fromLatin1(kNoUpdateServer));
}

void AppWorld::createDatabase(const QString &address)
{
    // Kept for connect(), which opens whichever database was created last; until the first call
    // the address is empty.
    m_address = address.isEmpty() ? sqlitePath() : address;
    sv::meetsim::createMeetDatabase(sv::db::Address::parse(m_address), 1);
}

std::unique_ptr<sv::db::Connection> AppWorld::connect() const
{
    return sv::db::Connection::open(m_address);
}

void AppWorld::registerServer(const QString &ip, const QString &host, const QString &name, const QString &serverName)
{
    sv::Settings s(settingsDir());
    s.writeServers({sv::ServerEntry{name, ip, host, QStringLiteral("Local PC")}});
    s.write(sv::setting::TallyraServerName, serverName);
}

sv::app::MonitorList AppWorld::monitors(const QString &text)
{
    QString error;
    const auto list = sv::app::parseMonitorList(text, &error);
    // qFatal ends the process, so the dereference below is reached only with a parsed list.
    if (!list)
        qFatal("bad monitor list %s: %s", qPrintable(text), qPrintable(error));
    return *list;
}

sv::app::MainWindowSetup AppWorld::setup(const QString &monitorList)
{
    sv::app::MainWindowSetup s;
    s.options.settingsDir = settingsDir();
    s.options.monitorsText = monitorList;
    s.options.monitors = monitors(monitorList);
    s.monitors = *s.options.monitors;
    s.clock = &clock;
    s.displayListPath = displayListPath();
    s.programPath = QStringLiteral("/opt/skyvane/bin/skyvane");
    // Returning true tells the window the start worked although nothing runs. startedProgram holds
    // just the latest start, startCount counts them all.
    s.startProcess = [this](const QString &program, const QStringList &arguments) {
        startedProgram = QStringList{program} + arguments;
        ++startCount;
        return true;
    };
    s.terminate = [this] { ++terminateCount; };
    s.openFile = [this](const QString &file) {
        openedFiles << file;
        return true;
    };
    s.chooseFolder = [this](QWidget *, const QString &caption) {
        folderCaptions << caption;
        return chosenFolder;
    };
    s.tempFolder = tempFolder();
    return s;
}

std::unique_ptr<sv::app::TfrmSGMain> AppWorld::open(const QString &monitorList, bool show)
{
    auto w = std::make_unique<sv::app::TfrmSGMain>(setup(monitorList));
    // A window whose start-up failed is returned unshown, so a test can still examine it.
    if (show && !w->StartupFailed()) {
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("main window not exposed");
    }
    return w;
}

QString describe(const QRect &r)
{
    return sv::app::monitorListItem(r);
}

} // namespace svtest
