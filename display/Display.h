#pragma once

// TfrmDisplay: the borderless black window on one monitor. The main window
// creates one per monitor, places it, numbers it and drives it; the feed
// sends it board lines through EventBoard.
//
// Layers, front to back, each filling the window: pnlDisplay (the child
// forms: score layouts, the meet-mode board, results pages), imgLogo (the
// idle cycle's pictures), Panel1 (the two clocks and the date labels) and
// Panel2 (the countdown). What shows is decided by which front layers are
// visible.
// Timer1 is the score timer of "One event at a time" (ScoreCycle does the
// work, its database half on the host's FeedWorker when there is one, and
// the window applies what comes back), Timer2 the idle cycle (IdleCycle
// decides, the window applies). A score step never overlaps the next: a
// timeout while one runs is dropped, and the step's result sets the timer.
// BoardShowing says something owns the window; the idle cycle then waits.
// The main window drives a display through its verbs (StartScores, Pause,
// Resume, StopScores, Stop, RestartIdleCycle, SetIdentifying, SetInUse);
// the timers and layers are its own.

#include "display/DisplayHost.h"
#include "display/ResultsPage.h"
#include "display/countdown/Countdown.h"
#include "display/core/DisplayOwner.h"
#include "display/core/IdleCycle.h"
#include "display/core/LayoutResizer.h"
#include "display/core/ScoreLayouts.h"
#include "feed/FeedInterfaces.h"
#include "feed/ScoreCycle.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsTable.h"

#include <QRect>

#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

namespace sv {
class Clock;
}

namespace sv::display {

class TdxfClock;
class TfrmMeetMode;
class TPicturePlayer;
class TScoreLayoutForm;

class TfrmDisplay : public QWidget, public sv::feed::EventBoard, public CountdownDisplay
{
    Q_OBJECT

public:
    static constexpr int kScoreTimerMs = 4000;
    static constexpr int kCycleBusyMs = IdleCycle::kCycleBusyMs;
    static constexpr int kStaticGraphicMs = 60000;
    static constexpr int kClockShownMs = IdleCycle::kClockShownMs;

    TfrmDisplay(DisplayHost &host, const sv::Clock &clock, QWidget *parent = nullptr);
    ~TfrmDisplay() override;

    // Borderless on exactly the monitor's rectangle; windowed: an ordinary
    // resizable window of half the monitor's size, centred on it.
    void PlaceOnMonitor(const QRect &monitor, bool windowed);
    // The monitor rectangle of the last PlaceOnMonitor (also when windowed).
    QRect Monitor() const { return m_monitor; }

    void CreateChildForms();
    // Colours of the child forms from the settings store, read anew.
    void ApplyColorSettings();
    void OpenTables();
    void CloseTables();
    bool TablesOpen() const { return m_tablesOpen; }

    void SetBoardShowing(bool b);
    bool BoardShowing() const { return m_boardShowing; }
    void SetStaticGraphic(bool b);
    bool StaticGraphic() const { return m_idle.staticGraphic(); }
    void SetSlideIndex(int index) { m_idle.setSlideIndex(index); }
    int SlideIndex() const { return m_idle.slideIndex(); }

    // ---- Verbs of the main window -------------------------------------------
    // "Start": "All events at once" (allAtOnce) puts the board up, group 1's
    // events on it, and leaves the scores to the main window's feed; "One
    // event at a time" shows the chosen score layout and starts this
    // window's score cycle.
    void StartScores(bool allAtOnce);
    // "Stop": the score cycle ends and the idle cycle may take the window.
    void StopScores();
    // "Pause" (and the close): neither the score cycle nor the idle cycle
    // ticks until Resume.
    void Pause();
    // The idle cycle ticks again, and the score cycle with scoreCycle ("One
    // event at a time" running).
    void Resume(bool scoreCycle);
    // A lost connection: both cycles stop and nothing owns the window.
    void Stop();
    // The idle cycle starts again from its first picture within a second
    // (a static picture stays; SetStaticGraphic(false) drops it).
    void RestartIdleCycle();
    // "Identify Monitors": the window empties (the caller puts its number
    // up) and, when it ends, the clock layer comes back.
    void SetIdentifying(bool on);
    // Taken into use ("Use primary monitor?"): shown, nothing owns it, the
    // idle cycle runs, the score timer back at 4 s. Out of use: hidden and
    // the idle cycle stopped.
    void SetInUse(bool inUse);
    // The board's open scoring (laid out again) and one event's colour-mode
    // ranges; nothing before CreateChildForms.
    void SetOpenScoring(bool on);
    void SetColorModeTable(int event, const sv::ColorModeTable &table);

    // ---- What the audience sees (read-only) ---------------------------------
    bool ScoresRunning() const;
    int ScoreIntervalMs() const;
    bool IdleRunning() const;
    int IdleIntervalMs() const;
    // The layers, front to back, and the board; tests look, verbs change.
    const QWidget *BoardLayer() const { return pnlDisplay; }
    const TPicturePlayer *PictureLayer() const { return imgLogo; }
    const QWidget *ClockLayer() const { return Panel1; }
    const QWidget *CountdownLayer() const { return Panel2; }
    const TfrmMeetMode *MeetBoard() const { return frmMeetMode; }
    // What the audience sees now, read from the front-most layer that shows.
    DisplayOwner Owner() const;

    void ShowScoreLayout();
    void ShowMeetMode();
    // Start in "All events at once": the meet's detail style, open scoring
    // and "Color Mode?" to the board, then the board laid out and shown.
    void StartMeetMode();
    // "Color Mode?" toggled on the main window.
    void SetColorMode(bool on);
    void ShowTestPattern();
    // Loads and plays one picture on the picture layer; static: the
    // operator's chosen picture, replayed every 60 s instead of the list.
    void ShowPicture(const QString &file, bool isStatic);
    QString StaticPictureFile() const { return m_staticPictureFile; }
    void SetBoardBackground(BgrColor colour);
    BgrColor BoardBackground() const { return m_boardBackground; }

    // "24hr": the date label and the clock format.
    void Apply24Hour(bool hour24);
    QString ClockFormat() const { return m_clockFormat; }
    // "Threaded?": picture transitions on a worker thread.
    void SetThreaded(bool threaded);
    bool Threaded() const { return m_threaded; }

    // Results operations (the results window calls them). Each show hides
    // the other pages, takes the window (pnlDisplay shown, BoardShowing set,
    // the score timer off) and puts its page in front; the rows follow with
    // SetResultsRow. Nothing before CreateChildForms.
    ResultsPage *Page(ResultsPageKind kind) const { return m_pages[size_t(kind)]; }
    void ShowTeamResults(const QString &title);
    void ShowTeamGrid(int eventCount, const QStringList &headings);
    void ShowEventResults(const QString &title, const QString &eventName, bool hideTeam, bool delegation);
    void ShowRotations(const QString &title, bool delegation);
    // Row 1 ... 8 of that page (ResultsPage::SetRow says which texts).
    void SetResultsRow(ResultsPageKind kind, int row, const QStringList &texts);
    // One of the four results pages is visible (rotations included).
    bool ResultsShowing() const;
    // All four pages hidden; nothing else changes (Start of the scores).
    void HideResults();
    // The results window's "Clear": when a results page shows, the pages
    // and pnlDisplay are hidden and the window is let go (the score timer
    // stays off). A display showing no results page is left as it is.
    void ClearResults();

    // Clock and countdown layers fitted to the window's size.
    void LayoutClockAndCountdown();
    bool ShortDateNames() const { return m_shortDateNames; }
    // The text clock's hour change: today's date into lblDate.
    void dxfClock2HourChange();
    // The score cycle's hold (monotonic ms; 0 = none).
    qint64 HoldUntil() const { return m_cycle.HoldUntil(); }

    // CountdownDisplay
    void setCountdownShowing(bool on) override;
    int clientHeight() const override { return height(); }
    int messageWidth() const override;
    QFont messageFont() const override;
    void setMessage(const QString &text, int height, int pixelSize) override;
    void setTimeText(const QString &text) override;
    void bringToFront() override;

    // EventBoard
    void SetEventLine(int n, const sv::scoring::BoardLine &line) override;
    void ShowSessionGroup(int g) override;

    void Timer1Timer();
    void Timer2Timer();
    // A score step's database half is running on the worker.
    bool ScoreStepRunning() const;

signals:
    // A score step has come back and been applied (also when it failed or
    // was stopped).
    void scoreStepFinished();

public:
    int DisplayNumber = 0;
    double AspectRatio = 0;

    // The window's parts in the order they are made; the layers, the board
    // and the timers are private.
private:
    // Tests set up states the verbs never produce (a timer at an odd
    // interval, a tick delivered by hand) through tests/support.
    friend struct DisplayTestAccess;
    QWidget *const pnlDisplay;
    TPicturePlayer *const imgLogo;
    QWidget *const Panel1;

public:
    TdxfClock *const dxfClock2;
    QLabel *const lblDate;
    TdxfClock *const dxfClock1;
    QLabel *const lblDOW;
    QLabel *const lblDay;
    QLabel *const lblMonth;

private:
    QWidget *const Panel2;

public:
    QLabel *const lblMessage;
    QLabel *const lblTimeRemain;

private:
    QTimer *const Timer1;
    QTimer *const Timer2;
    TfrmMeetMode *frmMeetMode = nullptr;

public:
    // The six score layouts in kAllLayouts order; null before CreateChildForms.
    TScoreLayoutForm *ScoreLayout(LayoutId id) const;
    // The layout ShowScoreLayout chose last; null before the first choice.
    TScoreLayoutForm *ShownScoreLayout() const { return m_shownLayout; }
    const SavedRowTops &RowTops() const { return m_savedRowTops; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillWindow(QWidget *layer);
    // Hides the other results pages, takes the window and shows this one.
    ResultsPage *showResultsPage(ResultsPageKind kind);
    // The layout the meet and the aspect ratio call for, shown in front.
    TScoreLayoutForm *showChosenLayout();
    // The operator's choices for the next score-cycle step.
    sv::feed::CycleChoices cycleChoices() const;
    void fillShownLayout(const sv::feed::ScoreCycleResult &taken);
    // What a step's result does to the window: BoardShowing, the layout,
    // the score timer's next interval.
    void applyScoreStep(const sv::feed::ScoreCycleResult &r);
    SavedRowTops rowTopsFor(QSize content) const;
    // Applies one move of the idle cycle; false when its picture could not
    // be loaded (the first such error kept in failure).
    bool applyIdleMove(const IdleMove &move, const QList<IdleEntry> &entries, std::exception_ptr &failure);
    void showClock();
    void hideClock();
    QString dateText(bool hour24) const;

    std::array<TScoreLayoutForm *, 6> m_layouts{};
    TScoreLayoutForm *m_shownLayout = nullptr;
    SavedRowTops m_savedRowTops;
    DisplayHost &m_host;
    const sv::Clock &m_clock;
    bool m_boardShowing = false;
    bool m_tablesOpen = false;
    bool m_threaded = true;
    bool m_shortDateNames = false;
    IdleCycle m_idle;
    QString m_staticPictureFile;
    sv::feed::ScoreCycle m_cycle;
    // The worker the running step was handed to, and its stop switch.
    QPointer<sv::feed::FeedWorker> m_stepWorker;
    std::shared_ptr<std::atomic<bool>> m_stopStep;
    std::array<ResultsPage *, 4> m_pages{};
    BgrColor m_boardBackground{};
    QString m_clockFormat = QStringLiteral("h:mm:ss AM/PM");
    // For Owner(): what the layers alone do not tell.
    QRect m_monitor;
    QString m_shownPictureFile;
    QString m_resultsTitle;
    bool m_testPattern = false;
    bool m_countdownShowing = false;
    bool m_identifying = false;
};

} // namespace sv::display
