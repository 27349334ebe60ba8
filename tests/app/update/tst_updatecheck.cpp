// The update check with its messages and dialogs, against an update folder
// on a local HTTP server: what the operator is told in the silent and the
// interactive form, the two downloads, and the hand-over to the installer,
// which only a verified file gets.

#include "AppWorld.h"
#include "LocalHttpServer.h"

#include "app/SVMain.h"
#include "app/ui/MessageBox.h"
#include "app/ui/TaskDialog.h"
#include "app/update/Downloader.h"
#include "app/update/UpdateCheck.h"
#include "display/Display.h"

#include <QAction>
#include <QApplication>
#include <QCommandLinkButton>
#include <QProgressDialog>
#include <QPushButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace sv::update;
using sv::ui::MessageBox;
using sv::ui::TaskDialog;
using svtest::AppWorld;

namespace {

// File names are appended directly, so the slash at the end is needed.
const QString kFolder = QStringLiteral("/tallyra/files/");
// The same bytes are served, hashed for the default checksum and compared with the saved file, so
// all three stay in step when this text is changed.
const QByteArray kInstaller = QByteArray("MZ installer of the next release ") + QByteArray(50'000, 'i');

// Lower-case hex, the form that toHex() gives.
QString sha256(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Builds an update information file. An empty file name or hash leaves the whole line out instead
// of writing a key without a value, so the tests can show what a missing entry does. By default
// the checksum fits kInstaller.
QByteArray inf(const char *version, const char *filename, const QString &hash = sha256(kInstaller))
{
    QByteArray text = "[Update]\r\nVersion=" + QByteArray(version) + "\r\n";
    // Looks at the first character, so the file name may be empty but not null.
    if (*filename)
        text += "Filename=" + QByteArray(filename) + "\r\n";
    if (!hash.isEmpty())
        text += "SHA256=" + hash.toLatin1() + "\r\n";
    return text;
}

} // namespace

// Each test runs the real CheckForUpdates() with its outside effects replaced: the server plays
// the update folder, the boxes answer by themselves and keep a history, and the callbacks from
// setup() only write into m_steps. A test offers an information file, queues the dialog answers,
// runs the check and then compares outcome, requests, histories and steps. The last three tests
// use the whole main window with an AppWorld instead.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds the update folder's address, which init() points to the local server.
    std::unique_ptr<sv::Settings> m_settings;
    // Stands for the main window. Its visibility matters: a check whose owner is hidden ends as
    // cancelled.
    std::unique_ptr<QWidget> m_owner;
    // Handed to the check in place of real time. Tests advance it to let a stalled download time
    // out without waiting.
    sv::ManualClock m_clock;

    // What the check did outside itself, in order.
    QStringList m_steps;
    // The answer of the replaced folder dialog; an empty one stands for Cancel.
    QString m_chosenFolder;

    // Lies inside m_dir, so it can be used only after init() has made that folder.
    QString tempFolder() const { return m_dir->filePath(QStringLiteral("temp")); }

    // A fresh set of connections for one check. It holds plain pointers to the fixture's members
    // and callbacks that use this object, so it must not outlive the running test.
    UpdateCheckSetup setup()
    {
        UpdateCheckSetup s;
        s.owner = m_owner.get();
        s.settings = m_settings.get();
        s.clock = &m_clock;
        // Fixed here and not taken from the product, so the versions in the tables stay equal or
        // newer whatever the program's own number is.
        s.currentVersion = QStringLiteral("5.14.1");
        s.tempFolder = tempFolder();
        s.chooseFolder = [this](QWidget *, const QString &caption) {
            m_steps << QStringLiteral("folder dialog: ") + caption;
            return m_chosenFolder;
        };
        s.closeProgram = [this] { m_steps << QStringLiteral("close"); };
        // Reports success without running anything; the recorded path is what the tests compare.
        s.startInstaller = [this](const QString &file) {
            m_steps << QStringLiteral("start ") + file;
            return true;
        };
        // Only recorded, as really ending the program would end the test as well.
        s.terminate = [this] { m_steps << QStringLiteral("terminate"); };
        return s;
    }

    // Puts the information file where the check looks for it. Without this call the server has no
    // such file and the check gets a 404.
    void offer(const QByteArray &information)
    {
        m_server->putFile(kFolder + QStringLiteral("skyvaneupdate.inf"), information);
    }

private slots:
    void init()
    {
        // A new server for each test, so its list of requests starts empty and exact counts can be
        // compared.
        m_server = std::make_unique<LocalHttpServer>();
        QVERIFY(m_server->isListening());
        m_server->putFile(kFolder + QStringLiteral("SkyvaneSetup.exe"), kInstaller);
        m_dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(tempFolder());
        m_settings = std::make_unique<sv::Settings>(m_dir->filePath(QStringLiteral("settings")));
        // Written before any check runs, since the check takes the folder's address from these
        // settings.
        m_settings->write(sv::setting::UpdateFolderAddress, m_server->address(kFolder));
        m_owner = std::make_unique<QWidget>();
        m_owner->show(); // the main window, open while it checks
        m_steps.clear();
        m_chosenFolder.clear();
        // Boxes are answered with their default and recorded, never shown.
        MessageBox::clearHistory();
        // Setting and history are static and outlast a test, so both are put back here each time.
        MessageBox::setAutoAnswer(true);
        TaskDialog::clearHistory();
        // Needed before each test, because commandLinksOnScreen() turns the automatic answers off.
        TaskDialog::setAutoAnswer(true);
    }

    // The owner and the server go first; init() replaces the other members before the next test.
    void cleanup()
    {
        m_owner.reset();
        m_server.reset();
    }

    void noUpdateMessages_data()
    {
        QTest::addColumn<QByteArray>("information"); // empty: no information file (404)
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message"); // empty: nothing said
        // The same sentence for any reason why the information could not be had; the two spaces
        // after the full stop are part of the compared text.
        const QString cannot = QStringLiteral("Update information cannot be determined at this time.  Please verify "
                                              "your Internet connection.");
        const QString current = QStringLiteral("This version of Skyvane (5.14.1) is the current version.");
        QTest::newRow("no information, interactive")
            << QByteArray() << false << int(UpdateOutcome::NoInformation) << cannot;
        QTest::newRow("no information, silent") << QByteArray() << true << int(UpdateOutcome::NoInformation) << "";
        QTest::newRow("equal, fourth part missing, interactive")
            << inf("5.14.1.0", "SkyvaneSetup.exe") << false << int(UpdateOutcome::Current) << current;
        QTest::newRow("equal, silent") << inf("5.14.1.0", "SkyvaneSetup.exe") << true << int(UpdateOutcome::Current)
                                       << "";
        // 5.15 is newer, but without a file name there is nothing to download, and the operator is
        // told that the version is current.
        QTest::newRow("newer without a file name, interactive")
            << inf("5.15", "") << false << int(UpdateOutcome::Current) << current;
        QTest::newRow("newer without a file name, silent")
            << inf("5.15", "") << true << int(UpdateOutcome::Current) << "";
        // A file that arrived but holds no readable version counts as "nothing newer", not as "no
        // information": the outcome depends on whether the download worked.
        QTest::newRow("damaged information file")
            << QByteArray("\x7f\x45garbage") << false << int(UpdateOutcome::Current) << current;
    }

    // Covers the checks that end without an offer. In all of them the information file is the only
    // request, no dialog is shown and no callback runs; the interactive form adds exactly one
    // message.
    void noUpdateMessages()
    {
        QFETCH(QByteArray, information);
        QFETCH(bool, silent);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        if (!information.isEmpty())
            offer(information);
        // The outcome is compared as int because the table stores it that way, which spares
        // declaring the enum as a metatype.
        QCOMPARE(int(CheckForUpdates(setup(), silent)), outcome);
        QCOMPARE(m_server->requests(), QStringList{kFolder + QStringLiteral("skyvaneupdate.inf")});
        QVERIFY(TaskDialog::history().isEmpty());
        QVERIFY(m_steps.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(MessageBox::history().isEmpty());
        } else {
            QCOMPARE(MessageBox::history().size(), 1);
            QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Check for Updates"));
            QCOMPARE(MessageBox::history().last().icon, QMessageBox::Information);
            QCOMPARE(MessageBox::history().last().text, message);
        }
    }

    // A newer release is put to the operator; Cancel fetches nothing more.
    void newerOfferedCancel()
    {
        offer(inf("5.15", "SkyvaneSetup.exe"));
        // Queued before the check, which takes the answer when it would show the dialog.
        TaskDialog::setNextAnswers({QMessageBox::Cancel});
        // Run in the silent form: silence holds back the messages about having nothing to offer,
        // but not the offer itself.
        QCOMPARE(CheckForUpdates(setup(), true), UpdateOutcome::Cancelled);
        QCOMPARE(TaskDialog::history().size(), 1);
        const TaskDialog::Shown &d = TaskDialog::history().last();
        QCOMPARE(d.title, QStringLiteral("New Skyvane Software Version Available"));
        QCOMPARE(d.icon, QMessageBox::Question);
        QCOMPARE(d.mainInstruction, QStringLiteral("A new Skyvane software version (5.15) is available."));
        QCOMPARE(d.content, QStringLiteral("Would you like to download and install the update now?"));
        QVERIFY(d.expandedText.isEmpty());
        QCOMPARE(d.commandLinks, (QStringList{"Download and Update", "Download Only"}));
        // One request, for the information file. The installer is not fetched before the operator
        // has agreed.
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(m_steps.isEmpty());
        QVERIFY(MessageBox::history().isEmpty());
    }

    // The window was closed while the information was on its way: nothing is
    // offered to a program that is ending.
    void closedWhileFetching()
    {
        offer(inf("5.15", "SkyvaneSetup.exe"));
        // Hidden before the check starts, which has the same effect as closing during the fetch:
        // the information file is still requested, and the owner's visibility counts only
        // afterwards.
        m_owner->hide();
        QCOMPARE(CheckForUpdates(setup(), true), UpdateOutcome::Cancelled);
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(TaskDialog::history().isEmpty());
        QVERIFY(MessageBox::history().isEmpty());
    }

    void downloadOnly_data()
    {
        QTest::addColumn<bool>("cancelFolder");
        QTest::newRow("folder chosen") << false;
        QTest::newRow("folder dialog cancelled") << true;
    }

    void downloadOnly()
    {
        QFETCH(bool, cancelFolder);
        offer(inf("5.15", "SkyvaneSetup.exe"));
        QTemporaryDir chosen;
        // The replaced folder dialog returns this, so an empty path plays the part of its Cancel.
        m_chosenFolder = cancelFolder ? QString() : chosen.path();
        // Link 1 is "Download Only", the second in the list of links.
        TaskDialog::setNextAnswers({TaskDialog::commandLink(1)});
        const UpdateOutcome outcome = CheckForUpdates(setup(), false);
        // value(0) gives an empty text when no step was recorded, so the comparison fails with a
        // message where at(0) would stop the test program.
        QCOMPARE(m_steps.value(0), QStringLiteral("folder dialog: Select where to save the Skyvane update"));
        QCOMPARE(m_steps.size(), 1); // never closed, never started
        QVERIFY(MessageBox::history().isEmpty());
        if (cancelFolder) {
            QCOMPARE(outcome, UpdateOutcome::Cancelled);
            // The folder is asked for before the download, so after Cancel the installer was never
            // requested.
            QCOMPARE(m_server->requests().size(), 1);
        } else {
            QCOMPARE(outcome, UpdateOutcome::Saved);
            // Saved in the chosen folder under the name from the information file, with every byte
            // as served.
            QFile saved(chosen.filePath(QStringLiteral("SkyvaneSetup.exe")));
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), kInstaller);
        }
    }

    // A failed installer download says nothing in either form and starts nothing.
    void failedInstallerDownload_data()
    {
        QTest::addColumn<bool>("silent");
        // A stalled file differs from a missing one: the request arrives but gets no full answer,
        // so only the time limit can end the download.
        QTest::addColumn<bool>("stall");
        QTest::newRow("missing, silent") << true << false;
        QTest::newRow("missing, interactive") << false << false;
        QTest::newRow("stalled, interactive") << false << true;
    }

    void failedInstallerDownload()
    {
        QFETCH(bool, silent);
        QFETCH(bool, stall);
        // Neither name is put on the server by init(), so "Missing.exe" gives a 404. The other
        // name is made to stall below.
        offer(inf("5.15", stall ? "Stalled.exe" : "Missing.exe"));
        if (stall) {
            m_server->stallOn(kFolder + QStringLiteral("Stalled.exe"));
            // The clock jumps by the full time limit only when the installer's request has
            // arrived. Moved earlier, it could let the information file time out and give
            // NoInformation instead of DownloadFailed.
            connect(m_server.get(), &LocalHttpServer::requestReceived, this, [this](const QString &path) {
                if (path.endsWith(QLatin1String("Stalled.exe")))
                    m_clock.advanceMs(Downloader::kTimeoutMs);
            });
        }
        TaskDialog::setNextAnswers({TaskDialog::commandLink(0)});
        QCOMPARE(CheckForUpdates(setup(), silent), UpdateOutcome::DownloadFailed);
        // The information file and one attempt at the installer; a failed download is not tried
        // again.
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(MessageBox::history().isEmpty());
        QVERIFY(m_steps.isEmpty());
    }

    // The installer download shows a progress window; its Cancel ends the
    // download as failed, without a word.
    void progressWindowCancel()
    {
        offer(inf("5.15", "Stalled.exe"));
        m_server->stallOn(kFolder + QStringLiteral("Stalled.exe"));
        QString title;
        connect(m_server.get(), &LocalHttpServer::requestReceived, this, [&](const QString &path) {
            // The information file passes through the same signal and has to be left alone, as the
            // progress window belongs to the installer download.
            if (!path.endsWith(QLatin1String("Stalled.exe")))
                return;
            // The click waits for the next turn of the event loop, which the running download
            // keeps going. The references stay valid because CheckForUpdates() has not returned
            // yet at that moment.
            QTimer::singleShot(0, this, [&] {
                // The window is made inside the check, so the test can reach it only through the
                // list of top-level widgets.
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->isVisible()) {
                        title = p->windowTitle();
                        QTest::mouseClick(p->findChild<QPushButton *>(), Qt::LeftButton);
                    }
            });
        });
        TaskDialog::setNextAnswers({TaskDialog::commandLink(0)});
        // Cancel in the progress window shares the outcome of a broken download and not the
        // Cancelled of the offer dialog.
        QCOMPARE(CheckForUpdates(setup(), false), UpdateOutcome::DownloadFailed);
        QCOMPARE(title, QStringLiteral("Check for Updates"));
        QVERIFY(MessageBox::history().isEmpty());
        QVERIFY(m_steps.isEmpty());
        // A download that was broken off must not leave a partial file under the installer's name.
        QVERIFY(!QFile::exists(QDir(tempFolder()).filePath(QStringLiteral("Stalled.exe"))));
    }

    // "Download and Update": only a file matching the information file's
    // SHA256 is started, after the close sequence, and the program ends.
    void installerStartsOnlyWhenVerified_data()
    {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("message");
        QTest::newRow("matching") << sha256(kInstaller) << true << "";
        // The checksum is compared without regard to upper and lower case.
        QTest::newRow("matching, upper case") << sha256(kInstaller).toUpper() << true << "";
        // A well-formed checksum of other data, so only the comparison can refuse the file. The
        // test fills %1 with the temporary folder.
        QTest::newRow("mismatch") << sha256("another file") << false
                                  << "The downloaded file SkyvaneSetup.exe does not match the checksum in the update "
                                     "information; it may be damaged or altered.  It has not been started.\n\nThe "
                                     "file has been kept in %1.";
        // An empty hash makes inf() leave out the SHA256 line. A missing checksum is treated as
        // strictly as a wrong one: the file is not started.
        QTest::newRow("no checksum given") << "" << false
                                           << "The update information gives no checksum for SkyvaneSetup.exe, so the "
                                              "downloaded file cannot be verified.  It has not been started.\n\nThe "
                                              "file has been kept in %1.";
    }

    void installerStartsOnlyWhenVerified()
    {
        QFETCH(QString, hash);
        QFETCH(bool, started);
        QFETCH(QString, message);
        offer(inf("5.14.1.1", "SkyvaneSetup.exe", hash));
        TaskDialog::setNextAnswers({TaskDialog::commandLink(0)});
        const UpdateOutcome outcome = CheckForUpdates(setup(), true);
        const QString file = QDir(tempFolder()).filePath(QStringLiteral("SkyvaneSetup.exe"));
        QFile kept(file);
        // The file stays in the temporary folder whether it was started or refused, as the
        // messages promise.
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), kInstaller);
        if (started) {
            QCOMPARE(outcome, UpdateOutcome::InstallerStarted);
            // The order matters: the program closes before the installer starts, and it ends
            // itself only after the start.
            QCOMPARE(m_steps, (QStringList{"close", "start " + file, "terminate"}));
            QVERIFY(MessageBox::history().isEmpty());
        } else {
            QCOMPARE(outcome, UpdateOutcome::NotVerified);
            QVERIFY(m_steps.isEmpty());
            QCOMPARE(MessageBox::history().size(), 1);
            QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Check for Updates"));
            QCOMPARE(MessageBox::history().last().icon, QMessageBox::Warning);
            // The message names the folder with the separators of the platform, so the expected
            // text is converted in the same way.
            QCOMPARE(MessageBox::history().last().text, message.arg(QDir::toNativeSeparators(tempFolder())));
        }
    }

    // "Download Only" with a checksum that does not match: kept, and said so.
    void downloadOnlyMismatchIsReported()
    {
        // The checksum belongs to other data while the server still sends kInstaller, so the
        // download succeeds and only the comparison fails.
        offer(inf("5.15", "SkyvaneSetup.exe", sha256("another file")));
        QTemporaryDir chosen;
        m_chosenFolder = chosen.path();
        TaskDialog::setNextAnswers({TaskDialog::commandLink(1)});
        QCOMPARE(CheckForUpdates(setup(), false), UpdateOutcome::NotVerified);
        QVERIFY(QFile::exists(chosen.filePath(QStringLiteral("SkyvaneSetup.exe"))));
        QCOMPARE(MessageBox::history().size(), 1);
        // The operator asked only for the file, so the sentence that it has not been started would
        // make no sense here.
        QVERIFY(!MessageBox::history().last().text.contains(QLatin1String("started")));
        QCOMPARE(m_steps.size(), 1); // the folder dialog only
    }

    // Plain HTTP to an address other than loopback is never used.
    void plainHttpFolderRefused()
    {
        LocalHttpServer trap; // any connection made anyway would arrive here
        // If the check did send the request, Qt could pass it to this proxy and the trap would
        // record it. An empty list of requests therefore shows that none was sent.
        qputenv("http_proxy", trap.address().toLatin1());
        // The address comes from a range reserved for documentation, so the test cannot reach
        // somebody's real machine.
        m_settings->write(sv::setting::UpdateFolderAddress, QStringLiteral("http://203.0.113.7/tallyra/files/"));
        const UpdateOutcome outcome = CheckForUpdates(setup(), false);
        // Taken back before the first comparison, because a failing QCOMPARE returns at once and
        // the following tests would inherit the proxy.
        qunsetenv("http_proxy");
        QCOMPARE(outcome, UpdateOutcome::NoInformation);
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().last().text,
                 QStringLiteral("Update information cannot be determined at this time.  Please verify your Internet "
                                "connection."));
        QVERIFY(trap.requests().isEmpty());
        QVERIFY(m_server->requests().isEmpty());
    }

    // The real dialog: a command link answers with its own value; closing it is Cancel.
    void commandLinksOnScreen_data()
    {
        // The text of the link to press, which is also the name of the row.
        QTest::addColumn<QString>("click"); // empty: closed from the title bar
        QTest::addColumn<int>("answer");
        QTest::newRow("Download and Update") << "Download and Update" << int(TaskDialog::commandLink(0));
        QTest::newRow("Download Only") << "Download Only" << int(TaskDialog::commandLink(1));
        QTest::newRow("closed") << "" << int(QMessageBox::Cancel);
    }

    void commandLinksOnScreen()
    {
        QFETCH(QString, click);
        QFETCH(int, answer);
        // The real dialog has to appear here; init() turns the automatic answers on again for the
        // next test.
        TaskDialog::setAutoAnswer(false);
        TaskDialog d;
        d.title = QStringLiteral("New Skyvane Software Version Available");
        d.mainInstruction = QStringLiteral("A new Skyvane software version (5.15) is available.");
        d.commandLinks = {QStringLiteral("Download and Update"), QStringLiteral("Download Only")};
        d.buttons = QMessageBox::Cancel;
        d.defaultButton = QMessageBox::Cancel;
        QStringList links;
        // Queued before exec(), which blocks. The timer fires inside the dialog's own event loop,
        // when the dialog is the active modal widget.
        QTimer::singleShot(0, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            for (QCommandLinkButton *b : dialog->findChildren<QCommandLinkButton *>()) {
                // All links are collected, also those that are not pressed, so that their texts
                // and order can be compared after the dialog has closed.
                links << b->text();
                if (b->text() == click)
                    b->click();
            }
            // Closing the dialog without choosing a link has to give the same answer as its Cancel
            // button.
            if (click.isEmpty())
                dialog->close();
        });
        QCOMPARE(int(d.exec(m_owner.get())), answer);
        QCOMPARE(links, d.commandLinks);
    }

    // ---- In the main window ------------------------------------------------------

    // "Check for Updates" is available and interactive; a verified update closes
    // the window (displays gone, options written) before the installer is opened.
    void mainWindowHandsOverToInstaller()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        // The window reads the settings of this world and not m_settings, so the address must be
        // written here again.
        world.settings().write(sv::setting::UpdateFolderAddress, m_server->address(kFolder));
        world.settings().write(sv::setting::NextVerCheck, QDate(2026, 12, 31)); // no start-up check
        offer(inf("5.15.0.0", "SkyvaneSetup.exe"));

        sv::app::MainWindowSetup s = world.setup();
        // The callback below needs the window, but the setup has to be complete before the window
        // can be built. The pointer is therefore filled in after construction, long before the
        // callback runs.
        sv::app::TfrmSGMain *window = nullptr;
        // Stays -1 if the installer is never opened, which cannot be mistaken for "no displays
        // left".
        int displaysWhenOpened = -1;
        QString optionsWhenOpened;
        QStringList opened;
        // Takes a snapshot at the moment the installer would open. Looking only after the check
        // could not tell whether the window was closed before or after that.
        s.openFile = [&](const QString &file) {
            displaysWhenOpened = int(window->DisplaysInUse().size());
            optionsWhenOpened = world.settings().store(sv::SettingsKey::Skyvane).readText("Options", "ShowTime");
            opened << file;
            return true;
        };
        auto w = std::make_unique<sv::app::TfrmSGMain>(s);
        window = w.get();
        QVERIFY(!w->StartupFailed());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->actCheckUpdates->isEnabled());
        QCOMPARE(w->DisplaysInUse().size(), 1);
        // Proves that no start-up check has run, so the requests and dialogs that follow come from
        // the menu action.
        QVERIFY(m_server->requests().isEmpty());

        TaskDialog::setNextAnswers({TaskDialog::commandLink(0)});
        // Returns only when the whole hand-over is done, so the results can be compared directly.
        w->actCheckUpdates->trigger();
        QCOMPARE(TaskDialog::history().size(), 1);
        QCOMPARE(opened, QStringList{QDir(world.tempFolder()).filePath(QStringLiteral("SkyvaneSetup.exe"))});
        // One display was in use before the check and none is left when the installer opens.
        QCOMPARE(displaysWhenOpened, 0);
        // The close sequence writes this option, so a value at this moment shows that closing came
        // first.
        QVERIFY(!optionsWhenOpened.isEmpty());
        QCOMPARE(world.terminateCount, 1);
        QVERIFY(!w->isVisible());
        QCOMPARE(world.startCount, 0); // no restart of the program itself
    }

    // While the information file is on its way the window keeps answering;
    // "Check for Updates" waits for the running check instead of starting a
    // second one inside it.
    void mainWindowChecksOnceAtATime()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        world.settings().write(sv::setting::UpdateFolderAddress, m_server->address(kFolder));
        world.settings().write(sv::setting::NextVerCheck, QDate(2026, 12, 31)); // no start-up check
        // The information file never gets its full answer, which keeps the check running until the
        // clock is moved.
        m_server->stallOn(kFolder + QStringLiteral("skyvaneupdate.inf"));
        auto w = world.open();
        QVERIFY(!w->StartupFailed());

        // Shows that the inner part really ran; without it the test could pass although none of
        // the comparisons in the timer took place.
        bool checkedDuringFetch = false;
        connect(m_server.get(), &LocalHttpServer::requestReceived, this, [&](const QString &) {
            // Waits for the event loop inside the running fetch, which is also what shows that the
            // window keeps answering meanwhile.
            QTimer::singleShot(0, this, [&] {
                checkedDuringFetch = true;
                QVERIFY(!w->actCheckUpdates->isEnabled());
                // A second check started from inside the first must neither wait nor send a
                // request of its own, so the count stays at one.
                w->CheckForUpdates(false); // returns at once
                QCOMPARE(m_server->requests().size(), 1);
                // Lets the stalled fetch time out, without which trigger() below would not return.
                world.clock.advanceMs(Downloader::kTimeoutMs);
            });
        });
        w->actCheckUpdates->trigger();
        QVERIFY(checkedDuringFetch);
        QCOMPARE(m_server->requests().size(), 1);
        // The stalled fetch failed once, and said so once.
        QCOMPARE(MessageBox::history().size(), 1);
        // The action is available again even after a check that failed.
        QVERIFY(w->actCheckUpdates->isEnabled());
    }

    // The weekly check runs silently after the window is shown: it fetches
    // the information file and, with nothing newer, says nothing.
    void startupCheckIsSilent()
    {
        AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        world.settings().write(sv::setting::UpdateFolderAddress, m_server->address(kFolder));
        // The same version as the running program, so nothing is offered.
        offer(inf("5.14.1", "SkyvaneSetup.exe"));
        auto w = world.open();
        QVERIFY(!w->StartupFailed());
        // The check starts from the event loop after the window is open, so its end has to be
        // waited for. It is over when no check is due any more.
        QTRY_VERIFY(!w->UpdateCheckDue());
        QCOMPARE(m_server->requests(), QStringList{kFolder + QStringLiteral("skyvaneupdate.inf")});
        QVERIFY(MessageBox::history().isEmpty());
        QVERIFY(TaskDialog::history().isEmpty());
        // The date of the next check was moved on although nothing newer was found, so the next
        // start of the program does not ask again at once. A fixed date can be expected because
        // the world brings its own clock.
        QCOMPARE(world.settings().read(sv::setting::NextVerCheck), QDate(2026, 3, 21));
    }
};

SKYVANE_APP_TEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
