#pragma once

// TfrmSetupUnits, "Setup": intervals, display style, which monitor shows
// which event, the colours of the results pages and score panels, and the
// colour-mode score ranges of each event. Modal, opened by the main window:
//
//   sv::setup::TfrmSetupUnits dlg(settings, host, this);
//   dlg.exec();   // values read on creation, every value written on close
//
// There is no cancel: however it closes, what it shows is stored. It stays
// open while the colour-mode ranges are out of order. The ranges and their
// colours are edited in the host's tables and reach the displays at once.

#include "app/setup/ColorPicker.h"
#include "app/setup/SetupHost.h"

#include <QDialog>

#include <array>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace sv {
class Settings;
}

namespace sv::setup {

class TColorSample;

class TfrmSetupUnits : public QDialog
{
    Q_OBJECT

public:
    // chooser: the free colour choice of every picker; null for QColorDialog.
    TfrmSetupUnits(Settings &settings, SetupHost &host, QWidget *parent = nullptr, ColorChooser chooser = {});
    ~TfrmSetupUnits() override;

    bool Loading() const { return m_loading; }
    // Event 1 ... 6 chosen in "Select an Event #".
    int ChosenEvent() const { return m_event; }

    // Handlers, also what tests call.
    void ChooseEvent(int n);
    void ScoreFieldExit(int k);
    void RangeColorPicked(int k, BgrColor color);
    void btnRestoreDefaultsClick();
    void cboCopyFromSelect(int event);
    void btnCopyToAllClick();
    void chkUsePrimaryClick();
    void btnIdentifyClick();
    void DisplayStyleClick();
    // The safe-area spinners show display n's margins.
    void SafeAreaDisplayChosen(int n);
    // Closing: false (and the operator told) while the ranges are out of order.
    bool FormCloseQuery();

    void reject() override;

    // ---- Controls ----------------------------------------------------------
    QLabel *lblHeader = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnClose = nullptr;

    QGroupBox *grpIntervals = nullptr;
    QSpinBox *EditInterval = nullptr;
    QSpinBox *EditIntervalMax = nullptr;
    QSpinBox *EditCycleRate = nullptr;
    QCheckBox *chkOpenScoring = nullptr;
    QCheckBox *chkUseEventIcon = nullptr;

    QGroupBox *grpStyle = nullptr;
    QRadioButton *rdoAllEvents = nullptr;
    QRadioButton *rdoOneEvent = nullptr;
    QCheckBox *chkUsePrimary = nullptr;
    QCheckBox *chkMatchMonitorsByName = nullptr;

    QGroupBox *grpMonitors = nullptr;
    std::array<QSpinBox *, 6> EditEvMonitor{};
    QLabel *lblAvailable = nullptr;
    QPushButton *btnIdentify = nullptr;

    // Safe area of the display chosen in EditSafeDisplay: percent of the
    // width off each side, of the height off the top and the bottom.
    QGroupBox *grpSafeArea = nullptr;
    QSpinBox *EditSafeDisplay = nullptr;
    QSpinBox *EditSafeWidth = nullptr;
    QSpinBox *EditSafeHeight = nullptr;

    QGroupBox *grpColors = nullptr;
    QTabWidget *tabColors = nullptr;
    QWidget *tabResults = nullptr;
    QWidget *tabScores = nullptr;
    QWidget *tabRanges = nullptr;
    // Background1, Border, Header, Name1, Score1.
    std::array<TColorPicker *, 5> cbResults{};
    // Background2, Name2, Score2, DiffExec, Judge.
    std::array<TColorPicker *, 5> cbScores{};
    QPushButton *btnBlackResults = nullptr;
    QPushButton *btnWhiteResults = nullptr;
    QPushButton *btnBlackScores = nullptr;
    QPushButton *btnWhiteScores = nullptr;
    QPushButton *btnContrastResults = nullptr;
    QPushButton *btnContrastScores = nullptr;
    // Under each colour tab: which texts read poorly against the
    // background; hidden while every text reads well. It never blocks.
    QLabel *lblContrastResults = nullptr;
    QLabel *lblContrastScores = nullptr;
    TColorSample *smpResults = nullptr;
    TColorSample *smpScores = nullptr;
    QGroupBox *rgrpNameFormat = nullptr;
    QButtonGroup *NameFormatButtons = nullptr;

    QGroupBox *rgrpEvent = nullptr;
    QButtonGroup *EventButtons = nullptr;
    std::array<QLineEdit *, 6> EditRange{};
    std::array<TColorPicker *, 6> cbRangeColor{};
    // Beside each score field: why its text was refused.
    std::array<QLabel *, 6> lblRangeError{};
    QPushButton *btnRestoreDefaults = nullptr;
    QComboBox *cboCopyFrom = nullptr;
    QPushButton *btnCopyToAll = nullptr;

    // "Network": the web server.
    QWidget *tabNetwork = nullptr;
    QCheckBox *chkHttpEnabled = nullptr;
    QLineEdit *EditHttpAddress = nullptr;
    QSpinBox *EditHttpPort = nullptr;
    QLineEdit *EditHttpToken = nullptr; // read-only
    QPushButton *btnNewToken = nullptr;
    QLabel *lblHttpState = nullptr;
    // "New Token": a new token replaces the stored one at once.
    void btnNewTokenClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls(const ColorChooser &chooser);
    QWidget *BuildTitleBand();
    QGroupBox *BuildIntervals();
    QGroupBox *BuildStyle();
    QGroupBox *BuildMonitors();
    QGroupBox *BuildSafeArea();
    QGroupBox *BuildColors(const ColorChooser &chooser);
    struct ColorTabParts
    {
        QPushButton *black = nullptr;
        QPushButton *white = nullptr;
        QPushButton *contrast = nullptr;
        QLabel *warning = nullptr;
        TColorSample *sample = nullptr;
    };
    QWidget *BuildColorTab(std::array<TColorPicker *, 5> &pickers, const QStringList &captions, ColorTabParts &parts,
                           int kind, const ColorChooser &chooser);
    QWidget *BuildRangesTab(const ColorChooser &chooser);
    QWidget *BuildNetworkTab();

    void FormCreate();
    void FormClose();
    void ShowEventTable();
    void SetMonitorLimit(int displayCount);
    void DrawSamples();
    void ShowContrastWarnings();
    void ApplyPreset(std::array<TColorPicker *, 5> &pickers, const ColorPreset &preset);
    ColorModeTable &Table() { return m_host.ColorModeTablesToEdit()[size_t(m_event - 1)]; }

    Settings &m_settings;
    SetupHost &m_host;
    bool m_loading = true;
    int m_event = 1;
    // Width and height percent of displays 1 ... (as many as there are
    // monitors), edited here and stored on closing.
    std::vector<std::pair<int, int>> m_safeAreas;
};

} // namespace sv::setup
