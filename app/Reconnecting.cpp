/*
 * Keeps the operator informed and the screens busy while a caller retries the server. The
 * constructor builds the small window and starts the idle displays, which ask an IdleHost for
 * settings and pictures. The caller then alternates connection attempts with WaitForRetry, which
 * reports the failure to m_schedule and runs a nested event loop until the next attempt is due.
 * Cancelling goes through reject, which sets m_cancelled and ends that loop, so the waiting call
 * returns false.
 */
#include "app/Reconnecting.h"

#include "app/core/DisplayList.h"
#include "common/Clock.h"
#include "display/Display.h"
#include "settings/Settings.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sv::app {

// What an idle display asks while there is no meet database yet: the
// display list and the clock options as stored; no meet, no scores.
class TfrmReconnecting::IdleHost : public sv::display::DisplayHost
{
public:
    // The settings are held by reference and read again at each question, so they must outlive
    // this host; the list is the host's own and stays as it was read.
    IdleHost(const sv::Settings &settings, QList<DisplayListEntry> list, QWidget *front)
        : m_settings(settings)
        , m_list(std::move(list))
        , m_front(front)
    {}

    void BringControlWindowsToFront() override
    {
        m_front->raise();
        m_front->activateWindow();
    }
    bool Hour24Checked() const override { return m_settings.read(sv::setting::Hour24); }
    int EventCount(int) const override { return 0; }
    QString EventName(int, int) const override { return {}; }
    QString SessionGroupTitle(int) const override { return {}; }
    const sv::Settings *DisplaySettings() const override { return &m_settings; }
    bool OpenScoring() const override { return false; }
    bool ColorModeChecked() const override { return false; }
    sv::display::MeetValues ScoreMeetValues() const override { return {}; }
    sv::display::PanelSettings ScorePanelSettings() const override { return {}; }
    QList<sv::display::IdleEntry> IdleEntries() const override
    {
        QList<sv::display::IdleEntry> entries;
        for (const DisplayListEntry &e : m_list)
            entries.push_back({e.path, e.seconds});
        return entries;
    }
    bool ShowTimeChecked() const override { return m_settings.read(sv::setting::ShowTime); }
    bool AnalogChosen() const override { return m_settings.read(sv::setting::Analog); }
    bool AnimateChecked() const override { return m_settings.read(sv::setting::Animate); }

private:
    const sv::Settings &m_settings;
    QList<DisplayListEntry> m_list;
    QWidget *m_front;
};

// Needs a non-null clock and settings, both dereferenced here. ReconnectWait is in seconds and is
// passed on times 1000: 60 becomes 60000, a negative value 0. Widening to qint64 before
// multiplying keeps a large wait from overflowing int.
TfrmReconnecting::TfrmReconnecting(const ReconnectSetup &setup, QWidget *parent)
    : QDialog(parent)
    , m_serverName(setup.serverName)
    , m_schedule(*setup.clock, qint64(qMax(0, setup.settings->read(sv::setting::ReconnectWait))) * 1000)
{
    setObjectName(QStringLiteral("frmReconnecting"));
    setWindowTitle(QStringLiteral("Tallyra Server Connection"));
    auto *layout = new QVBoxLayout(this);
    lblMessage = new QLabel(QStringLiteral("Reconnecting to the meet database\u2026"), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    QFont big = lblMessage->font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    lblMessage->setFont(big);
    lblDetail = new QLabel(this);
    lblDetail->setObjectName(QStringLiteral("lblDetail"));
    lblDetail->setWordWrap(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(lblMessage);
    layout->addWidget(lblDetail);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmReconnecting::reject);
    setMinimumWidth(360);
    ShowDisplays(setup);
    UpdateDetail();
}

TfrmReconnecting::~TfrmReconnecting()
{
    // The displays ask the host until they are gone.
    m_displays.clear();
}

void TfrmReconnecting::ShowDisplays(const ReconnectSetup &setup)
{
    // With no monitors neither host nor displays are made, and Displays() stays empty.
    if (setup.monitors.isEmpty())
        return;
    // Made before the first display, because each one is constructed with a reference to it.
    m_host = std::make_unique<IdleHost>(*setup.settings, readDisplayList(setup.displayListPath), this);
    const DisplayPlan plan = planDisplays(setup.monitors, *setup.settings);
    for (const DisplayWindowPlan &w : plan.windows) {
        if (!w.inUse)
            continue;
        auto display = std::make_unique<sv::display::TfrmDisplay>(*m_host, *setup.clock);
        display->DisplayNumber = w.DisplayNumber;
        display->PlaceOnMonitor(w.monitor.rect, setup.windowed);
        display->show();
        display->CreateChildForms(); // starts the idle cycle
        m_displays.push_back(std::move(display));
    }
}

std::vector<sv::display::TfrmDisplay *> TfrmReconnecting::Displays() const
{
    // Borrowed pointers: m_displays keeps ownership, so they are gone once this window is.
    std::vector<sv::display::TfrmDisplay *> list;
    for (const auto &d : m_displays)
        list.push_back(d.get());
    return list;
}

void TfrmReconnecting::UpdateDetail()
{
    lblDetail->setText(QStringLiteral("The server \"%1\" is not answering yet. Skyvane keeps trying for %2 more "
                                      "seconds.")
                           .arg(m_serverName)
                           .arg(m_schedule.secondsLeft()));
}

bool TfrmReconnecting::WaitForRetry()
{
    // Recorded first, so that the expiry test below already takes this failure into account. A
    // cancel made between two waits is caught there too, before the window could be shown again.
    m_schedule.attemptFailed();
    if (m_cancelled || m_schedule.expired())
        return false;
    if (!isVisible()) {
        show();
        raise();
        activateWindow();
    }
    UpdateDetail();
    QEventLoop loop;
    // Lets reject() end the loop; cleared after exec() because the loop dies with this call.
    m_loop = &loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    // Each tick refreshes the seconds left first. A due attempt ends the loop without emitting
    // waiting().
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        UpdateDetail();
        if (m_schedule.attemptDue())
            loop.quit();
        else
            emit waiting();
    });
    poll.start();
    loop.exec();
    m_loop = nullptr;
    // The loop ends for a due attempt or for a cancel; the flag tells them apart.
    return !m_cancelled;
}

void TfrmReconnecting::reject()
{
    // Cancel, Esc or the window's close box: the operator decides now.
    m_cancelled = true;
    // Null outside a wait; the flag alone then makes the next WaitForRetry return false.
    if (m_loop)
        m_loop->quit();
    hide();
}

} // namespace sv::app
