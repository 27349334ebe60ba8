// The server list dialog on a settings folder of its own: loading, the
// address test, saving with its checks, deleting, connecting and locating.

#include "TextFitCheck.h"
#include "app/SVErrorHandler.h"
#include "app/Servers.h"
#include "app/ui/MessageBox.h"
#include "db/Address.h"

#include <QApplication>
#include <QComboBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using sv::ServerEntry;
using sv::app::TfrmFindNXServer;
using sv::app::TfrmRegisteredServers;
using sv::ui::MessageBox;

namespace {

ServerEntry entry(const char *name, const char *ip, const char *host = "", const char *location = "Local PC")
{
    return ServerEntry{QString::fromUtf8(name), QString::fromUtf8(ip), QString::fromUtf8(host),
                       QString::fromUtf8(location)};
}

// Sends real key events, so the field's own input rules and the dialog's reaction to typing take
// part. The old text goes because the first key replaces the selection. An empty text sends no
// keys and would leave the old content standing, hence the separate Backspace.
void type(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (text.isEmpty()) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
}

// Keeps the order of the list, so a comparison with the result checks sorting as well as content.
QStringList names(const QList<ServerEntry> &list)
{
    QStringList out;
    for (const ServerEntry &e : list)
        out << e.name;
    return out;
}

} // namespace

class TestServerList : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the folder it works in, so when the test object is destroyed the settings go
    // first, while the folder still exists.
    std::unique_ptr<sv::Settings> m_settings;

    // Valid from init() on. The object behind the reference is replaced before the next test, so
    // don't keep the reference across tests.
    sv::Settings &settings() { return *m_settings; }
    // Loads the list without showing the window. Stored servers and the server in use must be
    // written before this call, since LoadList() takes what the settings hold at that moment.
    std::unique_ptr<TfrmRegisteredServers> openList()
    {
        auto d = std::make_unique<TfrmRegisteredServers>(settings());
        d->LoadList();
        return d;
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so rows share no
    // stored servers. The message box history and answer mode are static and would otherwise carry
    // over from the row before.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<sv::Settings>(m_dir->path());
        MessageBox::clearHistory();
        MessageBox::setAutoAnswer(false);
    }

    void addressTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "198.51.100.20" << true;
        // Exactly 15 characters, the longest form that passes: four groups of three digits and
        // three points.
        QTest::newRow("leading zeros, three digits each") << "010.001.000.255" << true;
        // One above 255, the highest number the row before it shows to be accepted.
        QTest::newRow("number above 255") << "198.51.100.256" << false;
        QTest::newRow("ends in a point") << "198.51.100." << false;
        QTest::newRow("five numbers") << "1.2.3.4.5" << false;
        QTest::newRow("three numbers") << "1.2.3" << false;
        QTest::newRow("begins with a point") << ".1.2.3" << false;
        // The value of the first group is just 1 and the text is 10 characters long, so the count
        // of digits in the group is what must reject it.
        QTest::newRow("four digits") << "0001.2.3.4" << false;
        // Has the three points of a good address, so counting points is not enough; the empty
        // second group must be noticed.
        QTest::newRow("two points together") << "1..2.3" << false;
        QTest::newRow("letters") << "1.2.3.a" << false;
        QTest::newRow("empty") << "" << false;
        // 16 characters, one more than the longest good address.
        QTest::newRow("longer than 15") << "001.002.003.0004" << false;
    }

    void addressTest()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(sv::app::isValidIpAddress(text), valid);
    }

    void emptyListButtons()
    {
        auto d = openList();
        QCOMPARE(d->grdServers->rowCount(), 0);
        QVERIFY(!d->btnDelete->isEnabled());
        QVERIFY(!d->btnConnect->isEnabled());
        QVERIFY(d->btnNew->isEnabled());
        QVERIFY(d->btnLocate->isEnabled());
        // Save stays off because nothing is being edited yet; New turns it on, as saveChecks()
        // shows.
        QVERIFY(!d->btnSave->isEnabled());
        QVERIFY(d->btnCancel->isEnabled());
    }

    void loadSortsSkipsAndSelectsInUse()
    {
        // Covers three rules at once: the blanks around "Zulu" are trimmed, the entry whose name
        // is all blanks is dropped, and sorting ignores case. A case-sensitive sort would put
        // "alpha" last, after "Mike" and "Zulu".
        settings().writeServers({entry("  Zulu ", "203.0.113.1"), entry("   ", "203.0.113.9"),
                                 entry("alpha", "", "alphahost"), entry("Mike", "203.0.113.3")});
        // Written in lower case on purpose: the server in use must be found among the entries
        // whatever its case.
        settings().write(sv::setting::TallyraServerName, QStringLiteral("mike"));
        auto d = openList();
        QCOMPARE(names(d->Entries()), (QStringList{"alpha", "Mike", "Zulu"}));
        // "Mike" was written last of four, but after dropping and sorting the rows are alpha 0,
        // Mike 1, Zulu 2.
        QCOMPARE(d->CurrentRow(), 1);
        QCOMPARE(d->edtName->text(), QStringLiteral("Mike"));
        QCOMPARE(d->grdServers->item(0, 0)->text(), QStringLiteral("alpha"));
        QCOMPARE(d->grdServers->item(0, 1)->text(), QStringLiteral("Local PC"));
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("caption"); // empty: saved
        QTest::addColumn<QString>("text");
        QTest::newRow("host only saves") << "Gym"
                                         << ""
                                         << "gymhost"
                                         << ""
                                         << "";
        QTest::newRow("address only saves") << "Gym"
                                            << "203.0.113.3"
                                            << ""
                                            << ""
                                            << "";
        QTest::newRow("neither, with a name") << "Gym"
                                              << ""
                                              << ""
                                              << "Validation Error"
                                              << "You must enter an IP Address or Hostname for this server.";
        // Both faults are told in one box, joined by a line break. The test expects a history of
        // one message, so two boxes in a row would fail.
        QTest::newRow("neither, without a name")
            << ""
            << ""
            << ""
            << "Validation Error"
            << "You must enter a name for this server.\nYou must enter an IP Address or Hostname for this server.";
        // The address is good here and in the next row, so the name is the one thing that can stop
        // the save.
        QTest::newRow("stored name in other case")
            << "ARENA"
            << "203.0.113.3"
            << ""
            << "Duplicate Warning"
            << "A server with that name has already been entered.  Please choose a different name.";
        // Trimming has to come before the comparison with stored names, or "  Arena  " would count
        // as a new name.
        QTest::newRow("stored name with extra blanks")
            << "  Arena  "
            << "203.0.113.3"
            << ""
            << "Duplicate Warning"
            << "A server with that name has already been entered.  Please choose a different name.";
    }

    void saveChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, ip);
        QFETCH(QString, host);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // The entry that the two duplicate rows collide with. It also makes the expected counts 2
        // after a save and 1 after a refusal.
        settings().writeServers({entry("Arena", "203.0.113.1")});
        auto d = openList();
        d->btnNew->click();
        QVERIFY(d->btnSave->isEnabled());
        type(d->edtName, name);
        type(d->edtIP, ip);
        type(d->edtHost, host);
        // init() turned this off. A refused save raises a message box, which must be answered here
        // without an operator so that click() returns.
        MessageBox::setAutoAnswer(true);
        d->btnSave->click();
        if (caption.isEmpty()) {
            QVERIFY(MessageBox::history().isEmpty());
            QCOMPARE(settings().readServers().size(), 2);
            // "Gym" follows "Arena", so the new entry is at index 1, stored with its name trimmed.
            QCOMPARE(settings().readServers().at(1).name, name.trimmed());
            QVERIFY(!d->Editing());
        } else {
            QCOMPARE(MessageBox::history().size(), 1);
            QCOMPARE(MessageBox::history().last().caption, caption);
            QCOMPARE(MessageBox::history().last().icon, QMessageBox::Warning);
            QCOMPARE(MessageBox::history().last().text, text);
            // A refused save writes nothing and leaves the entry in editing, so the operator can
            // correct it.
            QCOMPARE(settings().readServers().size(), 1);
            QVERIFY(d->Editing());
        }
    }

    // The duplicate check must leave out the entry being edited. "ARENA" equals the stored "Arena"
    // when case is ignored, yet here that is the same entry under a new spelling.
    void renameInOtherCaseSaves()
    {
        settings().writeServers({entry("Arena", "203.0.113.1"), entry("Gym", "203.0.113.2")});
        auto d = openList();
        // No server is in use, so the first row is the one selected and shown.
        QCOMPARE(d->edtName->text(), QStringLiteral("Arena"));
        type(d->edtName, QStringLiteral("ARENA"));
        // Typing into a shown entry is enough to begin editing; New is not needed.
        QVERIFY(d->Editing());
        d->btnSave->click();
        QVERIFY(MessageBox::history().isEmpty());
        QCOMPARE(names(settings().readServers()), (QStringList{"ARENA", "Gym"}));
    }

    // "Browse…" puts a chosen meet database file into "Hostname:", so an
    // operator with an embedded database never types its path; the entry
    // then saves and names that file.
    void browseChoosesMeetFile_data()
    {
        QTest::addColumn<QString>("stored");  // the entry shown, empty: none stored
        QTest::addColumn<QString>("chosen");  // the file dialog's answer, empty: cancelled
        QTest::addColumn<QString>("startIn"); // where the dialog opened
        QTest::addColumn<QString>("host");    // "Hostname:" afterwards, stored once saved

        // 11 + 90 + 13 = 114 characters. A shorter length limit on the field, or a cut while
        // storing, would make the comparisons in the test fail.
        const QString deep =
            QStringLiteral("/srv/meets/") + QString(90, QLatin1Char('d')) + QStringLiteral("/state.sqlite");
        QTest::newRow("no entry yet: a new one for the file") << ""
                                                              << "/srv/meets/state.sqlite"
                                                              << ""
                                                              << "/srv/meets/state.sqlite";
        // The stored "gymhost" is not a file, so the file dialog is given no starting place.
        QTest::newRow("a host name replaced by a file") << "gymhost"
                                                        << "/srv/meets/state.db"
                                                        << ""
                                                        << "/srv/meets/state.db";
        // A stored path is handed on as the start, so the operator begins at the present file.
        QTest::newRow("opens at the file in use") << "/srv/meets/old.sqlite"
                                                  << "/srv/meets/new.sqlite"
                                                  << "/srv/meets/old.sqlite"
                                                  << "/srv/meets/new.sqlite";
        QTest::newRow("cancelled: nothing changes") << "gymhost"
                                                    << ""
                                                    << ""
                                                    << "gymhost";
        QTest::newRow("a path longer than a host name is kept whole") << "" << deep << "" << deep;
    }

    void browseChoosesMeetFile()
    {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        QFETCH(QString, startIn);
        QFETCH(QString, host);
        if (!stored.isEmpty())
            settings().writeServers(
                {ServerEntry{QStringLiteral("Arena"), QString(), stored, QStringLiteral("Remote")}});
        // Built by hand instead of through openList(), so that the file chooser is replaced before
        // the list is loaded and Browse is clicked.
        auto d = std::make_unique<TfrmRegisteredServers>(settings());
        QStringList asked;
        QWidget *askedBy = nullptr;
        // Stands in for the real file dialog, which would wait for an operator. It notes where it
        // was asked to start and by which window, then returns the row's answer; an empty string
        // means cancelled.
        d->chooseFile = [&](QWidget *owner, const QString &caption, const QString &start) {
            asked << start;
            askedBy = owner;
            Q_UNUSED(caption);
            return chosen;
        };
        d->LoadList();
        // Browse is available even with no entry stored, because choosing a file can begin a new
        // one.
        QVERIFY(d->btnBrowse->isEnabled());
        d->btnBrowse->click();
        // Compares the whole list, so this also proves the chooser was called exactly once.
        QCOMPARE(asked, QStringList{startIn});
        QCOMPARE(askedBy, d.get());
        QCOMPARE(d->edtHost->text(), host);
        // A chosen file begins editing by itself, while a cancelled choice leaves the entry as it
        // was.
        QCOMPARE(d->Editing(), !chosen.isEmpty());
        if (chosen.isEmpty())
            return;
        // With nothing stored, the file began a new entry that has no name yet, and saving without
        // one is refused.
        if (stored.isEmpty()) {
            QCOMPARE(d->cboLocation->currentText(), QStringLiteral("Local PC"));
            type(d->edtName, QStringLiteral("Arena"));
        }
        MessageBox::setAutoAnswer(true);
        d->btnSave->click();
        QVERIFY(MessageBox::history().isEmpty());
        QCOMPARE(settings().readServers().size(), 1);
        QCOMPARE(settings().readServers().first().host, host);
        // The stored text must still be recognised as a file by the database address code, not
        // taken for a host name.
        QVERIFY(sv::db::Address::namesFile(settings().readServers().first().host));
    }

    void ipFieldAdmitsOnlyAddressText()
    {
        auto d = openList();
        d->btnNew->click();
        // Typed key by key, because input rules act on keystrokes. The checks settle that "300"
        // and "x" don't get in, not what text remains.
        QTest::keyClicks(d->edtIP, QStringLiteral("198.51.300.1x"));
        QVERIFY(!d->edtIP->text().contains(QLatin1String("300")));
        QVERIFY(!d->edtIP->text().contains(QLatin1Char('x')));
    }

    void deleteAsksAndWritesAtOnce_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(QMessageBox::Yes);
        QTest::newRow("no") << int(QMessageBox::No);
    }

    void deleteAsksAndWritesAtOnce()
    {
        QFETCH(int, answer);
        settings().writeServers({entry("Arena", "203.0.113.1"), entry("Gym", "203.0.113.2")});
        // Makes "Arena" the selected row after loading, so it is the entry Delete acts on.
        settings().write(sv::setting::TallyraServerName, QStringLiteral("Arena"));
        auto d = openList();
        // Has to be set before the click, since the question is asked and answered inside click().
        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        d->btnDelete->click();
        QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Delete Warning"));
        QCOMPARE(MessageBox::history().last().text, QStringLiteral("Are you sure you want to delete this server?"));
        const bool deleted = answer == QMessageBox::Yes;
        // No Save follows the deletion: on Yes the settings already hold just "Gym" when click()
        // returns.
        QCOMPARE(names(settings().readServers()), deleted ? QStringList{"Gym"} : QStringList({"Arena", "Gym"}));
        // The entry in use stays named until another server is confirmed.
        QCOMPARE(settings().read(sv::setting::TallyraServerName), QStringLiteral("Arena"));
    }

    void cancelKeepsSavedEntries()
    {
        auto d = openList();
        d->btnNew->click();
        type(d->edtName, QStringLiteral("New Gym"));
        type(d->edtHost, QStringLiteral("newgym"));
        // Writes "New Gym" to the settings straight away, so the later Cancel drops only the
        // pending entry.
        d->btnSave->click();
        d->btnNew->click();
        type(d->edtName, QStringLiteral("Pending"));
        type(d->edtHost, QStringLiteral("pending"));
        d->btnCancel->click();
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(names(settings().readServers()), QStringList{"New Gym"});
        // Saving an entry does not make it the server in use.
        QVERIFY(settings().read(sv::setting::TallyraServerName).isEmpty());
    }

    void connectChoice_data()
    {
        QTest::addColumn<QString>("inUse");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer"); // to the warning; NoButton: none expected
        QTest::addColumn<bool>("accepted");
        // Row 1 is "Gym" in each case. With no server in use there is nothing to change from, so
        // no warning is due.
        QTest::newRow("nothing in use") << "" << 1 << int(QMessageBox::NoButton) << true;
        QTest::newRow("same server") << "Gym" << 1 << int(QMessageBox::NoButton) << true;
        QTest::newRow("other server, yes") << "Arena" << 1 << int(QMessageBox::Yes) << true;
        QTest::newRow("other server, no") << "Arena" << 1 << int(QMessageBox::No) << false;
    }

    void connectChoice()
    {
        QFETCH(QString, inUse);
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        settings().writeServers({entry("Arena", "203.0.113.1"), entry("Gym", "203.0.113.2")});
        settings().write(sv::setting::TallyraServerName, inUse);
        auto d = openList();
        // Moves off the row that loading selected; with "Arena" in use that was row 0.
        d->grdServers->setCurrentCell(row, 0);
        if (answer != QMessageBox::NoButton)
            MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        d->btnConnect->click();
        if (answer == QMessageBox::NoButton) {
            QVERIFY(MessageBox::history().isEmpty());
        } else {
            QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Change Database Warning"));
            QCOMPARE(MessageBox::history().last().text,
                     QStringLiteral("You are currently set to use the Tallyra Database located on server \"Arena\" "
                                    "and you have chosen to change to the Tallyra Database located on server "
                                    "\"Gym\".\n\nAre you sure you want to change servers?"));
        }
        QCOMPARE(d->result() == QDialog::Accepted, accepted);
        // Answering No leaves the choice empty, so a caller can't mistake the highlighted row for
        // a confirmed one.
        QCOMPARE(d->ChosenServer(), accepted ? QStringLiteral("Gym") : QString());
        // The caller writes the choice, not the list.
        QCOMPARE(settings().read(sv::setting::TallyraServerName), inUse);
    }

    void connectSavesPendingEntryFirst()
    {
        auto d = openList();
        d->btnNew->click();
        type(d->edtName, QStringLiteral("Fresh"));
        // The list is still empty, but an entry being edited is enough to enable Connect, unlike
        // in emptyListButtons().
        QVERIFY(d->btnConnect->isEnabled());
        MessageBox::setAutoAnswer(true);
        // Connect runs the checks of Save first. "Fresh" has neither address nor host name, so it
        // is refused and the dialog is not accepted.
        d->btnConnect->click();
        QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Validation Error"));
        QVERIFY(d->result() != QDialog::Accepted);
        type(d->edtHost, QStringLiteral("freshhost"));
        // With a host name the entry is saved and chosen in one step. No server was in use, so no
        // change warning comes between.
        d->btnConnect->click();
        QCOMPARE(d->ChosenServer(), QStringLiteral("Fresh"));
        QCOMPARE(names(settings().readServers()), QStringList{"Fresh"});
    }

    // Locate on loopback only: two listeners found, the answer made an entry.
    void locateMakesEntry_data()
    {
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("host");
        // %1 takes the port, known only at run time. The answer goes into the name and host fields
        // with its port, and the address field stays empty.
        QTest::newRow("first answer") << 0 << "127.0.0.2:%1"
                                      << ""
                                      << "127.0.0.2:%1";
        QTest::newRow("second answer") << 1 << "127.0.0.3:%1"
                                       << ""
                                       << "127.0.0.3:%1";
    }

    void locateMakesEntry()
    {
        QFETCH(int, pick);
        QFETCH(QString, name);
        QFETCH(QString, ip);
        QFETCH(QString, host);
        QTcpServer a, b;
        // Port 0 lets the system pick a free port.
        QVERIFY(a.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        // The search uses a single port, so the second listener must take the same number on
        // another loopback address.
        QVERIFY(b.listen(QHostAddress(QStringLiteral("127.0.0.3")), a.serverPort()));
        const QString port = QString::number(a.serverPort());
        settings().write(sv::setting::DiscoveryNetworks, QStringLiteral("127.0.0.0/28"));
        auto d = openList();
        d->DiscoveryPort = a.serverPort();
        QStringList seen;
        // Clicking Locate opens a modal dialog and doesn't return until it closes. The timer is
        // set up beforehand so that this code runs in the event loop of that dialog and operates
        // it.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(dynamic_cast<TfrmFindNXServer *>(QApplication::activeModalWidget()));
            auto *f = dynamic_cast<TfrmFindNXServer *>(QApplication::activeModalWidget());
            // Waits for the search to give an answer that can be chosen, handling events
            // meanwhile.
            QTRY_VERIFY(f->btnOK->isEnabled());
            // The texts are copied out now because the dialog is gone by the time click() on
            // Locate returns.
            for (int i = 0; i < f->lstServers->count(); ++i)
                seen << f->lstServers->item(i)->text();
            f->lstServers->setCurrentRow(pick);
            f->btnOK->click();
        });
        d->btnLocate->click();
        QCOMPARE(seen, (QStringList{"DBServer@127.0.0.2:" + port, "DBServer@127.0.0.3:" + port}));
        QVERIFY(d->Editing());
        QCOMPARE(d->edtName->text(), name.arg(port));
        // Compared without arg(), as the expected address is empty and has no %1 to fill.
        QCOMPARE(d->edtIP->text(), ip);
        QCOMPARE(d->edtHost->text(), host.arg(port));
        QCOMPARE(d->cboLocation->currentText(), QStringLiteral("LAN / WAN"));
        // Not saved until the operator saves it.
        QVERIFY(settings().readServers().isEmpty());
    }

    // Every caption shows whole in the fonts in use, with a list and while
    // an entry is edited.
    void captionsFit()
    {
        settings().writeServers({entry("Arena Server", "127.0.0.1", "arena-pc", "Network Server"),
                                 entry("Practice Gym", "", "/data/practice.sqlite")});
        auto d = openList();
        d->show();
        // The window has to be on screen first, so that the layout has given the widgets their
        // final sizes.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QStringList faults = svtest::textFitFaults(d.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Typing begins editing, which changes the state of the dialog, so the captions are
        // measured a second time.
        type(d->findChild<QLineEdit *>("edtName"), QStringLiteral("Arena Server 2"));
        faults = svtest::textFitFaults(d.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestServerList)
#include "tst_serverlist.moc"
