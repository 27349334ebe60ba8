// What the score feed and the display windows read from and write to the
// main window's controls and tables.

#include "app/SVMain.h"

#include "db/TableCursor.h"
#include "display/Display.h"
#include "feed/MeetQueries.h"
#include "feed/ScoreFeed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>

namespace sv::app {

namespace {

bool validEvent(int n, int g)
{
    return n >= 1 && n <= 6 && (g == 1 || g == 2);
}

} // namespace

int TfrmSGMain::meetId() const
{
    return sv::feed::MeetQueries(m_meets.get()).meetId();
}

sv::feed::EventGroupInfo TfrmSGMain::eventGroup(int g) const
{
    return sv::feed::readEventGroup(EventDisp(g));
}

sv::feed::SessionTexts TfrmSGMain::sessions(int g) const
{
    const auto &boxes = statusBox(g).cboSession;
    return {boxes[0]->currentText(), boxes[1]->currentText(), boxes[2]->currentText(), boxes[3]->currentText()};
}

bool TfrmSGMain::displayChecked(int n, int g) const
{
    return validEvent(n, g) && statusBox(g).rows[size_t(n - 1)].chkEvent->isChecked();
}

bool TfrmSGMain::pauseChecked(int n, int g) const
{
    return validEvent(n, g) && statusBox(g).rows[size_t(n - 1)].chkPause->isChecked();
}

bool TfrmSGMain::dualSessionEnabled() const
{
    return chkDual->isChecked();
}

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
        qInfo("Score taken: event %d of session group %d, competitor %s, score %s, %s waiting", n, g,
              qPrintable(comp), qPrintable(score), qPrintable(waiting));
}

bool TfrmSGMain::Hour24Checked() const
{
    return chk24Hour->isChecked();
}

int TfrmSGMain::EventCount(int g) const
{
    return eventGroup(g).numEvents;
}

QString TfrmSGMain::EventName(int n, int g) const
{
    const sv::db::TableCursor *events = EventDisp(g);
    if (!validEvent(n, g) || !events || events->eof())
        return {};
    return events->asText(QStringLiteral("Event%1").arg(n));
}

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

sv::feed::MeetQueries TfrmSGMain::MeetInfo() const
{
    return sv::feed::MeetQueries(m_meets.get());
}

sv::display::MeetValues TfrmSGMain::ScoreMeetValues() const
{
    const sv::feed::MeetQueries meet(m_meets.get());
    sv::display::MeetValues v;
    v.scoreMethod1 = meet.MeetUsesScoreMethod1();
    v.scoreMethod2 = meet.MeetUsesScoreMethod2();
    v.numJudges = meet.MeetNumJudges();
    v.usesDBonus = meet.MeetUsesDBonus();
    v.usesJNBonus = meet.MeetUsesJNBonus();
    if (m_meets && m_meets->isOpen() && !m_meets->eof()) {
        v.internationalStyle = m_meets->asBool(QStringLiteral("InternationalStyle"));
        v.sanctionOrg = m_meets->asText(QStringLiteral("SanctionOrg"));
    }
    if (m_host && m_host->isOpen() && !m_host->eof())
        v.averageAll = m_host->asBool(QStringLiteral("AverageAll"));
    return v;
}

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
    return m_feed ? m_feed->interval() : 60;
}

qint64 TfrmSGMain::IntervalMax() const
{
    return m_feed ? m_feed->intervalMax() : 300;
}

sv::display::EventGroupData TfrmSGMain::EventGroup(int g) const
{
    sv::display::EventGroupData d;
    const sv::db::TableCursor *events = EventDisp(g);
    if (!events || !events->isOpen() || events->eof())
        return d;
    d.twoScore = int(events->asInt(QStringLiteral("TwoScore")));
    d.highScoreLimit = events->asDouble(QStringLiteral("HighScoreLimit"));
    for (int n = 1; n <= 6; ++n) {
        d.shortNames[size_t(n - 1)] = events->asText(QStringLiteral("Ev%1Short").arg(n));
        d.icons[size_t(n - 1)] = events->asPicture(QStringLiteral("Event%1Icon").arg(n));
    }
    return d;
}

sv::feed::DBonusParams TfrmSGMain::LookupDBonus(int eventId, const QString &level, int n) const
{
    if (!m_dbonus)
        return {};
    return sv::feed::LookupDBonus(*m_dbonus, eventId, level, n);
}

sv::feed::JNBonusParams TfrmSGMain::LookupJNBonus(int eventId, const QString &level, int n) const
{
    if (!m_jnbonus)
        return {};
    return sv::feed::LookupJNBonus(*m_jnbonus, eventId, level, n);
}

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

bool TfrmSGMain::AnalogChosen() const
{
    return rdoAnalog->isChecked();
}

bool TfrmSGMain::AnimateChecked() const
{
    return chkAnimate->isChecked();
}

} // namespace sv::app
