#pragma once

// TfrmDisplay: the borderless black window on one monitor. The main window
// creates one per monitor, places it, numbers it and drives it; the feed
// sends it board lines through EventBoard.
//
// Layers, front to back: pnlDisplay (the child forms: the meet-mode board,
// the test picture; score layouts and results pages later), then Panel1
// (clock and date).
// Timer1 is the score timer of "One event at a time", Timer2 the idle cycle.
// BoardShowing says something owns the window; the idle cycle then waits.

#include "display/DisplayHost.h"
#include "display/core/LayoutResizer.h"
#include "display/core/ScoreLayouts.h"
#include "feed/FeedInterfaces.h"
#include "settings/SettingsStore.h"

#include <QRect>

#include <array>
#include <QWidget>

class QLabel;
class QTimer;

namespace sv {
class Clock;
}

namespace sv::display {

class TfrmMeetMode;
class TScoreLayoutForm;

class TfrmDisplay : public QWidget, public sv::feed::EventBoard
{
    Q_OBJECT

public:
    static constexpr int kScoreTimerMs = 4000;
    static constexpr int kCycleBusyMs = 1000;
    static constexpr int kStaticGraphicMs = 60000;

    TfrmDisplay(DisplayHost &host, const sv::Clock &clock, QWidget *parent = nullptr);
    ~TfrmDisplay() override;

    // Borderless on exactly the monitor's rectangle; windowed: an ordinary
    // resizable window of half the monitor's size, centred on it.
    void PlaceOnMonitor(const QRect &monitor, bool windowed);

    void CreateChildForms();
    // Colours of the child forms from the settings store, read anew.
    void ApplyColorSettings();
    void OpenTables();
    void CloseTables();
    bool TablesOpen() const { return m_tablesOpen; }

    void SetBoardShowing(bool b);
    bool BoardShowing() const { return m_boardShowing; }
    void SetStaticGraphic(bool b);
    bool StaticGraphic() const { return m_staticGraphic; }
    void SetSlideIndex(int index) { m_slideIndex = index; }
    int SlideIndex() const { return m_slideIndex; }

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
    void HideResults();
    void SetBoardBackground(BgrColor colour);
    BgrColor BoardBackground() const { return m_boardBackground; }

    // "24hr": the date label and the clock format.
    void Apply24Hour(bool hour24);
    QString ClockFormat() const { return m_clockFormat; }
    // "Threaded?": picture transitions on a worker thread.
    void SetThreaded(bool threaded) { m_threaded = threaded; }
    bool Threaded() const { return m_threaded; }

    // EventBoard
    void SetEventLine(int n, const QString &number, const QString &name, const QString &score, double judge1,
                      double judge2, double judge3, double judge4, double start, double bscore, double adjust,
                      double dbonus, double ebonus, double stick) override;
    void ShowSessionGroup(int g) override;

    void Timer1Timer();
    void Timer2Timer();

    int DisplayNumber = 0;
    double AspectRatio = 0;

    QWidget *const pnlDisplay;
    QWidget *const Panel1;
    QLabel *const lblDate;
    QTimer *const Timer1;
    QTimer *const Timer2;
    TfrmMeetMode *frmMeetMode = nullptr;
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

    std::array<TScoreLayoutForm *, 6> m_layouts{};
    TScoreLayoutForm *m_shownLayout = nullptr;
    SavedRowTops m_savedRowTops;
    DisplayHost &m_host;
    const sv::Clock &m_clock;
    bool m_boardShowing = false;
    bool m_staticGraphic = false;
    bool m_tablesOpen = false;
    bool m_threaded = true;
    int m_slideIndex = -1;
    BgrColor m_boardBackground{};
    QString m_clockFormat = QStringLiteral("h:mm:ss AM/PM");
};

} // namespace sv::display
