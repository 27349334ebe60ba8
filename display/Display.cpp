#include "display/Display.h"

#include "common/Clock.h"
#include "display/ScoreLayoutForm.h"
#include "display/core/DisplayFonts.h"
#include "display/meetmode/MeetMode.h"
#include "settings/Settings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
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
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
}

} // namespace

TfrmDisplay::TfrmDisplay(DisplayHost &host, const sv::Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , pnlDisplay(new QWidget(this))
    , Panel1(new QWidget(this))
    , lblDate(new QLabel(Panel1))
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
    , m_host(host)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("frmDisplay"));
    // The main window's close decides when the program ends, not a display.
    setAttribute(Qt::WA_QuitOnClose, false);
    paintBlack(this);
    setFont(QFont(installedFamily(QStringLiteral("Tahoma"))));

    pnlDisplay->setObjectName(QStringLiteral("pnlDisplay"));
    paintBlack(pnlDisplay);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    paintBlack(Panel1);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setAlignment(Qt::AlignCenter);
    lblDate->hide();
    // Panel1 lies behind the content panel.
    Panel1->lower();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kScoreTimerMs);
    connect(Timer1, &QTimer::timeout, this, &TfrmDisplay::Timer1Timer);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(kCycleBusyMs);
    connect(Timer2, &QTimer::timeout, this, &TfrmDisplay::Timer2Timer);

    pnlDisplay->hide();
}

TfrmDisplay::~TfrmDisplay()
{
    CloseTables();
}

void TfrmDisplay::PlaceOnMonitor(const QRect &monitor, bool windowed)
{
    const bool wasVisible = isVisible();
    if (windowed) {
        setWindowFlags(Qt::Window);
        const QSize half = monitor.size() / 2;
        setGeometry(QRect(monitor.topLeft() + QPoint((monitor.width() - half.width()) / 2,
                                                     (monitor.height() - half.height()) / 2),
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
    if (!frmMeetMode) {
        // Each layout is sized to the panel as it is created (hidden).
        for (size_t i = 0; i < m_layouts.size(); ++i) {
            m_layouts[i] = new TScoreLayoutForm(kAllLayouts[i], pnlDisplay);
            m_layouts[i]->hide();
        }
        // The board follows pnlDisplay's size by itself.
        frmMeetMode = new TfrmMeetMode(pnlDisplay);
        frmMeetMode->hide();
    }
    pnlDisplay->hide();
    ApplyColorSettings();
    Timer2->start();
    m_savedRowTops = captureSavedRowTops(pnlDisplay->size());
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
    frmMeetMode->SetBackgroundColor(readSetting(s, sv::setting::Background1));
    frmMeetMode->SetBorderColor(readSetting(s, sv::setting::Border));
    frmMeetMode->SetHeaderColor(readSetting(s, sv::setting::Header));
    frmMeetMode->SetNameColor(readSetting(s, sv::setting::Name1));
    frmMeetMode->SetScoreColor(readSetting(s, sv::setting::Score1));
    std::array<sv::ColorModeTable, kBoardRows> tables{};
    for (int n = 1; n <= kBoardRows; ++n)
        tables[size_t(n - 1)] = s ? s->readColorMode(n) : sv::ColorModeTable::defaults(n);
    frmMeetMode->SetColorModeTables(tables);
    m_boardBackground = frmMeetMode->BackgroundColor();
}

void TfrmDisplay::OpenTables()
{
    m_tablesOpen = true;
}

void TfrmDisplay::CloseTables()
{
    m_tablesOpen = false;
}

void TfrmDisplay::SetBoardShowing(bool b)
{
    m_boardShowing = b;
    if (b)
        Timer2->setInterval(kCycleBusyMs);
}

void TfrmDisplay::SetStaticGraphic(bool b)
{
    m_staticGraphic = b;
    if (b)
        Timer2->setInterval(kStaticGraphicMs);
}

void TfrmDisplay::ShowScoreLayout()
{
    if (frmMeetMode)
        frmMeetMode->hide();
    SetBoardShowing(false);
    if (!frmMeetMode)
        return;
    const LayoutId chosen = chooseScoreLayout(AspectRatio, m_host.ScoreMeetValues(), m_host.ScorePanelSettings());
    for (TScoreLayoutForm *form : m_layouts)
        form->setVisible(form->Id() == chosen);
    m_shownLayout = ScoreLayout(chosen);
    m_shownLayout->raise();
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
    const sv::feed::MeetQueries meet = m_host.MeetInfo();
    frmMeetMode->SetOpenScoring(m_host.OpenScoring());
    frmMeetMode->SetDetailStyle(
        detailStyleFor(meet.MeetUsesScoreMethod1(), meet.MeetUsesDBonus(), meet.MeetUsesJNBonus()));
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
    ShowScoreLayout();
    if (m_shownLayout) {
        TestPatternInputs in;
        in.layout = m_shownLayout->Id();
        in.clientSize = m_shownLayout->size();
        in.rowTops = m_savedRowTops;
        in.meet = m_host.ScoreMeetValues();
        in.settings = m_host.ScorePanelSettings();
        m_shownLayout->ApplyFill(fillTestPattern(in));
    }
    SetBoardShowing(true);
    pnlDisplay->show();
}

void TfrmDisplay::HideResults()
{
    // The four results pages are hidden here once they exist.
}

void TfrmDisplay::SetBoardBackground(BgrColor colour)
{
    m_boardBackground = colour;
    if (frmMeetMode)
        frmMeetMode->SetBackgroundColor(colour);
}

void TfrmDisplay::Apply24Hour(bool hour24)
{
    const QDate today = m_clock.wallNow().date();
    lblDate->setText(QLocale().toString(today, hour24 ? QStringLiteral("d MMM yyyy") : QStringLiteral("MMM d, yyyy")));
    m_clockFormat = hour24 ? QStringLiteral("h:mm:ss") : QStringLiteral("h:mm:ss AM/PM");
}

void TfrmDisplay::SetEventLine(int n, const QString &number, const QString &name, const QString &score,
                               double judge1, double judge2, double judge3, double judge4, double start,
                               double bscore, double adjust, double dbonus, double ebonus, double stick)
{
    if (frmMeetMode)
        frmMeetMode->SetEventLine(n, number, name, score, judge1, judge2, judge3, judge4, start, bscore, adjust,
                                  dbonus, ebonus, stick);
}

void TfrmDisplay::ShowSessionGroup(int g)
{
    if (!frmMeetMode)
        return;
    SessionGroupInfo group;
    group.title = m_host.SessionGroupTitle(g);
    group.eventCount = std::clamp(m_host.EventCount(g), 0, int(kBoardRows));
    for (int n = 1; n <= group.eventCount; ++n)
        group.eventNames << m_host.EventName(n, g);
    frmMeetMode->ShowSessionGroup(group);
}

void TfrmDisplay::Timer1Timer()
{
    // One step of the score cycle of "One event at a time" runs here.
}

void TfrmDisplay::ShowPicture(const QString &file, bool isStatic)
{
    // The picture layer is not part of the window yet: only the static mark.
    if (file.isEmpty())
        return;
    SetStaticGraphic(isStatic);
}

void TfrmDisplay::Timer2Timer()
{
    if (m_boardShowing)
        return;
    // Nothing owns the window: the content panel gives way to the idle layers.
    pnlDisplay->hide();
}

void TfrmDisplay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        m_host.BringControlWindowsToFront();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmDisplay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fillWindow(pnlDisplay);
    fillWindow(Panel1);
    for (TScoreLayoutForm *form : m_layouts)
        if (form)
            fillWindow(form);
    lblDate->setGeometry(0, height() / 2, width(), height() / 2);
    AspectRatio = height() > 0 ? double(width()) / double(height()) : 0;
}

void TfrmDisplay::fillWindow(QWidget *layer)
{
    layer->setGeometry(layer->parentWidget()->rect());
}

} // namespace sv::display
