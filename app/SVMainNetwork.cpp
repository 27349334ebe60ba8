// The web server: the displays as pages with live frames, the JSON API and
// the remote page. The server runs the operator's commands through the
// main window's RemoteControl verbs below, which call the same commands the
// controls call and refuse (with a reason, nothing changed) what the
// controls would not allow at that moment. Nothing here opens a modal box.

#include "app/SVMain.h"

#include "display/Display.h"
#include "display/DisplayFrames.h"
#include "display/countdown/Countdown.h"
#include "display/countdown/CountdownWindow.h"
#include "net/WebApi.h"
#include "net/WebServer.h"
#include "net/WebToken.h"
#include "results/playlist/PlaylistFile.h"
#include "results/ui/ResultsGraphic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

namespace sv::app {

using sv::display::TfrmDisplay;
using sv::net::CommandResult;

namespace {

// The alpha channel is not carried over: qRgb gives an opaque colour.
QRgb rgbOf(sv::BgrColor c)
{
    return qRgb(c.red(), c.green(), c.blue());
}

// The displays' pictures for the server: stills rendered on demand, frames
// from the change watch over the displays somebody watches.
class MainFrames final : public sv::net::FrameSource
{
public:
    explicit MainFrames(TfrmSGMain &main)
        : m_main(main)
    {}
    int displayCount() const override { return int(m_main.DisplaysInUse().size()); }
    // A number that is not in use gives a null image.
    QImage still(int displayNumber) override
    {
        TfrmDisplay *d = display(displayNumber);
        return d ? sv::display::renderDisplay(*d) : QImage();
    }
    // The same colour BringToCurrentState gives the boards when chroma is on.
    QRgb keyColour() const override { return rgbOf(sv::bgr::Lime); }
    // Read from the settings at each call, so colours changed in the setup dialog count without a
    // restart of the server.
    QList<QRgb> boardBackgrounds() const override
    {
        const sv::Settings &s = m_main.settings();
        return {rgbOf(s.read(sv::setting::Background1)), rgbOf(s.read(sv::setting::Background2))};
    }
    // Searches by number and not by position, because the numbers can have gaps.
    TfrmDisplay *display(int number) const
    {
        for (TfrmDisplay *d : m_main.DisplaysInUse())
            if (d->DisplayNumber == number)
                return d;
        return nullptr;
    }

private:
    TfrmSGMain &m_main;
};

} // namespace

// Everything the running server needs, created as one by StartWebServer and destroyed as one by
// StopWebServer.
struct TfrmSGMain::Network
{
    // The token is passed as a function that reads the setting when called, so a renewed token
    // needs no new server.
    Network(TfrmSGMain &main, const sv::Clock &clock)
        : frames(main)
        , api(main, frames, [&main] { return main.settings().read(sv::setting::HttpToken); }, main.SettingsFolder())
        , server(api, &clock)
        , watch([this] {
            // Only what somebody watches is rendered.
            QList<TfrmDisplay *> watched;
            // A client may still watch a display that has gone; its number finds no window and is
            // left out.
            for (int n : server.watchedDisplays())
                if (TfrmDisplay *d = frames.display(n))
                    watched << d;
            return watched;
        })
    {
        // Whole milliseconds, rounded down: a limit of 10 frames per second would give an interval
        // of 100 ms.
        watch.timer()->setInterval(1000 / sv::net::WebServer::kMaxFramesPerSecond);
        watch.setPrompt(true);
        QObject::connect(&watch, &sv::display::DisplayFrames::frameChanged, &server,
                         [this](int n, const QImage &image) { server.publishFrame(n, image); });
        // The watch runs only while clients are connected. If none of them watches a display in
        // use, the list above is empty and nothing is rendered.
        QObject::connect(&server, &sv::net::WebServer::watchersChanged, &watch, [this] {
            if (server.clientCount() > 0)
                watch.start();
            else
                watch.stop();
        });
    }

    // The order of these members matters: api takes frames, server takes api, and watch reads both
    // server and frames. They are destroyed in reverse, so watch stops before what it reads is
    // gone.
    MainFrames frames;
    sv::net::WebApi api;
    sv::net::WebServer server;
    sv::display::DisplayFrames watch;
};

// Network is defined only in this file, so the delete has to stand here, below the struct, where
// the type is complete.
void TfrmSGMain::NetworkDeleter::operator()(Network *network) const
{
    delete network;
}

// Null while the server is off or after a failed start, so callers must check it.
sv::net::WebServer *TfrmSGMain::WebServer() const
{
    return m_network ? &m_network->server : nullptr;
}

// The folder given as an option wins, then the folder of the settings' .ini file, then the
// platform's configuration folder.
QString TfrmSGMain::SettingsFolder() const
{
    if (!m_setup.options.settingsDir.isEmpty())
        return m_setup.options.settingsDir;
    // The location of a store need not be a file, as with the Windows registry; the two tests let
    // only a full path to an .ini file through.
    const QFileInfo ini(m_settings->store(sv::SettingsKey::Skyvane).location());
    if (ini.isAbsolute() && ini.suffix().compare(u"ini", Qt::CaseInsensitive) == 0)
        return ini.absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

// Also serves as restart and as switch-off: the setup dialog calls it after any change of the web
// settings. Each way out leaves m_webState with the current state or the error.
void TfrmSGMain::StartWebServer()
{
    // The old server has to give up its port first, or a restart on the same port could not
    // listen.
    StopWebServer();
    const sv::Settings &s = *m_settings;
    // A port given as an option overrides both settings: with 8080 the server starts on 8080 even
    // if HttpEnabled is false.
    const int optionPort = m_setup.options.httpPort;
    if (optionPort <= 0 && !s.read(sv::setting::HttpEnabled)) {
        m_webState = QStringLiteral("The web server is off.");
        return;
    }
    // 0 in the settings: any free port (tests and benchmarks).
    const int port = optionPort > 0 ? optionPort : s.read(sv::setting::HttpPort);
    const QString addressText = s.read(sv::setting::HttpAddress).trimmed();
    // Takes numeric addresses only; a host name such as localhost is not looked up and gives a
    // null address.
    const QHostAddress address(addressText);
    QString error;
    // The port is checked before the cast to quint16 below, where 70000 would turn into 4464.
    if (address.isNull() || port < 0 || port > 65535) {
        error = QStringLiteral("The web server address \"%1\" or port %2 is not valid: the web server is off.")
                    .arg(addressText)
                    .arg(port);
    } else {
        // Has to come before the server listens, since the function given to Network only reads
        // the token.
        sv::net::webToken(*m_settings); // made at first use
        m_network.reset(new Network(*this, m_clock));
        if (m_network->server.start(address, quint16(port), &error)) {
            const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                                     ? QStringLiteral("[%1]").arg(address.toString())
                                     : address.toString();
            // The port is asked of the server because with port 0 the system has chosen it.
            m_webState = QStringLiteral("Serving http://%1:%2/ (displays at /display/N, remote at /remote).")
                             .arg(host)
                             .arg(m_network->server.port());
            qInfo("%s", qPrintable(m_webState));
            return;
        }
        // Drops the server that failed, so WebServer() gives null instead of one that does not
        // listen.
        m_network.reset();
    }
    // The program runs on without it; the message does not hold anything up.
    m_webState = error;
    qWarning("%s", qPrintable(error));
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Web Server"), error, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("WebServerMessage"));
    // show() returns at once, so the box lives on the heap and deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void TfrmSGMain::StopWebServer()
{
    m_network.reset();
}

// ---- Status -------------------------------------------------------------------

sv::net::RemoteStatus TfrmSGMain::remoteStatus() const
{
    sv::net::RemoteStatus st;
    // Stopped is tested first because the pause box can be ticked while nothing runs.
    st.state = !Running() ? QStringLiteral("Stopped")
                          : chkPause->isChecked() ? QStringLiteral("Paused") : QStringLiteral("Running");
    // Both groups are reported even when the second is not in use; active tells them apart.
    for (int g = 1; g <= 2; ++g) {
        const StatusBox &box = statusBox(g);
        sv::net::GroupStatus group;
        group.group = g;
        group.active = g == 1 || chkDual->isChecked();
        group.eventGroup = box.dblcboEvent->currentText();
        // Kept within the rows that exist: a count of 12 with 10 rows would read 10.
        const int count = std::clamp(EventCount(g), 0, int(box.rows.size()));
        for (int n = 0; n < count; ++n) {
            const EventRow &row = box.rows[size_t(n)];
            group.events.append({row.lblEvent->text(), row.EditNum->text(), row.EditScore->text(), row.EditWait->text()});
        }
        st.groups.append(group);
    }
    for (TfrmDisplay *d : DisplaysInUse())
        st.displays.append({d->DisplayNumber, d->Owner().text()});
    if (const sv::results::TfrmResultsGraphic *results = ResultsWindow()) {
        st.results.open = true;
        st.results.running = results->Running();
        st.results.entries = results->lstQueue->count();
        if (results->Running()) {
            // One text is added for each slot, empty when the slot has no entry, so the position
            // in the list still tells the slot.
            for (int m = 1; m <= sv::results::ResultsCycle::kMonitorSlots; ++m) {
                const int entry = results->Cycle().Slot(m).CurrentEntry;
                const QListWidgetItem *item = entry >= 0 ? results->lstQueue->item(entry) : nullptr;
                st.results.current.append(item ? item->text() : QString());
            }
        }
    }
    // The countdown window comes before the remote countdown. The cast is needed because
    // countdown() is not const; the countdown is only read here.
    const auto *window = qobject_cast<const sv::display::TfrmCountdown *>(m_countdownWindow.data());
    const sv::display::Countdown *countdown =
        window ? &const_cast<sv::display::TfrmCountdown *>(window)->countdown() : m_remoteCountdown.get();
    if (countdown && countdown->running()) {
        st.countdownRunning = true;
        st.countdownRemain = countdown->remainText();
    }
    // Only the file name goes out, without its folder. The position in this list is the index that
    // remoteShowGraphic takes.
    for (const DisplayListEntry &e : m_displayList)
        st.graphics.append(QFileInfo(e.fileName).fileName());
    return st;
}

// ---- Commands -----------------------------------------------------------------

namespace {
const QString kNotConnected = QStringLiteral("The program is not connected to a meet database.");
}

// The refusals come before anything is started, and whether it worked is judged by Running()
// afterwards.
CommandResult TfrmSGMain::remoteStart()
{
    if (Running())
        return CommandResult::refused(QStringLiteral("The generator is already running."));
    if (!m_meet || !m_remote)
        return CommandResult::refused(kNotConnected);
    // The counterpart of the test in remoteCountdownStart: generator and countdown both take the
    // displays, so each refuses while the other runs.
    if (m_countdownWindow || (m_remoteCountdown && m_remoteCountdown->running()))
        return CommandResult::refused(QStringLiteral("A countdown is on the displays: stop it first."));
    QString refusal;
    // The reason is collected in refusal so that it can be sent back to the caller.
    StartGenerator(&refusal);
    if (!Running())
        return CommandResult::refused(refusal.isEmpty() ? QStringLiteral("The generator did not start.") : refusal);
    return {};
}

CommandResult TfrmSGMain::remoteStop()
{
    if (!Running())
        return CommandResult::refused(QStringLiteral("The generator is not running."));
    btnScoreStopClick();
    return {};
}

CommandResult TfrmSGMain::remotePause(bool paused)
{
    if (!Running())
        return CommandResult::refused(QStringLiteral("The generator is not running."));
    // A repeated request changes nothing and still succeeds. setChecked does not emit clicked, so
    // the handler is called by hand.
    if (chkPause->isChecked() != paused) {
        chkPause->setChecked(paused);
        chkPauseClick();
    }
    return {};
}

CommandResult TfrmSGMain::remoteCountdownStart(const sv::net::CountdownValues &values)
{
    if (Running())
        return CommandResult::refused(QStringLiteral("Stop the generator first: the countdown takes the displays."));
    if (m_countdownWindow)
        return CommandResult::refused(QStringLiteral("The countdown window is open on the control computer."));
    if (m_remoteCountdown && m_remoteCountdown->running())
        return CommandResult::refused(QStringLiteral("A countdown is already running."));
    // Made at the first start and used again for later ones. The chime comes first because the
    // countdown is constructed with it.
    if (!m_remoteCountdown) {
        m_remoteChime = std::make_unique<sv::display::SystemChime>();
        m_remoteCountdown = std::make_unique<sv::display::Countdown>(m_clock, *m_remoteChime);
        // The source reads the member values when it is called, so setting it once is enough.
        // Minutes and seconds come from the request, the start and restart messages and the chime
        // from the settings.
        m_remoteCountdown->setSetupSource([this] {
            const sv::Settings &s = *m_settings;
            sv::display::CountdownSetup setup;
            setup.startMessage = s.read(sv::setting::StartMessage);
            setup.minutes = m_remoteCountdownValues.minutes;
            setup.seconds = m_remoteCountdownValues.seconds;
            setup.chime = s.read(sv::setting::Chime);
            // A request without a message of its own gets the one from the settings.
            setup.timerMessage = m_remoteCountdownValues.message.isEmpty() ? s.read(sv::setting::TimerMessage)
                                                                          : m_remoteCountdownValues.message;
            setup.restartMessage = s.read(sv::setting::RestartMessage);
            return setup;
        });
    }
    QList<sv::display::CountdownDisplay *> displays;
    for (TfrmDisplay *d : DisplaysInUse())
        displays << d;
    // Set again at each start, because displays may have come or gone since the last one.
    m_remoteCountdown->setDisplays(displays);
    // Stored after the refusals, so a refused request cannot alter a running countdown, and before
    // Start, so the setup source finds the new values.
    m_remoteCountdownValues = values;
    if (!m_remoteCountdown->Start())
        return CommandResult::refused(QStringLiteral("The countdown did not start."));
    return {};
}

// A running countdown in the window is stopped through the window's own button handler. An open
// window that is not counting is passed over, and the remote countdown is tried.
CommandResult TfrmSGMain::remoteCountdownStop()
{
    if (auto *window = qobject_cast<sv::display::TfrmCountdown *>(m_countdownWindow.data());
        window && window->countdown().running()) {
        window->btnStopClick();
        return {};
    }
    if (!m_remoteCountdown || !m_remoteCountdown->running())
        return CommandResult::refused(QStringLiteral("No countdown is running."));
    m_remoteCountdown->Stop();
    return {};
}

// The index counts from 0 in the display list; display 0 means all displays in use.
CommandResult TfrmSGMain::remoteShowGraphic(int index, int display, bool isStatic)
{
    if (index < 0 || index >= m_displayList.size())
        return CommandResult::refused(QStringLiteral("The display list has no graphic %1.").arg(index));
    const QString path = m_displayList.at(index).path;
    // The list can name a file that has since gone, so this is checked before any display is
    // touched.
    if (!QFileInfo(path).isFile())
        return CommandResult::refused(
            QStringLiteral("The graphic %1 is missing.").arg(QFileInfo(m_displayList.at(index).fileName).fileName()));
    int shown = 0;
    for (TfrmDisplay *d : DisplaysInUse()) {
        if (display == 0 || d->DisplayNumber == display) {
            d->ShowPicture(path, isStatic);
            ++shown;
        }
    }
    // With displays 1 and 2 in use, a request for display 3 ends here and no picture has changed.
    if (shown == 0)
        return CommandResult::refused(QStringLiteral("No display %1 is in use.").arg(display));
    return {};
}

CommandResult TfrmSGMain::remotePlaylistStart(const QString &path)
{
    if (!m_remote || !m_local)
        return CommandResult::refused(kNotConnected);
    if (const sv::results::TfrmResultsGraphic *results = ResultsWindow(); results && results->Running())
        return CommandResult::refused(QStringLiteral("A results playlist is already running."));
    // Read here first: the results window would say what is wrong in a box.
    try {
        // This reading only checks the file; OpenPlaylist gets the path again, and its own result
        // is still tested below.
        if (sv::results::ReadPlaylist(path).isEmpty())
            return CommandResult::refused(QStringLiteral("The playlist is empty."));
    } catch (const sv::results::PlaylistError &e) {
        return CommandResult::refused(e.message());
    }
    btnResultsClick();
    // Asked for again because the click may just have created the window.
    sv::results::TfrmResultsGraphic *results = ResultsWindow();
    if (!results || !results->OpenPlaylist(path))
        return CommandResult::refused(QStringLiteral("The playlist could not be opened."));
    // The start is judged by Running() afterwards, as in remoteStart.
    results->btnStartClick();
    if (!results->Running())
        return CommandResult::refused(QStringLiteral("The playlist did not start."));
    return {};
}

// Goes through the window's stop button, so it ends a playlist no matter whether it was started
// remotely or in the window.
CommandResult TfrmSGMain::remotePlaylistStop()
{
    sv::results::TfrmResultsGraphic *results = ResultsWindow();
    if (!results || !results->Running())
        return CommandResult::refused(QStringLiteral("No results playlist is running."));
    results->btnStopClick();
    return {};
}

} // namespace sv::app
