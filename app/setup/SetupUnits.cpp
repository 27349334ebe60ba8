/*
 * Builds the setup dialog, fills it from the settings and writes it back when it closes. Two kinds
 * of edit run side by side: most controls, and the safe areas held in m_safeAreas, wait for
 * FormClose, while the colour-mode ranges and the primary-monitor choice go to the host at once.
 * Controls must be built before FormCreate fills them, and m_loading keeps the handlers quiet
 * while values are set by code. Closing by any route passes through closeEvent, where the order of
 * the ranges is checked before anything is written.
 */
#include "app/setup/SetupUnits.h"

#include "app/ui/DialogKit.h"
#include "app/ui/MessageBox.h"
#include "app/ui/TextFit.h"
#include "common/NumberFormat.h"
#include "settings/Contrast.h"
#include "net/WebToken.h"
#include "settings/Settings.h"
#include "app/setup/SetupSamples.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace sv::setup {

using namespace Qt::StringLiterals;
namespace s = sv::setting;

namespace {

using sv::ui::named;

// The range also guards loading: setValue with a stored number outside it shows the nearest limit
// instead.
QSpinBox *spinner(QWidget *parent, const QString &name, int min, int max)
{
    auto *box = named(new QSpinBox(parent), name);
    box->setRange(min, max);
    return box;
}

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// The settings behind the pickers of the two colour tabs, in picker order.
const std::array<const Setting<BgrColor> *, 5> kResultsColors{&s::Background1, &s::Border, &s::Header, &s::Name1,
                                                              &s::Score1};
// Index i means the same colour in the settings, the pickers, the captions, the presets and the
// sample, so these lists must be reordered together.
const std::array<const Setting<BgrColor> *, 5> kScoreColors{&s::Background2, &s::Name2, &s::Score2, &s::DiffExec,
                                                            &s::Judge};
const QStringList kResultsCaptions{u"Background:"_s, u"Border:"_s, u"Header Text:"_s, u"Name/Data:"_s, u"Score:"_s};
const QStringList kScoreCaptions{u"Background:"_s, u"Name/Num:"_s, u"Score:"_s, u"D/E/ND:"_s, u"Judges:"_s};

// The warning under a colour tab: each text colour below the readable
// ratio, by its caption, with its ratio cut (not rounded) to one decimal
// so 4.48 never shows as the 4.5 asked for. Empty when all read well.
template <size_t N>
QString contrastWarning(const std::array<TColorPicker *, 5> &pickers, const std::array<int, N> &textPickers,
                        const QStringList &captions)
{
    QList<std::optional<BgrColor>> texts;
    for (int i : textPickers)
        texts << pickers[size_t(i)]->color();
    QStringList parts;
    for (const sv::LowContrast &low : sv::lowContrastTexts(pickers[0]->color(), texts)) {
        // low.index counts within the texts handed over, not within the pickers, so it goes
        // through textPickers to reach the right caption.
        QString caption = captions[textPickers[size_t(low.index)]];
        caption.chop(1); // the colon
        parts << u"%1 %2:1"_s.arg(caption, QString::number(std::floor(low.ratio * 10) / 10, 'f', 1));
    }
    if (parts.isEmpty())
        return {};
    return u"Hard to read against the background: %1 (%2:1 or more reads well)"_s.arg(
        parts.join(u", "_s), QString::number(sv::kMinTextContrast));
}

} // namespace

TfrmSetupUnits::TfrmSetupUnits(Settings &settings, SetupHost &host, QWidget *parent, ColorChooser chooser)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_settings(settings)
    , m_host(host)
{
    setObjectName(u"frmSetupUnits"_s);
    setWindowTitle(u"Setup"_s);
    // An empty chooser falls back to the colour dialog of the toolkit, so the pickers get a usable
    // one either way.
    BuildControls(chooser ? chooser : systemColorChooser());
    FormCreate();
    // Comes last, once the controls exist and hold their loaded texts.
    sv::ui::growToFitTexts(this);
}

TfrmSetupUnits::~TfrmSetupUnits() = default;

// ---- Controls -------------------------------------------------------------

void TfrmSetupUnits::BuildControls(const ColorChooser &chooser)
{
    // The groups are built first because the connections below use the control pointers that the
    // Build functions set.
    auto *root = new QVBoxLayout(this);
    root->addWidget(BuildTitleBand());
    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(BuildIntervals());
    left->addWidget(BuildStyle());
    left->addWidget(BuildMonitors());
    left->addWidget(BuildSafeArea());
    left->addStretch();
    body->addLayout(left);
    body->addWidget(BuildColors(chooser), 1);
    root->addLayout(body);

    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // clicked comes only from the operator, not from setChecked, so FormCreate sets the visibility
    // of the monitor group itself.
    connect(rdoAllEvents, &QRadioButton::clicked, this, &TfrmSetupUnits::DisplayStyleClick);
    connect(rdoOneEvent, &QRadioButton::clicked, this, &TfrmSetupUnits::DisplayStyleClick);
    // toggled also fires when FormCreate sets the box, which is why the handler looks at
    // m_loading.
    connect(chkUsePrimary, &QCheckBox::toggled, this, &TfrmSetupUnits::chkUsePrimaryClick);
    connect(btnIdentify, &QPushButton::clicked, this, &TfrmSetupUnits::btnIdentifyClick);
    // Fires as well when SetMonitorLimit lowers the chosen display, so the percentages shown
    // follow that change too.
    connect(EditSafeDisplay, &QSpinBox::valueChanged, this, &TfrmSetupUnits::SafeAreaDisplayChosen);
    // The percentage goes into the entry of the display now chosen and waits there for FormClose.
    // Display n is entry n - 1.
    connect(EditSafeWidth, &QSpinBox::valueChanged, this, [this](int percent) {
        if (!m_loading)
            m_safeAreas.at(size_t(EditSafeDisplay->value() - 1)).first = percent;
    });
    connect(EditSafeHeight, &QSpinBox::valueChanged, this, [this](int percent) {
        if (!m_loading)
            m_safeAreas.at(size_t(EditSafeDisplay->value() - 1)).second = percent;
    });
    // A local helper, so the connections below hold copies of it. The picker arrays are members
    // and are passed on by reference, so the presets reach the real pickers.
    auto preset = [this](std::array<TColorPicker *, 5> &pickers, ColorPreset (*of)(PresetBackground),
                         PresetBackground background) { ApplyPreset(pickers, of(background)); };
    connect(btnBlackResults, &QPushButton::clicked, this,
            [=, this] { preset(cbResults, resultsColorPreset, PresetBackground::Black); });
    connect(btnWhiteResults, &QPushButton::clicked, this,
            [=, this] { preset(cbResults, resultsColorPreset, PresetBackground::White); });
    connect(btnBlackScores, &QPushButton::clicked, this,
            [=, this] { preset(cbScores, scorePanelColorPreset, PresetBackground::Black); });
    connect(btnWhiteScores, &QPushButton::clicked, this,
            [=, this] { preset(cbScores, scorePanelColorPreset, PresetBackground::White); });
    connect(btnContrastResults, &QPushButton::clicked, this,
            [=, this] { preset(cbResults, resultsColorPreset, PresetBackground::HighContrast); });
    connect(btnContrastScores, &QPushButton::clicked, this,
            [=, this] { preset(cbScores, scorePanelColorPreset, PresetBackground::HighContrast); });
    // colorPicked reports the operator's choices only; a preset sets the pickers silently and
    // redraws the samples itself.
    for (TColorPicker *picker : cbResults)
        connect(picker, &TColorPicker::colorPicked, this, [this] { DrawSamples(); });
    for (TColorPicker *picker : cbScores)
        connect(picker, &TColorPicker::colorPicked, this, [this] { DrawSamples(); });
    // The button ids are the event numbers 1 to 6. idClicked is not emitted when ChooseEvent
    // checks a button, so the two do not call each other in a loop.
    connect(EventButtons, &QButtonGroup::idClicked, this, &TfrmSetupUnits::ChooseEvent);
    // Ranges are numbered from 1 and the arrays from 0. k is captured by value, so each connection
    // keeps its own range number.
    for (int k = 1; k <= 6; ++k) {
        connect(EditRange[k - 1], &QLineEdit::editingFinished, this, [this, k] { ScoreFieldExit(k); });
        connect(cbRangeColor[k - 1], &TColorPicker::colorPicked, this,
                [this, k](BgrColor c) { RangeColorPicked(k, c); });
    }
    connect(btnRestoreDefaults, &QPushButton::clicked, this, &TfrmSetupUnits::btnRestoreDefaultsClick);
    // Row 0 is event 1. activated does not fire when the handler sets the box back to blank, so
    // that reset starts no second copy.
    connect(cboCopyFrom, &QComboBox::activated, this, [this](int index) { cboCopyFromSelect(index + 1); });
    connect(btnCopyToAll, &QPushButton::clicked, this, &TfrmSetupUnits::btnCopyToAllClick);
}

QWidget *TfrmSetupUnits::BuildTitleBand()
{
    auto *band = named(new QWidget(this), u"pnlTitle"_s);
    auto *row = new QHBoxLayout(band);
    auto *icon = named(new QLabel(band), u"imgTitle"_s);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    row->addWidget(icon);
    lblHeader = named(new QLabel(u"Skyvane Setup"_s, band), u"lblHeader"_s);
    QFont f = lblHeader->font();
    f.setBold(true);
    f.setPixelSize(24);
    lblHeader->setFont(f);
    row->addWidget(lblHeader, 1);
    btnHelp = sv::ui::button(band, u"btnHelp"_s, u"Help"_s);
    row->addWidget(btnHelp);
    btnClose = sv::ui::button(band, u"btnClose"_s, u"Close Window"_s);
    row->addWidget(btnClose);
    return band;
}

QGroupBox *TfrmSetupUnits::BuildIntervals()
{
    grpIntervals = named(new QGroupBox(u"Intervals and Settings"_s, this), u"grpIntervals"_s);
    auto *grid = new QGridLayout(grpIntervals);
    EditInterval = spinner(grpIntervals, u"EditInterval"_s, 1, 99);
    EditIntervalMax = spinner(grpIntervals, u"EditIntervalMax"_s, 1, 999);
    EditCycleRate = spinner(grpIntervals, u"EditCycleRate"_s, 1, 99);
    grid->addWidget(label(u"Display scores for:"_s, grpIntervals), 0, 0, 1, 3);
    grid->addWidget(label(u"Minimum"_s, grpIntervals), 1, 0);
    grid->addWidget(EditInterval, 1, 1);
    grid->addWidget(label(u"secs"_s, grpIntervals), 1, 2);
    grid->addWidget(label(u"Maximum"_s, grpIntervals), 2, 0);
    grid->addWidget(EditIntervalMax, 2, 1);
    grid->addWidget(label(u"secs"_s, grpIntervals), 2, 2);
    grid->addWidget(label(u"Dual session cycle interval:"_s, grpIntervals), 3, 0);
    grid->addWidget(EditCycleRate, 3, 1);
    grid->addWidget(label(u"secs"_s, grpIntervals), 3, 2);
    chkOpenScoring = named(new QCheckBox(u"Open Scoring/FIG D-E?"_s, grpIntervals), u"chkOpenScoring"_s);
    chkUseEventIcon = named(new QCheckBox(u"Always use event icon?"_s, grpIntervals), u"chkUseEventIcon"_s);
    grid->addWidget(chkOpenScoring, 4, 0, 1, 3);
    grid->addWidget(chkUseEventIcon, 5, 0, 1, 3);
    return grpIntervals;
}

QGroupBox *TfrmSetupUnits::BuildStyle()
{
    grpStyle = named(new QGroupBox(u"Event Score Display Style"_s, this), u"grpStyle"_s);
    auto *column = new QVBoxLayout(grpStyle);
    rdoAllEvents = named(new QRadioButton(u"All events at once"_s, grpStyle), u"rdoAllEvents"_s);
    rdoOneEvent = named(new QRadioButton(u"One event at a time"_s, grpStyle), u"rdoOneEvent"_s);
    chkUsePrimary = named(new QCheckBox(u"Use primary monitor?"_s, grpStyle), u"chkUsePrimary"_s);
    column->addWidget(rdoAllEvents);
    column->addWidget(rdoOneEvent);
    // Monitors that come and go: which display a returning monitor gets.
    chkMatchMonitorsByName =
        named(new QCheckBox(u"Match monitors by name"_s, grpStyle), u"chkMatchMonitorsByName"_s);
    column->addWidget(chkUsePrimary);
    column->addWidget(chkMatchMonitorsByName);
    return grpStyle;
}

QGroupBox *TfrmSetupUnits::BuildMonitors()
{
    grpMonitors = named(new QGroupBox(u"Monitor/Event Assignment"_s, this), u"grpMonitors"_s);
    auto *grid = new QGridLayout(grpMonitors);
    for (int n = 1; n <= 6; ++n) {
        // Starts with the range 1 to 1; SetMonitorLimit widens it once the number of displays is
        // known.
        EditEvMonitor[n - 1] = spinner(grpMonitors, u"EditEv%1Monitor"_s.arg(n), 1, 1);
        const int row = (n - 1) % 3;
        // The integer division comes first: events 1 to 3 fill columns 0 and 1, events 4 to 6
        // columns 2 and 3. Event 5 lands in row 1 with its label in column 2.
        const int column = (n - 1) / 3 * 2;
        grid->addWidget(label(u"Event %1:"_s.arg(n), grpMonitors), row, column);
        grid->addWidget(EditEvMonitor[n - 1], row, column + 1);
    }
    auto *available = new QHBoxLayout;
    available->addWidget(label(u"Available Monitors:"_s, grpMonitors));
    lblAvailable = named(new QLabel(grpMonitors), u"lblAvailable"_s);
    available->addWidget(lblAvailable);
    available->addStretch();
    grid->addLayout(available, 3, 0, 1, 4);
    auto *note = named(new QLabel(u"Select which monitor each event should be displayed on.  "
                                  u"You can assign the same monitor to multiple events."_s,
                                  grpMonitors),
                       u"lblNote"_s);
    note->setWordWrap(true);
    note->setMinimumWidth(250);
    // Reserves the height that the wrapped text needs at the minimum width, so the layout cannot
    // cut off its last lines. A wider label needs no more.
    note->setMinimumHeight(note->heightForWidth(250));
    grid->addWidget(note, 4, 0, 1, 4);
    btnIdentify = sv::ui::button(grpMonitors, u"btnIdentify"_s, u"Identify Monitors"_s);
    grid->addWidget(btnIdentify, 5, 0, 1, 4);
    return grpMonitors;
}

QGroupBox *TfrmSetupUnits::BuildSafeArea()
{
    grpSafeArea = named(new QGroupBox(u"Safe Area (edges the screen crops)"_s, this), u"grpSafeArea"_s);
    auto *grid = new QGridLayout(grpSafeArea);
    // Chooses whose percentages the two spinners below show; like the event spinners it gets its
    // real range from SetMonitorLimit.
    EditSafeDisplay = spinner(grpSafeArea, u"EditSafeDisplay"_s, 1, 1);
    EditSafeWidth = spinner(grpSafeArea, u"EditSafeWidth"_s, 0, s::kMaxSafeAreaPercent);
    EditSafeHeight = spinner(grpSafeArea, u"EditSafeHeight"_s, 0, s::kMaxSafeAreaPercent);
    grid->addWidget(label(u"Display:"_s, grpSafeArea), 0, 0);
    grid->addWidget(EditSafeDisplay, 0, 1);
    grid->addWidget(label(u"Left and right:"_s, grpSafeArea), 1, 0);
    grid->addWidget(EditSafeWidth, 1, 1);
    grid->addWidget(label(u"% of width"_s, grpSafeArea), 1, 2);
    grid->addWidget(label(u"Top and bottom:"_s, grpSafeArea), 2, 0);
    grid->addWidget(EditSafeHeight, 2, 1);
    grid->addWidget(label(u"% of height"_s, grpSafeArea), 2, 2);
    return grpSafeArea;
}

QGroupBox *TfrmSetupUnits::BuildColors(const ColorChooser &chooser)
{
    grpColors = named(new QGroupBox(u"Color Settings"_s, this), u"grpColors"_s);
    auto *column = new QVBoxLayout(grpColors);
    tabColors = named(new QTabWidget(grpColors), u"tabColors"_s);
    column->addWidget(tabColors);

    // Carries the buttons, sample and warning label out of BuildColorTab, which serves both colour
    // tabs, so that each can be put in its own member here.
    ColorTabParts results;
    tabResults = BuildColorTab(cbResults, kResultsCaptions, results, int(TColorSample::Kind::ResultsMeet), chooser);
    tabResults->setObjectName(u"tabResults"_s);
    btnBlackResults = results.black;
    btnWhiteResults = results.white;
    btnContrastResults = named(results.contrast, u"btnContrastResults"_s);
    lblContrastResults = named(results.warning, u"lblContrastResults"_s);
    smpResults = results.sample;
    rgrpNameFormat = named(new QGroupBox(u"Name Display Format"_s, tabResults), u"rgrpNameFormat"_s);
    NameFormatButtons = new QButtonGroup(rgrpNameFormat);
    auto *formats = new QVBoxLayout(rgrpNameFormat);
    const QStringList formatNames{u"First Last"_s, u"Last, First"_s, u"F Last"_s, u"Last"_s};
    for (int i = 0; i < formatNames.size(); ++i) {
        auto *button = named(new QRadioButton(formatNames[i], rgrpNameFormat), u"rdoNameFormat%1"_s.arg(i));
        // The id is the number of the name format as it is read and written, so the order of
        // formatNames must not change on its own.
        NameFormatButtons->addButton(button, i);
        formats->addWidget(button);
    }
    // The cast relies on BuildColorTab giving the tab a grid layout. Column 3 is free beside the
    // sample, and the eight rows end just above the warning in row 8.
    static_cast<QGridLayout *>(tabResults->layout())->addWidget(rgrpNameFormat, 0, 3, 8, 1, Qt::AlignTop);
    tabColors->addTab(tabResults, u"Results/Meet"_s);

    ColorTabParts scores;
    tabScores = BuildColorTab(cbScores, kScoreCaptions, scores, int(TColorSample::Kind::ScorePanel), chooser);
    tabScores->setObjectName(u"tabScores"_s);
    btnBlackScores = scores.black;
    btnWhiteScores = scores.white;
    btnContrastScores = named(scores.contrast, u"btnContrastScores"_s);
    lblContrastScores = named(scores.warning, u"lblContrastScores"_s);
    smpScores = scores.sample;
    tabColors->addTab(tabScores, u"Ind. Event Scores"_s);

    tabRanges = BuildRangesTab(chooser);
    tabColors->addTab(tabRanges, u"Color Mode Score Ranges"_s);

    tabNetwork = BuildNetworkTab();
    tabColors->addTab(tabNetwork, u"Network"_s);
    return grpColors;
}

QWidget *TfrmSetupUnits::BuildNetworkTab()
{
    auto *tab = named(new QWidget(tabColors), u"tabNetwork"_s);
    auto *grid = new QGridLayout(tab);
    chkHttpEnabled = named(new QCheckBox(u"Web server on (display pages and remote control)"_s, tab), u"chkHttpEnabled"_s);
    grid->addWidget(chkHttpEnabled, 0, 0, 1, 3);
    grid->addWidget(label(u"Address:"_s, tab), 1, 0);
    EditHttpAddress = named(new QLineEdit(tab), u"EditHttpAddress"_s);
    EditHttpAddress->setToolTip(u"127.0.0.1: this computer only; 0.0.0.0: every network of this computer"_s);
    grid->addWidget(EditHttpAddress, 1, 1, 1, 2);
    grid->addWidget(label(u"Port:"_s, tab), 2, 0);
    // The TCP ports that can be named; 0 is left out because it asks the system to pick one.
    EditHttpPort = spinner(tab, u"EditHttpPort"_s, 1, 65535);
    grid->addWidget(EditHttpPort, 2, 1);
    grid->addWidget(label(u"Token:"_s, tab), 3, 0);
    EditHttpToken = named(new QLineEdit(tab), u"EditHttpToken"_s);
    // The text can be selected and copied but not typed over. FormClose does not write it;
    // btnNewTokenClick is the way to change it.
    EditHttpToken->setReadOnly(true);
    grid->addWidget(EditHttpToken, 3, 1);
    btnNewToken = sv::ui::button(tab, u"btnNewToken"_s, u"New Token"_s);
    grid->addWidget(btnNewToken, 3, 2);
    lblHttpState = named(new QLabel(tab), u"lblHttpState"_s);
    lblHttpState->setWordWrap(true);
    grid->addWidget(lblHttpState, 4, 0, 1, 3);
    auto *note = label(u"Changes take effect when this window closes. Remote calls that change anything need "
                       u"the token; display pages are open on this computer, elsewhere they need ?token=."_s,
                       tab);
    note->setWordWrap(true);
    grid->addWidget(note, 5, 0, 1, 3);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    // Connected here and not in BuildControls, which has no other need to know this tab's button.
    connect(btnNewToken, &QPushButton::clicked, this, &TfrmSetupUnits::btnNewTokenClick);
    return tab;
}

void TfrmSetupUnits::btnNewTokenClick()
{
    // The new token is obtained through the settings at the click, so it does not wait for
    // FormClose like the other fields of this tab.
    EditHttpToken->setText(sv::net::renewWebToken(m_settings));
}

// Lays out the part that both colour tabs share and fills the given picker array. The caller gets
// the other controls through parts and adds what is special to its tab.
QWidget *TfrmSetupUnits::BuildColorTab(std::array<TColorPicker *, 5> &pickers, const QStringList &captions,
                                       ColorTabParts &parts, int kind, const ColorChooser &chooser)
{
    auto *tab = new QWidget(tabColors);
    auto *grid = new QGridLayout(tab);
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(label(captions[i], tab), i, 0);
        pickers[i] = new TColorPicker(tab);
        pickers[i]->setChooser(chooser);
        grid->addWidget(pickers[i], i, 1);
    }
    parts.black = new QPushButton(u"Black Background Defaults"_s, tab);
    parts.white = new QPushButton(u"White Background Defaults"_s, tab);
    parts.contrast = new QPushButton(u"High Contrast"_s, tab);
    for (QPushButton *button : {parts.black, parts.white, parts.contrast}) {
        // Push buttons in a dialog are auto-default, so without this Enter in another control
        // could press one and replace the chosen colours.
        button->setAutoDefault(false);
        // The five pickers use rows 0 to 4, so rowCount gives 5, then 6, then 7. The sample must
        // be added after this loop, since its span down to row 7 would otherwise push the buttons
        // lower.
        grid->addWidget(button, grid->rowCount(), 0, 1, 2);
    }
    grid->addWidget(label(u"Sample:"_s, tab), 0, 2);
    parts.sample = new TColorSample(TColorSample::Kind(kind), tab);
    grid->addWidget(parts.sample, 1, 2, 7, 1, Qt::AlignTop);
    parts.warning = new QLabel(tab);
    parts.warning->setWordWrap(true);
    parts.warning->setStyleSheet(u"color: #a04000"_s);
    // Hidden until ShowContrastWarnings has a text for it.
    parts.warning->hide();
    grid->addWidget(parts.warning, 8, 0, 1, 4);
    grid->setRowStretch(9, 1);
    return tab;
}

QWidget *TfrmSetupUnits::BuildRangesTab(const ColorChooser &chooser)
{
    auto *tab = named(new QWidget(tabColors), u"tabRanges"_s);
    auto *grid = new QGridLayout(tab);

    rgrpEvent = named(new QGroupBox(u"Select an Event #"_s, tab), u"rgrpEvent"_s);
    EventButtons = new QButtonGroup(rgrpEvent);
    auto *events = new QHBoxLayout(rgrpEvent);
    for (int n = 1; n <= 6; ++n) {
        auto *button = named(new QRadioButton(QString::number(n), rgrpEvent), u"rdoEvent%1"_s.arg(n));
        // Ids from 1, so the id of a clicked button can go straight to ChooseEvent as the event
        // number.
        EventButtons->addButton(button, n);
        events->addWidget(button);
    }
    grid->addWidget(rgrpEvent, 0, 0, 1, 4);

    // Digits, points and minus signs; what they mean is decided on leaving.
    auto *validator = new QRegularExpressionValidator(QRegularExpression(u"^[0-9.\\-]{0,9}$"_s), tab);
    for (int k = 1; k <= 6; ++k) {
        grid->addWidget(label(u"Range %1:"_s.arg(k), tab), k, 0);
        EditRange[k - 1] = named(new QLineEdit(tab), u"EditRange%1"_s.arg(k));
        // One validator serves all six fields and is owned by the tab, since a field does not take
        // ownership. It accepts an empty text, so leaving an empty field still reaches
        // ScoreFieldExit.
        EditRange[k - 1]->setValidator(validator);
        EditRange[k - 1]->setMaximumWidth(70);
        grid->addWidget(EditRange[k - 1], k, 1);
        cbRangeColor[k - 1] = named(new TColorPicker(tab), u"cbRangeColor%1"_s.arg(k));
        cbRangeColor[k - 1]->setChooser(chooser);
        grid->addWidget(cbRangeColor[k - 1], k, 2);
        // Each field is the lower bound of its range. Range 1 is open at the top and range 3, for
        // instance, reaches up to the bound of range 2.
        grid->addWidget(label(k == 1 ? u"and up"_s : u"up to Range %1"_s.arg(k - 1), tab), k, 3);
        lblRangeError[k - 1] = named(new QLabel(tab), u"lblRangeError%1"_s.arg(k));
        lblRangeError[k - 1]->setStyleSheet(u"color: red"_s);
        grid->addWidget(lblRangeError[k - 1], k, 4);
    }

    btnRestoreDefaults = sv::ui::button(tab, u"btnRestoreDefaults"_s, u"Restore Defaults"_s);
    grid->addWidget(btnRestoreDefaults, 7, 0, 1, 2);
    auto *copyRow = new QHBoxLayout;
    copyRow->addWidget(label(u"Copy Ranges From Event:"_s, tab));
    cboCopyFrom = named(new QComboBox(tab), u"cboCopyFrom"_s);
    for (int n = 1; n <= 6; ++n)
        cboCopyFrom->addItem(QString::number(n));
    // Blank from the start: the box is used as a command and does not show a state.
    cboCopyFrom->setCurrentIndex(-1);
    copyRow->addWidget(cboCopyFrom);
    copyRow->addStretch();
    grid->addLayout(copyRow, 8, 0, 1, 4);
    btnCopyToAll = sv::ui::button(tab, u"btnCopyToAll"_s, u"Copy To All Events"_s);
    grid->addWidget(btnCopyToAll, 9, 0, 1, 2);
    grid->setRowStretch(10, 1);
    grid->setColumnStretch(5, 1);
    return tab;
}

// ---- Opening --------------------------------------------------------------

void TfrmSetupUnits::FormCreate()
{
    // From here to the reset below, handlers that would store a value or call the host do nothing,
    // so opening the dialog changes nothing on the displays.
    m_loading = true;
    const Settings &st = m_settings;

    tabColors->setCurrentWidget(tabResults);
    // Must come before the monitor numbers are loaded: with the first range of 1 to 1, a stored
    // monitor 3 would be cut to 1.
    SetMonitorLimit(m_host.DisplayCount());

    EditInterval->setValue(st.read(s::Interval));
    EditIntervalMax->setValue(st.read(s::IntervalMax));
    EditCycleRate->setValue(st.read(s::CycleRate));
    chkOpenScoring->setChecked(st.read(s::OpenScoring));
    chkUseEventIcon->setChecked(st.read(s::UseEventIcon));
    for (size_t i = 0; i < cbResults.size(); ++i)
        cbResults[i]->setColor(st.read(*kResultsColors[i]));
    for (size_t i = 0; i < cbScores.size(); ++i)
        cbScores[i]->setColor(st.read(*kScoreColors[i]));
    const bool all = st.read(s::DisplayAll);
    rdoAllEvents->setChecked(all);
    // Both buttons are set outright, so exactly one is checked whatever the stored value.
    rdoOneEvent->setChecked(!all);
    chkUsePrimary->setChecked(st.read(s::UsePrimary));
    // With a single monitor there is no other to use instead, so the choice is locked.
    chkUsePrimary->setEnabled(m_host.MonitorCount() > 1);
    chkMatchMonitorsByName->setChecked(st.read(s::MatchMonitorsByName));
    for (int n = 1; n <= 6; ++n)
        EditEvMonitor[n - 1]->setValue(st.read(s::evMonitor(n))); // the spinner keeps it in range
    // One entry for each monitor and not for each display, so that turning on the primary monitor,
    // which adds a display, finds its entry ready. With no monitor reported there is still one
    // entry.
    m_safeAreas.assign(size_t(qMax(1, m_host.MonitorCount())), {});
    for (size_t i = 0; i < m_safeAreas.size(); ++i) {
        const int display = int(i) + 1;
        // Stored percentages are limited here as well, because the entries of displays that are
        // never chosen go back to the settings without passing through a spinner.
        m_safeAreas[i] = {qBound(0, st.read(s::safeAreaWidth(display)), s::kMaxSafeAreaPercent),
                          qBound(0, st.read(s::safeAreaHeight(display)), s::kMaxSafeAreaPercent)};
    }
    // The display spinner already stands at 1, so no change signal would come to load the first
    // pair.
    SafeAreaDisplayChosen(1);
    const int format = st.read(s::NameFormatInSetup);
    // A stored number without a button leaves the choice unset; FormClose then writes format 0.
    if (QAbstractButton *button = NameFormatButtons->button(format))
        button->setChecked(true);

    chkHttpEnabled->setChecked(st.read(s::HttpEnabled));
    EditHttpAddress->setText(st.read(s::HttpAddress));
    EditHttpPort->setValue(st.read(s::HttpPort));
    EditHttpToken->setText(sv::net::webToken(m_settings));
    lblHttpState->setText(m_host.WebServerState());

    // Sets m_event along with the fields, and the range handlers need that event to know which
    // table they edit.
    ChooseEvent(1);

    m_loading = false;
    SetMonitorLimit(m_host.DisplayCount());
    // The style buttons were set by code, which runs no click handler, so the group is shown or
    // hidden here.
    grpMonitors->setVisible(rdoOneEvent->isChecked());
    DrawSamples();
}

// Takes the true count for the text but at least 1 for the ranges. With 0 displays the label reads
// 0 and the spinners are locked at 1; with 2, a spinner that held 3 drops to 2 and stays there
// even if the limit rises again.
void TfrmSetupUnits::SetMonitorLimit(int displayCount)
{
    const int limit = qMax(1, displayCount);
    lblAvailable->setText(QString::number(displayCount));
    for (QSpinBox *box : EditEvMonitor) {
        box->setRange(1, limit); // raises values below 1, lowers those above
        box->setEnabled(limit > 1);
    }
    // If this lowers the chosen display, the change signal loads that display's percentages.
    EditSafeDisplay->setRange(1, limit);
    EditSafeDisplay->setEnabled(limit > 1);
}

void TfrmSetupUnits::SafeAreaDisplayChosen(int n)
{
    if (n < 1 || size_t(n) > m_safeAreas.size())
        return;
    // The old value is put back at the end instead of plain false, because FormCreate calls this
    // in the middle of its own loading.
    const bool wasLoading = m_loading;
    m_loading = true;
    EditSafeWidth->setValue(m_safeAreas[size_t(n - 1)].first);
    EditSafeHeight->setValue(m_safeAreas[size_t(n - 1)].second);
    m_loading = wasLoading;
}

void TfrmSetupUnits::DrawSamples()
{
    auto colors = [](const std::array<TColorPicker *, 5> &pickers) {
        ColorPreset c{};
        for (size_t i = 0; i < pickers.size(); ++i)
            c[i] = pickers[i]->color().value_or(BgrColor{});
        return c;
    };
    smpResults->setColors(colors(cbResults));
    smpScores->setColors(colors(cbScores));
    ShowContrastWarnings();
}

void TfrmSetupUnits::ShowContrastWarnings()
{
    // Works on the pickers and not on the sample's colours, so a colour that is not set is passed
    // on as missing.
    const QString results = contrastWarning(cbResults, kResultsTextPickers, kResultsCaptions);
    lblContrastResults->setText(results);
    lblContrastResults->setVisible(!results.isEmpty());
    const QString scores = contrastWarning(cbScores, kScorePanelTextPickers, kScoreCaptions);
    lblContrastScores->setText(scores);
    lblContrastScores->setVisible(!scores.isEmpty());
}

// Replaces all five colours on one tab. setColor emits nothing, so the samples and warnings are
// redrawn once at the end and not five times.
void TfrmSetupUnits::ApplyPreset(std::array<TColorPicker *, 5> &pickers, const ColorPreset &preset)
{
    for (size_t i = 0; i < pickers.size(); ++i)
        pickers[i]->setColor(preset[i]);
    DrawSamples();
}

// ---- Colour-mode ranges ---------------------------------------------------

void TfrmSetupUnits::ChooseEvent(int n)
{
    // Any number is brought into 1 to 6, so the table lookups that follow stay in range.
    m_event = qBound(1, n, 6);
    if (QAbstractButton *button = EventButtons->button(m_event))
        button->setChecked(true);
    ShowEventTable();
}

// Reloads the six ranges from the table of the chosen event. A text that was refused and its
// message are both overwritten, so callers must take pending edits first if they want to keep
// them.
void TfrmSetupUnits::ShowEventTable()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    const ColorModeTable &table = Table();
    for (int k = 1; k <= 6; ++k) {
        EditRange[k - 1]->setText(formatNumber(table.bounds[size_t(k - 1)], u"0.000"));
        cbRangeColor[k - 1]->setColor(table.colors[size_t(k - 1)]);
        lblRangeError[k - 1]->clear();
    }
    m_loading = wasLoading;
}

void TfrmSetupUnits::ScoreFieldExit(int k)
{
    if (m_loading)
        return;
    QLineEdit *field = EditRange[k - 1];
    const ScoreFieldCheck check = checkScoreField(field->text());
    if (!check.accepted) {
        // The field keeps its text; the bound stays as it was.
        lblRangeError[k - 1]->setText(check.message);
        return;
    }
    lblRangeError[k - 1]->clear();
    // The field takes over the text that the check settled on, so what is shown agrees with the
    // bound stored next.
    field->setText(check.text);
    // The table is changed before the host is told, since the host looks at its own tables to
    // redraw.
    Table().bounds[size_t(k - 1)] = check.value;
    m_host.ColorModeTableChanged(m_event);
}

void TfrmSetupUnits::RangeColorPicked(int k, BgrColor color)
{
    if (m_loading)
        return;
    // Takes effect at once on the displays, without waiting for the dialog to close. FormClose
    // later stores the same table in the settings.
    Table().colors[size_t(k - 1)] = color;
    m_host.ColorModeTableChanged(m_event);
}

void TfrmSetupUnits::btnRestoreDefaultsClick()
{
    // Resets the tables of all six events and not just the one shown, hence six notices to the
    // host.
    restoreColorModeDefaults(m_host.ColorModeTablesToEdit());
    for (int n = 1; n <= 6; ++n)
        m_host.ColorModeTableChanged(n);
    ShowEventTable();
}

void TfrmSetupUnits::cboCopyFromSelect(int event)
{
    if (event >= 1 && event <= 6) {
        // Bounds and colours come from the picked event and replace those of the event being
        // edited.
        copyColorMode(m_host.ColorModeTablesToEdit(), event, m_event);
        m_host.ColorModeTableChanged(m_event);
        ShowEventTable();
    }
    // Back to blank, also after an index outside the six events, so the box does not seem to say
    // where the ranges came from.
    cboCopyFrom->setCurrentIndex(-1);
}

void TfrmSetupUnits::btnCopyToAllClick()
{
    // The event being edited is the source. A notice goes out for each event, as any of the tables
    // may now differ.
    copyColorModeToAll(m_host.ColorModeTablesToEdit(), m_event);
    for (int n = 1; n <= 6; ++n)
        m_host.ColorModeTableChanged(n);
    ShowEventTable();
}

// ---- Display style and monitors -------------------------------------------

void TfrmSetupUnits::DisplayStyleClick()
{
    // Hiding the group does not clear it: the monitor numbers stay in the spinners and are still
    // written on closing.
    grpMonitors->setVisible(rdoOneEvent->isChecked());
}

void TfrmSetupUnits::chkUsePrimaryClick()
{
    if (m_loading)
        return;
    // The host changes the displays first and answers with the new number. With 3 displays, giving
    // up the primary monitor returns 2, and an event assigned to monitor 3 moves to 2.
    SetMonitorLimit(m_host.UsePrimaryMonitorChanged(chkUsePrimary->isChecked()));
    // The main window comes first and the dialog after it; the other way round the main window
    // would cover the dialog.
    m_host.BringMainWindowToFront();
    raise();
    activateWindow();
}

void TfrmSetupUnits::btnIdentifyClick()
{
    m_host.IdentifyMonitors();
    m_host.BringMainWindowToFront();
    raise();
    activateWindow();
}

// ---- Closing --------------------------------------------------------------

bool TfrmSetupUnits::FormCloseQuery()
{
    // A field left with an edit not yet taken: take it now.
    for (int k = 1; k <= 6; ++k) {
        // The field is compared with its bound as ShowEventTable would print it. A bound of 9.5
        // reads 9.500, so a typed 9.7 differs and is taken now. A refused text leaves the bound
        // alone, and the check below looks at bounds only.
        if (EditRange[k - 1]->text() != formatNumber(Table().bounds[size_t(k - 1)], u"0.000"))
            ScoreFieldExit(k);
    }
    // Looks at the tables of all six events, so the failure may belong to an event that is not on
    // screen.
    const std::optional<RangeOrderFailure> failure = checkRangeOrder(m_host.ColorModeTablesToEdit());
    if (!failure)
        return true;
    sv::ui::MessageBox::critical(this, u"Validation Error"_s, failure->message);
    tabColors->setCurrentWidget(tabRanges);
    // Brings the failing event into the fields before the focus is set, so the operator lands on
    // the bound that was reported.
    ChooseEvent(failure->event);
    EditRange[size_t(failure->range - 1)]->setFocus();
    return false;
}

// Runs only after FormCloseQuery has agreed. The writes go through one batch, so the settings
// handle them as a group.
void TfrmSetupUnits::FormClose()
{
    Settings &st = m_settings;
    st.batch([&] {
        st.write(s::Interval, EditInterval->value());
        st.write(s::IntervalMax, EditIntervalMax->value());
        st.write(s::CycleRate, EditCycleRate->value());
        st.write(s::OpenScoring, chkOpenScoring->isChecked());
        st.write(s::UseEventIcon, chkUseEventIcon->isChecked());
        // A picker that shows no colour stores the setting's default, since the setting itself
        // cannot be empty.
        for (size_t i = 0; i < cbResults.size(); ++i)
            st.write(*kResultsColors[i], cbResults[i]->color().value_or(kResultsColors[i]->defaultValue));
        for (size_t i = 0; i < cbScores.size(); ++i)
            st.write(*kScoreColors[i], cbScores[i]->color().value_or(kScoreColors[i]->defaultValue));
        st.write(s::DisplayAll, rdoAllEvents->isChecked());
        // The displays have followed this choice since the click; here it is kept for the next
        // start.
        st.write(s::UsePrimary, chkUsePrimary->isChecked());
        st.write(s::MatchMonitorsByName, chkMatchMonitorsByName->isChecked());
        for (int n = 1; n <= 6; ++n)
            st.write(s::evMonitor(n), EditEvMonitor[n - 1]->value());
        // checkedId is -1 when no format is chosen, which becomes 0, the first format.
        st.write(s::NameFormat, qMax(0, NameFormatButtons->checkedId()));
        // Includes the monitors that carry no display at the moment, so their percentages are
        // kept.
        for (size_t i = 0; i < m_safeAreas.size(); ++i) {
            st.write(s::safeAreaWidth(int(i) + 1), m_safeAreas[i].first);
            st.write(s::safeAreaHeight(int(i) + 1), m_safeAreas[i].second);
        }
        st.write(s::HttpEnabled, chkHttpEnabled->isChecked());
        // Spaces around a pasted address would be part of the text, so they are cut off.
        st.write(s::HttpAddress, EditHttpAddress->text().trimmed());
        st.write(s::HttpPort, EditHttpPort->value());
        const ColorModeTables &tables = m_host.ColorModeTablesToEdit();
        // The host's tables already hold the edits; this copies all six into the settings, changed
        // or not.
        for (int n = 1; n <= 6; ++n)
            st.writeColorMode(n, tables[size_t(n - 1)]);
    });
}

void TfrmSetupUnits::closeEvent(QCloseEvent *event)
{
    // An ignored close event leaves the dialog open with nothing written, so the operator can
    // correct the ranges and close again.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    // Not QDialog's own: it would go through reject(), which closes.
    event->accept();
}

// Leads to closeEvent, so Escape also saves, and ranges out of order can still keep the dialog
// open.
void TfrmSetupUnits::reject()
{
    // Escape closes like the close button: no cancel.
    close();
}

} // namespace sv::setup
