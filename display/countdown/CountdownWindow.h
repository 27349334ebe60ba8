#pragma once

// TfrmCountdown, "Countdown Timer": the operator sets up a countdown and
// starts it on every display window in use. The phases themselves live in
// sv::display::Countdown; this window feeds it the controls and shows its
// state. Modal, opened by the main window while the generator is stopped:
//
//   sv::display::TfrmCountdown dlg(settings, sv::Clock::system(), displays, this);
//   dlg.exec();   // settings read on creation, written on close
//
// While a countdown runs the window cannot be closed.

#include "display/countdown/Countdown.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace sv {
class Settings;
}

namespace sv::display {

// The platform's beep (a short tone where the platform has one).
class SystemChime final : public Chime
{
public:
    void beep() override;
};

class TfrmCountdown : public QDialog
{
    Q_OBJECT

public:
    // chime: null for SystemChime. displays: the display windows in use.
    TfrmCountdown(Settings &settings, const Clock &clock, const QList<CountdownDisplay *> &displays,
                  Chime *chime = nullptr, QWidget *parent = nullptr);
    ~TfrmCountdown() override;

    Countdown &countdown() { return *m_countdown; }
    // The controls as the countdown reads them at each phase start.
    CountdownSetup currentSetup() const;

    void btnStartClick();
    void btnStopClick();
    // There is no cancel: Escape does nothing.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;
    // Key preview: F12 reaches the window whichever control has the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void chkStartAtClick();
    void chkRestartClick();
    void showRunning(bool running);
    void FormKeyDown(QKeyEvent *event);

    Settings &m_settings;
    std::unique_ptr<SystemChime> m_ownChime;
    Countdown *m_countdown = nullptr;

    QLabel *lblTitle = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnClose = nullptr;
    QCheckBox *chkStartAt = nullptr;
    QTimeEdit *EditStartAt = nullptr;
    QLabel *lblStartAt = nullptr;
    QLineEdit *EditTitleStart = nullptr;
    QLabel *lblMin1 = nullptr;
    QSpinBox *EditMinutes1 = nullptr;
    QLabel *lblSec1 = nullptr;
    QSpinBox *EditSeconds1 = nullptr;
    QCheckBox *chkChime = nullptr;
    QLabel *lblTimer = nullptr;
    QLineEdit *EditTitleTimer = nullptr;
    QCheckBox *chkRestart = nullptr;
    QLabel *lblMin2 = nullptr;
    QSpinBox *EditMinutes2 = nullptr;
    QLabel *lblSec2 = nullptr;
    QSpinBox *EditSeconds2 = nullptr;
    QLabel *lblRestart = nullptr;
    QLineEdit *EditTitleRestart = nullptr;
    QGroupBox *grpTime = nullptr;
    QLabel *lblRemain = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnStop = nullptr;
};

} // namespace sv::display
