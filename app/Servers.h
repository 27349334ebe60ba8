#pragma once

// The server list ("Manage Servers", TfrmRegisteredServers) and the search
// for servers on the network ("Locate Server", TfrmFindNXServer).

#include "settings/Settings.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace sv::app {

// The address test of the server list: four numbers 0 ... 255 (leading zeros
// allowed, at most three digits) separated by three points.
bool isValidIpAddress(const QString &text);

class TfrmFindNXServer : public QDialog
{
public:
    // Networks and port searched; the port is the database server's.
    TfrmFindNXServer(QString networks, int port, QWidget *parent = nullptr);

    // The chosen entry ("DBServer@address") after OK.
    QString SelectedEntry() const;
    void Scan();

    static constexpr int kWaitMs = 2000;

    QLabel *lblHint = nullptr;
    QListWidget *lstServers = nullptr;
    QPushButton *btnScan = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_networks;
    int m_port;
    bool m_scanned = false;
};

// Picks an existing file; empty when cancelled.
using MeetFileChooser = std::function<QString(QWidget *owner, const QString &caption, const QString &startPath)>;

class TfrmRegisteredServers : public QDialog
{
public:
    static inline const QString kMeetFileFilter = QStringLiteral("Meet databases (*.sqlite *.db);;All files (*)");

    static inline const QStringList kLocations{QStringLiteral("LAN / WAN"), QStringLiteral("Local PC"),
                                               QStringLiteral("Remote")};

    explicit TfrmRegisteredServers(sv::Settings &settings, QWidget *parent = nullptr);

    // After OK: the Name of the chosen server.
    QString ChosenServer() const { return m_chosen; }

    // The list as loaded and edited, in grid order.
    const QList<sv::ServerEntry> &Entries() const { return m_list; }
    int CurrentRow() const { return m_current; }
    bool Editing() const { return m_state != State::Browse; }

    // Filled by the posted load after the window shows; tests may call it.
    void LoadList();

    // The commands, as the buttons and keys run them.
    void NewRecord();
    void DeleteRecord();
    bool SaveChanges();
    void CancelChanges();
    void LocateServers();
    void ConnectToSelected();

    // "Browse…": the meet database file of an embedded server, into "Hostname:".
    void BrowseMeetFile();

    // Port probed by "Locate Server" (tests use a port of their own).
    int DiscoveryPort = 5432;
    // The file dialog of "Browse…"; null: the system's. Tests answer it.
    MeetFileChooser chooseFile;

    QTableWidget *grdServers = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtIP = nullptr;
    QLineEdit *edtHost = nullptr;
    QPushButton *btnBrowse = nullptr;
    QComboBox *cboLocation = nullptr;
    QPushButton *btnNew = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancelChanges = nullptr;
    QPushButton *btnLocate = nullptr;
    QPushButton *btnConnect = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    enum class State { Browse, Edit, Insert };

    void ShowCurrent();
    void FillGrid();
    void UpdateButtons();
    void StartEditing();
    void GridRowChanged(int row);
    void WriteList();
    sv::ServerEntry FieldValues() const;

    sv::Settings &m_settings;
    QList<sv::ServerEntry> m_list;
    int m_current = -1;
    State m_state = State::Browse;
    QString m_inUse;
    QString m_editName;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_showing = false; // fields being filled by the program, not typed
    QString m_chosen;
};

} // namespace sv::app
