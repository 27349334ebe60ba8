#pragma once

// The copy started after a lost connection retries the server quietly for a
// while (ReconnectWait seconds) before any connection dialog: this small
// window says so and offers Cancel, and meanwhile the display windows run
// their idle cycle (pictures of the display list, then the clock) so the
// arena screens are not left blank.
//
//   TfrmReconnecting w(setup);        // after the first failed attempt
//   while (w.WaitForRetry()) { try again; if it worked, break; }
//   // false: cancelled or the wait is over; the usual dialogs follow

#include "app/core/Monitors.h"
#include "app/core/Restart.h"
#include "display/DisplayHost.h"

#include <QDialog>

#include <memory>
#include <vector>

class QEventLoop;
class QLabel;
class QPushButton;

namespace sv {
class Clock;
class Settings;
} // namespace sv
namespace sv::display {
class TfrmDisplay;
}

namespace sv::app {

struct ReconnectSetup
{
    QString serverName;
    const sv::Clock *clock = nullptr;       // retry timing; required
    const sv::Settings *settings = nullptr; // ReconnectWait, the clock options; required
    MonitorList monitors;                   // the idle displays; none: no displays
    bool windowed = false;
    QString displayListPath;
};

class TfrmReconnecting : public QDialog
{
    Q_OBJECT

public:
    // How often the wait looks at the clock.
    static constexpr int kPollMs = 50;

    // Starts the wait at the clock's now (the first attempt just failed).
    explicit TfrmReconnecting(const ReconnectSetup &setup, QWidget *parent = nullptr);
    ~TfrmReconnecting() override;

    // The attempt just made failed: shows the window and waits for the next
    // attempt. True when it is due; false when Cancel was pressed or the wait
    // is over (nothing then waits).
    bool WaitForRetry();
    bool Cancelled() const { return m_cancelled; }
    const ReconnectSchedule &Schedule() const { return m_schedule; }
    // The idle displays, in use, while this window exists.
    std::vector<sv::display::TfrmDisplay *> Displays() const;

    QLabel *lblMessage = nullptr;
    QLabel *lblDetail = nullptr;
    QPushButton *btnCancel = nullptr;

signals:
    // Each look at the clock while waiting.
    void waiting();

protected:
    void reject() override;

private:
    class IdleHost;

    void ShowDisplays(const ReconnectSetup &setup);
    void UpdateDetail();

    QString m_serverName;
    ReconnectSchedule m_schedule;
    bool m_cancelled = false;
    QEventLoop *m_loop = nullptr;
    std::unique_ptr<IdleHost> m_host;
    std::vector<std::unique_ptr<sv::display::TfrmDisplay>> m_displays;
};

} // namespace sv::app
