// The countdown window and the setup dialog: opening them, what the main
// window reads again afterwards, and what the setup dialog does to the
// running displays ("Use primary monitor?", "Identify Monitors", the
// colour-mode tables).

#include "app/SVMain.h"

#include "feed/MeetModel.h"
#include "display/Display.h"
#include "display/countdown/CountdownWindow.h"
#include "display/meetmode/MeetMode.h"
#include "feed/ScoreFeed.h"
#include "app/setup/SetupUnits.h"
#include "net/WebServer.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>

namespace sv::app {

using sv::display::TfrmDisplay;

namespace {

constexpr int kIdentifyMs = 2000;

// A display's number, the largest that fits, in bold white at the top of the
// window, over everything else the window shows.
class TIdentifyNumber final : public QWidget
{
public:
    TIdentifyNumber(int number, QWidget *display)
        : QWidget(display)
        , m_text(QString::number(number))
    {
        setObjectName(QStringLiteral("IdentifyNumber"));
        setAutoFillBackground(true); // the window's own colour, as with its layers hidden
        setGeometry(display->rect());
        m_font = QFont(QStringLiteral("Tahoma"));
        m_font.setBold(true);
        const int size = identifyFontSize(height(), [this](int points) {
            QFont f = m_font;
            f.setPointSize(points);
            return QFontMetrics(f).height();
        });
        m_font.setPointSize(size);
        setFont(m_font);
        setProperty("number", m_text);
    }

    QString text() const { return m_text; }
    QFont numberFont() const { return m_font; }
    int textLeft() const { return identifyTextLeft(width(), QFontMetrics(m_font).horizontalAdvance(m_text)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(Qt::white);
        p.drawText(textLeft(), QFontMetrics(m_font).ascent(), m_text);
    }

private:
    QString m_text;
    QFont m_font;
};

} // namespace

// ---- Countdown --------------------------------------------------------------

void TfrmSGMain::btnTimerClick()
{
    if (m_countdownWindow) {
        m_countdownWindow->raise();
        m_countdownWindow->activateWindow();
        return;
    }
    QList<sv::display::CountdownDisplay *> displays;
    for (TfrmDisplay *d : DisplaysInUse())
        displays << d;
    sv::display::TfrmCountdown dlg(*m_settings, m_clock, displays, nullptr, this);
    m_countdownWindow = &dlg;
    dlg.exec();
}

// ---- Setup ------------------------------------------------------------------

void TfrmSGMain::btnSetupClick()
{
    const bool openScoring = m_openScoring;
    auto webSettings = [this] {
        const sv::Settings &s = *m_settings;
        return std::make_tuple(s.read(sv::setting::HttpEnabled), s.read(sv::setting::HttpAddress),
                               s.read(sv::setting::HttpPort));
    };
    const auto web = webSettings();
    const QString token = m_settings->read(sv::setting::HttpToken);
    {
        sv::setup::TfrmSetupUnits dlg(*m_settings, *this, this);
        dlg.exec();
    }
    if (webSettings() != web)
        StartWebServer();
    else if (m_settings->read(sv::setting::HttpToken) != token && WebServer())
        WebServer()->dropClientsWithoutAccess(); // a renewed token shuts out whoever had the old one
    if (m_meet)
        m_meet->refreshSelectors();
    RefreshSelectors();
    ReadOptionsAfterSetup();
    for (TfrmDisplay *d : DisplaysInUse()) {
        d->ApplyColorSettings();
        d->ApplySafeArea();
        if (m_openScoring != openScoring)
            d->SetOpenScoring(m_openScoring); // lays the board out again
    }
}

void TfrmSGMain::ReadOptionsAfterSetup()
{
    ReadDisplayOptions();
    // The running displays keep their plan: EvMonitor is only held inside it.
    // UsePrimary is read again only at the next start: the dialog has
    // already applied it to the running displays.
    const sv::Settings &s = *m_settings;
    for (int n = 1; n <= kEventCount; ++n)
        m_plan.EvMonitor[size_t(n - 1)] = clampEvMonitor(s.read(sv::setting::evMonitor(n)), m_plan.DisplayCount);
}

void TfrmSGMain::ColorModeTableChanged(int event)
{
    for (TfrmDisplay *d : DisplaysInUse())
        d->SetColorModeTable(event, m_colorMode.at(size_t(event - 1)));
}

int TfrmSGMain::UsePrimaryMonitorChanged(bool usePrimary)
{
    if (applyUsePrimary(m_plan, usePrimary)) {
        if (TfrmDisplay *primary = Display(0)) {
            if (m_plan.FirstDisplay == 0) {
                primary->SetInUse(true);
                primary->PlaceOnMonitor(m_plan.windows.first().monitor.rect, m_setup.options.windowed);
            } else {
                primary->SetInUse(false);
            }
        }
    }
    for (int i = 0; i < int(m_displays.size()); ++i) {
        m_displays[size_t(i)]->DisplayNumber = i - m_plan.FirstDisplay + 1;
        m_displays[size_t(i)]->ApplySafeArea(); // the margin goes with the number
    }
    SetFeedBoards();
    return m_plan.DisplayCount;
}

void TfrmSGMain::SetFeedBoards()
{
    QList<sv::feed::EventBoard *> boards;
    for (TfrmDisplay *d : DisplaysInUse())
        boards << d;
    m_feed->setBoards(boards);
}

void TfrmSGMain::IdentifyMonitors()
{
    // A second click during the wait would restore the displays under the first.
    static bool identifying = false;
    if (identifying)
        return;
    const QScopedValueRollback<bool> busy(identifying, true);

    struct Shown
    {
        QPointer<TfrmDisplay> display;
        QPointer<TIdentifyNumber> number;
    };
    QList<Shown> shown;
    for (TfrmDisplay *d : DisplaysInUse()) {
        d->SetIdentifying(true);
        auto *number = new TIdentifyNumber(d->DisplayNumber, d);
        number->show();
        number->raise();
        d->raise();
        shown.append({d, number});
    }

    if (m_setup.identifyWait) {
        m_setup.identifyWait(kIdentifyMs);
    } else {
        QEventLoop wait;
        QTimer::singleShot(kIdentifyMs, &wait, &QEventLoop::quit);
        wait.exec();
    }

    for (const Shown &s : std::as_const(shown)) {
        delete s.number.data();
        if (!s.display)
            continue;
        s.display->SetIdentifying(false);
    }
}

void TfrmSGMain::BringMainWindowToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

} // namespace sv::app
