#include "display/Display.h"

#include "common/Clock.h"
#include "display/TextBoard.h"
#include "display/core/DisplayFonts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTimer>

namespace sv::display {

namespace {

QColor toQColor(BgrColor c)
{
    return QColor(c.red(), c.green(), c.blue());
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
        frmMeetMode = new TTextBoard(pnlDisplay);
        frmMeetMode->hide();
        lblTest = new QLabel(pnlDisplay);
        lblTest->setObjectName(QStringLiteral("lblTest"));
        lblTest->setAlignment(Qt::AlignCenter);
        lblTest->setFont(displayFont(QStringLiteral("Tahoma"), 96, false));
        lblTest->setStyleSheet(QStringLiteral("color: yellow;"));
        lblTest->hide();
        fillWindow(frmMeetMode);
        fillWindow(lblTest);
    }
    pnlDisplay->hide();
    SetBoardBackground(m_boardBackground);
    Timer2->start();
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
}

void TfrmDisplay::ShowMeetMode()
{
    if (lblTest)
        lblTest->hide();
    if (frmMeetMode)
        frmMeetMode->show();
    SetBoardShowing(true);
}

void TfrmDisplay::ShowTestPattern()
{
    ShowScoreLayout();
    if (lblTest) {
        lblTest->setText(QStringLiteral("Event Test\nDisplay %1").arg(DisplayNumber));
        lblTest->show();
        lblTest->raise();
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
    if (!frmMeetMode)
        return;
    frmMeetMode->setAutoFillBackground(true);
    QPalette p = frmMeetMode->palette();
    p.setColor(QPalette::Window, toQColor(colour));
    frmMeetMode->setPalette(p);
}

void TfrmDisplay::Apply24Hour(bool hour24)
{
    const QDate today = m_clock.wallNow().date();
    lblDate->setText(QLocale().toString(today, hour24 ? QStringLiteral("d MMM yyyy") : QStringLiteral("MMM d, yyyy")));
    m_clockFormat = hour24 ? QStringLiteral("h:mm:ss") : QStringLiteral("h:mm:ss AM/PM");
}

void TfrmDisplay::SetEventLine(int n, const QString &number, const QString &name, const QString &score,
                               double, double, double, double, double, double, double, double, double, double)
{
    if (frmMeetMode)
        frmMeetMode->SetLine(n, number, name, score);
}

void TfrmDisplay::ShowSessionGroup(int g)
{
    if (!frmMeetMode)
        return;
    const QString title = m_host.SessionGroupTitle(g);
    if (!title.isEmpty())
        frmMeetMode->SetTitle(title);
    const int count = m_host.EventCount(g);
    for (int n = 1; n <= TTextBoard::kLines; ++n)
        frmMeetMode->SetEventName(n, n <= count ? m_host.EventName(n, g) : QString());
}

void TfrmDisplay::Timer1Timer()
{
    // One step of the score cycle of "One event at a time" runs here.
}

void TfrmDisplay::Timer2Timer()
{
    if (m_boardShowing)
        return;
    // Nothing owns the window: the content panel gives way to the idle layers.
    if (lblTest)
        lblTest->hide();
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
    lblDate->setGeometry(0, height() / 2, width(), height() / 2);
    if (frmMeetMode)
        fillWindow(frmMeetMode);
    if (lblTest)
        fillWindow(lblTest);
    AspectRatio = height() > 0 ? double(width()) / double(height()) : 0;
}

void TfrmDisplay::fillWindow(QWidget *layer)
{
    layer->setGeometry(layer->parentWidget()->rect());
}

} // namespace sv::display
