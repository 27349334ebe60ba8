// What the score feed and the display windows read from and write to the
// main window's controls and tables.

#include "app/SVMain.h"

#include "display/Display.h"
#include "feed/MeetModel.h"
#include "feed/ScoreFeed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>

namespace sv::app {

namespace {

// Answers questions about the current selection, meet and settings straight from the window's
// controls and its meet, feed and settings objects, and writes incoming scores into the event
// rows. The getters cache nothing, so each call sees the state of that moment. Where the meet,
// feed or settings object is absent, they return empty or fixed values instead. Because the
// controls are Qt widgets, the methods that touch them belong on the GUI thread.
bool validEvent(int n, int g)
{
    return n >= 1 && n <= 6 && (g == 1 || g == 2);
}

} // namespace

// Events count from 1, so event 3 is rows[2]; an event such as 7 or a group such as 0 is ignored.
// Empty texts clear the fields and leave no trace line.
void TfrmSGMain::setEventStatus(int n, int g, const QString &comp, const QString &score, const QString &waiting)
{
    if (!validEvent(n, g))
        return;
    const EventRow &row = statusBox(g).rows[size_t(n - 1)];
    row.EditNum->setText(comp);
    row.EditScore->setText(score);
    row.EditWait->setText(waiting);
    // The feed fills the fields only when it takes a score: a one-line trace
    // for whoever watches the console (there is no log file).
    if (!comp.isEmpty())
        qInfo("Score taken: event %d of session group %d, competitor %s, score %s, %s waiting", n, g, qPrintable(comp),
              qPrintable(score), qPrintable(waiting));
}

bool TfrmSGMain::Hour24Checked() const
{
    return chk24Hour->isChecked();
}

int TfrmSGMain::EventCount(int g) const
{
    return m_meet ? m_meet->eventGroup(g).numEvents : 0;
}

QString TfrmSGMain::EventName(int n, int g) const
{
    return m_meet ? m_meet->eventName(n, g) : QString();
}

// Joins key and description: primary "2" with description "Evening" gives "2 - Evening". The
// result is empty when no primary session is chosen or the list lacks it. Each row needs items in
// both columns, as they are dereferenced.
QString TfrmSGMain::SessionGroupTitle(int g) const
{
    const QString primary = sessions(g).primary;
    if (primary.isEmpty())
        return {};
    for (int r = 0; r < m_sessionList->rowCount(); ++r)
        if (m_sessionList->item(r, 0)->text() == primary)
            return primary + QStringLiteral(" - ") + m_sessionList->item(r, 1)->text();
    return {};
}

bool TfrmSGMain::ColorModeChecked() const
{
    return chkColorMode->isChecked();
}

// Without a meet the caller gets a default-built MeetValues.
sv::display::MeetValues TfrmSGMain::ScoreMeetValues() const
{
    sv::display::MeetValues v;
    if (!m_meet)
        return v;
    const sv::feed::MeetQueries meet = m_meet->queries();
    v.scoreMethod1 = meet.MeetUsesScoreMethod1();
    v.scoreMethod2 = meet.MeetUsesScoreMethod2();
    v.numJudges = meet.MeetNumJudges();
    v.usesDBonus = meet.MeetUsesDBonus();
    v.usesJNBonus = meet.MeetUsesJNBonus();
    v.internationalStyle = m_meet->internationalStyle();
    v.sanctionOrg = m_meet->sanctionOrg();
    v.averageAll = m_meet->averageAll();
    return v;
}

// Settings and feed fall back separately, so a missing feed still leaves background2 as read from
// the settings.
sv::display::PanelSettings TfrmSGMain::ScorePanelSettings() const
{
    sv::display::PanelSettings p;
    p.openScoring = m_openScoring;
    p.useEventIcon = m_useEventIcon;
    p.background2 = m_settings ? m_settings->read(sv::setting::Background2).value : 0;
    p.nameFormat = m_feed ? m_feed->nameFormat() : 0;
    return p;
}

// ---- The score cycle, the score panel and the idle cycle -------------------

qint64 TfrmSGMain::Interval() const
{
    // Without a feed the values are 60 here and 300 in IntervalMax, which keeps the interval below
    // its maximum.
    return m_feed ? m_feed->interval() : 60;
}

qint64 TfrmSGMain::IntervalMax() const
{
    return m_feed ? m_feed->intervalMax() : 300;
}

sv::display::EventGroupData TfrmSGMain::EventGroup(int g) const
{
    return m_meet ? m_meet->eventGroupData(g) : sv::display::EventGroupData();
}

sv::feed::DBonusParams TfrmSGMain::LookupDBonus(int eventId, const QString &level, int n) const
{
    return m_meet ? m_meet->lookupDBonus(eventId, level, n) : sv::feed::DBonusParams();
}

sv::feed::JNBonusParams TfrmSGMain::LookupJNBonus(int eventId, const QString &level, int n) const
{
    return m_meet ? m_meet->lookupJNBonus(eventId, level, n) : sv::feed::JNBonusParams();
}

// Returns a copy in list order, so later changes to m_displayList do not reach a caller already
// working through it.
QList<sv::display::IdleEntry> TfrmSGMain::IdleEntries() const
{
    QList<sv::display::IdleEntry> entries;
    for (const DisplayListEntry &e : m_displayList)
        entries.push_back({e.path, e.seconds});
    return entries;
}

bool TfrmSGMain::ShowTimeChecked() const
{
    return chkShowTime->isChecked();
}

// Radio buttons under one parent exclude each other, and BuildControls checks rdoDigital, so false
// means Digital.
bool TfrmSGMain::AnalogChosen() const
{
    return rdoAnalog->isChecked();
}

bool TfrmSGMain::AnimateChecked() const
{
    return chkAnimate->isChecked();
}

} // namespace sv::app
