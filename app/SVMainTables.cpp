// The window's tables, the meet and event-group selectors and the in-memory
// session list behind the eight session boxes.

#include "app/SVMain.h"

#include "app/ui/TextFit.h"
#include "db/TableCursor.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace sv::app {

using sv::db::TableCursor;

namespace {

constexpr int kRowTop = 104;
constexpr int kRowPitch = 24;
constexpr int kCompFieldHeight = 21;

} // namespace

TableCursor *TfrmSGMain::EventDisp(int g) const
{
    return g == 2 ? m_eventDisp2.get() : m_eventDisp1.get();
}

void TfrmSGMain::OpenTables()
{
    sv::db::Connection &db = *m_remote;
    if (!m_meets) {
        m_eventDisp1 = std::make_unique<TableCursor>(db, QStringLiteral("Events"), QStringLiteral("EventID"));
        m_eventDisp2 = std::make_unique<TableCursor>(db, QStringLiteral("Events"), QStringLiteral("EventID"));
        m_sessions = std::make_unique<TableCursor>(db, QStringLiteral("Sessions"), QStringLiteral("MeetID;Session"));
        m_meets = std::make_unique<TableCursor>(db, QStringLiteral("Meets"), QStringLiteral("MeetID"));
        m_host = std::make_unique<TableCursor>(db, QStringLiteral("Host"));
        m_dbonus = std::make_unique<TableCursor>(db, QStringLiteral("DBonus"), QStringLiteral("EventID;Level"));
        m_jnbonus = std::make_unique<TableCursor>(db, QStringLiteral("JNBonus"), QStringLiteral("EventID;Level"));
        m_sessions->setMaster(m_meets.get(), {QStringLiteral("MeetID")}, {QStringLiteral("MeetID")});
    }
    for (TableCursor *t : {m_eventDisp1.get(), m_eventDisp2.get(), m_sessions.get(), m_meets.get(), m_host.get(),
                           m_dbonus.get(), m_jnbonus.get()})
        t->open();
    FillEventSelector(1);
    FillEventSelector(2);
    FillMeetSelector();
}

void TfrmSGMain::CloseTables()
{
    for (TableCursor *t : {m_meets.get(), m_host.get(), m_eventDisp1.get(), m_eventDisp2.get(), m_sessions.get(),
                           m_dbonus.get(), m_jnbonus.get()})
        if (t)
            t->close();
}

namespace {

// Fills a lookup box with every row of `cursor` (text column, key column).
// Keeping the choice: the box shows the same key again when it is still
// there, and the cursor goes back to the row it was on, since the feed and
// the session list read the current row, not the box.
void fillLookup(QComboBox *box, TableCursor *cursor, const QString &textColumn, const QString &keyColumn,
                bool keepChoice)
{
    const QVariant chosen = keepChoice ? box->currentData() : QVariant();
    const QVariant current = keepChoice && !cursor->eof() ? cursor->value(keyColumn) : QVariant();
    const QSignalBlocker block(box);
    box->clear();
    for (bool more = cursor->first(); more; more = cursor->next())
        box->addItem(cursor->asText(textColumn), cursor->asInt(keyColumn));
    if (current.isNull() || !cursor->findKey({current}))
        cursor->first();
    box->setCurrentIndex(chosen.isValid() ? box->findData(chosen) : -1);
}

} // namespace

void TfrmSGMain::FillMeetSelector(bool keepChoice)
{
    fillLookup(dblcboMeet, m_meets.get(), QStringLiteral("Name"), QStringLiteral("MeetID"), keepChoice);
}

void TfrmSGMain::FillEventSelector(int g, bool keepChoice)
{
    fillLookup(statusBox(g).dblcboEvent, EventDisp(g), QStringLiteral("Group"), QStringLiteral("EventID"),
               keepChoice);
    sv::ui::widenComboToItems(statusBox(g).dblcboEvent);
    if (keepChoice)
        ShowEventRows(g); // the group's apparatus may have changed too
}

void TfrmSGMain::RefreshSelectors()
{
    if (!m_meets || !m_meets->isOpen())
        return;
    FillMeetSelector(true);
    FillEventSelector(1, true);
    FillEventSelector(2, true);
}

void TfrmSGMain::RefreshMeetSelector()
{
    if (!m_meets || !m_meets->isOpen())
        return;
    m_meets->refresh();
    FillMeetSelector(true);
}

void TfrmSGMain::RefreshEventSelector(int g)
{
    if (!EventDisp(g) || !EventDisp(g)->isOpen())
        return;
    EventDisp(g)->refresh();
    FillEventSelector(g, true);
}

void TfrmSGMain::SelectLastMeet()
{
    if (m_host->recordCount() < 1)
        return;
    m_host->first();
    // When LastMeet names no meet the cursor stays on the first one.
    m_meets->findKey({m_host->value(QStringLiteral("LastMeet"))});
    {
        const QSignalBlocker block(dblcboMeet);
        dblcboMeet->setCurrentIndex(m_meets->eof() ? -1 : dblcboMeet->findData(meetId()));
    }
    dblcboMeetChange();
}

void TfrmSGMain::dblcboMeetChange()
{
    const QVariant chosen = dblcboMeet->currentData();
    if (chosen.isValid() && meetId() != chosen.toInt())
        m_meets->findKey({chosen});

    const QVariant defEventId = m_meets->eof() ? QVariant() : m_meets->value(QStringLiteral("Def_EventID"));
    for (int g = 1; g <= 2; ++g) {
        TableCursor *events = EventDisp(g);
        if (!defEventId.isNull())
            events->findKey({defEventId});
        QComboBox *box = statusBox(g).dblcboEvent;
        {
            const QSignalBlocker block(box);
            box->setCurrentIndex(events->eof() ? -1 : box->findData(events->asInt(QStringLiteral("EventID"))));
        }
        ShowEventRows(g);
    }
    // The results window is told the new MeetID here once it exists.
    ReloadSessionList();
}

void TfrmSGMain::dblcboEventChange(int g)
{
    const QVariant chosen = statusBox(g).dblcboEvent->currentData();
    if (chosen.isValid())
        EventDisp(g)->findKey({chosen});
    ShowEventRows(g);
}

void TfrmSGMain::ShowEventRows(int g)
{
    StatusBox &box = statusBox(g);
    const TableCursor *events = EventDisp(g);
    const int count = eventGroup(g).numEvents;
    for (int n = 1; n <= 6; ++n) {
        EventRow &row = box.rows[size_t(n - 1)];
        const bool visible = n <= count;
        for (QWidget *w : std::initializer_list<QWidget *>{row.lblEvent, row.chkEvent, row.chkPause, row.EditNum,
                                                           row.EditScore, row.EditWait})
            w->setVisible(visible);
        if (visible)
            row.lblEvent->setText(events->asText(QStringLiteral("Event%1").arg(n)));
    }
    // Apparatus names wider than the design's "Event1".
    sv::ui::growToFitTexts(this);
    // The line ends level with the bottom of the last visible Comp field.
    const int bottom = count > 0 ? kRowTop + kRowPitch * (count - 1) + kCompFieldHeight : kRowTop;
    box.shpLine->setGeometry(box.shpLine->x(), box.shpLine->y(), box.shpLine->width(), bottom - box.shpLine->y());
}

void TfrmSGMain::ReloadSessionList()
{
    for (int g = 1; g <= 2; ++g)
        for (QComboBox *session : statusBox(g).cboSession)
            session->setCurrentIndex(-1);
    m_sessionList->removeRows(0, m_sessionList->rowCount());
    for (bool more = m_sessions->first(); more; more = m_sessions->next())
        m_sessionList->appendRow({new QStandardItem(m_sessions->asText(QStringLiteral("Session"))),
                                  new QStandardItem(m_sessions->asText(QStringLiteral("Desc")))});
    m_sessions->first();
    // A list that fills from empty selects its first row; the boxes stay empty.
    for (int g = 1; g <= 2; ++g)
        for (QComboBox *session : statusBox(g).cboSession)
            session->setCurrentIndex(-1);
}

} // namespace sv::app
