/*
 * Takes an update check from fetching the information file to starting the installer, as one
 * blocking sequence in which each step can return early with its outcome. One Downloader serves
 * both transfers: the first runs without a window, the second behind a progress dialog whose
 * Cancel is wired to it. The operator's choice decides the destination folder and how strictly the
 * checksum is applied. The order at the end matters: the file is verified first, then the program
 * is closed, the installer started and the process ended.
 */
#include "app/update/UpdateCheck.h"

#include "app/ui/MessageBox.h"
#include "app/ui/TaskDialog.h"
#include "app/update/Downloader.h"
#include "app/update/UpdateCore.h"
#include "common/Clock.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>

namespace sv::update {

namespace {

using sv::ui::MessageBox;
using sv::ui::TaskDialog;

QString caption()
{
    return QString::fromLatin1(kCaption);
}

// The installer with the downloader's progress window; Cancel ends it as failed.
Downloader::Result downloadWithProgress(Downloader &downloader, const QUrl &url, const QString &folder, QWidget *owner)
{
    // The range 0 to 0 shows a busy bar until the transfer reports a total size.
    QProgressDialog progress(QStringLiteral("Downloading %1 ...").arg(url.fileName()), QStringLiteral("Cancel"), 0, 0,
                             owner);
    progress.setWindowTitle(caption());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Without these two the dialog would hide or reset itself on reaching its maximum, while the
    // download may still be finishing; close() below ends it instead.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, &downloader, &Downloader::cancel);
    QObject::connect(&downloader, &Downloader::progress, &progress, [&progress](qint64 received, qint64 total) {
        // Sizes in KiB keep large installers inside the dialog's int range.
        if (total > 0)
            progress.setMaximum(int(total / 1024) + 1);
        // The extra 1 in the maximum keeps the bar short of full: 2048 bytes in all give a maximum
        // of 3 and a last value of 2. In bytes, 3,000,000,000 would overflow an int; in KiB it is
        // 2,929,687.
        progress.setValue(int(received / 1024));
    });
    progress.show();
    // The progress window is modal to the main window, so only its Cancel
    // can be used meanwhile.
    const Downloader::Result result = downloader.download(url, folder, true);
    // Closing the dialog emits canceled too, so cancel() runs once more; by then the downloader
    // has dropped its reply and the result is already held.
    progress.close();
    return result;
}

} // namespace

UpdateOutcome CheckForUpdates(const UpdateCheckSetup &setup, bool silent)
{
    const sv::Clock &clock = setup.clock ? *setup.clock : sv::Clock::system();
    // The settings pointer must be set: unlike the clock and the callbacks, it is used without a
    // null check.
    const QString folderAddress = setup.settings->read(sv::setting::UpdateFolderAddress);
    QString temp = setup.tempFolder.isEmpty() ? QDir::tempPath() : setup.tempFolder;
    if (!temp.endsWith(QLatin1Char('/')))
        temp += QLatin1Char('/');
    Downloader downloader(clock);

    // 1-2: the information file, without a progress window.
    const Downloader::Result info =
        downloader.download(UpdateFileAddress(folderAddress, QString::fromLatin1(kInfoFileName)), temp, true);
    // Closed while the information was on its way: nothing more to offer.
    if (setup.owner && !setup.owner->isVisible())
        return UpdateOutcome::Cancelled;
    // The exact reason goes to the log in both modes; the operator sees only a general message,
    // and none when silent.
    if (!info.ok) {
        qWarning("Update information not fetched: %s", qPrintable(info.error));
        if (!silent)
            MessageBox::information(setup.owner, caption(),
                                    QStringLiteral("Update information cannot be determined at this time.  Please "
                                                   "verify your Internet connection."));
        return UpdateOutcome::NoInformation;
    }

    // 3-5: a newer version with an installer to go with it.
    const UpdateInfo offer = ReadUpdateInfo(info.filePath);
    // An offer with an empty or unusable file name counts as no update, so it ends here as well,
    // even if its version is higher.
    if (!OffersUpdate(offer, setup.currentVersion)) {
        if (!silent)
            MessageBox::information(
                setup.owner, caption(),
                QStringLiteral("This version of Skyvane (%1) is the current version.").arg(setup.currentVersion));
        return UpdateOutcome::Current;
    }

    // 6-7
    TaskDialog ask;
    ask.title = QString::fromLatin1(kDialogTitle);
    ask.icon = QMessageBox::Question;
    ask.mainInstruction = QStringLiteral("A new Skyvane software version (%1) is available.").arg(offer.version);
    ask.content = QStringLiteral("Would you like to download and install the update now?");
    ask.commandLinks = {QString::fromLatin1(kDownloadAndUpdate), QString::fromLatin1(kDownloadOnly)};
    ask.buttons = QMessageBox::Cancel;
    ask.defaultButton = QMessageBox::Cancel;
    const TaskDialog::Button choice = ask.exec(setup.owner);
    // The index follows the order of commandLinks above: 0 is download and update, 1 is download
    // only. Reordering them means changing both tests.
    const bool update = choice == TaskDialog::commandLink(0);
    if (!update && choice != TaskDialog::commandLink(1))
        return UpdateOutcome::Cancelled;

    // 8
    QString destination = temp;
    // For an update the installer goes to the temporary folder; only a plain download asks for a
    // place.
    if (!update) {
        destination = setup.chooseFolder
                          ? setup.chooseFolder(setup.owner, QString::fromLatin1(kFolderCaption))
                          : QFileDialog::getExistingDirectory(setup.owner, QString::fromLatin1(kFolderCaption));
        if (destination.isEmpty())
            return UpdateOutcome::Cancelled;
    }

    // 9: a failed installer download says nothing; the program carries on.
    const Downloader::Result installer =
        downloadWithProgress(downloader, UpdateFileAddress(folderAddress, offer.filename), destination, setup.owner);
    if (!installer.ok) {
        qWarning("Update not downloaded: %s", qPrintable(installer.error));
        return UpdateOutcome::DownloadFailed;
    }

    // A downloaded program is run only when it is the one the information
    // file names by its SHA-256; otherwise it is kept and the operator told why.
    const QString where = QDir::toNativeSeparators(QFileInfo(installer.filePath).absolutePath());
    const QString file = QFileInfo(installer.filePath).fileName();
    const bool verified = Sha256Matches(installer.filePath, offer.sha256);
    // Installing demands a match, so a missing checksum stops it just as a wrong one does. A plain
    // download is stopped only by a checksum that is given and does not match; with none given it
    // passes on and is reported as Saved.
    if (!verified && (update || !offer.sha256.trimmed().isEmpty())) {
        QString text = offer.sha256.trimmed().isEmpty()
                           ? QStringLiteral("The update information gives no checksum for %1, so the downloaded file "
                                            "cannot be verified.")
                                 .arg(file)
                           : QStringLiteral("The downloaded file %1 does not match the checksum in the update "
                                            "information; it may be damaged or altered.")
                                 .arg(file);
        if (update)
            text += QStringLiteral("  It has not been started.");
        text += QStringLiteral("\r\rThe file has been kept in %1.").arg(where);
        MessageBox::warning(setup.owner, caption(), text);
        return UpdateOutcome::NotVerified;
    }
    // Beyond this point the file has matched its checksum, because an unverified update has
    // already returned above.
    if (!update)
        return UpdateOutcome::Saved;

    // 10
    if (setup.closeProgram)
        setup.closeProgram();
    if (!setup.startInstaller || !setup.startInstaller(installer.filePath))
        qWarning("Could not start the installer %s", qPrintable(installer.filePath));
    // When the callback is unset or returns, the caller still receives an outcome.
    if (setup.terminate)
        setup.terminate();
    return UpdateOutcome::InstallerStarted;
}

} // namespace sv::update
