/*
 * Builds the operator's countdown dialog in code and connects it to a Countdown that it owns.
 * Control runs one way and state the other: the buttons call Start() and Stop(), the Countdown
 * pulls its settings through currentSetup(), and its signals update the caption, the remaining
 * time and the buttons. The constructor creates the controls, then connects them, then installs
 * the key filter, and FormCreate() loads the stored settings last. They are written back only when
 * a close is accepted, which does not happen while a countdown runs.
 */
#include "display/countdown/CountdownWindow.h"

#include "app/ui/DialogKit.h"
#include "app/ui/TextFit.h"
#include "display/core/DisplayFonts.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>

namespace sv::display {

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

using sv::ui::place;

QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->adjustSize();
    l->move(left, top);
    return l;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text, int left, int top, bool checked)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    c->adjustSize();
    c->move(left, top);
    return c;
}

QSpinBox *spinEdit(QWidget *parent, const char *name, int left, int top, int max, int value)
{
    auto *s = place<QSpinBox>(parent, name, left, top, 41, 21);
    // The range must come first: setValue() clamps to the range in force, and a new QSpinBox only
    // goes up to 99.
    s->setRange(0, max);
    s->setValue(value);
    return s;
}

QLineEdit *edit(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *e = place<QLineEdit>(parent, name, left, top, 155, 21);
    e->setText(text);
    return e;
}

} // namespace

void SystemChime::beep()
{
    QApplication::beep();
}

// The window flags give a title bar without a close button, which leaves btnClose as the visible
// way out.
TfrmCountdown::TfrmCountdown(Settings &settings, const Clock &clock, const QList<CountdownDisplay *> &displays,
                             Chime *chime, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_settings(settings)
{
    if (!chime) {
        m_ownChime = std::make_unique<SystemChime>();
        chime = m_ownChime.get();
    }
    // The Countdown is a QObject child, deleted after the members of this class. An own chime in
    // m_ownChime is therefore gone before it, so Countdown's destructor must not use the chime.
    m_countdown = new Countdown(clock, *chime, this);
    m_countdown->setDisplays(displays);
    // The controls do not exist yet at this point, so nothing may start the countdown until the
    // constructor has created them.
    m_countdown->setSetupSource([this] { return currentSetup(); });

    setWindowTitle(QStringLiteral("Countdown Timer"));
    // Set before the controls are created: they inherit this font, and label() and checkBox() size
    // themselves to their text with it.
    setFont(displayFont(kTahoma, 11, false));

    // Header strip.
    auto *header = place<QWidget>(this, QStringLiteral("pnlHeader"), 0, 0, 350, 57);
    auto *icon = place<QLabel>(header, QStringLiteral("imgIcon"), 8, 12, 32, 32);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    lblTitle = new QLabel(QStringLiteral("Countdown Timer"), header);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(displayFont(kTahoma, 24, true));
    lblTitle->setGeometry(48, 2, 240, 30);
    btnHelp = sv::ui::button(header, QStringLiteral("btnHelp"), QStringLiteral("Help"), QRect(186, 32, 64, 22));
    btnClose =
        sv::ui::button(header, QStringLiteral("btnClose"), QStringLiteral("Close Window"), QRect(254, 32, 88, 22));

    chkStartAt = checkBox(this, "chkStartAt", QStringLiteral("Start timer at:"), 16, 81, false);
    EditStartAt = place<QTimeEdit>(this, "EditStartAt", 110, 79, 64, 21);
    EditStartAt->setDisplayFormat(QStringLiteral("h:mm AP"));
    EditStartAt->setButtonSymbols(QAbstractSpinBox::NoButtons);
    EditStartAt->setKeyboardTracking(true);
    // The start time and its check box are not among the stored settings, so each new window
    // begins with 12:00 and the box off.
    EditStartAt->setTime(QTime(12, 0));
    lblStartAt = label(this, "lblStartAt", QStringLiteral("Start at Message:"), 180, 63);
    EditTitleStart = edit(this, "EditTitleStart", QStringLiteral("Time will start in"), 180, 79);

    lblMin1 = label(this, "lblMin1", QStringLiteral("Min"), 16, 113);
    EditMinutes1 = spinEdit(this, "EditMinutes1", 16, 129, 999, 1);
    lblSec1 = label(this, "lblSec1", QStringLiteral("Sec"), 63, 113);
    EditSeconds1 = spinEdit(this, "EditSeconds1", 63, 129, 59, 0);
    chkChime = checkBox(this, "chkChime", QStringLiteral("Chime?"), 112, 131, true);
    lblTimer = label(this, "lblTimer", QStringLiteral("Timer Message:"), 180, 113);
    EditTitleTimer = edit(this, "EditTitleTimer", QStringLiteral("Time Remaining"), 180, 129);

    chkRestart = checkBox(this, "chkRestart", QStringLiteral("Restart when finished?"), 16, 168, false);
    lblMin2 = label(this, "lblMin2", QStringLiteral("Min"), 16, 190);
    EditMinutes2 = spinEdit(this, "EditMinutes2", 16, 206, 999, 0);
    lblSec2 = label(this, "lblSec2", QStringLiteral("Sec"), 62, 190);
    EditSeconds2 = spinEdit(this, "EditSeconds2", 63, 206, 59, 0);
    lblRestart = label(this, "lblRestart", QStringLiteral("Restart Message:"), 180, 190);
    EditTitleRestart = edit(this, "EditTitleRestart", QStringLiteral("Please go to your next event"), 180, 206);

    grpTime = place<QGroupBox>(this, "grpTime", 16, 243, 138, 47);
    grpTime->setTitle(QStringLiteral("Time Remaining"));
    lblRemain = new QLabel(grpTime);
    lblRemain->setObjectName(QStringLiteral("lblRemain"));
    lblRemain->setFont(displayFont(kTahoma, 13, true));
    lblRemain->setAlignment(Qt::AlignCenter);
    lblRemain->setGeometry(2, 16, 134, 27);

    btnStart = place<QPushButton>(this, "btnStart", 247, 265, 80, 25);
    btnStart->setText(QStringLiteral("Start"));
    btnStart->setDefault(true);
    // Start and Stop share one rectangle; showRunning() keeps exactly one of them visible.
    btnStop = place<QPushButton>(this, "btnStop", 247, 265, 80, 25);
    btnStop->setText(QStringLiteral("Stop"));
    btnStop->setVisible(false);

    connect(chkStartAt, &QCheckBox::toggled, this, &TfrmCountdown::chkStartAtClick);
    connect(chkRestart, &QCheckBox::toggled, this, &TfrmCountdown::chkRestartClick);
    connect(btnStart, &QPushButton::clicked, this, &TfrmCountdown::btnStartClick);
    connect(btnStop, &QPushButton::clicked, this, &TfrmCountdown::btnStopClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_countdown, &Countdown::captionChanged, grpTime, &QGroupBox::setTitle);
    connect(m_countdown, &Countdown::remainTextChanged, lblRemain, &QLabel::setText);
    connect(m_countdown, &Countdown::runningChanged, this, &TfrmCountdown::showRunning);

    // A key press goes to the focused control first, so the filter sits on each child, including
    // the inner line edits of the spin boxes, and on the window itself below. Controls created
    // after this loop would not pass F12 on.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    installEventFilter(this);

    FormCreate();
}

TfrmCountdown::~TfrmCountdown() = default;

void TfrmCountdown::FormCreate()
{
    setFixedSize(350, 298);
    sv::ui::growToFitTexts(this);
    const Settings &s = m_settings;
    EditTitleStart->setText(s.read(setting::StartMessage));
    EditTitleTimer->setText(s.read(setting::TimerMessage));
    EditTitleRestart->setText(s.read(setting::RestartMessage));
    chkChime->setChecked(s.read(setting::Chime));
    // The spin boxes clamp what they are given, so a stored value outside 0 to 999 minutes or 0 to
    // 59 seconds is pulled to the nearest limit.
    EditMinutes1->setValue(s.read(setting::TimerMin));
    EditSeconds1->setValue(s.read(setting::TimerSec));
    EditMinutes2->setValue(s.read(setting::RestartMin));
    EditSeconds2->setValue(s.read(setting::RestartSec));
    chkRestart->setChecked(s.read(setting::Restart));
    // Called directly because toggled fires only on a change. A box that was off and stays off
    // sends nothing, and its dependent controls would remain enabled.
    chkStartAtClick();
    chkRestartClick();
}

// Called from closeEvent() alone, so destroying the window without closing it saves nothing. A
// message left blank is stored blank; countdownMessage() puts in the default when it is shown.
void TfrmCountdown::FormClose()
{
    m_settings.batch([this] {
        m_settings.write(setting::StartMessage, EditTitleStart->text().trimmed());
        m_settings.write(setting::TimerMessage, EditTitleTimer->text().trimmed());
        m_settings.write(setting::RestartMessage, EditTitleRestart->text().trimmed());
        m_settings.write(setting::Chime, chkChime->isChecked());
        m_settings.write(setting::TimerMin, EditMinutes1->value());
        m_settings.write(setting::TimerSec, EditSeconds1->value());
        m_settings.write(setting::RestartMin, EditMinutes2->value());
        m_settings.write(setting::RestartSec, EditSeconds2->value());
        m_settings.write(setting::Restart, chkRestart->isChecked());
    });
}

// The input controls stay usable during a run, so an edit made in the main phase already counts
// for the restart pause after it. Messages are passed on untrimmed, as countdownMessage() trims
// them.
CountdownSetup TfrmCountdown::currentSetup() const
{
    CountdownSetup s;
    s.startAt = chkStartAt->isChecked();
    s.startTime = EditStartAt->time();
    s.startMessage = EditTitleStart->text();
    s.minutes = EditMinutes1->value();
    s.seconds = EditSeconds1->value();
    s.chime = chkChime->isChecked();
    s.timerMessage = EditTitleTimer->text();
    s.restart = chkRestart->isChecked();
    s.restartMinutes = EditMinutes2->value();
    s.restartSeconds = EditSeconds2->value();
    s.restartMessage = EditTitleRestart->text();
    return s;
}

void TfrmCountdown::chkStartAtClick()
{
    const bool on = chkStartAt->isChecked();
    // The casts give the list a single element type; without them the loop could not deduce one
    // from the different widget classes. Disabled fields keep their values, which are still read
    // and saved.
    for (QWidget *w : {static_cast<QWidget *>(EditStartAt), static_cast<QWidget *>(lblStartAt),
                       static_cast<QWidget *>(EditTitleStart)})
        w->setEnabled(on);
}

void TfrmCountdown::chkRestartClick()
{
    const bool on = chkRestart->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(lblMin2), static_cast<QWidget *>(EditMinutes2),
                       static_cast<QWidget *>(lblSec2), static_cast<QWidget *>(EditSeconds2),
                       static_cast<QWidget *>(lblRestart), static_cast<QWidget *>(EditTitleRestart)})
        w->setEnabled(on);
}

// The buttons are not switched here but in showRunning(), through runningChanged, so a refused
// start leaves the window as it was.
void TfrmCountdown::btnStartClick()
{
    // The two refusals (start time passed, 0:00) say nothing.
    m_countdown->Start();
}

void TfrmCountdown::btnStopClick()
{
    m_countdown->Stop();
}

// Also reached when a countdown runs out by itself, so the buttons return to Start without a click
// on Stop. The default button moves along with the visible one, so that Enter does not act on the
// hidden button.
void TfrmCountdown::showRunning(bool running)
{
    btnStart->setVisible(!running);
    btnStop->setVisible(running);
    btnStart->setDefault(!running);
    btnStop->setDefault(running);
    btnClose->setEnabled(!running);
}

void TfrmCountdown::closeEvent(QCloseEvent *event)
{
    // Disabling btnClose is not enough, since the window system can also ask for a close, for
    // instance through a keyboard shortcut.
    if (m_countdown->running()) {
        event->ignore();
        return;
    }
    FormClose();
    // Not QDialog's own: it would go through reject(), which does nothing here.
    event->accept();
}

void TfrmCountdown::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_F12)
        return;
    for (CountdownDisplay *d : m_countdown->displays())
        d->bringToFront();
    event->accept();
}

bool TfrmCountdown::eventFilter(QObject *watched, QEvent *event)
{
    // Only a KeyPress event may be cast to QKeyEvent here; the other events pass on to QDialog.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F12) {
            FormKeyDown(key);
            // Swallows the key, so the focused control does not get it and it does not travel up
            // to a parent whose filter would raise the displays again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace sv::display
