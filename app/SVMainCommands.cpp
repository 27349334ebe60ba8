// The operator's commands: Start, Stop, Pause, the test and chroma-key
// buttons, the clock and picture options, F12 and the about box.

#include "app/SVMain.h"

#include "app/AboutBox.h"
#include "app/graphics/ShowGraphic.h"
#include "app/multiview/Multiview.h"
#include "app/ui/MessageBox.h"
#include "feed/MeetModel.h"
#include "display/Display.h"
#include "feed/ScoreFeed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace sv::app {

using sv::display::TfrmDisplay;

namespace {

const QColor kRunning(0x00, 0xFF, 0x00); // lime green
const QColor kPaused(Qt::yellow);
const QColor kStopped(Qt::red);

} // namespace

// The run state has no field of its own: it is whether the Stop button was explicitly hidden.
// isHidden, unlike isVisible, gives the same answer while the main window itself is hidden.
bool TfrmSGMain::Running() const
{
    return !btnScoreStop->isHidden();
}

void TfrmSGMain::chkDualClick()
{
    const bool dual = chkDual->isChecked();
    grpStatus2->setEnabled(dual);
    // Stop may have left group 2's selectors disabled one by one: the box
    // comes back whole.
    statusBox(2).dblcboEvent->setEnabled(dual);
    for (QComboBox *session : statusBox(2).cboSession)
        session->setEnabled(dual);
    statusBox(1).lblPrimaryNote->setText(dual ? QStringLiteral("(Required)") : QStringLiteral("(Optional)"));
}

void TfrmSGMain::btnScoreStartClick()
{
    StartGenerator(nullptr);
}

// The checks come before the status, the buttons or the displays change, so a refused start leaves
// those as they were. The tables are reread and the selectors rebuilt first, so the checks judge
// the refreshed choices.
void TfrmSGMain::StartGenerator(QString *refusal)
{
    m_feed->RegisterConsumer();
    m_meet->refresh();
    RefreshSelectors();

    if (chkDual->isChecked()) {
        const QString s1 = sessions(1).primary;
        const QString s2 = sessions(2).primary;
        auto refuse = [this, refusal](QComboBox *focus, const QString &text) {
            // A caller that passed a string gets the text and no box, since a modal box would hold
            // it until someone at the screen answered.
            if (refusal) {
                *refusal = text;
                return;
            }
            sv::ui::MessageBox::critical(this, QStringLiteral("Data Validation Error"), text);
            focus->setFocus();
        };
        const QString needed = QStringLiteral("A session number must be entered for dual-session generation");
        if (s1.isEmpty())
            return refuse(statusBox(1).cboSession[0], needed);
        if (s2.isEmpty())
            return refuse(statusBox(2).cboSession[0], needed);
        // Session and event together must differ: session 2 in both groups is refused when both
        // have event 10, but accepted when group 2 has event 11.
        if (s1 == s2 && eventGroup(1).eventId == eventGroup(2).eventId)
            return refuse(statusBox(1).cboSession[0],
                          QStringLiteral("The sessions must be different in a dual session using the same events"));
    }

    m_feed->clearStatus();
    const QList<TfrmDisplay *> displays = DisplaysInUse();
    for (TfrmDisplay *d : displays)
        d->OpenTables();
    btnScoreStart->hide();
    btnScoreStop->show();
    if (chkPause->isChecked())
        SetIndicator(QStringLiteral("Paused"), kPaused);
    else
        SetIndicator(QStringLiteral("Running"), kRunning);
    SetSelectionEnabled(false);
    for (TfrmDisplay *d : displays)
        d->HideResults();

    for (TfrmDisplay *d : displays)
        d->StartScores(m_displayAll);
    m_feed->setCurrentGroup(1);
    // With m_displayAll on, the flags are true, true when chkDual is ticked and true, false when
    // it is clear; with it off they are false, false whatever chkDual says.
    m_feed->startTimers(m_displayAll, m_displayAll && chkDual->isChecked());

    // A tick set while stopped takes effect here. Everything is started first and then paused, so
    // clearing the box later goes through the ordinary ResumeTimers.
    if (chkPause->isChecked())
        PauseTimers();
}

// chkPause is left as it is, so a generator stopped while paused comes up paused at the next
// start.
void TfrmSGMain::btnScoreStopClick()
{
    btnScoreStop->hide();
    btnScoreStart->show();
    SetIndicator(QStringLiteral("Stopped"), kStopped);
    m_feed->stopTimers();
    for (TfrmDisplay *d : DisplaysInUse())
        d->StopScores();
    SetSelectionEnabled(true);
}

// Start passes false and Stop passes true, so the server, meet and sessions cannot be changed
// through these controls while scores run.
void TfrmSGMain::SetSelectionEnabled(bool enabled)
{
    for (QWidget *command :
         {static_cast<QWidget *>(btnSetup), static_cast<QWidget *>(btnTimer), static_cast<QWidget *>(btnManageServers)})
        SetCommandEnabled(command, enabled);
    chkDual->setEnabled(enabled);
    dblcboMeet->setEnabled(enabled);
    for (int g = 1; g <= 2; ++g) {
        // Leaving Start, group 2's selectors come back only with dual-session display.
        const bool on = enabled && (g == 1 || chkDual->isChecked());
        statusBox(g).dblcboEvent->setEnabled(on);
        for (QComboBox *session : statusBox(g).cboSession)
            session->setEnabled(on);
    }
}

// While stopped, the tick is only remembered; StartGenerator reads it.
void TfrmSGMain::chkPauseClick()
{
    if (!Running())
        return;
    if (chkPause->isChecked()) {
        SetIndicator(QStringLiteral("Paused"), kPaused);
        PauseTimers();
    } else {
        SetIndicator(QStringLiteral("Running"), kRunning);
        ResumeTimers();
    }
}

void TfrmSGMain::PauseTimers()
{
    m_feed->stopTimers();
    for (TfrmDisplay *d : DisplaysInUse())
        d->Pause();
}

// chkDual is disabled while running, so these are the flags Start used. Resume takes the opposite
// sense of StartScores: with m_displayAll on, StartScores gets true and Resume gets false.
void TfrmSGMain::ResumeTimers()
{
    m_feed->startTimers(m_displayAll, m_displayAll && chkDual->isChecked());
    for (TfrmDisplay *d : DisplaysInUse())
        d->Resume(!m_displayAll);
}

void TfrmSGMain::btnShowTestClick()
{
    for (TfrmDisplay *d : DisplaysInUse())
        d->ShowTestPattern();
}

void TfrmSGMain::btnClearTestClick()
{
    for (TfrmDisplay *d : DisplaysInUse())
        d->SetBoardShowing(false);
}

// m_chromaOn still holds the old state while the colour is chosen: off gives lime, on gives
// Background1. Flipping it earlier would swap the two.
void TfrmSGMain::btnToggleChromaKeyClick()
{
    // Background1 is read now: the setup dialog may have changed it.
    const sv::BgrColor colour = m_chromaOn ? m_settings->read(sv::setting::Background1) : sv::bgr::Lime;
    for (TfrmDisplay *d : DisplaysInUse())
        d->SetBoardBackground(colour);
    m_chromaOn = !m_chromaOn;
    Label3->setText(m_chromaOn ? QStringLiteral("On") : QStringLiteral("Off"));
}

void TfrmSGMain::chkShowTimeClick()
{
    const bool on = chkShowTime->isChecked();
    rdoDigital->setEnabled(on);
    rdoAnalog->setEnabled(on);
    chk24Hour->setEnabled(on);
}

void TfrmSGMain::chk24HourClick()
{
    for (TfrmDisplay *d : DisplaysInUse())
        d->Apply24Hour(chk24Hour->isChecked());
}

void TfrmSGMain::chkThreadedClick()
{
    for (TfrmDisplay *d : DisplaysInUse())
        d->SetThreaded(chkThreaded->isChecked());
}

void TfrmSGMain::chkColorModeClick()
{
    for (TfrmDisplay *d : DisplaysInUse())
        d->SetColorMode(chkColorMode->isChecked());
}

void TfrmSGMain::btnRestartCycleClick()
{
    for (TfrmDisplay *d : DisplaysInUse()) {
        d->SetStaticGraphic(false);
        d->RestartIdleCycle();
    }
}

void TfrmSGMain::ShowDisplaysInFront()
{
    for (TfrmDisplay *d : DisplaysInUse())
        d->raise();
}

void TfrmSGMain::BringControlWindowsToFront()
{
    // The results window first, then the multiview and the show-graphic
    // window; the countdown window, when open, comes last.
    if (m_resultsWindow && !m_resultsWindow->isMinimized())
        m_resultsWindow->raise();
    if (m_multiview && m_multiview->isVisible() && !m_multiview->isMinimized())
        m_multiview->raise();
    if (m_showGraphic && !m_showGraphic->isMinimized())
        m_showGraphic->raise();
    // Only the main window is restored from minimised; the three above stay down if the operator
    // minimised them.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (m_countdownWindow) {
        m_countdownWindow->raise();
        m_countdownWindow->activateWindow();
    }
}

void TfrmSGMain::btnAboutClick()
{
    TfrmAbout about(QLatin1String(kProductVersion), this);
    about.exec();
    SetCaption();
}

} // namespace sv::app
