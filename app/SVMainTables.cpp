// The window's tables, the meet and event-group selectors and the in-memory
// session list behind the eight session boxes.

#include "app/SVMain.h"

#include "app/ui/TextFit.h"
#include "feed/MeetModel.h"
#include "results/ui/ResultsGraphic.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace sv::app {

using sv::feed::LookupRow;
using sv::feed::MeetModel;

namespace {

// Keeps the meet box, the two event-group boxes, the event rows and the session list in step with
// one MeetModel. The model holds the choice: the boxes are filled from its rows and hand a new
// choice back to it, after which ShowEventRows and ReloadSessionList redraw what depends on it.
// These paths end in PushSelection, which copies the state of the controls into m_choices as one
// snapshot. OpenTables has to run first, because it creates the model that the fill and change
// methods use.
constexpr int kRowTop = 104;
constexpr int kRowPitch = 24;
constexpr int kCompFieldHeight = 21;

} // namespace

// The model is created on the first call and reused later, so reopening keeps the same object. It
// must be open before the selectors ask it for rows.
void TfrmSGMain::OpenTables()
{
    if (!m_meet)
        m_meet = std::make_unique<MeetModel>(*m_remote);
    m_meet->open();
    FillEventSelector(1);
    FillEventSelector(2);
    FillMeetSelector();
    PushSelection();
}

void TfrmSGMain::CloseTables()
{
    if (m_meet)
        m_meet->close();
    PushSelection();
}

// Builds a whole OperatorSelection each time, so m_choices is never set from a half-updated one.
// Without a model the meet id is 0 and the event groups keep their defaults. Groups and rows count
// from 1 but the arrays from 0: row 6 lands in display[5].
void TfrmSGMain::PushSelection()
{
    if (!chkDual)
        return; // the controls are not built yet
    sv::feed::OperatorSelection s;
    s.meetId = m_meet ? m_meet->meetId() : 0;
    s.dualSession = chkDual->isChecked();
    for (int g = 1; g <= 2; ++g) {
        sv::feed::SessionGroupSelection &group = s.groups[size_t(g - 1)];
        const StatusBox &box = statusBox(g);
        if (m_meet)
            group.eventGroup = m_meet->eventGroup(g);
        const auto &sessions = box.cboSession;
        group.sessions = {sessions[0]->currentText(), sessions[1]->currentText(), sessions[2]->currentText(),
                          sessions[3]->currentText()};
        for (int n = 1; n <= 6; ++n) {
            group.display[size_t(n - 1)] = box.rows[size_t(n - 1)].chkEvent->isChecked();
            group.pause[size_t(n - 1)] = box.rows[size_t(n - 1)].chkPause->isChecked();
        }
    }
    m_choices.set(s);
}

namespace {

// Fills a lookup box with the rows handed out. Keeping the choice: the box
// shows the same key again when it is still there (the model went back to
// its row too, since the feed and the session list read the current row).
void fillLookup(QComboBox *box, const QList<LookupRow> &rows, bool keepChoice)
{
    // Read before clear(), which drops the current key along with the rows.
    const QVariant chosen = keepChoice ? box->currentData() : QVariant();
    const QSignalBlocker block(box);
    box->clear();
    for (const LookupRow &row : rows)
        box->addItem(row.text, row.key);
    // Set in every case, because adding to an empty box makes Qt select its first row. A key that
    // is no longer among the rows gives -1 from findData, which leaves the box blank.
    box->setCurrentIndex(chosen.isValid() ? box->findData(chosen) : -1);
}

} // namespace

void TfrmSGMain::FillMeetSelector(bool keepChoice)
{
    fillLookup(dblcboMeet, m_meet->meetRows(keepChoice), keepChoice);
    PushSelection();
}

void TfrmSGMain::FillEventSelector(int g, bool keepChoice)
{
    fillLookup(statusBox(g).dblcboEvent, m_meet->eventGroupRows(g, keepChoice), keepChoice);
    sv::ui::widenComboToItems(statusBox(g).dblcboEvent);
    if (keepChoice)
        ShowEventRows(g); // the group's apparatus may have changed too
    PushSelection();
}

void TfrmSGMain::RefreshSelectors()
{
    if (!m_meet || !m_meet->isOpen())
        return;
    FillMeetSelector(true);
    FillEventSelector(1, true);
    FillEventSelector(2, true);
}

void TfrmSGMain::RefreshMeetSelector()
{
    if (!m_meet || !m_meet->isOpen())
        return;
    m_meet->refreshMeets();
    FillMeetSelector(true);
}

void TfrmSGMain::RefreshEventSelector(int g)
{
    if (!m_meet || !m_meet->isOpen())
        return;
    m_meet->refreshEventGroups(g);
    FillEventSelector(g, true);
}

void TfrmSGMain::SelectLastMeet()
{
    if (!m_meet->chooseLastMeet())
        return;
    {
        // The signal is held back so that the change handler runs once, by the call below, and
        // also runs when the box already shows this row.
        const QSignalBlocker block(dblcboMeet);
        dblcboMeet->setCurrentIndex(m_meet->hasMeet() ? dblcboMeet->findData(m_meet->meetId()) : -1);
    }
    dblcboMeetChange();
}

void TfrmSGMain::dblcboMeetChange()
{
    const QVariant chosen = dblcboMeet->currentData();
    // Coming from SelectLastMeet the model already has this meet, so it is not chosen again and
    // only the dependent controls are brought up to date.
    if (chosen.isValid() && m_meet->meetId() != chosen.toInt())
        m_meet->chooseMeet(chosen.toInt());

    const QVariant defEventId = m_meet->defaultEventGroup();
    // A default event group is applied to both groups; when it is null, each group keeps what the
    // model has for it.
    for (int g = 1; g <= 2; ++g) {
        if (!defEventId.isNull())
            m_meet->chooseEventGroup(g, defEventId.toInt());
        const sv::feed::EventGroupInfo group = m_meet->eventGroup(g);
        QComboBox *box = statusBox(g).dblcboEvent;
        {
            const QSignalBlocker block(box);
            box->setCurrentIndex(m_meet->hasEventGroup(g) ? box->findData(group.eventId) : -1);
        }
        ShowEventRows(g);
    }
    if (sv::results::TfrmResultsGraphic *results = ResultsWindow())
        results->SyncMeet(m_meet->meetId());
    ReloadSessionList();
}

void TfrmSGMain::dblcboEventChange(int g)
{
    const QVariant chosen = statusBox(g).dblcboEvent->currentData();
    if (chosen.isValid())
        m_meet->chooseEventGroup(g, chosen.toInt());
    ShowEventRows(g);
}

// Rows above the group's event count are hidden, not removed, so their check boxes still exist and
// PushSelection goes on reading them.
void TfrmSGMain::ShowEventRows(int g)
{
    StatusBox &box = statusBox(g);
    const int count = m_meet ? m_meet->eventGroup(g).numEvents : 0;
    for (int n = 1; n <= 6; ++n) {
        EventRow &row = box.rows[size_t(n - 1)];
        const bool visible = n <= count;
        for (QWidget *w : std::initializer_list<QWidget *>{row.lblEvent, row.chkEvent, row.chkPause, row.EditNum,
                                                           row.EditScore, row.EditWait})
            w->setVisible(visible);
        if (visible)
            row.lblEvent->setText(m_meet->eventName(n, g));
    }
    // Apparatus names wider than the design's "Event1".
    sv::ui::growToFitTexts(this);
    // The line ends level with the bottom of the last visible Comp field.
    const int bottom = count > 0 ? kRowTop + kRowPitch * (count - 1) + kCompFieldHeight : kRowTop;
    // With four events the line ends at 104 + 24 * 3 + 21 = 197, with none at 104. Its top stays
    // where it is and only the height changes.
    box.shpLine->setGeometry(box.shpLine->x(), box.shpLine->y(), box.shpLine->width(), bottom - box.shpLine->y());
    PushSelection();
}

void TfrmSGMain::ReloadSessionList()
{
    // The boxes are blanked before the rows go, so none of them moves to another row while the
    // list is being emptied.
    for (int g = 1; g <= 2; ++g)
        for (QComboBox *session : statusBox(g).cboSession)
            session->setCurrentIndex(-1);
    m_sessionList->removeRows(0, m_sessionList->rowCount());
    for (const sv::feed::SessionRow &row : m_meet->sessionRows())
        m_sessionList->appendRow({new QStandardItem(row.session), new QStandardItem(row.desc)});
    // A list that fills from empty selects its first row; the boxes stay empty.
    for (int g = 1; g <= 2; ++g)
        for (QComboBox *session : statusBox(g).cboSession)
            session->setCurrentIndex(-1);
    PushSelection();
}

} // namespace sv::app
