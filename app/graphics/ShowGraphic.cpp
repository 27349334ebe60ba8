/*
 * Lets the operator browse folders and put a picture on the checked monitors, in a window that
 * does not block the rest of the program. SetFolder is the way into a folder: it stores m_folder,
 * then refreshes the folder box and the file list from it. Picking an item stores its path in
 * m_selectedPath, and refilling the list clears that path again. btnShowGraphicClick checks the
 * path and hands it to the showPicture callback of each target whose monitor is checked.
 */
#include "app/graphics/ShowGraphic.h"

#include "app/graphics/GraphicFiles.h"
#include "app/ui/DialogKit.h"
#include "app/ui/MessageBox.h"
#include "app/ui/TextFit.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

namespace sv::app {

namespace {

const QString kCaption = QStringLiteral("Display Graphic");
// List items carry their full path and a folder mark under these roles. The visible text is not
// enough to open an item, since the parent folder is shown as "..".
constexpr int kPathRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

// Message boxes carry the application's display name, or a fixed title when that is empty.
QString messageCaption()
{
    const QString title = QApplication::applicationDisplayName();
    return title.isEmpty() ? QStringLiteral("Skyvane") : title;
}

// The folder box shows the full path while it does not have the focus; with
// the focus the operator types a folder and Enter opens it.
class FolderBox final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Set by the window that owns the box and cleared in its destructor; an empty function is
    // skipped.
    std::function<void()> focusLost;

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        // The line edit finishes its own handling before the callback may replace the text.
        QLineEdit::focusOutEvent(event);
        if (focusLost)
            focusLost();
    }
};

} // namespace

// Takes the targets by value and keeps them for the life of the window; the monitor list is built
// from them once, here.
TfrmShowGraphic::TfrmShowGraphic(QList<GraphicTarget> targets, const QString &folder, QWidget *parent)
    : QDialog(parent)
    , m_targets(std::move(targets))
{
    setObjectName(QStringLiteral("frmShowGraphic"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    setModal(false);

    QWidget *header = sv::ui::makeDialogHeader(this, kCaption, 59, 200, &lblHeader);
    btnHelp =
        sv::ui::button(header, QStringLiteral("btnHelp"), QStringLiteral("Help"), QRect(kWidth - 206, 17, 90, 25));
    btnCloseWindow = sv::ui::button(header, QStringLiteral("btnCloseWindow"), QStringLiteral("Close Window"),
                                    QRect(kWidth - 108, 17, 100, 25));

    lblMonitors = new QLabel(QStringLiteral("Select which monitors to display the graphic on:"), this);
    lblMonitors->setObjectName(QStringLiteral("lblMonitors"));
    lblMonitors->setWordWrap(true);
    lblMonitors->setGeometry(8, 67, 153, 34);

    chklstMonitors = new QListWidget(this);
    chklstMonitors->setObjectName(QStringLiteral("chklstMonitors"));
    chklstMonitors->setGeometry(8, 103, 153, 235);
    // The number in the item's text is the link back to its target: btnShowGraphicClick reads it
    // out with displayNumberOfItem. A changed text format must still be readable there.
    for (const GraphicTarget &t : std::as_const(m_targets)) {
        auto *item = new QListWidgetItem(monitorItemText(t.displayNumber), chklstMonitors);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }

    auto *folderBox = new FolderBox(this);
    cboFolder = folderBox;
    cboFolder->setObjectName(QStringLiteral("cboFolder"));
    cboFolder->setGeometry(175, 67, 330, 21);
    folderBox->focusLost = [this] { ShowFolderPath(); };
    // A text that is not a folder leaves the current folder and list as they are. The box still
    // has the focus at this point, so the typed text stays until the focus leaves and
    // ShowFolderPath puts the real path back.
    connect(cboFolder, &QLineEdit::returnPressed, this, [this] {
        SetFolder(cboFolder->text().trimmed());
        ShowFolderPath();
    });

    lstFiles = new QListWidget(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setGeometry(175, 88, 330, 281);
    lstFiles->setDragEnabled(false);
    lstFiles->setDragDropMode(QAbstractItemView::NoDragDrop);
    lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(lstFiles, &QListWidget::itemSelectionChanged, this, &TfrmShowGraphic::FileSelectionChanged);
    connect(lstFiles, &QListWidget::itemActivated, this, &TfrmShowGraphic::FileExecuted);

    btnShowGraphic = new QPushButton(QStringLiteral("Show Graphic"), this);
    btnShowGraphic->setObjectName(QStringLiteral("btnShowGraphic"));
    btnShowGraphic->setGeometry(8, 344, 153, 25);
    // An auto-default button in a dialog can be pressed by Enter, which here is meant for the
    // folder box and the file list.
    btnShowGraphic->setAutoDefault(false);

    connect(btnShowGraphic, &QPushButton::clicked, this, &TfrmShowGraphic::btnShowGraphicClick);
    connect(btnCloseWindow, &QPushButton::clicked, this, &QWidget::close);

    // Comes before the centring, which reads width() and height().
    sv::ui::growToFitTexts(this);
    if (parent) {
        const QRect owner = parent->window()->frameGeometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
    // SetFolder ignores an empty or missing folder, so m_folder is still empty afterwards and the
    // home folder is used instead.
    SetFolder(folder);
    if (m_folder.isEmpty())
        SetFolder(QDir::homePath());
}

TfrmShowGraphic::~TfrmShowGraphic()
{
    // The folder box loses the focus while the window goes: it must not
    // call back into a window half destroyed.
    static_cast<FolderBox *>(cboFolder)->focusLost = nullptr;
}

// A path that is not an existing folder changes nothing. A relative one is resolved against the
// process's current directory, and the stored path is absolute with its ".." parts folded away.
void TfrmShowGraphic::SetFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return;
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    ShowFolderPath();
    FillFileList();
}

void TfrmShowGraphic::ShowFolderPath()
{
    // While the box has the focus, the operator may be typing, and that text must not be
    // overwritten.
    if (!cboFolder->hasFocus())
        cboFolder->setText(QDir::toNativeSeparators(m_folder));
}

void TfrmShowGraphic::FillFileList()
{
    {
        // Clearing the list could otherwise emit itemSelectionChanged, and FileSelectionChanged
        // would disable the button, whose state has to survive a change of folder. The block ends
        // with this scope, before new items are added.
        const QSignalBlocker quiet(lstFiles);
        lstFiles->clear();
    }
    const QDir dir(m_folder);
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    auto add = [this](const QIcon &icon, const QString &text, const QString &path, bool isFolder) {
        // Naming the list as parent appends the item and gives the list ownership of it.
        auto *item = new QListWidgetItem(icon, text, lstFiles);
        item->setData(kPathRole, path);
        item->setData(kFolderRole, isFolder);
    };
    // A root folder has no parent to offer. Elsewhere the entry stores the folded path, so in
    // /p/pics it leads to /p.
    if (!dir.isRoot())
        add(folderIcon, QStringLiteral(".."), QDir::cleanPath(dir.absoluteFilePath(QStringLiteral(".."))), true);
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, order))
        add(folderIcon, sub.fileName(), sub.absoluteFilePath(), true);
    // Without QDir::CaseSensitive the name filters match in any case.
    for (const QFileInfo &file : dir.entryInfoList(graphicNameFilters(), QDir::Files, order))
        add(fileIcon, file.fileName(), file.absoluteFilePath(), false);
    // A new folder starts with nothing chosen; the button keeps its state
    // until the operator picks an item (at opening: enabled, and a click
    // asks for a file).
    m_selectedPath.clear();
}

// Runs for folders too: their path is stored, but it normally fails the extension test and so
// disables the button. With nothing selected the path is empty, which fails as well.
void TfrmShowGraphic::FileSelectionChanged()
{
    const QList<QListWidgetItem *> selected = lstFiles->selectedItems();
    m_selectedPath = selected.isEmpty() ? QString() : selected.first()->data(kPathRole).toString();
    btnShowGraphic->setEnabled(isGraphicFile(m_selectedPath));
}

void TfrmShowGraphic::FileExecuted(QListWidgetItem *item)
{
    if (!item)
        return;
    if (item->data(kFolderRole).toBool()) {
        // SetFolder refills the list and deletes this item, so the path is taken out as a string
        // first and the item is not used afterwards.
        SetFolder(item->data(kPathRole).toString());
        return;
    }
    // btnShowGraphicClick works from m_selectedPath and not from this item, so it relies on the
    // activated item also being the selected one.
    if (isGraphicFile(item->data(kPathRole).toString()))
        btnShowGraphicClick();
}

void TfrmShowGraphic::btnShowGraphicClick()
{
    // This is the state right after a folder was opened, when the button may still be enabled with
    // nothing chosen.
    if (m_selectedPath.isEmpty()) {
        sv::ui::MessageBox::show(this, QMessageBox::NoIcon, messageCaption(), QString::fromLatin1(kNoFileMessage),
                                 QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // The file may have been deleted since the list was filled. This also stops a folder whose
    // name ends in a picture extension.
    if (!QFileInfo(m_selectedPath).isFile()) {
        sv::ui::MessageBox::show(this, QMessageBox::NoIcon, messageCaption(), QString::fromLatin1(kFileNotFoundMessage),
                                 QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // A copy keeps the loop on one path even if a callback leads to a new selection.
    const QString file = m_selectedPath;
    for (int i = 0; i < chklstMonitors->count(); ++i) {
        const QListWidgetItem *item = chklstMonitors->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // Matched by display number and not by list position. A target without a callback is
        // skipped, and with no monitor checked nothing happens.
        const int number = displayNumberOfItem(item->text());
        for (const GraphicTarget &t : std::as_const(m_targets))
            if (t.displayNumber == number && t.showPicture)
                t.showPicture(file, true);
    }
}

} // namespace sv::app
