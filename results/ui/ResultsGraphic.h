#pragma once

// TfrmResultsGraphic, "Display Results": the operator composes a playlist of
// results screens and runs it on the display windows. Not modal, no close
// box (it closes through "Close"), at most one; the main window creates it.
//
// Editing (after creation and Stop): the playlist and every choice can be
// changed. Running (after Start): the playlist is fixed except that "Add
// Each Event" still appends; the cycle (ResultsCycle) shows one page per
// monitor at each tick of its timer on the injected clock.
//
// The rules without widgets live in results/playlist: the cycle, the
// playlist files, the choice rows and which control a choice enables.

#include "results/ResultsEngine.h"
#include "results/playlist/ResultsChoices.h"
#include "results/playlist/ResultsCycle.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QToolButton;

namespace sv {
class Clock;
}
namespace sv::ui {
class TCVXcxCheckedCombo;
}
namespace sv::display {
class TfrmDisplay;
}

namespace sv::results {

class ResultsHost;

// The open and save dialogs; tests answer them. save: the save dialog.
// An empty answer means cancelled.
using PlaylistFileChooser = std::function<QString(QWidget *owner, bool save, const QString &caption)>;

class TfrmResultsGraphic : public QWidget, private CycleHost
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 200;

    static constexpr char kCaption[] = "Display Results";
    static constexpr char kDifferentMeets[] = "Please choose different meets";
    static constexpr char kOneSession[] = "Please select only 1 session";
    static constexpr char kNoAgeDate[] = "Unable to find an Age Determination record for this event group and level";

    TfrmResultsGraphic(ResultsHost &host, const sv::Clock &clock, QWidget *parent = nullptr);
    ~TfrmResultsGraphic() override;

    void setFileChooser(PlaylistFileChooser chooser) { m_chooseFile = std::move(chooser); }

    // ---- Calls of the main window -------------------------------------------
    // The main window's meet changed.
    void SyncMeet(int meetId);
    // A lost connection: the cycle timer stops (the window stays running).
    void StopCycleTimer();
    // Opens the playlist file and, once the displays run, starts it
    // (--playlist). False when the file was refused (the operator was told).
    bool OpenPlaylist(const QString &path);

    // ---- Commands (what the controls call) ------------------------------------
    bool ValidateEntry();
    void btnAddClick();
    void btnAddEventClick();
    void btnRemoveClick();
    void sbtnUpClick();
    void sbtnDownClick();
    void btnStartClick();
    void btnStopClick();
    void btnClearClick();
    void btnSaveClick();
    void btnOpenClick();
    void UpdateMoveButtons();
    // The cycle timer's call; a tick when the interval is up.
    void CycleTimerTimer();

    // ---- State (read-only) ----------------------------------------------------
    QStringList Playlist() const;
    bool Running() const { return m_cycle.Running(); }
    const ResultsCycle &Cycle() const { return m_cycle; }
    bool UseSessionAges() const { return m_useSessionAges; }
    // The list's horizontal scroll range: the widest item plus room.
    int ScrollWidth() const { return m_scrollWidth; }
    const ResultsEngine &Engine() const { return m_engine; }

    // ---- Controls, by their design names ------------------------------------
    std::array<QComboBox *, 4> dblcboMeet{}; // Meet #1 ... #4
    std::array<QCheckBox *, 4> chkMeet{};    // [0] unused; "Meet #2" ... "Meet #4"
    std::array<QSpinBox *, 4> EditPct{};
    QComboBox *dblcboEvents = nullptr;
    QComboBox *cboEvents = nullptr;
    sv::ui::TCVXcxCheckedCombo *chkcboSession = nullptr;
    sv::ui::TCVXcxCheckedCombo *chkcboLevels = nullptr;
    sv::ui::TCVXcxCheckedCombo *chkcboAges = nullptr;
    sv::ui::TCVXcxCheckedCombo *chkcboGyms = nullptr;
    sv::ui::TCVXcxCheckedCombo *chkcboTeamID = nullptr;
    QLabel *lblLevel = nullptr;
    QLabel *lblGym = nullptr;
    QLabel *lblSpecific = nullptr;
    QLabel *lblIDToUse = nullptr;
    QGroupBox *rgrpTeam = nullptr;
    QButtonGroup *teamButtons = nullptr; // ids 0 "Team1" ... 3 "None"
    QGroupBox *rgrpDesignate = nullptr;
    QButtonGroup *designateButtons = nullptr; // 0 "by Gym", 1 "by ID", 2 "by AA"
    QLabel *lblCount = nullptr;
    QLineEdit *EditCount = nullptr;
    QLabel *lblCountAll = nullptr;
    QLineEdit *EditAA = nullptr;
    QLabel *lblAAAll = nullptr;
    QLineEdit *EditPlaces = nullptr;
    QCheckBox *chkNCAA = nullptr;
    QCheckBox *chkNCAAGrid = nullptr;
    QCheckBox *chkFACannot = nullptr;
    QCheckBox *chk2Attempt = nullptr;
    QCheckBox *chkIncExhib = nullptr;
    QCheckBox *chk2DE = nullptr;
    QCheckBox *chkHideTeam = nullptr;
    QCheckBox *chkShowRank = nullptr;
    QLabel *lblSODiv = nullptr;
    QLineEdit *EditSODiv = nullptr;
    QLabel *lblRotation = nullptr;
    QComboBox *cboRotation = nullptr;
    QGroupBox *rgrpNameFormat = nullptr;
    QButtonGroup *nameFormatButtons = nullptr;
    QSpinBox *spinMonitor = nullptr;
    QLabel *lblMaxMonitors = nullptr;
    QLineEdit *EditTitle = nullptr;
    QSpinBox *spinTime = nullptr;
    QListWidget *lstQueue = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnAddEvent = nullptr;
    QPushButton *btnRemove = nullptr;
    QToolButton *sbtnUp = nullptr;
    QToolButton *sbtnDown = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnStop = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // CycleHost
    int EntryCount() const override;
    int EntryMonitor(int index) const override;
    void SetEntrySelected(int index, bool selected) override;
    void UnselectAll() override;
    QList<TResData> BuildRows(int index) override;
    ResultsScreen *Screen(int monitor) override;

    class DisplayScreen;
    friend class DisplayScreen;
    void ShowHeadingOn(sv::display::TfrmDisplay &display, int entry);
    void SetRowOn(sv::display::TfrmDisplay &display, int entry, int row, const TResData &data);

    void BuildControls();
    void ConnectControls();
    void FormCreate();

    // Choice dependencies.
    void dblcboMeet1Change();
    void dblcboEventsChange();
    void cboEventsChange();
    void SessionChange();
    void LevelChange();
    void rgrpTeamClick();
    void rgrpDesignateClick();
    void chkMeetClick(int k);
    void ApplyChoiceRules();
    void ShowSoControls();
    void ReloadSessions();
    void ReloadGyms();
    void ReloadLevels();
    void ReloadTeamIDs();
    void RefreshAges();
    void FillEventGroups();
    void FillMeets();

    // Entries.
    bool AddCurrentEntry(); // false when the add stopped with a message
    QList<AgeRange> AgeBounds();
    QString EntryBody(); // throws nothing; empty when stopped
    void AppendEntry(const QString &text);
    void RecomputeScrollWidth();
    void SetRunningControls(bool running);

    const MeetRow *meetRow(int meetId) const;
    const MeetRow *mainMeet() const;
    const EventGroupRow *groupRow(int eventId) const;
    const EventGroupRow *currentGroup() const;
    int currentMeet(int k) const; // Meet #k+1's MeetID
    ChoiceKind currentKind() const;
    int currentEventNumber() const;
    bool teamColumnNone() const;
    TeamDesignation designation() const;
    // Checked values when One or Multiple, else none (no restriction).
    static QStringList restriction(const sv::ui::TCVXcxCheckedCombo *combo);
    QString singleLevel() const;
    QString singleSession() const;
    void writeSetting(int which);

    ResultsHost &m_host;
    const sv::Clock &m_clock;
    ResultsData m_data;
    ResultsEngine m_engine;
    ResultsCycle m_cycle;
    QTimer *m_cycleTimer = nullptr;
    PlaylistFileChooser m_chooseFile;
    std::array<std::unique_ptr<ResultsScreen>, ResultsCycle::kMonitorSlots> m_screens;

    bool m_loading = false;
    bool m_useSessionAges = false;
    bool m_ageSourceSession = false;
    int m_scrollWidth = 0;
    QList<MeetRow> m_meets;
    QList<EventGroupRow> m_groups;
    db::ResultSet m_sessionRows;
    db::ResultSet m_ageRows;
};

} // namespace sv::results
