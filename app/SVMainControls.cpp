// The ribbon and the body controls, built from tables of names, places and
// texts. Every control carries its design name as object name.

#include "app/SVMain.h"

#include "display/core/DisplayFonts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QConcatenateTablesProxyModel>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace sv::app {

namespace {

// The constant tables give the place, name and text of controls, and build() turns each entry into
// a child widget whose object name comes from the same entry. BuildControls directs the work: font
// and session models first, then ribbon, body, two status boxes and signal connections, and last
// the start states. Widgets reach their member pointers through findChild on the object name, so a
// name in a table and the name looked up must stay equal. The order matters, because the status
// boxes need the group boxes made by BuildBody, and ConnectControls dereferences members that the
// earlier steps fill.
enum class Kind { Label, LabelCentre, LabelRight, Button, Check, Radio, Group, Edit, EditCentre, Indicator };

// One control at its design place. Names and texts may hold %1 (and %2),
// filled with the group number (or the event number and the group number).
struct ControlPlace
{
    Kind kind;
    const char *name;
    int x, y, w, h;
    const char *text;
};

constexpr ControlPlace kBody[] = {
    {Kind::Button, "btnShowTest", 8, 132, 113, 17, "Show Event Test"},
    {Kind::Button, "btnClearTest", 128, 132, 113, 17, "Clear Event Test"},
    {Kind::Button, "btnToggleChromaKey", 248, 132, 113, 17, "Toggle Chroma Key"},
    // One pixel below the design's 148, which is the button's last row: the
    // caption would sit on the button's frame.
    {Kind::Label, "Label3", 296, 149, 40, 13, "Off"},
    {Kind::Check, "chkDual", 446, 132, 153, 17, "Enable dual-session display"},
    {Kind::Group, "grpStatus1", 8, 155, 249, 256, "Generator Status"},
    {Kind::Group, "grpStatus2", 350, 155, 249, 256, "Generator Status"},
    {Kind::Check, "chkPause", 263, 164, 81, 34, "Pause Scoreboard\nDisplay"},
    {Kind::LabelCentre, "Label2", 263, 213, 81, 13, "Skyvane is:"},
    {Kind::Indicator, "grpStatus", 263, 227, 81, 15, "Stopped"},
    {Kind::LabelCentre, "Label9", 263, 248, 81, 13, "Click to:"},
    {Kind::Button, "btnScoreStart", 271, 264, 65, 25, "Start"},
    {Kind::Button, "btnScoreStop", 271, 264, 65, 25, "Stop"},
    {Kind::Check, "chkColorMode", 263, 295, 85, 17, "Color Mode?"},
    {Kind::Check, "chkThreaded", 263, 311, 85, 17, "Threaded?"},
    {Kind::Check, "chkAnimate", 263, 327, 85, 17, "Animate?"},
    {Kind::Check, "chkShowTime", 263, 347, 85, 17, "Show Time?"},
    {Kind::Radio, "rdoDigital", 279, 363, 65, 17, "Digital"},
    {Kind::Radio, "rdoAnalog", 279, 379, 65, 17, "Analog"},
    {Kind::Check, "chk24Hour", 279, 395, 65, 17, "24hr"},
};

// Inside a status box; %1 is the group number.
constexpr ControlPlace kStatusBox[] = {
    {Kind::Label, "lblEvents%1", 8, 19, 93, 13, "Events to Display:"},
    {Kind::Label, "lblSession%1", 8, 55, 46, 13, "Session:"},
    {Kind::LabelCentre, "lblPrimary%1", 56, 38, 42, 13, "Primary"},
    {Kind::LabelCentre, "lblAdditional%1", 108, 38, 138, 13, "-------- Additional --------"},
    {Kind::LabelCentre, "lblPrimaryNote%1", 50, 74, 54, 13, "(Optional)"},
    {Kind::LabelCentre, "lblAdditionalNote%1", 108, 74, 138, 13, "-------- (Optional) --------"},
    {Kind::Label, "lblHeadDisplay%1", 6, 88, 40, 13, "Display"},
    {Kind::Label, "lblHeadComp%1", 80, 88, 36, 13, "Comp"},
    {Kind::Label, "lblHeadScore%1", 120, 88, 40, 13, "Score"},
    {Kind::Label, "lblHeadWaiting%1", 168, 88, 40, 13, "Waiting"},
    {Kind::Label, "lblHeadPause%1", 215, 88, 32, 13, "Pause"},
};

// One event row; %1 is the event number, %2 the group number; y is the
// offset from the row's top (104 + 24 x (n - 1)).
constexpr ControlPlace kEventRow[] = {
    {Kind::Check, "chkEvent%1%2", 12, 2, 17, 17, ""},
    {Kind::LabelRight, "lblEvent%1%2", 40, 4, 34, 13, "Event%1"},
    {Kind::Edit, "EditNum%1%2", 80, 0, 33, 21, ""},
    {Kind::Edit, "EditScore%1%2", 119, 0, 43, 21, ""},
    {Kind::EditCentre, "EditWait%1%2", 169, 0, 33, 21, ""},
    {Kind::Check, "chkPause%1%2", 221, 2, 17, 17, ""},
};

// Row n starts at 104 + 24 x (n - 1), so row 6 starts at 224 and its 21-pixel fields end at 245,
// inside the 256-pixel group box. A seventh row would not fit.
constexpr int kRowTop = 104;
constexpr int kRowPitch = 24;
// Top of the vertical line in a status box. It equals the y of the heading labels in kStatusBox,
// so move both together.
constexpr int kHeadingTop = 88;
// With selectors 42 wide, the primary one covers 56 to 98 under its heading, and the other three
// run from 112 to 242 under the "Additional" heading.
constexpr int kSelectorX[] = {56, 112, 156, 200}; // primary, x, y, z
// Runs parallel to kSelectorX: the same index picks the place and the name ending, and the empty
// ending belongs to the primary box.
constexpr const char *kSessionSuffix[] = {"", "x", "y", "z"};

// Large ribbon buttons, by tab and group.
struct RibbonButton
{
    const char *name;
    const char *text;
    QStyle::StandardPixmap icon;
};

// Table order is the order on the ribbon from left to right. BuildRibbon looks the buttons up
// again by these names. The About button is made separately because it carries a menu.
constexpr RibbonButton kMainButtons[] = {
    {"btnTimer", "Timer", QStyle::SP_BrowserReload},
    {"btnResults", "Results", QStyle::SP_FileDialogDetailedView},
    {"btnShowGraphic", "Show Graphic", QStyle::SP_DesktopIcon},
    {"btnGraphicList", "Graphic List", QStyle::SP_FileDialogListView},
    {"btnRestartCycle", "Restart Cycle", QStyle::SP_MediaSkipBackward},
    {"btnMultiview", "Multiview", QStyle::SP_ComputerIcon},
};

constexpr RibbonButton kSetupButtons[] = {
    {"btnSetup", "Setup", QStyle::SP_FileDialogContentsView},
    {"btnManageServers", "Manage Servers", QStyle::SP_DriveNetIcon},
};

// Fills as many numbers as the pattern has places for, since QString::arg warns when no marker is
// left. With a = 3 and b = 2, "chkEvent%1%2" gives "chkEvent32", while "Event%1" gives "Event3"
// and drops b. A pattern with %2 needs %1 too, because arg fills the lowest marker first.
QString format(const char *pattern, int a = 0, int b = 0)
{
    QString s = QString::fromUtf8(pattern);
    if (s.contains(QLatin1String("%2")))
        return s.arg(a).arg(b);
    if (s.contains(QLatin1String("%1")))
        return s.arg(a);
    return s;
}

// Makes one control as a child of parent, which owns it and is the origin of its coordinates. The
// numbers a and b go into both name and text, and dy shifts the control down. For event 3 of group
// 1, dy is 152, so "EditNum31" lands at 80, 152.
QWidget *build(const ControlPlace &place, QWidget *parent, int a = 0, int b = 0, int dy = 0)
{
    const QString text = format(place.text, a, b);
    QWidget *w = nullptr;
    // Every Kind needs a case that sets w: there is no default, and the lines after the switch
    // dereference it.
    switch (place.kind) {
    case Kind::Label:
    case Kind::LabelCentre:
    case Kind::LabelRight: {
        auto *l = new QLabel(text, parent);
        l->setAlignment(place.kind == Kind::LabelCentre  ? Qt::AlignCenter
                        : place.kind == Kind::LabelRight ? (Qt::AlignRight | Qt::AlignVCenter)
                                                         : (Qt::AlignLeft | Qt::AlignVCenter));
        w = l;
        break;
    }
    case Kind::Indicator: {
        auto *l = new QLabel(text, parent);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        // A label normally leaves its background unpainted. Without this, the colour that
        // SetIndicator puts into the palette would not show.
        l->setAutoFillBackground(true);
        w = l;
        break;
    }
    case Kind::Button:
        w = new QPushButton(text, parent);
        break;
    case Kind::Check:
        w = new QCheckBox(text, parent);
        break;
    case Kind::Radio:
        w = new QRadioButton(text, parent);
        break;
    case Kind::Group:
        w = new QGroupBox(text, parent);
        break;
    case Kind::Edit:
    case Kind::EditCentre: {
        // Status fields: written by the feed, never by the operator.
        auto *e = new QLineEdit(parent);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        if (place.kind == Kind::EditCentre)
            e->setAlignment(Qt::AlignCenter);
        w = e;
        break;
    }
    }
    // The object name is the key for the later findChild calls, so it is built from the same
    // numbers as the text.
    w->setObjectName(format(place.name, a, b));
    w->setGeometry(place.x, place.y + dy, place.w, place.h);
    return w;
}

// A combo box the mouse wheel does not change. beforePopup runs each time
// its list opens, so a lookup can be filled from its table as it is then.
class NoWheelComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // May stay empty, in which case the list opens with the rows it has.
    std::function<void()> beforePopup;

    void showPopup() override
    {
        // Runs before the base call, so that the popup is laid out for the refreshed rows.
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }

protected:
    // Ignoring the event passes it on to the parent widget, and the current choice stays as it is.
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
};

// A session box: a lookup on the in-memory session list, keyed by Session,
// listing Session and Desc without a header.
QComboBox *sessionBox(QAbstractItemModel *list, QWidget *parent)
{
    auto *box = new NoWheelComboBox(parent);
    box->setModel(list);
    // The closed box shows column 0, so its current text is the Session key alone, although the
    // open list shows both columns.
    box->setModelColumn(0);
    // The combo box's standard view lists a single column; a tree view is needed to show Desc
    // beside Session.
    auto *view = new QTreeView(box);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setAllColumnsShowFocus(true);
    box->setView(view);
    // Must follow setView, which hands the box's model to the view. Before that the view has no
    // columns to size.
    view->setColumnWidth(0, 36);
    // The box itself is only 42 pixels wide, too narrow for the descriptions, so the list gets its
    // own minimum.
    view->setMinimumWidth(180);
    box->setMaxVisibleItems(20);
    return box;
}

} // namespace

// Meant to run once per window: nothing here removes controls from an earlier run, and a second
// set would share the object names of the first.
void TfrmSGMain::BuildControls()
{
    // The control places are in pixels, so the font is sized in pixels too. A point size would
    // grow with the screen's DPI and overrun the fixed boxes.
    QFont f(sv::display::installedFamily(QStringLiteral("Tahoma")));
    f.setPixelSize(11);
    setFont(f);
    // There is no maximize hint, as the body controls keep fixed places. Changing the flags hides
    // a window that is already shown, so this belongs before the first show.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // Column 0 holds the session key and column 1 its description; SessionGroupTitle reads them by
    // these positions.
    m_sessionList = new QStandardItemModel(0, 2, this);
    m_sessionList->setHorizontalHeaderLabels({QStringLiteral("Session"), QStringLiteral("Desc")});
    // The session boxes offer an empty choice above the sessions, so a
    // chosen session can be taken back (an empty primary box with filled
    // additional boxes is a selection of its own).
    auto *blank = new QStandardItemModel(0, 2, this);
    // Two items, although both are empty: the concatenated model offers only as many columns as
    // its narrowest source, so a single item here would drop Desc from the lists.
    blank->appendRow({new QStandardItem, new QStandardItem});
    auto *choices = new QConcatenateTablesProxyModel(this);
    // Source order is row order. The blank row is choice 0, and row r of m_sessionList is choice r
    // + 1.
    choices->addSourceModel(blank);
    choices->addSourceModel(m_sessionList);
    m_sessionChoices = choices;

    BuildRibbon();
    BuildBody();
    BuildStatusBox(1);
    BuildStatusBox(2);
    ConnectControls();

    // Start and Stop occupy the same rectangle, so only one of them may be visible at a time.
    btnScoreStop->hide();
    // These ticks are set after the connections exist, but setChecked emits toggled and not
    // clicked. The handlers of chkThreaded and chkShowTime listen to clicked and therefore do not
    // run here.
    chkThreaded->setChecked(true);
    chkAnimate->setChecked(true);
    chkShowTime->setChecked(true);
    rdoDigital->setChecked(true);
    // Matches chkDual, which starts without a tick.
    grpStatus2->setEnabled(false);
    // Replaces the "(Optional)" text that both groups get from kStatusBox, so it has to come after
    // BuildStatusBox(2).
    statusBox(2).lblPrimaryNote->setText(QStringLiteral("(Required)"));
    SetIndicator(QStringLiteral("Stopped"), Qt::red);
}

// Three helpers nest the parts: tab() makes a page with a row layout, group() adds a titled box to
// that page and returns the box's own row, and largeButton() makes what goes into it. The
// 126-pixel height ends just above the first body controls at y 132.
void TfrmSGMain::BuildRibbon()
{
    Ribbon = new QTabWidget(this);
    Ribbon->setObjectName(QStringLiteral("Ribbon"));
    Ribbon->setGeometry(0, 0, kClientWidth, 126);
    Ribbon->setDocumentMode(true);

    // The parent given here is only the first one. Adding the button to a group's row moves it
    // into that group box, where the recursive findChild below still reaches it.
    auto largeButton = [this](const RibbonButton &button, QWidget *parent) {
        auto *b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(button.name));
        b->setText(QString::fromUtf8(button.text));
        b->setIcon(style()->standardIcon(button.icon));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        // Never cut a caption short; the row has room for all at full width.
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        return b;
    };
    // Needs a page made by tab(), because it adds the box to the page's existing layout.
    auto group = [](const char *name, const char *title, QWidget *tab) {
        auto *g = new QGroupBox(QString::fromUtf8(title), tab);
        g->setObjectName(QString::fromLatin1(name));
        g->setAlignment(Qt::AlignHCenter);
        auto *row = new QHBoxLayout(g);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        tab->layout()->addWidget(g);
        return row;
    };
    auto tab = [this](const char *name, const char *title) {
        auto *t = new QWidget(Ribbon);
        t->setObjectName(QString::fromLatin1(name));
        auto *row = new QHBoxLayout(t);
        row->setContentsMargins(1, 1, 1, 1);
        row->setSpacing(1);
        Ribbon->addTab(t, QString::fromUtf8(title));
        return t;
    };

    QWidget *tabMain = tab("tabMain", "Main");
    QHBoxLayout *mainGroup = group("grpMain", "Main", tabMain);
    for (const RibbonButton &button : kMainButtons)
        mainGroup->addWidget(largeButton(button, tabMain));
    btnAboutMenu = largeButton({"btnAboutMenu", "About Skyvane", QStyle::SP_MessageBoxInformation}, tabMain);
    // A click opens the menu at once, so the work hangs on the two actions and the button's own
    // clicked signal is not connected.
    btnAboutMenu->setPopupMode(QToolButton::InstantPopup);
    auto *aboutMenu = new QMenu(btnAboutMenu);
    actCheckUpdates = aboutMenu->addAction(QStringLiteral("Check for Updates"));
    actCheckUpdates->setObjectName(QStringLiteral("actCheckUpdates"));
    actAbout = aboutMenu->addAction(QStringLiteral("About Skyvane"));
    actAbout->setObjectName(QStringLiteral("actAbout"));
    btnAboutMenu->setMenu(aboutMenu);
    // Room for the drop-down arrow beside the caption.
    btnAboutMenu->setMinimumWidth(btnAboutMenu->sizeHint().width() + 8);
    mainGroup->addWidget(btnAboutMenu);

    QHBoxLayout *meetGroup = group("grpSelectMeet", "Select a Meet", tabMain);
    auto *meetColumn = new QVBoxLayout;
    auto *lblMeet = new QLabel(QStringLiteral("Meet"), tabMain);
    lblMeet->setObjectName(QStringLiteral("lblMeet"));
    // This stretch and the one after the box share the spare height and keep label and selector
    // centred.
    meetColumn->addStretch();
    meetColumn->addWidget(lblMeet);
    auto *meetBox = new NoWheelComboBox(tabMain);
    // The meets are read again at each opening, so the list follows changes made since the last
    // one.
    meetBox->beforePopup = [this] { RefreshMeetSelector(); };
    dblcboMeet = meetBox;
    dblcboMeet->setObjectName(QStringLiteral("dblcboMeet"));
    dblcboMeet->setFixedWidth(195);
    dblcboMeet->setMaxVisibleItems(20);
    meetColumn->addWidget(dblcboMeet);
    meetColumn->addStretch();
    meetGroup->addLayout(meetColumn);
    // Takes up the spare width, which keeps the groups packed to the left.
    tabMain->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));

    QWidget *tabSetup = tab("tabSetup", "Setup");
    QHBoxLayout *setupGroup = group("grpSetup", "Setup", tabSetup);
    for (const RibbonButton &button : kSetupButtons)
        setupGroup->addWidget(largeButton(button, tabSetup));
    tabSetup->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));

    // The lookup matches type and name, so a button renamed in the tables but not here leaves its
    // member null, and ConnectControls uses these members.
    btnTimer = findChild<QToolButton *>(QStringLiteral("btnTimer"));
    btnResults = findChild<QToolButton *>(QStringLiteral("btnResults"));
    btnShowGraphic = findChild<QToolButton *>(QStringLiteral("btnShowGraphic"));
    btnGraphicList = findChild<QToolButton *>(QStringLiteral("btnGraphicList"));
    btnRestartCycle = findChild<QToolButton *>(QStringLiteral("btnRestartCycle"));
    btnMultiview = findChild<QToolButton *>(QStringLiteral("btnMultiview"));
    btnSetup = findChild<QToolButton *>(QStringLiteral("btnSetup"));
    btnManageServers = findChild<QToolButton *>(QStringLiteral("btnManageServers"));
}

// Builds the whole table first and binds the members afterwards. Label2 and Label9 have no member
// here and keep their table text.
void TfrmSGMain::BuildBody()
{
    for (const ControlPlace &place : kBody)
        build(place, this);
    // The widget class is taken from the member's own type, so a QCheckBox pointer searches for a
    // QCheckBox. A wrong name or a mismatched type trips the assertion in debug builds.
    auto find = [this](auto *&member, const char *name) {
        member = findChild<std::remove_reference_t<decltype(*member)> *>(QString::fromLatin1(name));
        Q_ASSERT(member);
    };
    find(btnShowTest, "btnShowTest");
    find(btnClearTest, "btnClearTest");
    find(btnToggleChromaKey, "btnToggleChromaKey");
    find(Label3, "Label3");
    find(chkDual, "chkDual");
    find(grpStatus1, "grpStatus1");
    find(grpStatus2, "grpStatus2");
    find(chkPause, "chkPause");
    find(grpStatus, "grpStatus");
    find(btnScoreStart, "btnScoreStart");
    find(btnScoreStop, "btnScoreStop");
    find(chkColorMode, "chkColorMode");
    find(chkThreaded, "chkThreaded");
    find(chkAnimate, "chkAnimate");
    find(chkShowTime, "chkShowTime");
    find(rdoDigital, "rdoDigital");
    find(rdoAnalog, "rdoAnalog");
    find(chk24Hour, "chk24Hour");
}

// Fills the StatusBox of group g, which is 1 or 2. All places are relative to the group box: a
// field at x 80 sits at window x 88 in group 1 and 430 in group 2.
void TfrmSGMain::BuildStatusBox(int g)
{
    StatusBox &box = statusBox(g);
    box.box = g == 1 ? grpStatus1 : grpStatus2;
    QWidget *parent = box.box;

    for (const ControlPlace &place : kStatusBox)
        build(place, parent, g);
    box.lblPrimaryNote = parent->findChild<QLabel *>(QStringLiteral("lblPrimaryNote%1").arg(g));

    auto *events = new NoWheelComboBox(parent);
    events->setObjectName(QStringLiteral("dblcboEvent%1").arg(g));
    events->setGeometry(103, 16, 74, 21);
    events->setProperty("tag", g);
    // The group number is captured by value, because the popup opens long after this method has
    // returned.
    events->beforePopup = [this, g] { RefreshEventSelector(g); };
    box.dblcboEvent = events;

    // One index serves name ending, place and array slot: for group 1, k = 2 makes "cboSession1y"
    // at x 156 in slot 2.
    for (int k = 0; k < 4; ++k) {
        // All the session boxes share one model, so a change to the session list reaches each of
        // them, while each keeps its own current choice.
        QComboBox *session = sessionBox(m_sessionChoices, parent);
        session->setObjectName(QStringLiteral("cboSession%1%2").arg(g).arg(QLatin1String(kSessionSuffix[k])));
        session->setGeometry(kSelectorX[k], 52, 42, 21);
        box.cboSession[size_t(k)] = session;
    }

    for (int n = 1; n <= 6; ++n) {
        EventRow &row = box.rows[size_t(n - 1)];
        // Events count from 1 and array slots from 0. Event 6 gives 104 + 24 x 5 = 224.
        const int top = kRowTop + kRowPitch * (n - 1);
        for (const ControlPlace &place : kEventRow)
            build(place, parent, n, g, top);
        // Repeats the numbering of build(): event first, then group, so event 3 of group 2 has
        // "EditNum32".
        auto child = [&](const char *pattern) { return QString::fromLatin1(pattern).arg(n).arg(g); };
        row.chkEvent = parent->findChild<QCheckBox *>(child("chkEvent%1%2"));
        row.lblEvent = parent->findChild<QLabel *>(child("lblEvent%1%2"));
        row.EditNum = parent->findChild<QLineEdit *>(child("EditNum%1%2"));
        row.EditScore = parent->findChild<QLineEdit *>(child("EditScore%1%2"));
        row.EditWait = parent->findChild<QLineEdit *>(child("EditWait%1%2"));
        row.chkPause = parent->findChild<QCheckBox *>(child("chkPause%1%2"));
        // Set before ConnectControls runs, so these ticks push nothing one by one; the push at its
        // end covers them.
        row.chkEvent->setChecked(true);
        row.chkPause->setToolTip(QStringLiteral("Check the box to pause display of scores for this event"));
    }

    box.shpLine = new QFrame(parent);
    box.shpLine->setObjectName(QStringLiteral("shpLine%1").arg(g));
    box.shpLine->setFrameShape(QFrame::VLine);
    box.shpLine->setFrameShadow(QFrame::Sunken);
    // Height is 104 + 120 + 21 - 88 = 157, from the headings to the bottom of row 6. The factor 5
    // goes with the six rows. At x 208 the line separates the Waiting fields, which end at 202,
    // from the Pause ticks at 221.
    box.shpLine->setGeometry(208, kHeadingTop, 2, kRowTop + kRowPitch * 5 + 21 - kHeadingTop);
}

// The choice of signal matters for the check boxes: clicked comes from a user's click, whereas
// toggled also fires when code changes the tick. All controls must exist by now.
void TfrmSGMain::ConnectControls()
{
    // The window fills and moves the selectors with their signals blocked and
    // runs the change handling itself; a signal here is the operator's choice.
    connect(dblcboMeet, &QComboBox::currentIndexChanged, this, [this] { dblcboMeetChange(); });
    for (int g = 1; g <= 2; ++g)
        connect(statusBox(g).dblcboEvent, &QComboBox::currentIndexChanged, this, [this, g] { dblcboEventChange(g); });
    // On a click Qt emits toggled before clicked, so PushSelection runs ahead of chkDualClick,
    // whatever the order of these connections.
    connect(chkDual, &QCheckBox::clicked, this, &TfrmSGMain::chkDualClick);
    // Every control the feed and the displays read hands its state over as
    // it changes, blocked signals aside (those paths push themselves).
    connect(chkDual, &QCheckBox::toggled, this, &TfrmSGMain::PushSelection);
    for (int g = 1; g <= 2; ++g) {
        for (QComboBox *session : statusBox(g).cboSession)
            connect(session, &QComboBox::currentTextChanged, this, &TfrmSGMain::PushSelection);
        for (const EventRow &row : statusBox(g).rows) {
            connect(row.chkEvent, &QCheckBox::toggled, this, &TfrmSGMain::PushSelection);
            connect(row.chkPause, &QCheckBox::toggled, this, &TfrmSGMain::PushSelection);
        }
    }
    connect(btnScoreStart, &QPushButton::clicked, this, &TfrmSGMain::btnScoreStartClick);
    connect(btnScoreStop, &QPushButton::clicked, this, &TfrmSGMain::btnScoreStopClick);
    connect(chkPause, &QCheckBox::clicked, this, &TfrmSGMain::chkPauseClick);
    connect(btnShowTest, &QPushButton::clicked, this, &TfrmSGMain::btnShowTestClick);
    connect(btnClearTest, &QPushButton::clicked, this, &TfrmSGMain::btnClearTestClick);
    connect(btnToggleChromaKey, &QPushButton::clicked, this, &TfrmSGMain::btnToggleChromaKeyClick);
    connect(chkShowTime, &QCheckBox::clicked, this, &TfrmSGMain::chkShowTimeClick);
    connect(chk24Hour, &QCheckBox::clicked, this, &TfrmSGMain::chk24HourClick);
    connect(chkThreaded, &QCheckBox::clicked, this, &TfrmSGMain::chkThreadedClick);
    // Unlike its neighbours this one uses toggled, so the handler also runs when code sets the
    // tick.
    connect(chkColorMode, &QCheckBox::toggled, this, &TfrmSGMain::chkColorModeClick);
    connect(btnRestartCycle, &QToolButton::clicked, this, &TfrmSGMain::btnRestartCycleClick);
    connect(btnGraphicList, &QToolButton::clicked, this, &TfrmSGMain::btnGraphicListClick);
    connect(btnShowGraphic, &QToolButton::clicked, this, &TfrmSGMain::btnShowGraphicClick);
    connect(btnMultiview, &QToolButton::clicked, this, &TfrmSGMain::btnMultiviewClick);
    connect(btnResults, &QToolButton::clicked, this, &TfrmSGMain::btnResultsClick);
    connect(actAbout, &QAction::triggered, this, &TfrmSGMain::btnAboutClick);
    // The lambda drops the checked flag that triggered carries and passes a fixed false.
    connect(actCheckUpdates, &QAction::triggered, this, [this] { CheckForUpdates(false); });
    connect(btnManageServers, &QToolButton::clicked, this, &TfrmSGMain::btnManageServersClick);
    connect(btnTimer, &QToolButton::clicked, this, &TfrmSGMain::btnTimerClick);
    connect(btnSetup, &QToolButton::clicked, this, &TfrmSGMain::btnSetupClick);
    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    // F12 works whichever control has the focus, as long as this window is the active one.
    f12->setContext(Qt::WindowShortcut);
    connect(f12, &QShortcut::activated, this, &TfrmSGMain::ShowDisplaysInFront);
    // Hands over the state set before the connections existed, such as the event ticks; otherwise
    // it would wait for the first change.
    PushSelection();
}

// Changes a copy of the label's palette and sets it back, which triggers the repaint. The text
// stays black on whatever colour is given.
void TfrmSGMain::SetIndicator(const QString &text, const QColor &colour)
{
    grpStatus->setText(text);
    QPalette p = grpStatus->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::black);
    grpStatus->setPalette(p);
}

// m_unavailable has the last word: a command in it stays disabled even when enabled is true. It is
// consulted only during the call, so a later change to it shows at the next call.
void TfrmSGMain::SetCommandEnabled(QWidget *command, bool enabled)
{
    command->setEnabled(enabled && !m_unavailable.contains(command));
}

} // namespace sv::app
