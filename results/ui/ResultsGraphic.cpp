/*
 * Lets an operator compose a playlist of result pages and runs it in a cycle over the displays.
 * The choices made in the controls become one line of text per entry, and the list widget's item
 * texts are the playlist itself: they are saved to files, built into rows and parsed again for
 * headings. Choices depend on one another in a chain, from meet and event group through sessions
 * and levels to team IDs and ages, so each reload blocks the widget's signals and calls the next
 * step itself. While the cycle runs, a timer polls it, and its screens pass headings and rows back
 * through the window to the displays.
 */
#include "results/ui/ResultsGraphic.h"

#include "app/ui/CheckedCombo.h"
#include "app/ui/DialogKit.h"
#include "app/ui/MessageBox.h"
#include "app/ui/TextFit.h"
#include "common/Clock.h"
#include "display/Display.h"
#include "results/playlist/PlaylistFile.h"
#include "results/ui/ResultsHost.h"
#include "settings/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace sv::results {

using sv::display::ResultsPageKind;
using sv::display::TfrmDisplay;
using sv::ui::SelectionState;
using sv::ui::TCVXcxCheckedCombo;

namespace {

// Texts of the choices that follow the group's own events in cboEvents. Code tells the choices
// apart by the item roles below and not by these texts.
const QString kAA = QStringLiteral("AA");
const QString kTeam = QStringLiteral("Team");
const QString kRotations = QStringLiteral("Rotations");
// Each cboEvents item carries its ChoiceKind under the first role and its event number under the
// second; currentKind and currentEventNumber read them back.
constexpr int kKindRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;

// There is no layout, so the label must be sized to its text before it is placed. The parent owns
// it, as with the other helpers here.
QLabel *label(QWidget *parent, const QString &name, const QString &text, int left, int top)
{
    auto *l = sv::ui::named(new QLabel(text, parent), name);
    l->adjustSize();
    l->move(left, top);
    return l;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &text, int left, int top)
{
    auto *c = sv::ui::named(new QCheckBox(text, parent), name);
    c->adjustSize();
    c->move(left, top);
    return c;
}

// The range goes first: a new spin box stops at 99, so a value of 100 set before the range would
// be cut to 99.
QSpinBox *spin(QWidget *parent, const QString &name, int lo, int hi, int value, QRect rect)
{
    auto *s = sv::ui::named(new QSpinBox(parent), name);
    s->setRange(lo, hi);
    s->setValue(value);
    s->setGeometry(rect);
    return s;
}

// The validator limits what can be typed, yet it lets the field be left empty. ValidateEntry turns
// an empty field back into 0 before an entry is made.
QLineEdit *numberEdit(QWidget *parent, const QString &name, int hi, QRect rect)
{
    auto *e = sv::ui::named(new QLineEdit(parent), name);
    e->setValidator(new QIntValidator(0, hi, e));
    e->setText(QStringLiteral("0"));
    e->setGeometry(rect);
    return e;
}

// Each button's ID is its position in texts, and the rest of the window reads checkedId as the
// choice itself. Across with step 60 the buttons stand at x = 8, 68, 128 and 188; down with step
// 19 at y = 18, 37, 56 and 75.
QButtonGroup *radios(QGroupBox *box, const QStringList &texts, const QString &prefix, bool across, int step)
{
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < texts.size(); ++i) {
        auto *r = sv::ui::named(new QRadioButton(texts[i], box), prefix + QString::number(i));
        r->adjustSize();
        r->move(across ? 8 + i * step : 10, across ? 20 : 18 + i * step);
        group->addButton(r, i);
    }
    return group;
}

TCVXcxCheckedCombo *checkedCombo(QWidget *parent, const QString &name, const QString &field, QRect rect)
{
    auto *c = sv::ui::named(new TCVXcxCheckedCombo(parent), name);
    c->setDataField(field);
    c->setGeometry(rect);
    return c;
}

// Gives the texts of one display row in the column order of its page kind. SetRowOn passes the
// same kind to the display, so a change of order here must be matched there.
QStringList rowTexts(ResultsPageKind kind, const TResData &d)
{
    switch (kind) {
    case ResultsPageKind::EventResults:
        return {d.Place, d.Name, d.Team, d.Score};
    case ResultsPageKind::TeamResults:
        return {d.Place, d.Team, d.Score};
    case ResultsPageKind::TeamResultsNCAA: {
        QStringList texts{d.Team, d.Score};
        for (const QString &s : d.EventScores)
            texts << s;
        return texts;
    }
    case ResultsPageKind::Rotations:
        return {d.Name, d.Team};
    }
    return {};
}

// An entry that is neither a team nor a rotation entry is shown as an event page. Team entries
// have two pages, and gridPage decides between them just as it does in ShowHeadingOn.
ResultsPageKind pageKind(const Entry &entry)
{
    if (const auto *team = std::get_if<TeamEntry>(&entry))
        return team->gridPage() ? ResultsPageKind::TeamResultsNCAA : ResultsPageKind::TeamResults;
    if (std::holds_alternative<RotationEntry>(entry))
        return ResultsPageKind::Rotations;
    return ResultsPageKind::EventResults;
}

} // namespace

// The cycle's view of display number n.
class TfrmResultsGraphic::DisplayScreen final : public ResultsScreen
{
public:
    DisplayScreen(TfrmResultsGraphic &window, int number)
        : m_window(window)
        , m_number(number)
    {}
    void ShowHeading(int entry) override
    {
        // The display is looked up by number on each call and no pointer is kept, so a display
        // that has gone away makes the call do nothing.
        if (TfrmDisplay *d = m_window.m_host.DisplayByNumber(m_number))
            m_window.ShowHeadingOn(*d, entry);
    }
    void SetRow(int entry, int row, const TResData &data) override
    {
        if (TfrmDisplay *d = m_window.m_host.DisplayByNumber(m_number))
            m_window.SetRowOn(*d, entry, row, data);
    }

private:
    // The window owns its screens, so this reference stays valid for as long as the screen exists.
    TfrmResultsGraphic &m_window;
    int m_number;
};

TfrmResultsGraphic::TfrmResultsGraphic(ResultsHost &host, const sv::Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint)
    , m_host(host)
    , m_clock(clock)
    , m_data(host.MeetDatabase())
    , m_engine(host.MeetDatabase(), host.LocalDatabase())
    , m_cycle(*this, clock)
{
    setObjectName(QStringLiteral("frmResultsGraphic"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Slot i serves display number i + 1; Screen makes the reverse step when it is asked for a
    // monitor.
    for (int i = 0; i < ResultsCycle::kMonitorSlots; ++i)
        m_screens[size_t(i)] = std::make_unique<DisplayScreen>(*this, i + 1);
    m_cycleTimer = new QTimer(this);
    m_cycleTimer->setObjectName(QStringLiteral("CycleTimer"));
    // The timer is only prepared here. btnStartClick starts it once the cycle has accepted the
    // playlist.
    m_cycleTimer->setInterval(kPollMs);
    connect(m_cycleTimer, &QTimer::timeout, this, &TfrmResultsGraphic::CycleTimerTimer);

    // The order matters. FormCreate fills the widgets that BuildControls makes, and the signals
    // are connected last, so that filling them runs no handler and writes no setting.
    BuildControls();
    FormCreate();
    ConnectControls();
    // Growing comes before fixing the size, because setFixedSize freezes whatever size the window
    // has at that moment.
    sv::ui::growToFitTexts(this);
    setFixedSize(size());
    if (parent) {
        const QRect owner = parent->window()->frameGeometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
}

TfrmResultsGraphic::~TfrmResultsGraphic() = default;

// ---- Controls ------------------------------------------------------------------

void TfrmResultsGraphic::BuildControls()
{
    using sv::ui::button;
    using sv::ui::named;
    resize(640, 620);

    // Meets and their weights.
    label(this, QStringLiteral("lblMeet1"), QStringLiteral("Meet #1"), 8, 12);
    // Four rows, at y = 8, 34, 60 and 86. The first meet has a plain label and no check box, so
    // chkMeet[0] is not created and code that walks the boxes must start at 1 or test k first.
    for (int k = 0; k < 4; ++k) {
        const int top = 8 + 26 * k;
        if (k > 0)
            chkMeet[size_t(k)] = checkBox(this, QStringLiteral("chkMeet%1").arg(k + 1),
                                          QStringLiteral("Meet #%1").arg(k + 1), 8, top + 2);
        dblcboMeet[size_t(k)] = named(new QComboBox(this), QStringLiteral("dblcboMeet%1").arg(k + 1));
        dblcboMeet[size_t(k)]->setGeometry(84, top, 200, 22);
        EditPct[size_t(k)] = spin(this, QStringLiteral("EditPct%1").arg(k + 1), 1, 100, 100, QRect(292, top, 56, 22));
        label(this, QStringLiteral("lblPct%1").arg(k + 1), QStringLiteral("%"), 352, top + 4);
    }

    // What to rank.
    label(this, QStringLiteral("lblEventGroup"), QStringLiteral("Event Group:"), 8, 120);
    dblcboEvents = named(new QComboBox(this), QStringLiteral("dblcboEvents"));
    dblcboEvents->setGeometry(96, 116, 112, 22);
    label(this, QStringLiteral("lblEvent"), QStringLiteral("Event:"), 216, 120);
    cboEvents = named(new QComboBox(this), QStringLiteral("cboEvents"));
    cboEvents->setGeometry(260, 116, 100, 22);
    label(this, QStringLiteral("lblSession"), QStringLiteral("Session:"), 8, 148);
    chkcboSession =
        checkedCombo(this, QStringLiteral("chkcboSession"), QStringLiteral("Session"), QRect(96, 144, 140, 22));
    lblLevel = label(this, QStringLiteral("lblLevel"), QStringLiteral("Level:"), 8, 176);
    chkcboLevels = checkedCombo(this, QStringLiteral("chkcboLevels"), QStringLiteral("Level"), QRect(96, 172, 140, 22));
    label(this, QStringLiteral("lblAge"), QStringLiteral("Age Group:"), 8, 204);
    chkcboAges = checkedCombo(this, QStringLiteral("chkcboAges"), QStringLiteral("Name"), QRect(96, 200, 140, 22));
    lblGym = label(this, QStringLiteral("lblGym"), QStringLiteral("Gym:"), 8, 232);
    chkcboGyms =
        checkedCombo(this, QStringLiteral("chkcboGyms"), QStringLiteral("Short_Name"), QRect(96, 228, 140, 22));

    // Teams.
    rgrpTeam = named(new QGroupBox(QStringLiteral("Team ID to use"), this), QStringLiteral("rgrpTeam"));
    rgrpTeam->setGeometry(8, 258, 250, 46);
    teamButtons = radios(
        rgrpTeam, {QStringLiteral("Team1"), QStringLiteral("Team2"), QStringLiteral("Team3"), QStringLiteral("None")},
        QStringLiteral("rdoTeam"), true, 60);
    lblSpecific = label(this, QStringLiteral("lblSpecific"), QStringLiteral("Specific"), 266, 262);
    lblIDToUse = label(this, QStringLiteral("lblIDToUse"), QStringLiteral("ID to use:"), 266, 280);
    // The data field is left empty because it depends on the team column; ReloadTeamIDs sets it
    // before each load.
    chkcboTeamID = checkedCombo(this, QStringLiteral("chkcboTeamID"), QString(), QRect(330, 276, 110, 22));
    rgrpDesignate = named(new QGroupBox(QStringLiteral("Designate Teams"), this), QStringLiteral("rgrpDesignate"));
    rgrpDesignate->setGeometry(8, 310, 250, 46);
    designateButtons =
        radios(rgrpDesignate, {QStringLiteral("by Gym"), QStringLiteral("by ID"), QStringLiteral("by AA")},
               QStringLiteral("rdoDesignate"), true, 76);
    EditAA = numberEdit(this, QStringLiteral("EditAA"), 99, QRect(266, 326, 40, 22));
    lblAAAll = label(this, QStringLiteral("lblAAAll"), QStringLiteral("(0 = all)"), 312, 330);
    lblCount = label(this, QStringLiteral("lblCount"), QStringLiteral("# Scores to count:"), 8, 368);
    EditCount = numberEdit(this, QStringLiteral("EditCount"), 999, QRect(126, 364, 48, 22));
    lblCountAll = label(this, QStringLiteral("lblCountAll"), QStringLiteral("(0 for all)"), 180, 368);
    label(this, QStringLiteral("lblPlaces"), QStringLiteral("Places to show:"), 8, 396);
    EditPlaces = numberEdit(this, QStringLiteral("EditPlaces"), 999, QRect(126, 392, 48, 22));
    label(this, QStringLiteral("lblPlacesAll"), QStringLiteral("(0 for all)"), 180, 396);

    // Options.
    const int right = 390;
    chkNCAA = checkBox(this, QStringLiteral("chkNCAA"), QStringLiteral("NCAA Mode"), right, 8);
    chkNCAAGrid = checkBox(this, QStringLiteral("chkNCAAGrid"), QStringLiteral("NCAA Grid"), right + 120, 8);
    chkFACannot = checkBox(this, QStringLiteral("chkFACannot"), QStringLiteral("FA's can't take a place"), right, 28);
    chk2Attempt = checkBox(this, QStringLiteral("chk2Attempt"), QStringLiteral("Only 2 attempts"), right, 48);
    chkIncExhib = checkBox(this, QStringLiteral("chkIncExhib"), QStringLiteral("Inc exhib athletes?"), right, 68);
    chkIncExhib->setChecked(true);
    chk2DE = checkBox(this, QStringLiteral("chk2DE"), QStringLiteral("2D+E"), right, 88);
    chkHideTeam = checkBox(this, QStringLiteral("chkHideTeam"), QStringLiteral("Hide Team Name"), right, 108);
    chkShowRank = checkBox(this, QStringLiteral("chkShowRank"), QStringLiteral("Show Rank"), right, 128);
    lblSODiv = label(this, QStringLiteral("lblSODiv"), QStringLiteral("SO Div:"), right, 152);
    EditSODiv = named(new QLineEdit(this), QStringLiteral("EditSODiv"));
    EditSODiv->setMaxLength(8);
    EditSODiv->setGeometry(right + 56, 148, 80, 22);
    lblRotation = label(this, QStringLiteral("lblRotation"), QStringLiteral("Rotation:"), right, 180);
    cboRotation = named(new QComboBox(this), QStringLiteral("cboRotation"));
    for (int r = 1; r <= 6; ++r)
        cboRotation->addItem(QString::number(r));
    cboRotation->setGeometry(right + 56, 176, 48, 22);
    rgrpNameFormat = named(new QGroupBox(QStringLiteral("Name Format"), this), QStringLiteral("rgrpNameFormat"));
    rgrpNameFormat->setGeometry(right, 204, 160, 98);
    // The button IDs 0 to 3 are handed to the engine unchanged as the name format, so the order of
    // these texts is part of the meaning.
    nameFormatButtons = radios(
        rgrpNameFormat,
        {QStringLiteral("First Last"), QStringLiteral("Last, First"), QStringLiteral("F Last"), QStringLiteral("Last")},
        QStringLiteral("rdoNameFormat"), false, 19);
    nameFormatButtons->button(0)->setChecked(true);

    // Where and how often.
    label(this, QStringLiteral("lblMonitor"), QStringLiteral("Monitor:"), right, 312);
    // A range of 1 to 1 holds the place until FormCreate knows how many displays there are.
    spinMonitor = spin(this, QStringLiteral("spinMonitor"), 1, 1, 1, QRect(right + 56, 308, 48, 22));
    lblMaxMonitors = label(this, QStringLiteral("lblMaxMonitors"), QStringLiteral("Max Monitors: 8"), right + 112, 312);
    label(this, QStringLiteral("lblTitle"), QStringLiteral("Title:"), right, 340);
    EditTitle = named(new QLineEdit(this), QStringLiteral("EditTitle"));
    EditTitle->setMaxLength(18);
    EditTitle->setGeometry(right + 56, 336, 160, 22);
    label(this, QStringLiteral("lblTime"), QStringLiteral("Time between result screens:"), right, 368);
    // Seconds; btnStartClick multiplies by 1000 before it hands the time to the cycle.
    spinTime = spin(this, QStringLiteral("spinTime"), 5, 99, 5, QRect(right + 176, 364, 48, 22));
    label(this, QStringLiteral("lblTimeRange"), QStringLiteral("(5-99 seconds)"), right, 388);

    // The playlist.
    lstQueue = named(new QListWidget(this), QStringLiteral("lstQueue"));
    lstQueue->setGeometry(8, 424, 520, 150);
    // Several entries can be selected, which Remove uses. The up and down buttons work only while
    // exactly one is selected.
    lstQueue->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstQueue->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    btnAdd = button(this, QStringLiteral("btnAdd"), QStringLiteral("Add"), QRect(536, 424, 96, 25));
    btnAddEvent =
        button(this, QStringLiteral("btnAddEvent"), QStringLiteral("Add Each Event"), QRect(536, 452, 96, 25));
    btnRemove = button(this, QStringLiteral("btnRemove"), QStringLiteral("Remove"), QRect(536, 480, 96, 25));
    sbtnUp = named(new QToolButton(this), QStringLiteral("sbtnUp"));
    sbtnUp->setArrowType(Qt::UpArrow);
    sbtnUp->setGeometry(536, 512, 30, 25);
    sbtnDown = named(new QToolButton(this), QStringLiteral("sbtnDown"));
    sbtnDown->setArrowType(Qt::DownArrow);
    sbtnDown->setGeometry(572, 512, 30, 25);
    btnSave = button(this, QStringLiteral("btnSave"), QStringLiteral("Save…"), QRect(8, 584, 80, 25));
    btnOpen = button(this, QStringLiteral("btnOpen"), QStringLiteral("Open…"), QRect(94, 584, 80, 25));
    btnClear = button(this, QStringLiteral("btnClear"), QStringLiteral("Clear"), QRect(268, 584, 80, 25));
    btnStart = button(this, QStringLiteral("btnStart"), QStringLiteral("Start"), QRect(356, 584, 80, 25));
    btnStop = button(this, QStringLiteral("btnStop"), QStringLiteral("Stop"), QRect(444, 584, 80, 25));
    btnStop->setEnabled(false);
    btnClose = button(this, QStringLiteral("btnClose"), QStringLiteral("Close"), QRect(552, 584, 80, 25));
}

void TfrmResultsGraphic::FormCreate()
{
    // While this is set, writeSetting and dblcboMeet1Change return at once and ReloadSessions does
    // not go on to the levels, so half-filled controls start no queries and overwrite no stored
    // settings.
    m_loading = true;
    sv::Settings &s = m_host.Settings();
    // Stored numbers are clamped to the button IDs. A value outside them would make button()
    // return null two lines further down.
    const int teamId = qBound(0, s.read(sv::setting::TeamID), 3);
    const int designate = qBound(0, s.read(sv::setting::TeamDesignate), 2);
    teamButtons->button(teamId)->setChecked(true);
    designateButtons->button(designate)->setChecked(true);
    EditCount->setText(QString::number(s.read(sv::setting::TeamScoresCount)));
    EditAA->setText(QString::number(s.read(sv::setting::TeamScoresAA)));
    EditPlaces->setText(QStringLiteral("0"));

    m_meets = m_data.Meets();
    m_groups = m_data.EventGroups();
    FillMeets();
    FillEventGroups();
    // Null when the host's current meet is not in the list. The combos then show nothing, and NCAA
    // mode is off.
    const MeetRow *meet = mainMeet();
    chkNCAA->setChecked(meet && meet->ncaaMode);
    for (int k = 0; k < 4; ++k) {
        const QSignalBlocker quiet(dblcboMeet[size_t(k)]);
        // All four combos start on the current meet, though only the first is enabled. After
        // ticking Meet #2 the user must pick another meet, or ValidateEntry refuses the entry.
        dblcboMeet[size_t(k)]->setCurrentIndex(meet ? dblcboMeet[size_t(k)]->findData(meet->meetId) : -1);
        dblcboMeet[size_t(k)]->setEnabled(k == 0);
        EditPct[size_t(k)]->setEnabled(k == 0);
    }
    // Only the box of Meet #2 stays enabled. Each further box is opened by ticking the one before
    // it, in chkMeetClick.
    chkMeet[3]->setEnabled(false);
    chkMeet[2]->setEnabled(false);
    // Preset weights for such a meet, 75 percent for the first meet and 25 for the second; the
    // fields can still be changed by hand.
    if (meet && meet->soMeet()) {
        EditPct[0]->setValue(75);
        EditPct[1]->setValue(25);
    }
    {
        const QSignalBlocker quiet(dblcboEvents);
        dblcboEvents->setCurrentIndex(meet ? dblcboEvents->findData(meet->defEventId) : -1);
    }
    ShowSoControls();
    // Cleared before the reloads below, because ReloadSessions goes on to levels and ages only
    // when loading is over.
    m_loading = false;

    // The choices filled with every item checked, then the dependencies.
    ReloadSessions();
    ReloadGyms();
    // Fills the event list for the chosen group, applies the enabling rules and loads the levels
    // once more, now that the group's events are known.
    dblcboEventsChange();

    // At least 1, so that the spin box has a valid range even when the host reports no display.
    const int displays = qMax(1, m_host.DisplayCount());
    spinMonitor->setRange(1, displays);
    spinMonitor->setEnabled(displays > 1);
    lblMaxMonitors->setText(QStringLiteral("Max Monitors: %1").arg(displays));
    lblMaxMonitors->adjustSize();
    UpdateMoveButtons();
}

void TfrmResultsGraphic::ConnectControls()
{
    // currentIndexChanged also fires when code changes the index. SyncMeet relies on that, and
    // code that wants no reaction blocks the signals.
    connect(dblcboMeet[0], &QComboBox::currentIndexChanged, this, &TfrmResultsGraphic::dblcboMeet1Change);
    for (int k = 1; k < 4; ++k)
        connect(chkMeet[size_t(k)], &QCheckBox::clicked, this, [this, k] { chkMeetClick(k); });
    connect(dblcboEvents, &QComboBox::currentIndexChanged, this, &TfrmResultsGraphic::dblcboEventsChange);
    connect(cboEvents, &QComboBox::currentIndexChanged, this, &TfrmResultsGraphic::cboEventsChange);
    connect(chkcboSession, &TCVXcxCheckedCombo::selectChanged, this, &TfrmResultsGraphic::SessionChange);
    connect(chkcboLevels, &TCVXcxCheckedCombo::selectChanged, this, &TfrmResultsGraphic::LevelChange);
    // idClicked likewise stays silent on setChecked, which is why rgrpDesignateClick writes the
    // team setting itself.
    connect(teamButtons, &QButtonGroup::idClicked, this, &TfrmResultsGraphic::rgrpTeamClick);
    connect(designateButtons, &QButtonGroup::idClicked, this, &TfrmResultsGraphic::rgrpDesignateClick);
    // The numbers passed to writeSetting choose the setting: 0 team column, 1 designation, 2
    // scores to count, 3 all-arounders.
    connect(EditCount, &QLineEdit::textChanged, this, [this] { writeSetting(2); });
    connect(EditAA, &QLineEdit::textChanged, this, [this] { writeSetting(3); });
    connect(chkNCAA, &QCheckBox::clicked, this, &TfrmResultsGraphic::ApplyChoiceRules);
    connect(chk2DE, &QCheckBox::clicked, this, &TfrmResultsGraphic::ApplyChoiceRules);
    // textEdited is not emitted by setText, so writing the upper-case text back does not call this
    // again. setText moves the cursor to the end, hence the saved position.
    connect(EditSODiv, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int at = EditSODiv->cursorPosition();
        EditSODiv->setText(text.toUpper());
        EditSODiv->setCursorPosition(at);
    });
    connect(lstQueue, &QListWidget::itemSelectionChanged, this, &TfrmResultsGraphic::UpdateMoveButtons);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmResultsGraphic::btnAddClick);
    connect(btnAddEvent, &QPushButton::clicked, this, &TfrmResultsGraphic::btnAddEventClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmResultsGraphic::btnRemoveClick);
    connect(sbtnUp, &QToolButton::clicked, this, &TfrmResultsGraphic::sbtnUpClick);
    connect(sbtnDown, &QToolButton::clicked, this, &TfrmResultsGraphic::sbtnDownClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmResultsGraphic::btnSaveClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmResultsGraphic::btnOpenClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmResultsGraphic::btnClearClick);
    connect(btnStart, &QPushButton::clicked, this, &TfrmResultsGraphic::btnStartClick);
    connect(btnStop, &QPushButton::clicked, this, &TfrmResultsGraphic::btnStopClick);
    // Goes through closeEvent, so the Close button also ends the cycle and clears the displays.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmResultsGraphic::FillMeets()
{
    // The choice is remembered by meet ID and not by index, since the refilled list may have
    // another order. If the meet is gone, findData gives -1 and the combo shows nothing. Signals
    // are blocked, so reloading what depends on the meet is left to the caller.
    for (QComboBox *box : dblcboMeet) {
        const QVariant chosen = box->currentData();
        const QSignalBlocker quiet(box);
        box->clear();
        for (const MeetRow &m : std::as_const(m_meets))
            box->addItem(m.name, m.meetId);
        box->setCurrentIndex(chosen.isValid() ? box->findData(chosen) : -1);
    }
}

void TfrmResultsGraphic::FillEventGroups()
{
    // Read before the clear, which would lose it; a group that is no longer listed leaves the
    // combo without a choice.
    const QVariant chosen = dblcboEvents->currentData();
    const QSignalBlocker quiet(dblcboEvents);
    dblcboEvents->clear();
    for (const EventGroupRow &g : std::as_const(m_groups))
        dblcboEvents->addItem(g.group, g.eventId);
    dblcboEvents->setCurrentIndex(chosen.isValid() ? dblcboEvents->findData(chosen) : -1);
}

// ---- Lookups -------------------------------------------------------------------

const MeetRow *TfrmResultsGraphic::meetRow(int meetId) const
{
    // The pointer leads into m_meets and is good only until that list is replaced, as SyncMeet
    // does. Callers look the row up anew and do not store it.
    for (const MeetRow &m : m_meets)
        if (m.meetId == meetId)
            return &m;
    return nullptr;
}

const MeetRow *TfrmResultsGraphic::mainMeet() const
{
    // The host's current meet, which can differ from the one chosen in the first combo. It decides
    // the "SO" controls, the Rotations choice and NCAA mode, while scoring method and age rules
    // come from the chosen meet.
    return meetRow(m_host.CurrentMeetId());
}

const EventGroupRow *TfrmResultsGraphic::groupRow(int eventId) const
{
    for (const EventGroupRow &g : m_groups)
        if (g.eventId == eventId)
            return &g;
    return nullptr;
}

const EventGroupRow *TfrmResultsGraphic::currentGroup() const
{
    const QVariant id = dblcboEvents->currentData();
    // Null when no group is chosen; callers then use 0 as the event group ID.
    return id.isValid() ? groupRow(id.toInt()) : nullptr;
}

int TfrmResultsGraphic::currentMeet(int k) const
{
    const QVariant id = dblcboMeet[size_t(k)]->currentData();
    // Gives 0 when the combo has no choice, and the queries are called with that 0 as the meet ID.
    return id.isValid() ? id.toInt() : 0;
}

ChoiceKind TfrmResultsGraphic::currentKind() const
{
    const QVariant kind = cboEvents->currentData(kKindRole);
    // An empty list counts as a plain event. FormCreate needs this, as its first reload of the
    // sessions runs before cboEvents is filled.
    return kind.isValid() ? ChoiceKind(kind.toInt()) : ChoiceKind::Event;
}

int TfrmResultsGraphic::currentEventNumber() const
{
    const QVariant n = cboEvents->currentData(kNumberRole);
    // All-around, team and rotation items carry -1, the same value that an empty list gives.
    return n.isValid() ? n.toInt() : -1;
}

bool TfrmResultsGraphic::teamColumnNone() const
{
    // Button 3 is "None"; checkedId is -1 when no button is checked, and that is treated alike.
    return teamButtons->checkedId() == 3 || teamButtons->checkedId() < 0;
}

TeamDesignation TfrmResultsGraphic::designation() const
{
    return TeamDesignation(qBound(0, designateButtons->checkedId(), 2));
}

QStringList TfrmResultsGraphic::restriction(const TCVXcxCheckedCombo *combo)
{
    // An empty result means that the entry is not restricted. Only the One and Multiple states
    // name items; any other state gives the empty list, even if items are checked.
    const SelectionState state = combo->selectionState();
    if (state != SelectionState::One && state != SelectionState::Multiple)
        return {};
    return combo->selection().checkedTexts();
}

QString TfrmResultsGraphic::singleLevel() const
{
    // Counts checked items and does not look at the selection state, unlike restriction. A list
    // whose single level is checked therefore gives that level here.
    const QStringList checked = chkcboLevels->selection().checkedTexts();
    return checked.size() == 1 ? checked.first() : QString();
}

QString TfrmResultsGraphic::singleSession() const
{
    const QStringList checked = chkcboSession->selection().checkedTexts();
    return checked.size() == 1 ? checked.first() : QString();
}

void TfrmResultsGraphic::writeSetting(int which)
{
    // Keeps the initial fill of the controls from writing the stored values back.
    if (m_loading)
        return;
    sv::Settings &s = m_host.Settings();
    switch (which) {
    case 0:
        // No checked button gives -1, which is stored as 0, the first button.
        s.write(sv::setting::TeamID, qMax(0, teamButtons->checkedId()));
        break;
    case 1:
        s.write(sv::setting::TeamDesignate, qMax(0, designateButtons->checkedId()));
        break;
    case 2:
        s.writeIntFromText(sv::setting::TeamScoresCount, EditCount->text());
        break;
    case 3:
        s.writeIntFromText(sv::setting::TeamScoresAA, EditAA->text());
        break;
    }
}

// ---- Choice dependencies -------------------------------------------------------

void TfrmResultsGraphic::dblcboMeet1Change()
{
    if (m_loading)
        return;
    // The sessions come first because the levels are restricted by them. This pass still uses the
    // old event group; dblcboEventsChange at the end repeats the levels with the final one.
    ReloadSessions();
    ReloadGyms();
    const MeetRow *meet = meetRow(currentMeet(0));
    // The meet's default group is taken only if it is set and listed; otherwise the group chosen
    // so far stays.
    if (meet && meet->defEventId != 0 && dblcboEvents->findData(meet->defEventId) >= 0) {
        // Blocked because dblcboEventsChange is called below in any case. It must run even if the
        // index does not change, since the meet did.
        const QSignalBlocker quiet(dblcboEvents);
        dblcboEvents->setCurrentIndex(dblcboEvents->findData(meet->defEventId));
    }
    dblcboEventsChange();
}

void TfrmResultsGraphic::dblcboEventsChange()
{
    const EventGroupRow *group = currentGroup();
    const MeetRow *meet = mainMeet();
    {
        // The refill would otherwise fire for the clear and for the first item added, with the
        // list half built.
        const QSignalBlocker quiet(cboEvents);
        cboEvents->clear();
        auto add = [this](const QString &text, ChoiceKind kind, int number) {
            cboEvents->addItem(text);
            const int i = cboEvents->count() - 1;
            cboEvents->setItemData(i, int(kind), kKindRole);
            cboEvents->setItemData(i, number, kNumberRole);
        };
        // Events are numbered from 1 but stored from 0, so event 1 takes its text from events[0].
        // Without a group the list starts at all-around.
        if (group)
            for (int n = 1; n <= group->numEvents; ++n)
                add(group->events[size_t(n - 1)], ChoiceKind::Event, n);
        add(kAA, ChoiceKind::AllAround, -1);
        add(kTeam, ChoiceKind::Team, -1);
        // Depends on the host's current meet and not on the chosen one, which is why SyncMeet
        // rebuilds this list when the current meet changes.
        if (meet && meet->soMeet())
            add(kRotations, ChoiceKind::Rotations, -1);
        cboEvents->setCurrentIndex(0);
    }
    // Called by hand because the signal was blocked. It precedes ReloadLevels, whose LevelChange
    // step asks for the current kind.
    cboEventsChange();
    lblLevel->setText(group && !group->levelName.isEmpty() ? group->levelName + QLatin1Char(':')
                                                           : QStringLiteral("Level:"));
    lblLevel->adjustSize();
    ReloadLevels();
}

void TfrmResultsGraphic::cboEventsChange()
{
    // Team IDs are loaded only when a team entry with a team column is being made, which saves the
    // query for the other choices.
    ApplyChoiceRules();
    if (currentKind() == ChoiceKind::Team && !teamColumnNone())
        ReloadTeamIDs();
}

void TfrmResultsGraphic::ApplyChoiceRules()
{
    // The controls are gathered into a plain state, and ChoiceRules alone decides from it. Only
    // enabling changes here, not values: EntryBody still reads a field that is disabled, for
    // example the count.
    ChoiceState state;
    state.kind = currentKind();
    state.eventNumber = currentEventNumber();
    const EventGroupRow *group = currentGroup();
    state.twoScore = group ? group->twoScore : 0;
    state.ncaa = chkNCAA->isChecked();
    state.teamColumnNone = teamColumnNone();
    state.designation = designation();
    const ChoiceEnables e = ChoiceRules(state);
    lblCount->setEnabled(e.count);
    EditCount->setEnabled(e.count);
    lblCountAll->setEnabled(e.count);
    rgrpDesignate->setEnabled(e.designate);
    rgrpTeam->setEnabled(e.teamColumn);
    EditAA->setEnabled(e.allArounders);
    lblAAAll->setEnabled(e.allArounders);
    lblSpecific->setEnabled(e.teamIds);
    lblIDToUse->setEnabled(e.teamIds);
    chkcboTeamID->setEnabled(e.teamIds);
    chkFACannot->setEnabled(e.gyms);
    chkcboGyms->setEnabled(e.gyms);
    lblGym->setEnabled(e.gyms);
    chk2Attempt->setEnabled(e.twoAttempts);
    chkIncExhib->setEnabled(e.exhibition);
    chkNCAAGrid->setEnabled(e.ncaaGrid);
}

void TfrmResultsGraphic::SessionChange()
{
    // The rest follows in a chain: ReloadLevels ends in LevelChange, which reloads the team IDs
    // when they are in use and then the ages.
    ReloadLevels();
}

void TfrmResultsGraphic::LevelChange()
{
    if (currentKind() == ChoiceKind::Team && !teamColumnNone())
        ReloadTeamIDs();
    RefreshAges();
}

void TfrmResultsGraphic::RefreshAges()
{
    // Age groups can be chosen only when exactly one level is checked and the first meet uses age
    // divisions. In every other case the combo is disabled and its force-all flag is set.
    const MeetRow *meet1 = meetRow(currentMeet(0));
    const bool useAgeDiv = meet1 && meet1->useAgeDiv;
    const QString level = singleLevel();
    const bool oneLevel = !level.isEmpty();
    chkcboAges->setEnabled(oneLevel && useAgeDiv);
    chkcboAges->setForceAll(!(oneLevel && useAgeDiv));

    const EventGroupRow *group = currentGroup();
    const int eventId = group ? group->eventId : 0;
    const QString session = singleSession();
    db::ResultSet rows;
    m_useSessionAges = false;
    // With exactly one session checked, that session's own age groups are tried first. If it has
    // none, or several sessions are checked, the meet's age groups are used.
    if (meet1 && !session.isEmpty()) {
        rows = m_data.SessionAgeGroups(meet1->meetId, session, eventId, level);
        m_useSessionAges = !rows.rows.empty();
    }
    if (!m_useSessionAges)
        rows = meet1 ? m_data.AgeGroups(meet1->meetId, eventId, level) : db::ResultSet{};
    // Must be the very rows loaded into the combo, because AgeBounds uses the checked indexes to
    // find its rows here.
    m_ageRows = rows;
    const QSignalBlocker quiet(chkcboAges);
    chkcboAges->ReloadItems(rows.columns, rows.rows);
}

void TfrmResultsGraphic::rgrpTeamClick()
{
    // The setting is written and the rules applied before the IDs are loaded, since the chosen
    // button also names the column to load them from.
    writeSetting(0);
    ApplyChoiceRules();
    if (!teamColumnNone())
        ReloadTeamIDs();
}

void TfrmResultsGraphic::rgrpDesignateClick()
{
    writeSetting(1);
    // Designating teams by AA goes with no team column, so the "None" button is checked here.
    // setChecked does not run rgrpTeamClick, so the setting is written by hand.
    if (designation() == TeamDesignation::ByAA) {
        teamButtons->button(3)->setChecked(true);
        writeSetting(0);
    }
    ApplyChoiceRules();
}

// Meets open one after another. Ticking a box enables its own fields and the next box. Clearing
// one clears all that follow: with #2, #3 and #4 ticked, clearing #2 clears #3, and the nested
// call then clears #4.
void TfrmResultsGraphic::chkMeetClick(int k)
{
    const bool on = chkMeet[size_t(k)]->isChecked();
    dblcboMeet[size_t(k)]->setEnabled(on);
    EditPct[size_t(k)]->setEnabled(on);
    // Index 3 is the last box, so there is no next one to change, and the recursion ends here at
    // the latest.
    if (k < 3) {
        chkMeet[size_t(k + 1)]->setEnabled(on);
        if (!on && chkMeet[size_t(k + 1)]->isChecked()) {
            chkMeet[size_t(k + 1)]->setChecked(false);
            chkMeetClick(k + 1);
        }
    }
}

void TfrmResultsGraphic::ShowSoControls()
{
    const MeetRow *meet = mainMeet();
    const bool so = meet && meet->soMeet();
    EditSODiv->setVisible(so);
    lblSODiv->setVisible(so);
    chkShowRank->setVisible(so);
    cboRotation->setVisible(so);
    lblRotation->setVisible(so);
    // Emptied as well as hidden, so that a division typed for one meet does not reappear when such
    // a meet is opened later.
    if (!so)
        EditSODiv->clear();
}

void TfrmResultsGraphic::ReloadSessions()
{
    // Kept as a member because EntryBody takes the session's description from the row with the
    // checked index; it must match what the combo was loaded with.
    m_sessionRows = m_data.Sessions(currentMeet(0));
    {
        const QSignalBlocker quiet(chkcboSession);
        chkcboSession->ReloadItems(m_sessionRows.columns, m_sessionRows.rows);
    }
    // The combo's own signal was blocked, so the dependent lists are refreshed here, except during
    // the first fill.
    if (!m_loading)
        SessionChange();
}

void TfrmResultsGraphic::ReloadGyms()
{
    // Gyms depend on the first meet alone, so a change of group, session or level does not reload
    // them.
    const db::ResultSet rows = m_data.Gyms(currentMeet(0));
    chkcboGyms->ReloadItems(rows.columns, rows.rows);
}

void TfrmResultsGraphic::ReloadLevels()
{
    const EventGroupRow *group = currentGroup();
    // An empty session restriction asks for the levels of all sessions.
    const db::ResultSet rows = m_data.Levels(currentMeet(0), group ? group->eventId : 0, restriction(chkcboSession));
    {
        const QSignalBlocker quiet(chkcboLevels);
        chkcboLevels->ReloadItems(rows.columns, rows.rows);
    }
    // Called directly after the blocked refill, so team IDs and ages are refreshed once and not
    // for each change inside the combo.
    LevelChange();
}

void TfrmResultsGraphic::ReloadTeamIDs()
{
    // Buttons 0 to 2 stand for columns 1 to 3. "None" gives 4 and no checked button gives 0; both
    // leave the list as it is.
    const int column = teamButtons->checkedId() + 1;
    if (column < 1 || column > 3)
        return;
    const EventGroupRow *group = currentGroup();
    const db::ResultSet rows = m_data.TeamIds(column, currentMeet(0), group ? group->eventId : 0,
                                              restriction(chkcboSession), restriction(chkcboLevels));
    // The field names the column to show and must be set before the rows are loaded, since each
    // team column has its own name.
    chkcboTeamID->setDataField(QStringLiteral("Team%1").arg(column));
    chkcboTeamID->ReloadItems(rows.columns, rows.rows);
}

void TfrmResultsGraphic::SyncMeet(int meetId)
{
    // Replacing the list makes earlier MeetRow pointers invalid, so the combos are refilled and
    // the row is looked up again afterwards.
    m_meets = m_data.Meets();
    FillMeets();
    const MeetRow *meet = meetRow(meetId);
    chkNCAA->setChecked(meet && meet->ncaaMode);
    ShowSoControls();
    const int index = dblcboMeet[0]->findData(meetId);
    // A changed index emits the signal that runs dblcboMeet1Change. An unchanged index emits
    // nothing, and a meet that is not listed must not clear the choice; both then need the direct
    // call.
    if (index >= 0 && index != dblcboMeet[0]->currentIndex())
        dblcboMeet[0]->setCurrentIndex(index); // its change follows
    else
        dblcboEventsChange(); // the choices of an "SO" meet differ
}

// ---- Entries -------------------------------------------------------------------

bool TfrmResultsGraphic::ValidateEntry()
{
    // An empty field counts as 0, which the labels beside these fields explain as "all".
    for (QLineEdit *edit : {EditPlaces, EditCount, EditAA})
        if (edit->text().trimmed().isEmpty())
            edit->setText(QStringLiteral("0"));
    // The first meet always takes part, so the ticked ones are compared with it as well as with
    // each other. Combos without a choice count as ID 0, so two of them clash too.
    QList<int> chosen{currentMeet(0)};
    for (int k = 1; k < 4; ++k) {
        if (!chkMeet[size_t(k)]->isChecked())
            continue;
        const int id = currentMeet(k);
        if (chosen.contains(id)) {
            sv::ui::MessageBox::warning(this, QStringLiteral("Validation Error"), QString::fromLatin1(kDifferentMeets));
            return false;
        }
        chosen << id;
    }
    return true;
}

// Turns the checked age groups into birthday ranges. An empty list means no restriction by age,
// which is also the result when the combo is in neither the One nor the Multiple state.
QList<AgeRange> TfrmResultsGraphic::AgeBounds()
{
    QList<AgeRange> out;
    const SelectionState state = chkcboAges->selectionState();
    if (state != SelectionState::One && state != SelectionState::Multiple)
        return out;
    const EventGroupRow *group = currentGroup();
    // The outer optional tells whether the date was looked up, the inner one whether it was found.
    // One call therefore runs the query at most once, even if nothing was found.
    std::optional<std::optional<QDate>> ageDate; // looked up once, when needed
    bool told = false;
    for (int index : chkcboAges->selection().checkedIndexes()) {
        const AgeGroupRow row = ResultsData::AgeGroupAt(m_ageRows, index);
        // A group defined by dates carries its own limits and needs no age date, so it is still
        // added when the lookup would fail.
        if (row.useDates) {
            out << AgeBirthdayRange(row, QDate());
            continue;
        }
        if (!ageDate)
            ageDate = m_data.AgeDate(group ? group->eventId : 0, singleLevel(), currentMeet(0));
        if (!*ageDate) {
            // One message for the entry, however many groups it leaves out.
            if (!told)
                sv::ui::MessageBox::critical(this, QStringLiteral("Record Not Found"), QString::fromLatin1(kNoAgeDate));
            told = true;
            continue;
        }
        out << AgeBirthdayRange(row, **ageDate);
    }
    return out;
}

// Gives the playlist line for the current choices. An empty string means that the choice was
// refused and the user has been told, and AddCurrentEntry stops on it.
QString TfrmResultsGraphic::EntryBody()
{
    const EventGroupRow *group = currentGroup();
    const MeetRow *meet1 = meetRow(currentMeet(0));
    const MeetRow *meet = mainMeet();
    const bool so = meet && meet->soMeet();
    EntryHead head{spinMonitor->value(), EditTitle->text()};
    const ChoiceKind kind = currentKind();

    if (kind == ChoiceKind::Rotations) {
        // A rotation page shows one session, so none or several checked are refused.
        const QList<int> checked = chkcboSession->selection().checkedIndexes();
        if (checked.size() != 1) {
            sv::ui::MessageBox::warning(this, QStringLiteral("Validation Error"), QString::fromLatin1(kOneSession));
            return {};
        }
        // Rows and combo items were loaded together, so the checked index is valid for both.
        const QVariantList &row = m_sessionRows.rows[size_t(checked.first())];
        const int descColumn = m_sessionRows.columnIndex(QStringLiteral("Desc"));
        RotationEntry r;
        r.head = head;
        r.session = chkcboSession->selection().texts().at(checked.first());
        // The label is fixed when the entry is made: session "2" with the description "Evening"
        // gives "2 - Evening". Without a Desc column nothing follows the dash.
        r.sessionLabel =
            r.session + QStringLiteral(" - ") + (descColumn >= 0 ? row.value(descColumn).toString() : QString());
        r.eventId = group ? group->eventId : 0;
        r.meetId = currentMeet(0);
        r.rotation = cboRotation->currentText().toInt();
        return RotationEntryText(r);
    }
    if (kind == ChoiceKind::Team) {
        TeamEntry t;
        t.head = head;
        t.eventId = group ? group->eventId : 0;
        t.levels = restriction(chkcboLevels);
        t.sessions = restriction(chkcboSession);
        t.ages = AgeBounds();
        t.count = EditCount->text().toInt();
        // Button IDs 0 to 2 become columns 1 to 3, and -1 stands for no team column.
        t.teamColumn = teamColumnNone() ? -1 : teamButtons->checkedId() + 1;
        t.places = EditPlaces->text().toInt();
        t.ncaa = chkNCAA->isChecked();
        // The ID list may still hold checks from an earlier column, so it is read only when a
        // column is in use.
        if (!teamColumnNone())
            t.teamIds = restriction(chkcboTeamID);
        t.designation = designation();
        t.allArounders = EditAA->text().toInt();
        t.ncaaGrid = chkNCAAGrid->isChecked();
        t.meetId = currentMeet(0);
        // Facts of the event group and the first meet are written into the entry, so it does not
        // follow later changes of these controls.
        t.twoScore = group ? group->twoScore : 0;
        t.numEvents = group ? group->numEvents : 0;
        t.scoreMethod1 = meet1 && meet1->scoreMethod == 1;
        t.internationalStyle = meet1 && meet1->internationalStyle;
        return TeamEntryText(t);
    }
    EventEntry e;
    e.head = head;
    e.eventName = cboEvents->currentText();
    e.eventNumber = kind == ChoiceKind::AllAround ? -1 : currentEventNumber();
    e.eventId = group ? group->eventId : 0;
    e.levels = restriction(chkcboLevels);
    const SelectionState gyms = chkcboGyms->selectionState();
    // The entry holds gym IDs and not the short names shown, so restriction cannot be used here. A
    // list "3,7" gives the gyms 3 and 7.
    if (gyms == SelectionState::One || gyms == SelectionState::Multiple)
        for (const QString &id : chkcboGyms->InList(QStringLiteral("GymID"), false).split(QLatin1Char(',')))
            e.gyms << id.toInt();
    e.sessions = restriction(chkcboSession);
    e.ages = AgeBounds();
    e.places = EditPlaces->text().toInt();
    e.foreignCannotPlace = chkFACannot->isChecked();
    e.ncaa = chkNCAA->isChecked();
    for (int k = 0; k < 4; ++k) {
        // The first slot is always used; k is tested first because chkMeet[0] does not exist. With
        // only Meet #1 the slots are its ID, -1, -1, -1, and the unused weights are 0.
        const bool used = k == 0 || chkMeet[size_t(k)]->isChecked();
        e.meetIds[size_t(k)] = used ? currentMeet(k) : -1;
        e.weightPercent[size_t(k)] = used ? EditPct[size_t(k)]->value() : 0;
    }
    e.twoScore = group ? group->twoScore : 0;
    // The tick counts only for the event whose number equals the group's twoScore. With twoScore
    // 1, event 1 keeps it and event 2 drops it.
    e.twoAttempts = chk2Attempt->isChecked() && e.eventNumber == e.twoScore;
    e.scoreMethod1 = meet1 && meet1->scoreMethod == 1;
    e.internationalStyle = meet1 && meet1->internationalStyle;
    e.includeExhibition = chkIncExhib->isChecked();
    e.twoDPlusE = chk2DE->isChecked();
    // The division and the rank switch have meaning only for an "SO" meet. For other meets the
    // division is empty and places are always shown.
    e.soDivision = so ? EditSODiv->text().trimmed() : QString();
    e.showPlaces = so ? chkShowRank->isChecked() : true;
    return EventEntryText(e);
}

bool TfrmResultsGraphic::AddCurrentEntry()
{
    const QString text = EntryBody();
    if (text.isEmpty())
        return false;
    AppendEntry(text);
    return true;
}

void TfrmResultsGraphic::AppendEntry(const QString &text)
{
    // Giving the list as parent appends the item at once and makes the list its owner.
    auto *item = new QListWidgetItem(text, lstQueue);
    // The cycle sets the selection itself through SetEntrySelected and UnselectAll. "Add Each
    // Event" stays enabled during a run, so the selection must be left alone then.
    if (!m_cycle.Running()) {
        lstQueue->clearSelection();
        item->setSelected(true);
    }
    const QFontMetrics metrics(lstQueue->font());
    const int width = metrics.horizontalAdvance(text) + metrics.averageCharWidth() + 15;
    // All items share the widest width so that the horizontal scroll bar reaches the longest text.
    // A new widest entry changes every item; a shorter one takes the width already in use.
    if (width > m_scrollWidth) {
        m_scrollWidth = width;
        for (int i = 0; i < lstQueue->count(); ++i)
            lstQueue->item(i)->setSizeHint(QSize(m_scrollWidth, metrics.height() + 2));
    } else {
        item->setSizeHint(QSize(m_scrollWidth, metrics.height() + 2));
    }
    UpdateMoveButtons();
}

void TfrmResultsGraphic::RecomputeScrollWidth()
{
    // After a removal the widest entry may be gone, so the width is found again from zero before
    // any item is given it.
    const QFontMetrics metrics(lstQueue->font());
    m_scrollWidth = 0;
    for (int i = 0; i < lstQueue->count(); ++i)
        m_scrollWidth =
            qMax(m_scrollWidth, metrics.horizontalAdvance(lstQueue->item(i)->text()) + metrics.averageCharWidth() + 15);
    for (int i = 0; i < lstQueue->count(); ++i)
        lstQueue->item(i)->setSizeHint(QSize(m_scrollWidth, metrics.height() + 2));
}

void TfrmResultsGraphic::btnAddClick()
{
    if (!ValidateEntry())
        return;
    AddCurrentEntry();
}

void TfrmResultsGraphic::btnAddEventClick()
{
    if (!ValidateEntry())
        return;
    // Walks through every choice in the list, so all-around, team and, where offered, rotations
    // are added too.
    const int chosen = cboEvents->currentIndex();
    for (int i = 0; i < cboEvents->count(); ++i) {
        // Selecting the item runs cboEventsChange, which brings the rules and the team IDs up to
        // date before the entry is read.
        cboEvents->setCurrentIndex(i);
        // The first refusal ends the run, for example rotations without exactly one session;
        // entries added before it stay in the playlist.
        if (!AddCurrentEntry())
            break;
    }
    cboEvents->setCurrentIndex(chosen);
}

void TfrmResultsGraphic::btnRemoveClick()
{
    // Goes from the end so that removing a row does not shift those still to be tested. takeItem
    // hands the item over to the caller, hence the delete.
    for (int i = lstQueue->count() - 1; i >= 0; --i)
        if (lstQueue->item(i)->isSelected())
            delete lstQueue->takeItem(i);
    RecomputeScrollWidth();
    UpdateMoveButtons();
}

void TfrmResultsGraphic::sbtnUpClick()
{
    const QList<QListWidgetItem *> selected = lstQueue->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = lstQueue->row(selected.first());
    if (row <= 0)
        return;
    // The item is moved and not copied, so its text and size hint go with it. Taking it out loses
    // its selection, which is set again so that the button can be pressed repeatedly.
    QListWidgetItem *item = lstQueue->takeItem(row);
    lstQueue->insertItem(row - 1, item);
    lstQueue->clearSelection();
    item->setSelected(true);
    UpdateMoveButtons();
}

void TfrmResultsGraphic::sbtnDownClick()
{
    const QList<QListWidgetItem *> selected = lstQueue->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = lstQueue->row(selected.first());
    if (row < 0 || row >= lstQueue->count() - 1)
        return;
    QListWidgetItem *item = lstQueue->takeItem(row);
    // Taking the item out moves the rows below it up by one. In A, B, C, taking B at row 1 leaves
    // A, C, and inserting at row 2 gives A, C, B.
    lstQueue->insertItem(row + 1, item);
    lstQueue->clearSelection();
    item->setSelected(true);
    UpdateMoveButtons();
}

void TfrmResultsGraphic::UpdateMoveButtons()
{
    // Entries may not change places during a run, because the cycle refers to them by index.
    const bool one = !m_cycle.Running() && lstQueue->selectedItems().size() == 1;
    sbtnUp->setEnabled(one);
    sbtnDown->setEnabled(one);
}

QStringList TfrmResultsGraphic::Playlist() const
{
    QStringList out;
    for (int i = 0; i < lstQueue->count(); ++i)
        out << lstQueue->item(i)->text();
    return out;
}

// ---- Playlist files ------------------------------------------------------------

void TfrmResultsGraphic::btnSaveClick()
{
    const QString caption = QStringLiteral("Save Results Playlist");
    // When m_chooseFile is set, it answers in place of the file dialog; true asks for a name to
    // save under, false for one to open. An empty path means that the user cancelled.
    const QString path = m_chooseFile ? m_chooseFile(this, true, caption)
                                      : QFileDialog::getSaveFileName(this, caption, QString(), PlaylistFileFilter());
    if (path.isEmpty())
        return;
    try {
        WritePlaylist(path, Playlist());
    } catch (const PlaylistError &e) {
        sv::ui::MessageBox::critical(this, QStringLiteral("Playlist"), e.message());
    }
}

void TfrmResultsGraphic::btnOpenClick()
{
    const QString caption = QStringLiteral("Open Results Playlist");
    const QString path = m_chooseFile ? m_chooseFile(this, false, caption)
                                      : QFileDialog::getOpenFileName(this, caption, QString(), PlaylistFileFilter());
    if (path.isEmpty())
        return;
    OpenPlaylist(path);
}

bool TfrmResultsGraphic::OpenPlaylist(const QString &path)
{
    // Replacing the list during a run would change the entries under the indexes that the cycle
    // holds.
    if (m_cycle.Running())
        return false;
    QStringList entries;
    try {
        // The file is read in full before the list is cleared, so a playlist that cannot be read
        // leaves the old one in place.
        entries = ReadPlaylist(path);
    } catch (const PlaylistError &e) {
        sv::ui::MessageBox::critical(this, QStringLiteral("Playlist"), e.message());
        return false;
    }
    lstQueue->clear();
    m_scrollWidth = 0;
    for (const QString &entry : std::as_const(entries))
        AppendEntry(entry);
    // AppendEntry selects each entry it adds; after opening a file nothing is to be selected.
    lstQueue->clearSelection();
    UpdateMoveButtons();
    return true;
}

// ---- The cycle -----------------------------------------------------------------

void TfrmResultsGraphic::SetRunningControls(bool running)
{
    // The list and the buttons that remove or replace entries are disabled during a run, so that
    // the cycle's indexes stay valid.
    for (QWidget *w :
         std::initializer_list<QWidget *>{spinTime, btnStart, btnAdd, btnRemove, btnClear, btnClose, lstQueue, btnOpen})
        w->setEnabled(!running);
    btnStop->setEnabled(running);
    // Asks the cycle whether it is running, so the cycle must be started or stopped before this
    // method is called.
    UpdateMoveButtons();
}

void TfrmResultsGraphic::btnStartClick()
{
    if (lstQueue->count() == 0 || m_cycle.Running())
        return;
    // The tie-break rule is taken fresh; a failure here leaves the window
    // as it was.
    m_engine.setTieBreakRule(m_data.TieBreakRule());
    m_engine.setMainNameFormat(m_host.MainNameFormat());
    // The time goes over in milliseconds, so 5 seconds become 5000. If the cycle does not start,
    // neither the controls nor the timer change.
    if (!m_cycle.Start(spinTime->value() * 1000))
        return;
    SetRunningControls(true);
    m_cycleTimer->start();
}

void TfrmResultsGraphic::btnStopClick()
{
    // The cycle stops first, because SetRunningControls ends by asking whether it still runs.
    m_cycle.Stop();
    m_cycleTimer->stop();
    SetRunningControls(false);
}

// Ends the ticks without touching the controls, so Stop stays enabled and the list stays locked
// until btnStopClick.
void TfrmResultsGraphic::StopCycleTimer()
{
    m_cycle.StopTimer();
    m_cycleTimer->stop();
}

void TfrmResultsGraphic::CycleTimerTimer()
{
    // The timer only gives the beat at its fixed interval; the time between pages was handed to
    // Start.
    m_cycle.Poll();
}

void TfrmResultsGraphic::btnClearClick()
{
    // Clears the results on all displays; the playlist itself stays. Displays are numbered from 1,
    // and a number without a display is skipped.
    for (int n = 1; n <= m_host.DisplayCount(); ++n)
        if (TfrmDisplay *d = m_host.DisplayByNumber(n))
            d->ClearResults();
}

int TfrmResultsGraphic::EntryCount() const
{
    return lstQueue->count();
}

int TfrmResultsGraphic::EntryMonitor(int index) const
{
    bool ok = false;
    // Field 1 of the entry text is the monitor number. Text that is not a number, as an opened
    // file may hold, gives monitor 1. The index must name an existing entry.
    const int monitor = EntryField(lstQueue->item(index)->text(), 1).trimmed().toInt(&ok);
    return ok ? monitor : 1;
}

void TfrmResultsGraphic::SetEntrySelected(int index, bool selected)
{
    // item() gives null for an index outside the list, and the call then does nothing.
    if (QListWidgetItem *item = lstQueue->item(index))
        item->setSelected(selected);
}

void TfrmResultsGraphic::UnselectAll()
{
    lstQueue->clearSelection();
}

QList<TResData> TfrmResultsGraphic::BuildRows(int index)
{
    // Read for each build, so another name format chosen during a run shows from the next page
    // built. The main name format is taken only at Start.
    m_engine.setNameFormat(qMax(0, nameFormatButtons->checkedId()));
    return m_engine.Build(lstQueue->item(index)->text());
}

ResultsScreen *TfrmResultsGraphic::Screen(int monitor)
{
    // Null tells the cycle that this monitor cannot be shown, either because no slot exists for it
    // or because the host has no such display.
    if (monitor < 1 || monitor > ResultsCycle::kMonitorSlots || !m_host.DisplayByNumber(monitor))
        return nullptr;
    return m_screens[size_t(monitor - 1)].get();
}

void TfrmResultsGraphic::ShowHeadingOn(TfrmDisplay &display, int index)
{
    // The text is parsed afresh each time, since the playlist keeps no parsed form of its entries.
    const Entry entry = ParseEntry(lstQueue->item(index)->text());
    const MeetRow *meet = mainMeet();
    const bool so = meet && meet->soMeet();
    if (const auto *e = std::get_if<EventEntry>(&entry)) {
        // Hiding the team name is read from the check box at this moment. It is not part of the
        // entry and applies to whichever event page is shown next.
        display.ShowEventResults(e->head.title, e->eventName.toUpper(), chkHideTeam->isChecked(), so);
    } else if (const auto *r = std::get_if<RotationEntry>(&entry)) {
        display.ShowRotations(r->sessionLabel, so);
    } else if (const auto *t = std::get_if<TeamEntry>(&entry)) {
        if (t->gridPage()) {
            const EventGroupRow *group = groupRow(t->eventId);
            QStringList headings;
            if (group)
                for (const QString &s : group->shorts)
                    headings << s;
            // The group in the database decides the number of events. If it is not found, the
            // number stored in the entry is used and the headings stay empty.
            display.ShowTeamGrid(group ? group->numEvents : t->numEvents, headings);
        } else {
            display.ShowTeamResults(t->head.title);
        }
    }
}

void TfrmResultsGraphic::SetRowOn(TfrmDisplay &display, int index, int row, const TResData &data)
{
    // Worked out from the entry in the same way as the heading, so rows and heading agree on the
    // page.
    const ResultsPageKind kind = pageKind(ParseEntry(lstQueue->item(index)->text()));
    display.SetResultsRow(kind, row, rowTexts(kind, data));
}

// ---- Keys and close --------------------------------------------------------------

void TfrmResultsGraphic::keyPressEvent(QKeyEvent *event)
{
    // Brings every display window to the front; any other key goes to the base class.
    if (event->key() == Qt::Key_F12) {
        for (int n = 1; n <= m_host.DisplayCount(); ++n)
            if (TfrmDisplay *d = m_host.DisplayByNumber(n))
                d->bringToFront();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmResultsGraphic::closeEvent(QCloseEvent *event)
{
    // Cycle and timer are stopped before the displays are cleared, so no page is left on them and
    // no later tick draws a new one.
    m_cycle.Stop();
    m_cycleTimer->stop();
    btnClearClick();
    event->accept();
}

} // namespace sv::results
