/*
 * Runs one audience window as a stack of full-size layers: the panel with scores and results in
 * front, then the picture, the clock and the countdown. A layer is brought into view by hiding
 * those before it. Timer1 takes scores and Timer2 runs the idle cycle of pictures and clock, which
 * stands still while m_boardShowing is set. Score steps run directly in the tick or on the host's
 * feed worker, and both ways end in applyScoreStep(). The score layouts, the board and the results
 * pages exist only after CreateChildForms(); many methods do nothing before it.
 */
#include "display/Display.h"

#include "common/Clock.h"
#include "display/ScoreLayoutForm.h"
#include "display/clock/DxfClock.h"
#include "display/core/DisplayFonts.h"
#include "display/core/TextFit.h"
#include "display/meetmode/MeetMode.h"
#include "display/picture/Picture.h"
#include "display/picture/PicturePlayer.h"
#include "display/picture/Transitions.h"
#include "display/results/EventResults.h"
#include "display/results/Rotations.h"
#include "display/results/TeamResults.h"
#include "display/results/TeamResultsNCAA.h"
#include "feed/FeedWorker.h"
#include "settings/Settings.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace sv::display {

namespace {

// A setting from the host's store, or its default when there is none.
template <typename T>
T readSetting(const sv::Settings *settings, const sv::Setting<T> &setting)
{
    return settings ? settings->read(setting) : setting.defaultValue;
}

void paintBlack(QWidget *w)
{
    // A child widget does not paint its own background by default, so without this the layers
    // behind would show through.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
}

QLabel *makeLabel(QWidget *parent, const char *name, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

// Names of days and months are English, whatever the regional settings.
const QLocale &dateLocale()
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english;
}

// The largest size from `from` down to `to` at which `text` in the font is
// narrower than `width`; `to` when none above it fits.
int fitSize(const QString &family, bool bold, const QString &text, double width, int from, int to)
{
    int size = from;
    while (size > to && !(textWidth(displayFont(family, size, bold), text) < width))
        --size;
    return size;
}

// From px down, the largest size at which text, centred in a label of this
// size, is not cut by it (a ribbon screen is too low for the sizes the
// width allows).
int fitInto(const QString &family, bool bold, int px, const QString &text, QSize box, bool wordWrap = false)
{
    return fittingPixelSize(
        {text, QRect(QPoint(0, 0), box), displayFont(family, px, bold), text, Qt::AlignCenter, wordWrap}, 1);
}

} // namespace

// Members are initialised in the order the class declares them, so Panel1 and Panel2 must be
// declared ahead of the labels and clocks that take them as parent.
TfrmDisplay::TfrmDisplay(DisplayHost &host, const sv::Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , pnlDisplay(new QWidget(this))
    , imgLogo(new TPicturePlayer(clock, this))
    , Panel1(new QWidget(this))
    , dxfClock2(new TdxfClock(TdxfClock::Style::Text, clock, Panel1))
    , lblDate(makeLabel(Panel1, "lblDate", displayFont(QStringLiteral("Tahoma"), 96, false), Qt::white))
    , dxfClock1(new TdxfClock(TdxfClock::Style::Analog, clock, Panel1))
    , lblDOW(makeLabel(Panel1, "lblDOW", displayFont(QStringLiteral("Arial Narrow"), 107, true), Qt::white))
    , lblDay(makeLabel(Panel1, "lblDay", displayFont(QStringLiteral("Arial Narrow"), 400, true), Qt::white))
    , lblMonth(makeLabel(Panel1, "lblMonth", displayFont(QStringLiteral("Arial Narrow"), 107, true), Qt::white))
    , Panel2(new QWidget(this))
    , lblMessage(makeLabel(Panel2, "lblMessage", displayFont(QStringLiteral("Tahoma"), 173, false), Qt::white))
    , lblTimeRemain(makeLabel(Panel2, "lblTimeRemain", displayFont(QStringLiteral("Tahoma"), 267, false), Qt::yellow))
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
    , m_host(host)
    , m_clock(clock)
    , m_cycle(clock)
{
    setObjectName(QStringLiteral("frmDisplay"));
    // The main window's close decides when the program ends, not a display.
    setAttribute(Qt::WA_QuitOnClose, false);
    paintBlack(this);
    setFont(QFont(installedFamily(QStringLiteral("Tahoma"))));

    pnlDisplay->setObjectName(QStringLiteral("pnlDisplay"));
    paintBlack(pnlDisplay);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setBackgroundColor(Qt::black);
    imgLogo->hide();
    Panel1->setObjectName(QStringLiteral("Panel1"));
    paintBlack(Panel1);
    dxfClock2->setObjectName(QStringLiteral("dxfClock2"));
    dxfClock1->setObjectName(QStringLiteral("dxfClock1"));
    connect(dxfClock2, &TdxfClock::hourChange, this, &TfrmDisplay::dxfClock2HourChange);
    // The clock parts are hidden one by one while Panel1 stays up, so Panel1 is a plain black
    // screen until the idle cycle shows a clock.
    for (QWidget *w : std::initializer_list<QWidget *>{dxfClock2, lblDate, dxfClock1, lblDOW, lblDay, lblMonth})
        w->hide();
    Panel2->setObjectName(QStringLiteral("Panel2"));
    paintBlack(Panel2);
    lblMessage->setText(QStringLiteral("Time Remaining"));
    lblMessage->setWordWrap(true);
    lblTimeRemain->setText(QStringLiteral("99:99"));
    // Front to back: pnlDisplay, imgLogo, Panel1, Panel2.
    Panel2->raise();
    Panel1->raise();
    imgLogo->raise();
    pnlDisplay->raise();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kScoreTimerMs);
    connect(Timer1, &QTimer::timeout, this, &TfrmDisplay::Timer1Timer);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(kCycleBusyMs);
    connect(Timer2, &QTimer::timeout, this, &TfrmDisplay::Timer2Timer);

    // With the front layer hidden, the idle layers behind it can be seen.
    pnlDisplay->hide();
    LayoutClockAndCountdown();
}

TfrmDisplay::~TfrmDisplay()
{
    CloseTables();
}

void TfrmDisplay::PlaceOnMonitor(const QRect &monitor, bool windowed)
{
    const bool wasVisible = isVisible();
    m_monitor = monitor;
    if (windowed) {
        setWindowFlags(Qt::Window);
        const QSize half = monitor.size() / 2;
        // Half the monitor's size, centred on it: a 1920x1080 monitor at 0,0 gives a 960x540
        // window at 480,270.
        setGeometry(QRect(monitor.topLeft() +
                              QPoint((monitor.width() - half.width()) / 2, (monitor.height() - half.height()) / 2),
                          half));
        setWindowTitle(QStringLiteral("Skyvane Display %1").arg(DisplayNumber));
    } else {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(monitor);
    }
    if (wasVisible)
        show(); // new window flags hide a shown window
}

void TfrmDisplay::CreateChildForms()
{
    pnlDisplay->show();
    // frmMeetMode stands for the whole set: once this method has run, a non-null board means the
    // layouts and pages exist too. A second call creates nothing and just renews the colours,
    // Timer2 and the saved row tops.
    if (!frmMeetMode) {
        // Each layout is sized to the panel as it is created (hidden).
        for (size_t i = 0; i < m_layouts.size(); ++i) {
            m_layouts[i] = new TScoreLayoutForm(kAllLayouts[i], pnlDisplay);
            m_layouts[i]->hide();
        }
        // The board follows pnlDisplay's size by itself.
        frmMeetMode = new TfrmMeetMode(pnlDisplay);
        frmMeetMode->hide();
        // The results pages, hidden; each follows pnlDisplay's size by itself.
        m_pages[size_t(ResultsPageKind::EventResults)] = new TfrmEventResults(pnlDisplay);
        m_pages[size_t(ResultsPageKind::TeamResults)] = new TfrmTeamResults(pnlDisplay);
        m_pages[size_t(ResultsPageKind::TeamResultsNCAA)] = new TfrmTeamResultsNCAA(pnlDisplay);
        m_pages[size_t(ResultsPageKind::Rotations)] = new TfrmRotations(pnlDisplay);
    }
    pnlDisplay->hide();
    ApplyColorSettings();
    Timer2->start();
    m_savedRowTops = captureSavedRowTops(pnlDisplay->size());
}

SavedRowTops TfrmDisplay::rowTopsFor(QSize content) const
{
    // A layout centred on a screen of another shape is drawn smaller than
    // the panel the tops were saved at: its own tops.
    return content == pnlDisplay->size() ? m_savedRowTops : captureSavedRowTops(content);
}

TScoreLayoutForm *TfrmDisplay::ScoreLayout(LayoutId id) const
{
    for (TScoreLayoutForm *form : m_layouts)
        if (form && form->Id() == id)
            return form;
    return nullptr;
}

void TfrmDisplay::ApplyColorSettings()
{
    // The layouts and pages below are used without null checks; this test covers them, since they
    // are created together with the board.
    if (!frmMeetMode)
        return;
    const sv::Settings *s = m_host.DisplaySettings();
    for (TScoreLayoutForm *form : m_layouts) {
        form->SetBackgroundColor(readSetting(s, sv::setting::Background2));
        form->SetNameColor(readSetting(s, sv::setting::Name2));
        form->SetScoreColor(readSetting(s, sv::setting::Score2));
        form->SetDetailColor(readSetting(s, sv::setting::DiffExec));
        form->SetJudgeColor(readSetting(s, sv::setting::Judge));
    }
    // With the chroma key on, the board keeps its key colour: the key is
    // only taken back by "Toggle Chroma Key".
    const BgrColor board = m_host.ChromaKeyOn() ? sv::bgr::Lime : readSetting(s, sv::setting::Background1);
    frmMeetMode->SetBackgroundColor(board);
    frmMeetMode->SetBorderColor(readSetting(s, sv::setting::Border));
    frmMeetMode->SetHeaderColor(readSetting(s, sv::setting::Header));
    frmMeetMode->SetNameColor(readSetting(s, sv::setting::Name1));
    frmMeetMode->SetScoreColor(readSetting(s, sv::setting::Score1));
    std::array<sv::ColorModeTable, kBoardRows> tables{};
    // Board rows count from 1 and the array from 0, so the table for row 1 goes to index 0.
    // Without a settings store the row's defaults are used.
    for (int n = 1; n <= kBoardRows; ++n)
        tables[size_t(n - 1)] = s ? s->readColorMode(n) : sv::ColorModeTable::defaults(n);
    frmMeetMode->SetColorModeTables(tables);
    for (ResultsPage *page : m_pages) {
        page->SetBackgroundColor(board);
        page->SetBorderColor(readSetting(s, sv::setting::Border));
        page->SetHeaderColor(readSetting(s, sv::setting::Header));
        page->SetNameColor(readSetting(s, sv::setting::Name1));
        if (page != Page(ResultsPageKind::Rotations)) // the rotations page has no scores
            page->SetScoreColor(readSetting(s, sv::setting::Score1));
    }
    m_boardBackground = frmMeetMode->BackgroundColor();
}

void TfrmDisplay::OpenTables()
{
    // Just a flag; no table or connection is touched here.
    m_tablesOpen = true;
}

void TfrmDisplay::CloseTables()
{
    m_tablesOpen = false;
}

// The switch between scores and the idle cycle. While it is on, Timer2Timer() returns at once and
// ShowPicture() loads without showing. Switching it off hides nothing and leaves the interval
// alone: the next Timer2 tick decides what replaces the board.
void TfrmDisplay::SetBoardShowing(bool b)
{
    m_boardShowing = b;
    if (b)
        Timer2->setInterval(kCycleBusyMs);
}

void TfrmDisplay::SetStaticGraphic(bool b)
{
    // Clearing the flag leaves the interval as it is; the next idle move can set its own.
    m_idle.setStaticGraphic(b);
    if (b)
        Timer2->setInterval(kStaticGraphicMs);
}

void TfrmDisplay::StartScores(bool allAtOnce)
{
    // The two ways to show scores exclude each other. All at once, the board is filled from
    // outside through SetEventLine() and Timer1 has to stay off; otherwise Timer1 takes scores one
    // after another for a single layout.
    if (allAtOnce) {
        Timer1->stop();
        StartMeetMode();
        ShowSessionGroup(1);
        pnlDisplay->show();
    } else {
        ShowScoreLayout();
        // The last step of an earlier run may have left another interval, as applyScoreStep() sets
        // it from each result.
        Timer1->setInterval(kScoreTimerMs);
        Timer1->start();
    }
}

// Ends the scores but leaves Timer2 running, so the idle cycle takes the screen over. Stop() halts
// both timers.
void TfrmDisplay::StopScores()
{
    CloseTables();
    Timer1->stop();
    // A step still running takes nothing more and shows nothing.
    if (m_stopStep)
        m_stopStep->store(true);
    SetBoardShowing(false);
}

void TfrmDisplay::Pause()
{
    Timer1->stop();
    Timer2->stop();
}

void TfrmDisplay::Resume(bool scoreCycle)
{
    // With scoreCycle false Timer1 stays stopped, as it must for a display that shows the board
    // all at once. A restarted timer waits its full interval before the first tick.
    if (scoreCycle)
        Timer1->start();
    Timer2->start();
}

void TfrmDisplay::Stop()
{
    Pause();
    // Stopping Timer1 does not end a step already handed to the worker; this flag does, and the
    // step's completion callback reads it as well.
    if (m_stopStep)
        m_stopStep->store(true);
    SetBoardShowing(false);
}

void TfrmDisplay::RestartIdleCycle()
{
    m_idle.setSlideIndex(-1);
    Timer2->setInterval(kCycleBusyMs);
}

// The board flag keeps the idle cycle from bringing up a picture or clock meanwhile. Switching off
// puts Panel1 back and lets the cycle go on, while pnlDisplay stays hidden until something shows
// it again.
void TfrmDisplay::SetIdentifying(bool on)
{
    m_identifying = on;
    if (on) {
        SetBoardShowing(true);
        pnlDisplay->hide();
        Panel1->hide();
    } else {
        SetBoardShowing(false);
        Panel1->show();
    }
}

void TfrmDisplay::SetInUse(bool inUse)
{
    if (inUse) {
        // Only resets the interval; the score timer itself is started by StartScores() or
        // Resume().
        Timer1->setInterval(kScoreTimerMs);
        SetBoardShowing(false);
        Timer2->start();
        show();
    } else {
        Timer2->stop();
        SetBoardShowing(false);
        hide();
    }
}

void TfrmDisplay::SetOpenScoring(bool on)
{
    if (frmMeetMode)
        frmMeetMode->SetOpenScoring(on); // lays the board out again
}

void TfrmDisplay::SetColorModeTable(int event, const sv::ColorModeTable &table)
{
    if (frmMeetMode)
        frmMeetMode->SetColorModeTable(event, table);
}

bool TfrmDisplay::ScoresRunning() const
{
    // Tells whether the timer runs, not whether a step is under way; ScoreStepRunning() answers
    // that.
    return Timer1->isActive();
}

int TfrmDisplay::ScoreIntervalMs() const
{
    return Timer1->interval();
}

bool TfrmDisplay::IdleRunning() const
{
    return Timer2->isActive();
}

int TfrmDisplay::IdleIntervalMs() const
{
    return Timer2->interval();
}

// Prepares a layout without showing pnlDisplay, so the idle cycle stays in view until the first
// score is taken and applyScoreStep() shows the panel.
void TfrmDisplay::ShowScoreLayout()
{
    if (frmMeetMode)
        frmMeetMode->hide();
    SetBoardShowing(false);
    m_testPattern = false;
    showChosenLayout();
}

TScoreLayoutForm *TfrmDisplay::showChosenLayout()
{
    if (!frmMeetMode)
        return nullptr;
    // The choice depends on the window's shape, which LayoutClockAndCountdown() keeps in
    // AspectRatio, and on the host's current meet values and settings. It is made anew for each
    // score, so a resize or a changed setting takes effect with the next one.
    const LayoutId chosen = chooseScoreLayout(AspectRatio, m_host.ScoreMeetValues(), m_host.ScorePanelSettings());
    for (TScoreLayoutForm *form : m_layouts)
        form->setVisible(form->Id() == chosen);
    m_shownLayout = ScoreLayout(chosen);
    m_shownLayout->raise();
    return m_shownLayout;
}

void TfrmDisplay::ShowMeetMode()
{
    for (TScoreLayoutForm *form : m_layouts)
        if (form)
            form->hide();
    if (frmMeetMode)
        frmMeetMode->show();
    SetBoardShowing(true);
}

void TfrmDisplay::StartMeetMode()
{
    if (!frmMeetMode)
        return;
    // Scoring method, open scoring and colour mode are read from the host at each start, so a
    // board shown again follows changes made since.
    const MeetValues meet = m_host.ScoreMeetValues();
    frmMeetMode->SetOpenScoring(m_host.OpenScoring());
    frmMeetMode->SetDetailStyle(detailStyleFor(meet.scoreMethod1, meet.usesDBonus, meet.usesJNBonus));
    frmMeetMode->SetColorMode(m_host.ColorModeChecked());
    ShowMeetMode();
    frmMeetMode->raise();
    frmMeetMode->Panel1Resize();
}

void TfrmDisplay::SetColorMode(bool on)
{
    if (frmMeetMode)
        frmMeetMode->SetColorMode(on);
}

void TfrmDisplay::ShowTestPattern()
{
    // Must come first: it clears both m_testPattern and the board flag, which are set again below.
    ShowScoreLayout();
    if (m_shownLayout) {
        TestPatternInputs in;
        in.layout = m_shownLayout->Id();
        in.clientSize = m_shownLayout->ContentRect().size();
        in.rowTops = rowTopsFor(in.clientSize);
        in.eventIcon = m_host.EventGroup(1).icons[1]; // Event2Icon: the sample is on bars
        in.meet = m_host.ScoreMeetValues();
        in.settings = m_host.ScorePanelSettings();
        m_shownLayout->ApplyFill(fillTestPattern(in));
        m_testPattern = true;
    }
    SetBoardShowing(true);
    pnlDisplay->show();
}

void TfrmDisplay::HideResults()
{
    for (ResultsPage *page : m_pages)
        if (page)
            page->Widget()->hide();
}

bool TfrmDisplay::ResultsShowing() const
{
    // isVisibleTo() asks whether the page would be seen if pnlDisplay were shown, so the answer
    // does not depend on the panel or the window being visible.
    for (ResultsPage *page : m_pages)
        if (page && page->Widget()->isVisibleTo(pnlDisplay))
            return true;
    return false;
}

void TfrmDisplay::ClearResults()
{
    // Without this test, clearing results would also hide a panel that is showing scores.
    if (!ResultsShowing())
        return;
    HideResults();
    pnlDisplay->hide();
    SetBoardShowing(false);
}

// Common start of the four results pages. The other pages are hidden first so that one is up at a
// time, and the page is raised over the layouts and the board, which keep their state behind it.
ResultsPage *TfrmDisplay::showResultsPage(ResultsPageKind kind)
{
    ResultsPage *page = Page(kind);
    if (!page)
        return nullptr;
    HideResults();
    // Otherwise the next score tick could take the panel back for a score layout. Nothing here
    // restarts the timer; StartScores() or Resume() does.
    Timer1->stop();
    SetBoardShowing(true);
    pnlDisplay->show();
    page->Widget()->show();
    page->Widget()->raise();
    return page;
}

void TfrmDisplay::ShowTeamResults(const QString &title)
{
    if (ResultsPage *page = showResultsPage(ResultsPageKind::TeamResults)) {
        page->SetTitle(title);
        m_resultsTitle = title;
    }
}

void TfrmDisplay::ShowTeamGrid(int eventCount, const QStringList &headings)
{
    if (ResultsPage *page = showResultsPage(ResultsPageKind::TeamResultsNCAA)) {
        page->SetEventCount(eventCount);
        m_resultsTitle.clear(); // the grid has no title of its own
        // Goes through all heading columns, not just eventCount of them. value() gives an empty
        // text where the list is short, which wipes a heading left from an earlier grid.
        for (int c = 1; c <= kGridEvents; ++c)
            page->SetEventHeading(c, headings.value(c - 1));
    }
}

void TfrmDisplay::ShowEventResults(const QString &title, const QString &eventName, bool hideTeam, bool delegation)
{
    if (ResultsPage *page = showResultsPage(ResultsPageKind::EventResults)) {
        page->SetTitle(title);
        m_resultsTitle = title;
        page->SetEventName(eventName);
        page->SetHideTeam(hideTeam);
        page->SetDelegationMode(delegation);
    }
}

void TfrmDisplay::ShowRotations(const QString &title, bool delegation)
{
    if (ResultsPage *page = showResultsPage(ResultsPageKind::Rotations)) {
        page->SetTitle(title);
        m_resultsTitle = title;
        page->SetDelegationMode(delegation);
    }
}

void TfrmDisplay::SetResultsRow(ResultsPageKind kind, int row, const QStringList &texts)
{
    if (ResultsPage *page = Page(kind))
        page->SetRow(row, texts);
}

// The colour is recorded even before the board and the pages exist. Later ApplyColorSettings()
// sets the field anew from the settings or the chroma key.
void TfrmDisplay::SetBoardBackground(BgrColor colour)
{
    m_boardBackground = colour;
    if (frmMeetMode)
        frmMeetMode->SetBackgroundColor(colour);
    for (ResultsPage *page : m_pages)
        if (page)
            page->SetBackgroundColor(colour);
}

QString TfrmDisplay::dateText(bool hour24) const
{
    const QDate today = m_clock.wallNow().date();
    // On 3 March 2026 this gives "3 Mar 2026" with the 24-hour clock and "Mar 3, 2026" without.
    return dateLocale().toString(today, hour24 ? QStringLiteral("d MMM yyyy") : QStringLiteral("MMM d, yyyy"));
}

// Both clocks get the format whichever is in view, so a later change between text and analog needs
// no further call.
void TfrmDisplay::Apply24Hour(bool hour24)
{
    lblDate->setText(dateText(hour24));
    m_clockFormat = QLatin1String(hour24 ? kClockFormat24 : kClockFormat12);
    dxfClock1->setFormat(m_clockFormat);
    dxfClock2->setFormat(m_clockFormat);
}

void TfrmDisplay::dxfClock2HourChange()
{
    // Lets a date that stays on screen move on after midnight without waiting for the next
    // showClock().
    lblDate->setText(dateText(m_host.Hour24Checked()));
}

void TfrmDisplay::SetThreaded(bool threaded)
{
    m_threaded = threaded;
    imgLogo->setThreaded(threaded);
}

void TfrmDisplay::SetEventLine(int n, const sv::scoring::BoardLine &line)
{
    if (frmMeetMode)
        frmMeetMode->SetEventLine(n, line);
}

void TfrmDisplay::ShowSessionGroup(int g)
{
    if (!frmMeetMode)
        return;
    SessionGroupInfo group;
    group.title = m_host.SessionGroupTitle(g);
    // A count below 0 becomes 0 and one above kBoardRows becomes kBoardRows, so the loop never
    // asks for more names than the board has rows.
    group.eventCount = std::clamp(m_host.EventCount(g), 0, int(kBoardRows));
    for (int n = 1; n <= group.eventCount; ++n)
        group.eventNames << m_host.EventName(n, g);
    frmMeetMode->ShowSessionGroup(group);
}

// Gathers what a step needs from the host into one value beforehand, so that the work given to the
// feed worker does not have to ask the host.
sv::feed::CycleChoices TfrmDisplay::cycleChoices() const
{
    sv::feed::CycleChoices c;
    c.selection = m_host.CurrentSelection();
    // The host counts events from 1 and the array from 0: event 1 is stored at index 0.
    for (int n = 1; n <= sv::feed::kMaxEvents; ++n)
        c.evMonitor[size_t(n - 1)] = m_host.EvMonitor(n);
    c.interval = m_host.Interval();
    c.intervalMax = m_host.IntervalMax();
    // Group 2 is only polled with dual-session display.
    const int groups = c.selection.dualSession ? 2 : 1;
    for (int g = 1; g <= groups; ++g)
        c.eventGroups[size_t(g - 1)] = m_host.EventGroup(g);
    return c;
}

bool TfrmDisplay::ScoreStepRunning() const
{
    // The worker pointer is compared, not followed. A step given to a worker that the host has
    // since replaced no longer counts, so it cannot hold up the new one. The null test matters
    // because without it two null pointers would pass as a running step.
    return m_stepWorker && m_stepWorker == m_host.TickWorker();
}

void TfrmDisplay::Timer1Timer()
{
    using sv::feed::CycleChoices;
    using sv::feed::CycleTake;
    using sv::feed::ScoreCycleResult;
    m_cycle.setDisplayNumber(DisplayNumber);
    // Without a worker the step runs right here and the window waits for it. With one, the tick
    // only hands the step over, and the second callback below applies the result.
    sv::feed::FeedWorker *worker = m_host.TickWorker();
    if (!worker) {
        // A database error ends the step here and goes on to the
        // application's handler; the next tick runs normally.
        const ScoreCycleResult r = m_cycle.step(m_host.MeetConnection(), cycleChoices(), m_host.Status());
        applyScoreStep(r);
        emit scoreStepFinished();
        return;
    }
    // One step at a time: the running one sets the timer when it is back.
    if (ScoreStepRunning() || worker->lost())
        return;
    // Shared pointers keep the inputs and the result alive until both callbacks are done with
    // them, as this function returns long before.
    auto choices = std::make_shared<const CycleChoices>(cycleChoices());
    auto take = std::make_shared<CycleTake>();
    // A fresh flag for each step: stopping an old step must not stop one started later.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopStep = stop;
    m_stepWorker = worker;
    worker->run(
        this,
        [choices, take, stop, number = DisplayNumber](sv::db::Connection &db) {
            // Uses nothing of the window itself; the display number is copied into the capture.
            // That lets the work run while the window changes.
            sv::feed::ScoreCycle::takeNext(db, *choices, number, *take, stop.get());
        },
        [this, choices, take, stop](std::exception_ptr error) {
            // Cleared before anything that can throw, or a failed step would look as if it were
            // still running and block the ticks that follow.
            m_stepWorker = nullptr;
            // The guard sends the signal on every way out of this callback, including a rethrown
            // error, and by then ScoreStepRunning() is already false.
            const auto finished = qScopeGuard([this] { emit scoreStepFinished(); });
            if (stop->load()) {
                // Stopped while it ran: a row it consumed before the stop
                // still reaches the main window's fields; nothing is shown.
                sv::feed::applyStatus(take->status, m_host.Status());
                if (error)
                    std::rethrow_exception(error);
                return;
            }
            // finish() is told of a failure rather than skipped by it. It and applyStatus() have
            // to come before the rethrow below, which leaves the callback.
            const ScoreCycleResult r = m_cycle.finish(*choices, *take, error != nullptr);
            sv::feed::applyStatus(take->status, m_host.Status());
            // A database error goes on to the application's handler; the
            // next tick runs normally.
            if (error)
                std::rethrow_exception(error);
            applyScoreStep(r);
        });
}

// The common end of direct and worker steps. Held, Vanished and Stopped leave the screen as it is,
// but the timer takes the result's interval in every case.
void TfrmDisplay::applyScoreStep(const sv::feed::ScoreCycleResult &r)
{
    using sv::feed::ScoreCycleResult;
    switch (r.kind) {
    case ScoreCycleResult::Kind::Held:
    case ScoreCycleResult::Kind::Vanished:
    case ScoreCycleResult::Kind::Stopped:
        break;
    case ScoreCycleResult::Kind::Idle:
        // Frees the idle cycle without hiding the panel, so the last score stays in view until the
        // next picture, clock or black move hides it.
        SetBoardShowing(false);
        break;
    case ScoreCycleResult::Kind::Taken:
        SetBoardShowing(true);
        // Filled before the panel is shown, so the audience does not see the previous score come
        // up first.
        fillShownLayout(r);
        pnlDisplay->show();
        break;
    }
    Timer1->setInterval(r.timerMs);
}

void TfrmDisplay::fillShownLayout(const sv::feed::ScoreCycleResult &taken)
{
    TScoreLayoutForm *form = showChosenLayout();
    if (!form)
        return;
    m_testPattern = false;
    PanelFillInputs in;
    in.layout = form->Id();
    in.clientSize = form->ContentRect().size();
    in.rowTops = rowTopsFor(in.clientSize);
    in.event = taken.event;
    in.twoScore = taken.eventGroup.twoScore;
    in.highScoreLimit = taken.eventGroup.highScoreLimit;
    // Events count from 1 and these tables from 0: event 2 has its name and icon at index 1.
    in.eventShort = taken.eventGroup.shortNames.at(size_t(taken.event - 1));
    in.eventIcon = taken.eventGroup.icons.at(size_t(taken.event - 1));
    in.gymnast = taken.gymnast;
    in.level = taken.level;
    in.judgePanel = taken.judgePanel;
    in.meet = m_host.ScoreMeetValues();
    in.settings = m_host.ScorePanelSettings();
    const QString gym = taken.gymShortName;
    const int gymId = taken.gymnast.gym;
    // Answers just for the gym of the gymnast taken, whose short name came with the result;
    // another id gives an empty text. Name and id are captured by value, so the function does not
    // depend on the result staying alive.
    in.lookups.gymShortName = [gym, gymId](int id) { return id == gymId ? gym : QString(); };
    in.lookups.dBonus = [this](int eventId, const QString &level, int n) {
        return m_host.LookupDBonus(eventId, level, n);
    };
    in.lookups.jnBonus = [this](int eventId, const QString &level, int n) {
        return m_host.LookupJNBonus(eventId, level, n);
    };
    form->ApplyFill(fillScorePanel(in));
}

// Loads a picture and starts it, unless the board is showing: then it is loaded and, if static,
// remembered, but nothing appears. The idle cycle brings a static picture up from
// m_staticPictureFile later.
void TfrmDisplay::ShowPicture(const QString &file, bool isStatic)
{
    if (file.isEmpty())
        return;
    if (imgLogo->isPlaying())
        imgLogo->Stop();
    // Comes before the fields below are changed, so a file that fails to load leaves the
    // remembered names and the static flag as they were.
    imgLogo->LoadFromFile(file); // PictureError: to the caller, the cycle moves on
    int style = 0;
    // The upper limit of bounded() is exclusive, hence the + 1: a random style lies between 1 and
    // kTransitionStyleCount. Style 0 stays in force when animation is off.
    if (m_host.AnimateChecked())
        style = isStatic ? kRevealFromLeft : QRandomGenerator::global()->bounded(1, kTransitionStyleCount + 1);
    imgLogo->setTransitionStyle(style);
    // When no edge colour is found, the background keeps the colour it had.
    if (const std::optional<QColor> edge = pictureEdgeColor(file))
        imgLogo->setBackgroundColor(*edge);
    if (!m_boardShowing) {
        imgLogo->show();
        imgLogo->Play();
        m_shownPictureFile = file;
        // The front panel goes last, once the picture is already up behind it, so nothing else
        // flashes in between.
        pnlDisplay->hide();
    }
    SetStaticGraphic(isStatic);
    if (isStatic)
        m_staticPictureFile = file;
}

void TfrmDisplay::showClock()
{
    const QDate today = m_clock.wallNow().date();
    const bool analog = m_host.AnalogChosen();
    if (analog) {
        lblDOW->setText(
            dateLocale().toString(today, m_shortDateNames ? QStringLiteral("ddd") : QStringLiteral("dddd")));
        lblMonth->setText(
            dateLocale().toString(today, m_shortDateNames ? QStringLiteral("MMM") : QStringLiteral("MMMM")));
        lblDay->setText(QString::number(today.day()));
    } else {
        lblDate->setText(dateText(m_host.Hour24Checked()));
    }
    // The two sets of widgets are switched against each other, so a change between text and analog
    // leaves nothing of the former clock.
    dxfClock2->setVisible(!analog);
    lblDate->setVisible(!analog);
    for (QWidget *w : std::initializer_list<QWidget *>{dxfClock1, lblDOW, lblDay, lblMonth})
        w->setVisible(analog);
    // The texts are ready by now, and hiding the two layers in front uncovers Panel1. Panel1 is
    // not shown here: the methods that hide it bring it back themselves.
    imgLogo->hide();
    pnlDisplay->hide();
}

void TfrmDisplay::hideClock()
{
    for (QWidget *w : std::initializer_list<QWidget *>{dxfClock2, lblDate, dxfClock1, lblDOW, lblDay, lblMonth})
        w->hide();
}

void TfrmDisplay::Timer2Timer()
{
    if (m_boardShowing)
        return;
    IdleInputs in;
    in.boardShowing = m_boardShowing;
    // With a static graphic the step gets no entries and no clock choice, so the host is not asked
    // for them.
    if (!m_idle.staticGraphic()) {
        in.entries = m_host.IdleEntries();
        in.showTime = m_host.ShowTimeChecked();
    }
    // A picture that cannot be loaded is skipped at once: the cycle moves on
    // to the next entry (each entry tried at most once), and only then is
    // the first failure handed to the application's handler. The audience
    // never waits on a bad file, and the report never holds the cycle.
    std::exception_ptr failure;
    IdleMove move = m_idle.step(in);
    // Example: A is broken and B is good. The step gives A, which fails and is kept in failure;
    // pictureFailed() moves on to B, which is shown and ends the loop; A's error is then rethrown.
    while (!applyIdleMove(move, in.entries, failure))
        move = m_idle.pictureFailed(in);
    if (failure)
        std::rethrow_exception(failure);
}

// Returns false in one case only, a cycle picture that could not be loaded, and the caller then
// asks for another move.
bool TfrmDisplay::applyIdleMove(const IdleMove &move, const QList<IdleEntry> &entries, std::exception_ptr &failure)
{
    // An interval of 0 keeps the present one. It is set before the picture because a static
    // picture sets kStaticGraphicMs afterwards, and that has to win.
    if (move.intervalMs > 0)
        Timer2->setInterval(move.intervalMs);
    if (move.hideClock)
        hideClock();
    switch (move.kind) {
    case IdleMove::Kind::Wait:
        return true;
    case IdleMove::Kind::StaticPicture:
        ShowPicture(m_staticPictureFile, true); // a PictureError goes on as it is
        return true;
    case IdleMove::Kind::Picture:
        try {
            ShowPicture(entries[move.entry].path, false);
            return true;
        } catch (const PictureError &) {
            // Later failures in the same tick are dropped; the first one is what gets reported.
            if (!failure)
                failure = std::current_exception();
            return false;
        }
    case IdleMove::Kind::Clock:
        showClock();
        return true;
    case IdleMove::Kind::Black:
        // Uncovers Panel1, which is black as long as no clock part is shown on it.
        imgLogo->hide();
        pnlDisplay->hide();
        return true;
    }
    return true;
}

// The countdown sits on Panel2, the rearmost layer, so showing it means hiding the three layers in
// front and holding the idle cycle. Switching off covers it again with Panel1; a picture comes
// back only with a later idle move.
void TfrmDisplay::setCountdownShowing(bool on)
{
    m_countdownShowing = on;
    if (on) {
        SetBoardShowing(true);
        pnlDisplay->hide();
        imgLogo->hide();
        Panel1->hide();
    } else {
        SetBoardShowing(false);
        Panel1->show();
    }
}

DisplayOwner TfrmDisplay::Owner() const
{
    using Kind = DisplayOwner::Kind;
    // Comes before the layers are looked at, since identifying has no layer of its own among those
    // tested below.
    if (m_identifying)
        return {Kind::Identify, {}};
    // Front to back; a hidden layer shows what is behind it.
    if (!pnlDisplay->isHidden()) {
        // isHidden() looks at the widget's own state, so the answer is the same whether or not the
        // display window itself is on screen.
        for (ResultsPageKind kind : {ResultsPageKind::EventResults, ResultsPageKind::TeamResults,
                                     ResultsPageKind::TeamResultsNCAA, ResultsPageKind::Rotations}) {
            ResultsPage *page = Page(kind);
            if (page && !page->Widget()->isHidden())
                return {Kind::ResultsPage, m_resultsTitle};
        }
        if (frmMeetMode && !frmMeetMode->isHidden())
            return {Kind::MeetBoard, {}};
        if (m_shownLayout && !m_shownLayout->isHidden())
            return {m_testPattern ? Kind::TestPicture : Kind::ScorePanel, {}};
        // A shown panel without content is still black and covers the rest, so the layers behind
        // it are not considered.
        return {Kind::Nothing, {}};
    }
    if (!imgLogo->isHidden())
        return {Kind::Picture, QFileInfo(m_shownPictureFile).fileName()};
    if (!Panel1->isHidden()) {
        for (const QWidget *w : std::initializer_list<const QWidget *>{dxfClock2, dxfClock1})
            if (!w->isHidden())
                return {Kind::Clock, {}};
        return {Kind::Nothing, {}};
    }
    return {m_countdownShowing ? Kind::Countdown : Kind::Nothing, {}};
}

int TfrmDisplay::messageWidth() const
{
    return lblMessage->width();
}

QFont TfrmDisplay::messageFont() const
{
    return lblMessage->font();
}

void TfrmDisplay::setMessage(const QString &text, int height, int pixelSize)
{
    // Position and width stay as LayoutClockAndCountdown() set them. A resize runs that layout
    // again and replaces the height and font given here.
    lblMessage->setGeometry(lblMessage->x(), lblMessage->y(), lblMessage->width(), height);
    lblMessage->setText(text);
    QFont f = lblMessage->font();
    // QFont does not accept a pixel size of 0 or less.
    f.setPixelSize(qMax(1, pixelSize));
    lblMessage->setFont(f);
}

void TfrmDisplay::setTimeText(const QString &text)
{
    lblTimeRemain->setText(text);
}

void TfrmDisplay::bringToFront()
{
    raise();
}

// Works out every size from the window's present width and height, so it has to run again after
// each resize. Besides placing the widgets it sets m_shortDateNames for showClock() and
// AspectRatio for the choice of score layout.
void TfrmDisplay::LayoutClockAndCountdown()
{
    const int W = width();
    const int H = height();
    const QString tahoma = QStringLiteral("Tahoma");
    const QString narrow = QStringLiteral("Arial Narrow");

    // 1. Text clock on top, date below, one font size that fits the widest date.
    int s = fitSize(tahoma, false, QStringLiteral("xXXX 99, 9999x"), W, 200, 1);
    // Each sample starts from the size the one before allowed, so the final size suits them all,
    // and clock and date share it.
    for (const char *sample : {"xXXX 99, 9999x", "12:59:59 PM", "Sep 30, 2026"}) // widest, and with descenders
        s = fitInto(tahoma, false, s, QLatin1String(sample), {W, H / 2});
    dxfClock2->setGeometry(0, 0, W, H / 2);
    dxfClock2->setTextFont(displayFont(tahoma, s, false));
    // Measured from the bottom edge, so an odd height leaves its spare row in the middle: at 1081
    // the clock takes rows 0 to 539 and the date starts at 541.
    lblDate->setGeometry(0, H - H / 2, W, H / 2);
    lblDate->setFont(displayFont(tahoma, s, false));

    // 2. The analog clock takes the right half; the date labels the rest.
    const int clockWidth = W / 2;
    dxfClock1->setGeometry(W - clockWidth, 0, clockWidth, H);
    // Leaves 8 pixels on either side of the labels: a width of 1920 gives a clock from 960 on and
    // labels 944 wide, from 8 to 952.
    const int labelWidth = dxfClock1->x() - 16;

    // 3. Countdown: message on the top half, time on the bottom half.
    const int m = fitInto(tahoma, false, fitSize(tahoma, false, QStringLiteral("Time Remaining"), W, 200, 1),
                          QStringLiteral("Time Remaining"), {W, H / 2}, true);
    lblMessage->setGeometry(0, 0, W, H / 2);
    lblMessage->setFont(displayFont(tahoma, m, false));
    // The time's font may be up to 80 pixels larger than the message's, and is then reduced until
    // the longest form fits this half.
    lblTimeRemain->setGeometry(0, H - H / 2, W, H / 2);
    // The wait before a start time shows hours too.
    lblTimeRemain->setFont(
        displayFont(tahoma, fitInto(tahoma, false, m + 80, QStringLiteral("99:99:99"), {W, H / 2}), false));

    // 4. Day of week and month.
    int d = fitSize(narrow, true, QStringLiteral("Wednesday"), labelWidth, 200, 80);
    // Day of week and month take at most half the height; the day the rest.
    auto dateNamesFit = [&](int px) {
        const QFont f = displayFont(narrow, px, true);
        const QRect line(0, 0, labelWidth, textHeight(f, QStringLiteral("Ay")));
        // At a height of 1080 two lines plus 16 may take 540, so one line can be at most 262
        // pixels high.
        return 2 * line.height() + 16 <= H / 2 &&
               fitsLabel({QString(), line, f, QStringLiteral("Wednesday"), Qt::AlignCenter, false});
    };
    // Goes below the 80 at which fitSize() stopped, because on a low screen the height can demand
    // a smaller font than the width does.
    while (d > 1 && !dateNamesFit(d))
        --d;
    if (!(textWidth(displayFont(narrow, d, true), QStringLiteral("Wednesday")) < labelWidth))
        d = fitInto(narrow, true, d, QStringLiteral("Wed"), {labelWidth, H}); // short names below 490
    const QFont dateFont = displayFont(narrow, d, true);
    const int lineHeight = textHeight(dateFont, QStringLiteral("Ay"));
    lblDOW->setGeometry(8, 8, labelWidth, lineHeight);
    lblDOW->setFont(dateFont);
    lblMonth->setGeometry(8, H - lineHeight - 8, labelWidth, lineHeight);
    lblMonth->setFont(dateFont);
    // Fills the space between the two names. With a height of 1080 and lines of 200 it starts at
    // 208 and is 664 high, ending at 872, just where the month begins.
    lblDay->setGeometry(8, lblDOW->y() + lblDOW->height(), labelWidth, H - lblDOW->height() - lblMonth->height() - 16);

    // 5. Day number.
    const int day = fitSize(narrow, true, QStringLiteral("99"), labelWidth / 2.0, 400, 200);
    lblDay->setFont(displayFont(narrow, fitInto(narrow, true, day, QStringLiteral("99"), lblDay->size()), true));

    // 6.
    m_shortDateNames = labelWidth < 490;
    // A height of 0 gives 0 instead of a division by zero; 1920x1080 gives about 1.78.
    AspectRatio = H > 0 ? double(W) / double(H) : 0;
}

void TfrmDisplay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        // The key is used up here and not passed to the base class, unlike other keys.
        m_host.BringControlWindowsToFront();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmDisplay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layers come before the forms and pages, whose size is taken from pnlDisplay and would
    // otherwise be the old one. The null checks below are needed because a resize can arrive
    // before CreateChildForms().
    for (QWidget *layer : {pnlDisplay, static_cast<QWidget *>(imgLogo), Panel1, Panel2})
        fillWindow(layer);
    for (TScoreLayoutForm *form : m_layouts)
        if (form)
            fillWindow(form);
    for (ResultsPage *page : m_pages)
        if (page)
            fillWindow(page->Widget());
    LayoutClockAndCountdown();
}

void TfrmDisplay::fillWindow(QWidget *layer)
{
    // rect() starts at 0,0, which matches a child's coordinates; the parent's geometry() would add
    // its own offset. The layer must have a parent.
    layer->setGeometry(layer->parentWidget()->rect());
}

} // namespace sv::display
