// Start-up connection and version check: each failure puts its dialog to the
// operator; Yes opens the server list, No ends the program.

#include "AppWorld.h"

#include "app/SVMain.h"
#include "app/Servers.h"
#include "app/ui/MessageBox.h"
#include "app/ui/TaskDialog.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "feed/MeetModel.h"

#include <QApplication>
#include <QSqlDriver>
#include <QCloseEvent>
#include <QPointer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using sv::app::TfrmRegisteredServers;
using sv::app::TfrmSGMain;
using sv::ui::MessageBox;
using sv::ui::TaskDialog;
using svtest::AppWorld;

namespace {

// Acts on the server list once it is open modally.
void whenServerList(std::function<void(TfrmRegisteredServers &)> act)
{
    // The timer lives on the heap because this function returns before the list is open. The
    // caller then enters a blocking call such as open() or a button click, and the timer fires
    // inside the event loop of the modal window.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // With no modal window the cast of null gives null, and another kind of dialog gives null
        // too. In both cases the poll tries again 10 ms later.
        auto *d = dynamic_cast<TfrmRegisteredServers *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Stopped before act runs: a click in act can open a further dialog with its own event
        // loop, and a live timer would then call act a second time. deleteLater, not delete,
        // because this lambda and its captures belong to the timer's connection and are still in
        // use.
        poll->stop();
        poll->deleteLater();
        d->LoadList();
        act(*d);
    });
    poll->start();
}

// The static empty entry stands in when no dialog was shown, so a test that misses its dialog
// fails on a text comparison instead of calling last() on an empty list.
const TaskDialog::Shown &lastDialog()
{
    static const TaskDialog::Shown none;
    return TaskDialog::history().isEmpty() ? none : TaskDialog::history().last();
}

// A results window that may refuse to close, as one with unsaved changes does.
class ResultsStandIn : public QWidget
{
public:
    explicit ResultsStandIn(bool refuse)
        : m_refuse(refuse)
    {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_refuse)
            event->ignore();
        else
            event->accept();
    }

private:
    bool m_refuse;
};

// Empty when the variable is unset, which the PostgreSQL tests take as the sign to skip. Callers
// append "#" and a database name to pick a database on that server.
QString pgAddress()
{
    return qEnvironmentVariable("SKYVANE_PG_ADDRESS");
}

} // namespace

// Each data row gets its own AppWorld, so settings, database files and counters start fresh.
// Answers to dialogs are queued before the step that raises them, because start-up and the button
// clicks block until their dialogs are answered; the checks then read the recorded histories.
class TestServerConnect : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppWorld> m_world;
    AppWorld &world() { return *m_world; }

private slots:
    // Runs before every data row, not just every test. The dialog histories are static and outlive
    // the world, so they are cleared here; otherwise the size checks would count dialogs of
    // earlier rows.
    void init()
    {
        m_world = std::make_unique<AppWorld>();
        MessageBox::clearHistory();
        TaskDialog::clearHistory();
    }

    // The test's local main window is destroyed when the test function returns, also on a failed
    // check or a skip, so the world is released only after the window that uses it.
    void cleanup() { m_world.reset(); }

    // Every failure shows its dialog once; No ends start-up without tables.
    void failureDialogs_data()
    {
        // The name stored as the chosen server. The list entry itself is registered as
        // AppWorld::kServer, so a different text here makes the lookup fail.
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("ip");     // "db" for the meet database file
        QTest::addColumn<QString>("host");   // "db", "missing", "garbage", "empty", "pgnodb"
        QTest::addColumn<qint64>("version"); // -1: DBVersion emptied
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("mainInstruction");
        // Compared as a prefix, so a row may give the whole content or just the part that matters
        // to it.
        QTest::addColumn<QString>("contentStart");
        // Compared in full. Empty means the dialog has no reason part, and the labels of its
        // toggle are then not checked.
        QTest::addColumn<QString>("expanded");

        const QString conn = QStringLiteral("Tallyra Server Connection");
        const QString mism = QStringLiteral("Database Version Mismatch");
        const QString select = QStringLiteral("Would you like to select a different server?");
        const QString locate = QStringLiteral("Would you like to try to locate a different server?  If not, please run "
                                              "Tallyra to create a new database.");
        const qint64 ok = sv::db::kExpectedVersion;
        // The address is good here, so only the name lookup can fail: the chosen name must match
        // the entry's in upper and lower case.
        QTest::newRow("name differs in case")
            << "arena server"
            << ""
            << "db" << ok << conn << int(QMessageBox::Critical)
            << "Skyvane was unable to find the server \"arena server\" in the list of registered servers." << select
            << "";
        // With nothing to try, the failure counts as a connection failure, and the reason part
        // holds its heading with no text after it.
        QTest::newRow("neither address nor host")
            << AppWorld::kServer << ""
            << "" << ok << conn << int(QMessageBox::Critical)
            << "Skyvane was unable to connect to the server \"Arena Server\"." << select << "The reason is:\n";
        // The file is absent but its folder exists, which counts as a server reached without the
        // database. A missing folder counts as an unreachable server instead, as in
        // unreachableIpThenHostFailureKeepsHostReason.
        QTest::newRow("alias missing: no file")
            << AppWorld::kServer << ""
            << "missing" << ok << conn << int(QMessageBox::Question)
            << "The \"Tallyra\" database alias could not be found on the server \"Arena Server\"." << locate << "";
        // A file that exists but has no SQLite header gets the same dialog as an absent one.
        QTest::newRow("alias missing: not a database")
            << AppWorld::kServer << ""
            << "garbage" << ok << conn << int(QMessageBox::Question)
            << "The \"Tallyra\" database alias could not be found on the server \"Arena Server\"." << locate << "";
        // SQLite accepts a file of zero bytes as a valid database without tables, so opening
        // succeeds and the failure comes only when DBVersion is read.
        QTest::newRow("alias unusable: no DBVersion")
            << AppWorld::kServer << ""
            << "empty" << ok << conn << int(QMessageBox::Question)
            << "The \"Tallyra\" database alias on the server \"Arena Server\" is not properly configured and cannot "
               "be used."
            << locate << "";
        QTest::newRow("older database")
            << AppWorld::kServer << ""
            << "db" << qint64(0x050E0000) << mism << int(QMessageBox::Warning)
            << "The database version you are accessing on the server \"Arena Server\" is older than the database "
               "version that Skyvane is expecting."
            << "Database version accessed: 5.14.0.0\nDatabase version expected: 5.14.1.0\n\nIt is most likely "
               "because your version of Skyvane is newer than the version of Tallyra that was used to create the "
               "database.  You should run Tallyra to update the database to the current version.\n\nWould you like "
               "to select a different Tallyra Database on a different server?"
            << "";
        // The table is there but holds no row. That is read as version 0 and so leads to the
        // "older" dialog, not to the one about an improperly configured alias.
        QTest::newRow("empty DBVersion reads as 0")
            << AppWorld::kServer << ""
            << "db" << qint64(-1) << mism << int(QMessageBox::Warning)
            << "The database version you are accessing on the server \"Arena Server\" is older than the database "
               "version that Skyvane is expecting."
            << "Database version accessed: 0.0.0.0\n"
            << "";
        // 0x050F0000 is 5.15.0.0. Its third byte is lower than the expected one, yet the second
        // byte decides, since the packed number is compared as a whole.
        QTest::newRow("newer database")
            << AppWorld::kServer << ""
            << "db" << qint64(0x050F0000) << mism << int(QMessageBox::Warning)
            << "The database version you are accessing on the server \"Arena Server\" is newer than the database "
               "version that Skyvane is expecting."
            << "Database version accessed: 5.15.0.0\nDatabase version expected: 5.14.1.0\n\nIt is most likely "
               "because your version of Skyvane is older than the version of Tallyra that was used to create the "
               "database.  You should consider updating Skyvane to the most current version.  "
            << "";
        // Compared as unsigned numbers, so a larger build byte is newer too.
        QTest::newRow("newer build")
            << AppWorld::kServer << ""
            << "db" << qint64(0x050E0101) << mism << int(QMessageBox::Warning)
            << "The database version you are accessing on the server \"Arena Server\" is newer than the database "
               "version that Skyvane is expecting."
            << "Database version accessed: 5.14.1.1\n"
            << "";
        // 0xF50E0100 is 4111335680 unsigned, but -183631616 as a signed 32-bit number, which would
        // be taken for older. The first byte, 0xF5, must be shown as 245.
        QTest::newRow("high byte set is newer, not negative")
            << AppWorld::kServer << ""
            << "db" << qint64(0xF50E0100u) << mism << int(QMessageBox::Warning)
            << "The database version you are accessing on the server \"Arena Server\" is newer than the database "
               "version that Skyvane is expecting."
            << "Database version accessed: 245.14.1.0\n"
            << "";
        // The row is added only when a server address is given, so the SQLite rows still run
        // without a server instead of the whole test being skipped.
        if (!pgAddress().isEmpty())
            QTest::newRow("postgres server without the database")
                << AppWorld::kServer << ""
                << "pgnodb" << ok << conn << int(QMessageBox::Question)
                << "The \"Tallyra\" database alias could not be found on the server \"Arena Server\"." << locate << "";
    }

    // Creates a valid database, stamps the row's version into it, registers the address the row
    // asks for and opens the main window with No queued. Which fault start-up meets depends on the
    // row's name, address and version alone.
    void failureDialogs()
    {
        QFETCH(QString, serverName);
        QFETCH(QString, ip);
        QFETCH(QString, host);
        QFETCH(qint64, version);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QString, mainInstruction);
        QFETCH(QString, contentStart);
        QFETCH(QString, expanded);

        world().createDatabase();
        // A negative version is the marker for deleting the row from DBVersion; other values are
        // written as a decimal number, past the sign bit of 32 bits in the high byte row.
        if (version < 0)
            world().connect()->exec(QStringLiteral("delete from DBVersion"));
        else
            world().connect()->exec(QStringLiteral("update DBVersion set Version = %1").arg(version));
        // Turns the keywords of the ip and host columns into real addresses. They can't be in the
        // data table itself, because the world's folder differs from row to row. Text that is no
        // keyword, such as the empty one, is passed on unchanged.
        auto resolve = [&](const QString &what) -> QString {
            if (what == QLatin1String("db"))
                return world().sqlitePath();
            if (what == QLatin1String("missing"))
                return world().filePath(QStringLiteral("absent.sqlite"));
            if (what == QLatin1String("pgnodb"))
                return pgAddress() + QStringLiteral("#skyvane_no_such_database");
            if (what == QLatin1String("garbage") || what == QLatin1String("empty")) {
                const QString path = world().filePath(what + QStringLiteral(".sqlite"));
                QFile f(path);
                // qFatal, because QVERIFY returns without a value on failure and this lambda has
                // to return a QString.
                if (!f.open(QIODevice::WriteOnly))
                    qFatal("cannot write %s", qPrintable(path));
                // For "empty" nothing is written: opening for writing has already left a file of
                // zero bytes.
                if (what == QLatin1String("garbage"))
                    f.write(QByteArray(4096, 'x'));
                return path;
            }
            return what;
        };
        // The third argument names the list entry, the fourth the server chosen in the settings.
        // They differ only in the row that tests the name lookup.
        world().registerServer(resolve(ip), resolve(host), QString::fromLatin1(AppWorld::kServer), serverName);

        TaskDialog::setNextAnswers({QMessageBox::No});
        auto w = world().open();
        QVERIFY(w->StartupFailed());
        QCOMPARE(world().terminateCount, 1);
        // Exactly one dialog: after No the connection loop must not go round again. The failure
        // must not be reported through MessageBox as well.
        QCOMPARE(TaskDialog::history().size(), 1);
        QVERIFY(MessageBox::history().isEmpty());
        const TaskDialog::Shown &d = lastDialog();
        QCOMPARE(d.title, title);
        QCOMPARE(int(d.icon), icon);
        QCOMPARE(d.mainInstruction, mainInstruction);
        QVERIFY2(d.content.startsWith(contentStart), qPrintable(d.content));
        QCOMPARE(d.expandedText, expanded);
        if (!expanded.isEmpty()) {
            QCOMPARE(d.expandLabel, QStringLiteral("Show reason"));
            QCOMPARE(d.collapseLabel, QStringLiteral("Hide reason"));
        }
        // A failed start leaves no database, meet model or feed behind, even in the version rows,
        // where the connection itself had succeeded.
        QVERIFY(!w->database());
        QVERIFY(!w->Meet());
        QVERIFY(!w->feed());
    }

    // The counterpart to the failure rows: a newly created database is left unstamped and must
    // pass the version check without a dialog.
    void expectedVersionAccepted()
    {
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        auto w = world().open();
        QVERIFY(!w->StartupFailed());
        QVERIFY(TaskDialog::history().isEmpty());
        QVERIFY(w->database());
        QVERIFY(w->Meet());
    }

    // Both addresses lie in folders that don't exist. The folder names differ so that the path in
    // the reason tells which attempt it came from: the host's must be shown and the IP field's
    // must not.
    void unreachableIpThenHostFailureKeepsHostReason()
    {
        world().createDatabase();
        world().registerServer(world().filePath(QStringLiteral("ipside/meet.sqlite")),
                               world().filePath(QStringLiteral("hostside/meet.sqlite")));
        TaskDialog::setNextAnswers({QMessageBox::No});
        auto w = world().open();
        QVERIFY(w->StartupFailed());
        QCOMPARE(TaskDialog::history().size(), 1);
        QVERIFY2(lastDialog().expandedText.contains(QLatin1String("hostside")), qPrintable(lastDialog().expandedText));
        QVERIFY(!lastDialog().expandedText.contains(QLatin1String("ipside")));
    }

    void unreachablePostgresGivesReason()
    {
        // A loopback port nothing listens on: refused at once.
        world().registerServer(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1:1"));
        TaskDialog::setNextAnswers({QMessageBox::No});
        auto w = world().open();
        QVERIFY(w->StartupFailed());
        QCOMPARE(lastDialog().mainInstruction,
                 QStringLiteral("Skyvane was unable to connect to the server \"Arena Server\"."));
        // The wording comes from the database driver and the system, so the test only requires
        // that something follows the heading.
        QVERIFY(lastDialog().expandedText.size() > QStringLiteral("The reason is:\n").size());
    }

    void postgresServerAccepted()
    {
        if (pgAddress().isEmpty())
            QSKIP("SKYVANE_PG_ADDRESS not set");
        world().createDatabase(pgAddress() + QStringLiteral("#skyvane_srvtest"));
        world().registerServer({}, world().databaseAddress());
        auto w = world().open();
        QVERIFY(!w->StartupFailed());
        QVERIFY(TaskDialog::history().isEmpty());
        // The engine follows from the form of the registered address; no setting names it.
        QCOMPARE(w->database()->engine(), sv::db::Engine::Postgres);
    }

    // The meet database session carries the time-outs of the settings, so a
    // server that goes silent ends as a lost connection within seconds (the
    // network test itself is tst_silentserver); read back from the socket.
    void serverSessionTimeoutsFromSettings_data()
    {
        // When false, nothing is written to the settings and the other columns hold the defaults
        // the program has to use by itself.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("idleSec");
        QTest::addColumn<int>("intervalSec");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("userTimeoutSec");
        QTest::newRow("defaults") << false << 5 << 2 << 3 << 10;
        // Each value differs from its default and from the other three, so a setting that is
        // ignored or swapped with another shows up in the check.
        QTest::newRow("stored values") << true << 7 << 3 << 4 << 12;
    }

    // The options are read with getsockopt from the socket of the live session, so the test proves
    // that the settings reached the kernel and not merely the connection text.
    void serverSessionTimeoutsFromSettings()
    {
        QFETCH(bool, stored);
        QFETCH(int, idleSec);
        QFETCH(int, intervalSec);
        QFETCH(int, count);
        QFETCH(int, userTimeoutSec);
        if (pgAddress().isEmpty())
            QSKIP("SKYVANE_PG_ADDRESS not set");
        world().createDatabase(pgAddress() + QStringLiteral("#skyvane_srvtest"));
        world().registerServer({}, world().databaseAddress());
        if (stored) {
            sv::Settings s = world().settings();
            s.write(sv::setting::ServerKeepAliveIdle, idleSec);
            s.write(sv::setting::ServerKeepAliveInterval, intervalSec);
            s.write(sv::setting::ServerKeepAliveCount, count);
            s.write(sv::setting::ServerUserTimeout, userTimeoutSec);
        }
        auto w = world().open(QStringLiteral("1920x1080+0+0"), false);
        QVERIFY(!w->StartupFailed());
        // The PostgreSQL driver's handle is a QVariant holding a PGconn pointer. constData()
        // points at that stored pointer, hence the extra dereference, and the variant is kept in a
        // local because the address leads into it.
        const QVariant handle = w->database()->database().driver()->handle();
        const int fd = PQsocket(*static_cast<PGconn *const *>(handle.constData()));
        QVERIFY(fd >= 0);
        // A failed call gives -1, which none of the expected values equals, so it can't pass for a
        // setting.
        auto option = [fd](int level, int name) {
            int value = -1;
            socklen_t size = sizeof value;
            return getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
        };
        QCOMPARE(option(SOL_SOCKET, SO_KEEPALIVE), 1);
        QCOMPARE(option(IPPROTO_TCP, TCP_KEEPIDLE), idleSec);
        QCOMPARE(option(IPPROTO_TCP, TCP_KEEPINTVL), intervalSec);
        QCOMPARE(option(IPPROTO_TCP, TCP_KEEPCNT), count);
        // This socket option is in milliseconds while the setting and the keep-alive options are
        // in seconds: the default 10 is read back as 10000.
        QCOMPARE(option(IPPROTO_TCP, TCP_USER_TIMEOUT), userTimeoutSec * 1000);
    }

    // Yes opens the server list; cancelling it ends start-up.
    void yesThenCancelledListEnds()
    {
        // The chosen name "Gone" is not in the list, so the lookup fails before an address matters
        // and both can stay empty.
        world().registerServer({}, {}, QString::fromLatin1(AppWorld::kServer), QStringLiteral("Gone"));
        TaskDialog::setNextAnswers({QMessageBox::Yes});
        bool listOpened = false;
        whenServerList([&](TfrmRegisteredServers &d) {
            listOpened = true;
            d.btnCancel->click();
        });
        auto w = world().open();
        QVERIFY(listOpened);
        QVERIFY(w->StartupFailed());
        QCOMPARE(TaskDialog::history().size(), 1);
        // Cancelling must not overwrite the stored choice, not even one that names no registered
        // server.
        QCOMPARE(world().settings().read(sv::setting::TallyraServerName), QStringLiteral("Gone"));
    }

    // Yes, a working server chosen in the list: the loop checks it and starts.
    void yesThenChosenServerConnects()
    {
        world().createDatabase();
        sv::Settings s = world().settings();
        // The order counts: the list shows "Broken" in row 0 and "Good" in row 1, the row selected
        // below. The folder "x" doesn't exist, so the first server fails to connect.
        s.writeServers({sv::ServerEntry{QStringLiteral("Broken"), {}, world().filePath("x/none.sqlite"), {}},
                        sv::ServerEntry{QStringLiteral("Good"), {}, world().sqlitePath(), {}}});
        s.write(sv::setting::TallyraServerName, QStringLiteral("Broken"));
        // Yes answers the connection failure of "Broken". The warning about changing the database
        // is a MessageBox with an answer of its own, raised once Connect is clicked in the list.
        TaskDialog::setNextAnswers({QMessageBox::Yes});
        MessageBox::setNextAnswer(QMessageBox::Yes); // "Change Database Warning"
        whenServerList([](TfrmRegisteredServers &d) {
            d.grdServers->setCurrentCell(1, 0);
            d.btnConnect->click();
        });
        auto w = world().open();
        QVERIFY(!w->StartupFailed());
        // The single dialog is the one for "Broken"; a second would mean that the server chosen in
        // the list had failed too.
        QCOMPARE(TaskDialog::history().size(), 1);
        QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Change Database Warning"));
        QCOMPARE(w->ServerName(), QStringLiteral("Good"));
        QVERIFY(w->windowTitle().endsWith(QLatin1String("Server: Good")));
        QCOMPARE(world().settings().read(sv::setting::TallyraServerName), QStringLiteral("Good"));
        QVERIFY(w->Meet());
    }

    // No server chosen yet: the list opens first; cancelling it ends start-up untouched.
    void noServerNameOpensList()
    {
        // Captured by reference in the callback, which is sound because open() does not return
        // until the list has been closed.
        bool listOpened = false;
        whenServerList([&](TfrmRegisteredServers &d) {
            listOpened = true;
            d.btnCancel->click();
        });
        auto w = world().open();
        QVERIFY(listOpened);
        QVERIFY(w->StartupFailed());
        // A name not chosen yet is no failure, so the operator sees the list without a dialog
        // before it.
        QVERIFY(TaskDialog::history().isEmpty());
        QVERIFY(!w->database());
    }

    void manageServers_data()
    {
        QTest::addColumn<bool>("cancelList");
        // Makes the version too old once the window is already running, so that the reconnect
        // fails although the start succeeded.
        QTest::addColumn<bool>("breakDatabase");
        QTest::newRow("list cancelled: reconnects the same server") << true << false;
        QTest::newRow("answered No: program ends") << true << true;
    }

    // The button closes the current connection's round and, once the list is dismissed, connects
    // and checks the version again even when the list was cancelled. The broken row proves that
    // second check: its dialog can only come from it.
    void manageServers()
    {
        QFETCH(bool, cancelList);
        QFETCH(bool, breakDatabase);
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        auto w = world().open();
        QVERIFY(!w->StartupFailed());
        QVERIFY(w->btnManageServers->isEnabled());
        if (breakDatabase)
            world().connect()->exec(QStringLiteral("update DBVersion set Version = 1"));
        TaskDialog::setNextAnswers({QMessageBox::No});
        whenServerList([&](TfrmRegisteredServers &d) {
            if (cancelList)
                d.btnCancel->click();
        });
        // The click returns only after the list and the dialog that may follow have closed, so the
        // results can be checked directly.
        w->btnManageServers->click();
        QCOMPARE(world().terminateCount, breakDatabase ? 1 : 0);
        QCOMPARE(TaskDialog::history().size(), breakDatabase ? 1 : 0);
        if (!breakDatabase) {
            QVERIFY(w->database());
            QVERIFY(w->Meet());
            // The model must hold meets and have one selected after the reconnect; a non-null
            // pointer alone would not show that its data was loaded.
            QVERIFY(w->Meet()->meetCount() > 0);
            QVERIFY(w->meetId() > 0);
        }
    }

    // On screen the reason starts collapsed and opens with "Show reason".
    void reasonPartOnScreen()
    {
        TaskDialog d;
        d.title = QStringLiteral("Tallyra Server Connection");
        d.icon = QMessageBox::Critical;
        d.mainInstruction = QStringLiteral("Skyvane was unable to connect to the server \"Arena Server\".");
        d.content = QStringLiteral("Would you like to select a different server?");
        // The text has a carriage return, while the label is searched for below with a newline:
        // the dialog has to convert it for display.
        d.expandedText = QStringLiteral("The reason is:\rConnection refused");
        d.expandLabel = QStringLiteral("Show reason");
        d.collapseLabel = QStringLiteral("Hide reason");
        bool hiddenFirst = false;
        bool shownAfter = false;
        QString toggleAfter;
        // exec() blocks, so the work is queued first and runs in the dialog's event loop. What it
        // sees is copied to the outer variables, because the label and the button can't be
        // inspected once the dialog has closed.
        QTimer::singleShot(0, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QLabel *reason = nullptr;
            for (QLabel *l : dialog->findChildren<QLabel *>())
                if (l->text() == QStringLiteral("The reason is:\nConnection refused"))
                    reason = l;
            QVERIFY(reason);
            // Has to be read before the toggle is clicked; the same label is read again afterwards
            // to show the change.
            hiddenFirst = !reason->isVisible();
            QPushButton *toggle = nullptr;
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Show reason"))
                    toggle = b;
            QVERIFY(toggle);
            toggle->click();
            shownAfter = reason->isVisible();
            toggleAfter = toggle->text();
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text().remove(QLatin1Char('&')) == QStringLiteral("No"))
                    b->click();
        });
        QCOMPARE(d.exec(nullptr), QMessageBox::No);
        QVERIFY(hiddenFirst);
        QVERIFY(shownAfter);
        QCOMPARE(toggleAfter, QStringLiteral("Hide reason"));
    }

    void manageServersWithResultsWindow_data()
    {
        QTest::addColumn<bool>("refuses");
        QTest::newRow("closes: the server list opens") << false;
        QTest::newRow("refuses: warning, nothing changes") << true;
    }

    void manageServersWithResultsWindow()
    {
        QFETCH(bool, refuses);
        world().createDatabase();
        world().registerServer({}, world().sqlitePath());
        auto w = world().open();
        QVERIFY(!w->ResultsWindowOpen());
        // A QPointer turns null when its widget is deleted, which is how the test tells a closed
        // and destroyed window from one that is merely hidden.
        QPointer<QWidget> results = new ResultsStandIn(refuses);
        results->show();
        w->SetResultsWindow(results);
        QVERIFY(w->ResultsWindowOpen());
        // Kept to compare the address afterwards: after a refusal the same model object must still
        // be in place, not one loaded anew.
        const sv::feed::MeetModel *meetsBefore = w->Meet();

        bool listOpened = false;
        // A refusing window leads to the warning, which needs an Ok; a closing one leads to the
        // server list, which needs Cancel.
        if (refuses)
            MessageBox::setNextAnswer(QMessageBox::Ok);
        else
            whenServerList([&](TfrmRegisteredServers &d) {
                listOpened = true;
                d.btnCancel->click();
            });
        w->btnManageServers->click();
        if (refuses) {
            QCOMPARE(MessageBox::history().size(), 1);
            const MessageBox::Shown &box = MessageBox::history().last();
            QCOMPARE(box.caption, QStringLiteral("Open Window Warning"));
            QCOMPARE(box.icon, QMessageBox::Warning);
            QCOMPARE(box.text, QStringLiteral("All windows must be closed before the server can be changed.\n\n"
                                              "Please save any changes and close any open windows and then try "
                                              "again."));
            QVERIFY(!listOpened);
            QVERIFY(results);
            QVERIFY(w->ResultsWindowOpen());
            // The tables were left as they were.
            QCOMPARE(w->Meet(), meetsBefore);
            // The refused window is still alive and has no parent, so the test deletes it.
            // Deleting sends no close event, so the refusal doesn't get in the way.
            delete results.data();
        } else {
            QVERIFY(MessageBox::history().isEmpty());
            QVERIFY(listOpened);
            QVERIFY(!results);
            QVERIFY(!w->ResultsWindowOpen());
            QVERIFY(w->Meet());
            QVERIFY(w->meetId() > 0);
        }
        // Neither a refused change nor a cancelled list with a working database may end the
        // program.
        QCOMPARE(world().terminateCount, 0);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file,
// so its meta-object code has to be compiled here.
SKYVANE_APP_TEST_MAIN(TestServerConnect)
#include "tst_serverconnect.moc"
