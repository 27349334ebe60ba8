// The results window: created by "Results", told of the meet, stopped on a
// lost connection, closed before the server changes (SVMainConnect.cpp).

#include "app/SVMain.h"

#include "common/Clock.h"
#include "display/Display.h"
#include "results/ui/ResultsGraphic.h"
#include "results/ui/ResultsHost.h"
#include "settings/Settings.h"

namespace sv::app {

namespace {

// What the results window asks of the main window.
class MainResultsHost final : public sv::results::ResultsHost
{
public:
    explicit MainResultsHost(TfrmSGMain &main)
        : m_main(main)
    {}
    sv::db::Connection &MeetDatabase() override { return *m_main.database(); }
    sv::db::Connection &LocalDatabase() override { return *m_main.localDatabase(); }
    sv::Settings &Settings() override { return m_main.settings(); }
    int CurrentMeetId() const override { return m_main.meetId(); }
    int MainNameFormat() const override { return m_main.settings().read(sv::setting::NameFormat); }
    // The highest number: after a monitor went away numbers may have gaps.
    int DisplayCount() const override { return m_main.DisplayCount(); }
    sv::display::TfrmDisplay *DisplayByNumber(int number) const override { return m_main.DisplayByNumber(number); }

private:
    TfrmSGMain &m_main;
};

} // namespace

sv::results::TfrmResultsGraphic *TfrmSGMain::ResultsWindow() const
{
    return qobject_cast<sv::results::TfrmResultsGraphic *>(m_resultsWindow.data());
}

void TfrmSGMain::btnResultsClick()
{
    if (!m_remote || !m_local)
        return;
    if (!m_resultsWindow) {
        if (!m_resultsHost)
            m_resultsHost = std::make_unique<MainResultsHost>(*this);
        auto *window = new sv::results::TfrmResultsGraphic(*m_resultsHost, m_clock, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        SetResultsWindow(window);
    }
    if (m_resultsWindow->isMinimized())
        m_resultsWindow->showNormal();
    m_resultsWindow->show();
    m_resultsWindow->raise();
    m_resultsWindow->activateWindow();
}

void TfrmSGMain::StartPlaylistOption()
{
    btnResultsClick();
    sv::results::TfrmResultsGraphic *results = ResultsWindow();
    if (results && results->OpenPlaylist(m_setup.options.playlist))
        results->btnStartClick();
}

} // namespace sv::app
