/*
 * Edits the stored list of servers, finds new ones on the network and lets the user pick the one
 * to connect to. The list dialog works on a copy in m_list, where m_state tells whether the fields
 * show a stored entry, a changed one or a new one. Leaving an entry, adding another or connecting
 * goes through SaveChanges first, which checks the fields, sorts the list and writes it to the
 * settings at once. A server found by the search dialog comes back as text and becomes a new,
 * still unsaved entry. The list is loaded by a posted call after the window shows, and until then
 * New, Locate and Browse stay disabled.
 */
#include "app/Servers.h"

#include "app/ui/DialogKit.h"
#include "app/ui/MessageBox.h"
#include "app/ui/TextFit.h"
#include "db/DbError.h"
#include "db/Discovery.h"
#include "db/ServerConnect.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace sv::app {

using sv::ui::MessageBox;

// Reads the text once, keeping the digit count and value of the current number and starting both
// again at each point. An empty text fails because it has no points.
bool isValidIpAddress(const QString &text)
{
    // Four numbers of three digits and three points make 15 characters at most. A leading point is
    // refused here, since the loop only looks at what follows a point.
    if (text.size() > 15 || text.startsWith(QLatin1Char('.')))
        return false;
    int points = 0;
    int digits = 0;
    int value = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            // Every point is followed by a digit.
            if (i + 1 >= text.size() || !text.at(i + 1).isDigit())
                return false;
            ++points;
            digits = 0;
            value = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            value = value * 10 + (c.unicode() - '0');
            // The digits are counted apart from the value because leading zeros do not raise it:
            // "010" passes, "0001" fails at its fourth digit although its value is 1, and "256"
            // fails by value.
            if (++digits > 3 || value > 255)
                return false;
        } else {
            return false;
        }
    }
    return points == 3;
}

// ---- Locate Server -----------------------------------------------------------

TfrmFindNXServer::TfrmFindNXServer(QString networks, int port, QWidget *parent)
    : QDialog(parent)
    , m_networks(std::move(networks))
    , m_port(port)
{
    setObjectName(QStringLiteral("frmFindNXServer"));
    setWindowTitle(QStringLiteral("Locate Server"));
    auto *layout = new QVBoxLayout(this);
    lblHint = new QLabel(QStringLiteral("Click Scan to begin searching for any available servers.  Once located, "
                                        "select the server on the list and click OK."),
                         this);
    lblHint->setWordWrap(true);
    layout->addWidget(lblHint);
    layout->addWidget(new QLabel(QStringLiteral("Available Servers"), this));
    lstServers = new QListWidget(this);
    lstServers->setObjectName(QStringLiteral("lstServers"));
    layout->addWidget(lstServers);
    auto *buttons = new QHBoxLayout;
    btnScan = new QPushButton(QStringLiteral("Scan"), this);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Ca&ncel"), this);
    btnOK->setDefault(true);
    // OK stays off until Scan has put at least one server on the list; the double click below
    // checks the same button, so it cannot accept earlier either.
    btnOK->setEnabled(false);
    buttons->addWidget(btnScan);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnScan, &QPushButton::clicked, this, &TfrmFindNXServer::Scan);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstServers, &QListWidget::itemDoubleClicked, this, [this] {
        if (btnOK->isEnabled())
            accept();
    });
    resize(360, 300);
    sv::ui::growToFitTexts(this);
}

void TfrmFindNXServer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show starts a search by itself. The flag is set before the click is posted,
    // so showing the window again does not queue a second one.
    if (!m_scanned) {
        m_scanned = true;
        // Posted, so the window is on screen while the search runs.
        QMetaObject::invokeMethod(btnScan, &QPushButton::click, Qt::QueuedConnection);
    }
}

QString TfrmFindNXServer::SelectedEntry() const
{
    const QListWidgetItem *item = lstServers->currentItem();
    return item ? item->text() : QString();
}

// Tries this PC, then the networks, and shows the combined list with its first row selected. It
// runs in the calling thread, so the window does not respond until the search has ended.
void TfrmFindNXServer::Scan()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on every way out of the method, an exception from the
    // search included.
    struct RestoreCursor
    {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    lstServers->clear();
    btnOK->setEnabled(false);

    // The local PC first: a server here that is not on any searched network.
    const QString local = QStringLiteral("127.0.0.1");
    const QString localAddress =
        m_port == sv::db::Address::kDefaultPgPort ? local : local + QLatin1Char(':') + QString::number(m_port);
    QStringList found;
    try {
        // A short connect timeout keeps a silent local port from holding up the network search for
        // long. A DbError here means "not found" and is not reported.
        sv::db::OpenOptions options;
        options.connectTimeoutSec = 2;
        sv::db::ServerSession::reach(localAddress, options);
        found << QStringLiteral("DBServer@") + localAddress;
    } catch (const sv::db::DbError &) {
        // Nothing on this PC: only the network's answers count.
    }
    // An empty or blank setting means the networks this PC is on; otherwise only those named in
    // the setting are searched.
    const QList<sv::db::Network> networks =
        m_networks.trimmed().isEmpty() ? sv::db::localNetworks() : sv::db::parseNetworks(m_networks);
    // The local server may answer the network search as well. Entries are compared as whole texts,
    // so it is dropped only when it answers under the same address.
    for (const QString &entry : sv::db::findServers(networks, m_port, kWaitMs))
        if (!found.contains(entry))
            found << entry;
    lstServers->addItems(found);
    if (lstServers->count() > 0) {
        lstServers->setCurrentRow(0);
        btnOK->setEnabled(true);
    }
}

// ---- Manage Servers ------------------------------------------------------------

namespace {

// Ignores case, so "alpha" and "Alpha" count as equal and the stable sort leaves them in their
// previous order.
bool lessByName(const sv::ServerEntry &a, const sv::ServerEntry &b)
{
    return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
}

} // namespace

TfrmRegisteredServers::TfrmRegisteredServers(sv::Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("frmRegisteredServers"));
    setWindowTitle(QStringLiteral("Manage Servers"));
    // The help button of the title band; there is no help of its own to show.
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);

    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    layout->addLayout(left, 1);
    grdServers = new QTableWidget(0, 2, this);
    grdServers->setObjectName(QStringLiteral("grdServers"));
    grdServers->setHorizontalHeaderLabels({QStringLiteral("Server Name"), QStringLiteral("Location")});
    grdServers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdServers->setSelectionMode(QAbstractItemView::SingleSelection);
    grdServers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdServers->verticalHeader()->hide();
    grdServers->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    left->addWidget(grdServers);

    auto *form = new QFormLayout;
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(80);
    edtIP = new QLineEdit(this);
    edtIP->setObjectName(QStringLiteral("edtIP"));
    edtIP->setMaxLength(15);
    const QString part = QStringLiteral("(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)");
    // Each %1 is replaced by the same pattern for one number, 0 to 255. The validator also lets
    // unfinished input such as "192.168" stand while typing, so eventFilter and SaveChanges test
    // the address again.
    edtIP->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^%1\\.%1\\.%1\\.%1$").arg(part)), edtIP));
    edtIP->installEventFilter(this);
    edtHost = new QLineEdit(this);
    edtHost->setObjectName(QStringLiteral("edtHost"));
    // A host name, or the path of a meet database file, which may be longer.
    edtHost->setMaxLength(260);
    cboLocation = new QComboBox(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->addItems(kLocations);
    cboLocation->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Server Name:"), edtName);
    form->addRow(QStringLiteral("IP Address:"), edtIP);
    btnBrowse = sv::ui::button(this, QStringLiteral("btnBrowse"), QStringLiteral("Browse\u2026"));
    auto *hostRow = new QHBoxLayout;
    hostRow->addWidget(edtHost, 1);
    hostRow->addWidget(btnBrowse);
    form->addRow(QStringLiteral("Hostname:"), hostRow);
    form->addRow(QStringLiteral("Location:"), cboLocation);
    left->addLayout(form);

    auto *right = new QVBoxLayout;
    layout->addLayout(right);
    btnNew = sv::ui::button(this, QStringLiteral("btnNew"), QStringLiteral("New Record"));
    btnDelete = sv::ui::button(this, QStringLiteral("btnDelete"), QStringLiteral("Delete Record"));
    btnSave = sv::ui::button(this, QStringLiteral("btnSave"), QStringLiteral("Save Changes"));
    btnCancelChanges = sv::ui::button(this, QStringLiteral("btnCancelChanges"), QStringLiteral("Cancel Changes"));
    btnLocate = sv::ui::button(this, QStringLiteral("btnLocate"), QStringLiteral("&Locate New Server(s)"));
    btnConnect = sv::ui::button(this, QStringLiteral("btnConnect"), QStringLiteral("&Connect to Selected Server"));
    btnCancel = sv::ui::button(this, QStringLiteral("btnCancel"), QStringLiteral("Ca&ncel"));
    btnNew->setShortcut(QKeySequence(Qt::Key_Insert));
    btnDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    btnSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    btnCancelChanges->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace));
    // Enter connects; Esc is the dialog's own reject.
    btnConnect->setDefault(true);
    for (QPushButton *b : {btnNew, btnDelete, btnSave, btnCancelChanges, btnLocate})
        right->addWidget(b);
    right->addStretch();
    right->addWidget(btnConnect);
    right->addWidget(btnCancel);

    connect(btnNew, &QPushButton::clicked, this, &TfrmRegisteredServers::NewRecord);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmRegisteredServers::DeleteRecord);
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveChanges(); });
    connect(btnCancelChanges, &QPushButton::clicked, this, &TfrmRegisteredServers::CancelChanges);
    connect(btnLocate, &QPushButton::clicked, this, &TfrmRegisteredServers::LocateServers);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmRegisteredServers::BrowseMeetFile);
    connect(btnConnect, &QPushButton::clicked, this, &TfrmRegisteredServers::ConnectToSelected);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdServers, &QTableWidget::cellDoubleClicked, this, [this] {
        if (btnConnect->isEnabled())
            ConnectToSelected();
    });
    // Moves between the columns of one row are ignored, as they do not leave the entry.
    connect(grdServers, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            GridRowChanged(row);
    });
    // textEdited and activated come from the user only, not from setText or setCurrentIndex, so
    // filling the fields by program does not start an edit.
    for (QLineEdit *e : {edtName, edtIP, edtHost})
        connect(e, &QLineEdit::textEdited, this, &TfrmRegisteredServers::StartEditing);
    connect(cboLocation, &QComboBox::activated, this, &TfrmRegisteredServers::StartEditing);

    UpdateButtons();
    resize(560, 360);
    sv::ui::growToFitTexts(this);
}

void TfrmRegisteredServers::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Tested twice: the list may have been loaded directly, or by an earlier posted call, before
    // this one runs. A second load would throw away an edit in progress.
    if (!m_loaded)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_loaded)
                    LoadList();
            },
            Qt::QueuedConnection);
}

// Replaces m_list with the stored entries that have a name, sorted, and makes the server in use
// the current one. When that server is not on the list the first entry is current, and with an
// empty list m_current is -1.
void TfrmRegisteredServers::LoadList()
{
    m_loaded = true;
    m_inUse = m_settings.read(sv::setting::TallyraServerName).trimmed();
    // While this is set SaveChanges returns at once, so nothing is written back during the load.
    m_loading = true;
    m_list.clear();
    for (const sv::ServerEntry &e : m_settings.readServers())
        if (!e.name.isEmpty())
            m_list.append(e);
    std::stable_sort(m_list.begin(), m_list.end(), lessByName);
    m_current = m_list.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_list.size(); ++i)
        if (QString::compare(m_list[i].name, m_inUse, Qt::CaseInsensitive) == 0) {
            m_current = i;
            break;
        }
    m_state = State::Browse;
    FillGrid();
    ShowCurrent();
    m_loading = false;
    UpdateButtons();
}

// Rebuilds all rows from m_list, plus one blank row at the end while a new entry is being made:
// with three entries it is row 3. Callers must set m_state and m_current first, since both decide
// the rows and the selected cell.
void TfrmRegisteredServers::FillGrid()
{
    // Changing the row count or the current cell would otherwise come back as GridRowChanged and
    // save or switch entries in the middle of the refill.
    const QSignalBlocker block(grdServers);
    grdServers->setRowCount(int(m_list.size()) + (m_state == State::Insert ? 1 : 0));
    for (int i = 0; i < m_list.size(); ++i) {
        grdServers->setItem(i, 0, new QTableWidgetItem(m_list[i].name));
        grdServers->setItem(i, 1, new QTableWidgetItem(m_list[i].location));
    }
    if (m_state == State::Insert) {
        const int row = int(m_list.size());
        grdServers->setItem(row, 0, new QTableWidgetItem);
        grdServers->setItem(row, 1, new QTableWidgetItem);
        grdServers->setCurrentCell(row, 0);
    } else if (m_current >= 0) {
        grdServers->setCurrentCell(m_current, 0);
    }
}

// Puts the current entry into the fields; an index outside the list gives an empty entry and so
// empty fields. m_showing tells StartEditing and the address check in eventFilter that the program
// is at work.
void TfrmRegisteredServers::ShowCurrent()
{
    m_showing = true;
    const sv::ServerEntry e = m_current >= 0 && m_current < m_list.size() ? m_list[m_current] : sv::ServerEntry{};
    edtName->setText(e.name);
    edtIP->setText(e.ip);
    edtHost->setText(e.host);
    // A location that is not in kLocations gives -1 and leaves the box blank.
    cboLocation->setCurrentIndex(int(kLocations.indexOf(e.location)));
    m_showing = false;
}

void TfrmRegisteredServers::UpdateButtons()
{
    const bool editing = m_state != State::Browse;
    const bool any = !m_list.isEmpty() || m_state == State::Insert;
    btnNew->setEnabled(m_loaded);
    btnLocate->setEnabled(m_loaded);
    btnBrowse->setEnabled(m_loaded);
    // Delete depends on stored entries alone, so it stays off for the very first new entry, which
    // Cancel Changes takes back.
    btnDelete->setEnabled(!m_list.isEmpty());
    btnSave->setEnabled(editing);
    btnCancelChanges->setEnabled(editing);
    btnConnect->setEnabled(any);
    // A new entry needs a name before it can be anything else.
    for (QWidget *w : {static_cast<QWidget *>(edtName), static_cast<QWidget *>(edtIP), static_cast<QWidget *>(edtHost),
                       static_cast<QWidget *>(cboLocation)})
        w->setEnabled(any);
}

// Called at the first change to a field; later changes find the state already set and do nothing.
// The buttons for saving and cancelling come on here.
void TfrmRegisteredServers::StartEditing()
{
    if (m_showing || m_state != State::Browse)
        return;
    // With no current entry there is nothing to edit, so the change begins a new one.
    if (m_current < 0) {
        NewRecord();
        return;
    }
    m_state = State::Edit;
    // The stored name is remembered so that SaveChanges can tell a renamed entry from one whose
    // other fields changed.
    m_editName = m_list[m_current].name;
    UpdateButtons();
}

void TfrmRegisteredServers::GridRowChanged(int row)
{
    // The blank row of the new entry is its own place in the grid, so arriving there must not try
    // to save it.
    if (m_state == State::Insert && row == m_list.size())
        return;
    // Moving off an entry being edited saves it, as leaving a record does.
    if (m_state != State::Browse && !SaveChanges()) {
        FillGrid();
        return;
    }
    // The grid reports row -1 when it has no current cell.
    if (row < 0 || row >= m_list.size())
        return;
    m_current = row;
    ShowCurrent();
    UpdateButtons();
}

// A pending entry is saved first, and if that fails it stays open and no new one begins. m_current
// is left as it was, so CancelChanges can return to the entry shown before.
void TfrmRegisteredServers::NewRecord()
{
    if (m_state != State::Browse && !SaveChanges())
        return;
    // Must come before FillGrid, which adds the blank row only in this state.
    m_state = State::Insert;
    m_editName.clear();
    FillGrid();
    m_showing = true;
    edtName->clear();
    edtIP->clear();
    edtHost->clear();
    cboLocation->setCurrentIndex(-1);
    m_showing = false;
    // Comes before the focus is set: with an empty list the fields were disabled, and a disabled
    // field does not take the focus.
    UpdateButtons();
    edtName->setFocus();
}

sv::ServerEntry TfrmRegisteredServers::FieldValues() const
{
    return sv::ServerEntry{edtName->text().trimmed(), edtIP->text().trimmed(), edtHost->text().trimmed(),
                           cboLocation->currentText()};
}

// Returns true when the caller may go on, which includes having nothing to save. On false a
// message has been shown, and list, state and fields are unchanged.
bool TfrmRegisteredServers::SaveChanges()
{
    if (m_loading || m_state == State::Browse)
        return true;
    const sv::ServerEntry e = FieldValues();
    // A missing name and a missing address are collected and shown in one message; the tests after
    // it stop at the first problem.
    QStringList problems;
    if (e.name.isEmpty())
        problems << QStringLiteral("You must enter a name for this server.");
    if (e.ip.isEmpty() && e.host.isEmpty())
        problems << QStringLiteral("You must enter an IP Address or Hostname for this server.");
    if (!problems.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("Validation Error"), problems.join(QLatin1Char('\r')));
        return false;
    }
    // An empty address is allowed here because the test above has made sure that there is a host
    // name instead.
    if (!e.ip.isEmpty() && !isValidIpAddress(e.ip)) {
        MessageBox::warning(this, QStringLiteral("Validation Error"), QStringLiteral("Invalid IP Address"));
        edtIP->setFocus();
        return false;
    }
    // An edited entry is tested only when its name changed by more than case, so turning "Pool"
    // into "POOL" is not reported as a duplicate of itself.
    if (QString::compare(e.name, m_editName, Qt::CaseInsensitive) != 0 || m_state == State::Insert) {
        const QString wanted = e.name.trimmed().toUpper();
        for (const sv::ServerEntry &stored : std::as_const(m_list)) {
            if (stored.name.trimmed().toUpper() == wanted) {
                MessageBox::warning(this, QStringLiteral("Duplicate Warning"),
                                    QStringLiteral("A server with that name has already been entered.  Please "
                                                   "choose a different name."));
                edtName->setFocus();
                return false;
            }
        }
    }
    if (m_state == State::Insert)
        m_list.append(e);
    else
        m_list[m_current] = e;
    // Sorting may move the entry, so its index is looked up again. With Alpha and Delta stored, a
    // new Beta is appended at index 2, sorted to 1, and m_current becomes 1.
    std::stable_sort(m_list.begin(), m_list.end(), lessByName);
    m_current = int(std::find(m_list.begin(), m_list.end(), e) - m_list.begin());
    // Back to Browse before the refill, or FillGrid would add the blank row again and select it.
    m_state = State::Browse;
    m_editName.clear();
    WriteList();
    FillGrid();
    ShowCurrent();
    UpdateButtons();
    return true;
}

// Nothing has to be undone in m_list, because SaveChanges alone puts field values there; showing
// the current entry again is enough. For a new entry the blank row disappears with the refill.
void TfrmRegisteredServers::CancelChanges()
{
    m_state = State::Browse;
    m_editName.clear();
    if (m_current >= m_list.size())
        m_current = int(m_list.size()) - 1;
    FillGrid();
    ShowCurrent();
    UpdateButtons();
}

void TfrmRegisteredServers::DeleteRecord()
{
    if (m_list.isEmpty())
        return;
    // A new entry is not in m_list yet, so deleting it only drops the input, without a question.
    if (m_state == State::Insert) {
        CancelChanges();
        return;
    }
    if (MessageBox::question(this, QStringLiteral("Delete Warning"),
                             QStringLiteral("Are you sure you want to delete this server?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Changes pending on the deleted entry go with it.
    m_state = State::Browse;
    m_list.removeAt(m_current);
    // The next entry moves up into the same index. Deleting the last of three gives min(2, 1) = 1,
    // and deleting the only one gives min(0, -1) = -1, the value for no current entry.
    m_current = qMin(m_current, int(m_list.size()) - 1);
    WriteList();
    FillGrid();
    ShowCurrent();
    UpdateButtons();
}

// Writes the whole list, so an entry that LoadList skipped for having no name is gone from the
// settings after the first save or delete.
void TfrmRegisteredServers::WriteList()
{
    m_settings.writeServers(m_list);
}

void TfrmRegisteredServers::LocateServers()
{
    TfrmFindNXServer find(m_settings.read(sv::setting::DiscoveryNetworks), DiscoveryPort, this);
    if (find.exec() != QDialog::Accepted || find.SelectedEntry().isEmpty())
        return;
    const QString entry = find.SelectedEntry();
    const qsizetype at = entry.indexOf(QLatin1Char('@'));
    const QString address = at < 0 ? entry : entry.mid(at + 1);
    NewRecord();
    // An edit that fails its checks keeps its state in NewRecord, and the found address must not
    // overwrite its fields.
    if (m_state != State::Insert)
        return;
    m_showing = true;
    edtName->setText(address.left(80));
    if (isValidIpAddress(address))
        edtIP->setText(address);
    else
        edtHost->setText(address.left(80));
    // A proposal only: the entry stays in the Insert state until the user saves it or goes on to
    // connect.
    cboLocation->setCurrentIndex(int(kLocations.indexOf(QStringLiteral("LAN / WAN"))));
    m_showing = false;
}

void TfrmRegisteredServers::BrowseMeetFile()
{
    const QString current = edtHost->text().trimmed();
    // The dialog starts at the present file only if the field names one; a host name would be no
    // use as a path.
    const QString start = sv::db::Address::namesFile(current) ? current : QString();
    const QString caption = QStringLiteral("Choose the meet database");
    const QString file = chooseFile ? chooseFile(this, caption, start)
                                    : QFileDialog::getOpenFileName(this, caption, start, kMeetFileFilter);
    if (file.isEmpty())
        return;
    // Like typing into the field: an entry being edited, a new one when the list is empty.
    StartEditing();
    m_showing = true;
    edtHost->setText(QDir::toNativeSeparators(file));
    // A location already chosen is kept.
    if (cboLocation->currentIndex() < 0)
        cboLocation->setCurrentIndex(int(kLocations.indexOf(QStringLiteral("Local PC"))));
    m_showing = false;
    edtHost->setFocus();
}

// Saves a pending entry first, so the name handed on is one that is stored. m_chosen is set just
// before accept(); answering No leaves the dialog open.
void TfrmRegisteredServers::ConnectToSelected()
{
    if (m_state != State::Browse && !SaveChanges())
        return;
    if (m_current < 0 || m_current >= m_list.size())
        return;
    const QString chosen = m_list[m_current].name;
    // No question when no server is in use yet or the same one is picked again.
    if (m_inUse.isEmpty() || chosen == m_inUse) {
        m_chosen = chosen;
        accept();
        return;
    }
    const QString text = QStringLiteral("You are currently set to use the Tallyra Database located on server ") +
                         QLatin1Char('"') + m_inUse + QLatin1Char('"') +
                         QStringLiteral(" and you have chosen to change to the Tallyra Database located on server ") +
                         QLatin1Char('"') + chosen + QLatin1Char('"') + QStringLiteral(".\r\r") +
                         QStringLiteral("Are you sure you want to change servers?");
    if (MessageBox::question(this, QStringLiteral("Change Database Warning"), text) == QMessageBox::Yes) {
        m_chosen = chosen;
        accept();
    }
}

// The Cancel button, Esc and closing the window all arrive here.
void TfrmRegisteredServers::reject()
{
    // Pending changes of the current entry are dropped; saved ones stay stored.
    m_state = State::Browse;
    QDialog::reject();
}

// Checks the address when the field loses the focus, without blocking the event. An empty field
// passes, since a host name may be given instead, and a hidden dialog shows no message.
bool TfrmRegisteredServers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtIP && event->type() == QEvent::FocusOut && !m_showing) {
        const QString text = edtIP->text().trimmed();
        if (!text.isEmpty() && !isValidIpAddress(text) && isVisible()) {
            MessageBox::warning(this, QStringLiteral("Manage Servers"), QStringLiteral("Invalid IP Address"));
            // Posted, because the focus is still on its way to another widget while this event is
            // handled.
            QMetaObject::invokeMethod(edtIP, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace sv::app
