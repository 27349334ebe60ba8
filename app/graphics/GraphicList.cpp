/*
 * Lets the operator edit a timed list of pictures in a table and saves it on OK. The table shows a
 * GraphicListModel, and one delegate per column supplies the cell editors and writes their values
 * back to the model. The buttons change the model and then select the affected row; selection and
 * row changes lead to UpdateButtons. OK first commits open cell editors, then asks the model for
 * the entries, writes them, and closes the window once the write has succeeded. Adding a picture
 * and the ellipsis button share the replaceable chooseFile.
 */
#include "app/graphics/GraphicList.h"

#include "app/graphics/GraphicFiles.h"
#include "app/ui/DialogKit.h"
#include "app/ui/MessageBox.h"
#include "app/ui/TextFit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace sv::app {

using sv::ui::button;
using sv::ui::makeDialogHeader;

namespace {

const QString kCaption = QStringLiteral("Graphic Display List");

// The file name cell while edited: the text and an ellipsis button that asks
// for a file starting in the cell's folder.
class FileCellDelegate final : public QStyledItemDelegate
{
public:
    explicit FileCellDelegate(TfrmGraphicList *editor)
        : QStyledItemDelegate(editor)
        , m_editor(editor)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *cell = new QWidget(parent);
        // btnOKClick finds open editors by this name, so the two must change together.
        cell->setObjectName(QStringLiteral("edtGraphicFilename"));
        cell->setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *text = new QLineEdit(cell);
        // setEditorData and setModelData look the text field up by this name inside the cell.
        text->setObjectName(QStringLiteral("edtFile"));
        text->setFrame(false);
        auto *ellipsis = new QToolButton(cell);
        ellipsis->setObjectName(QStringLiteral("btnEllipsis"));
        ellipsis->setText(QStringLiteral("..."));
        // The text field keeps the focus while the button is clicked.
        ellipsis->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(text, 1);
        layout->addWidget(ellipsis);
        // The view gives the focus to the cell widget; the proxy passes it on, so typing goes
        // straight into the text field.
        cell->setFocusProxy(text);
        // With the cell as context object, the connection ends when the view deletes the editor.
        QObject::connect(ellipsis, &QToolButton::clicked, cell, [this, cell, text] {
            // The chooser starts from the text as it stands in the cell, which may not be in the
            // model yet. It is read from the dialog at each click, so one set after construction
            // is used. An empty function counts as a cancelled choice.
            const QString chosen = m_editor->chooseFile ? m_editor->chooseFile(m_editor, text->text()) : QString();
            if (chosen.isEmpty())
                return;
            text->setText(chosen);
            // This signal makes the view call setModelData for the cell, so a chosen file reaches
            // the model at once while the cell stays open. The cast is needed because createEditor
            // is const, which makes the captured pointer const, and the signal is not a const
            // member.
            emit const_cast<FileCellDelegate *>(this)->commitData(cell);
        });
        return cell;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *text = editor->findChild<QLineEdit *>(QStringLiteral("edtFile")))
            text->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The text is stored as typed; entriesToWrite trims it later.
        if (auto *text = editor->findChild<QLineEdit *>(QStringLiteral("edtFile")))
            model->setData(index, text->text(), Qt::EditRole);
    }

private:
    // The dialog is also this delegate's QObject parent and deletes it.
    TfrmGraphicList *m_editor;
};

// The duration cell while edited: a right-aligned spin edit, 1 to 999.
class DurationDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *spin = new QSpinBox(parent);
        // The second name btnOKClick searches for when it commits open editors.
        spin->setObjectName(QStringLiteral("spnDuration"));
        spin->setRange(kMinGraphicSeconds, kMaxGraphicSeconds);
        spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        spin->setFrame(false);
        return spin;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QSpinBox *>(editor)->setValue(index.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *spin = static_cast<QSpinBox *>(editor);
        // Turns text that is still being typed into the spin box's value first; without it,
        // value() could return the number from before the typing.
        spin->interpretText();
        model->setData(index, spin->value(), Qt::EditRole);
    }
};

} // namespace

// The caller owns the dialog through the returned pointer, even when a parent is given; destroying
// it also removes it from the parent.
std::unique_ptr<QFileDialog> makeGraphicFileDialog(QWidget *parent, const QString &startPath)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QString::fromLatin1(kSelectGraphicTitle));
    dialog->setObjectName(QStringLiteral("dlgSelectGraphic"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile); // the path and the file must exist
    dialog->setNameFilters(qtNameFilters(QString::fromLatin1(kGraphicFilter)));
    dialog->setSizeGripEnabled(true);
    // A blank path leaves the folder to the dialog. For "/p/a.png" the dialog opens in /p and
    // preselects a.png if that file exists; if it is gone, /p still opens with nothing
    // preselected.
    if (!startPath.trimmed().isEmpty()) {
        const QFileInfo start(startPath.trimmed());
        dialog->setDirectory(start.absolutePath());
        if (start.isFile())
            dialog->selectFile(start.absoluteFilePath());
    }
    return dialog;
}

QString chooseGraphicFile(QWidget *parent, const QString &startPath)
{
    const std::unique_ptr<QFileDialog> dialog = makeGraphicFileDialog(parent, startPath);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    // Cancelling and an accepted dialog without files both end in an empty text, which callers
    // treat as "change nothing".
    const QStringList files = dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

// Fills the model before the signals are connected, so the first button state comes from the
// explicit calls at the end. An empty parent leaves the window's position to the system.
TfrmGraphicList::TfrmGraphicList(const QList<DisplayListEntry> &entries, const QString &listPath, QWidget *parent)
    : QDialog(parent)
    , m_model(new GraphicListModel(this))
    , m_listPath(listPath)
{
    setObjectName(QStringLiteral("frmGraphicList"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    setModal(true);

    // Header: the title and a Help button that does nothing yet.
    QWidget *header = makeDialogHeader(this, kCaption, 55, 400, &lblHeader);
    btnHelp = button(header, "btnHelp", QStringLiteral("Help"), QRect(kWidth - 98, 15, 90, 25));

    m_model->setEntries(entries);
    tlGraphics = new QTableView(this);
    tlGraphics->setObjectName(QStringLiteral("tlGraphics"));
    tlGraphics->setGeometry(8, 63, 513, 274);
    tlGraphics->setModel(m_model);
    tlGraphics->setSortingEnabled(false);
    tlGraphics->setSelectionBehavior(QAbstractItemView::SelectRows);
    tlGraphics->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tlGraphics->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    tlGraphics->verticalHeader()->hide();
    QPalette gp = tlGraphics->palette();
    gp.setColor(QPalette::Base, Qt::white);
    tlGraphics->setPalette(gp);
    QHeaderView *columns = tlGraphics->horizontalHeader();
    columns->setSectionsMovable(false);
    columns->setSectionsClickable(false);
    // The file column takes the width that the fixed 80 pixels of the duration column leave.
    columns->setSectionResizeMode(GraphicListModel::FileColumn, QHeaderView::Stretch);
    columns->setSectionResizeMode(GraphicListModel::DurationColumn, QHeaderView::Fixed);
    columns->resizeSection(GraphicListModel::DurationColumn, 80);
    tlGraphics->setItemDelegateForColumn(GraphicListModel::FileColumn, new FileCellDelegate(this));
    tlGraphics->setItemDelegateForColumn(GraphicListModel::DurationColumn, new DurationDelegate(this));

    btnAddGraphic = button(this, "btnAddGraphic", QStringLiteral("Add Graphic"), QRect(8, 350, 153, 25));
    btnDeleteGraphic = button(this, "btnDeleteGraphic", QStringLiteral("Delete Graphic"), QRect(368, 350, 153, 25));
    btnOK = button(this, "btnOK", QStringLiteral("&OK"), QRect(536, 78, 90, 25));
    btnCancel = button(this, "btnCancel", QStringLiteral("Ca&ncel"), QRect(536, 109, 90, 25));
    btnMoveUp = button(this, "btnMoveUp", QStringLiteral("Move Up"), QRect(536, 184, 90, 25));
    btnMoveDown = button(this, "btnMoveDown", QStringLiteral("Move Down"), QRect(536, 215, 90, 25));

    connect(btnAddGraphic, &QPushButton::clicked, this, &TfrmGraphicList::btnAddGraphicClick);
    connect(btnDeleteGraphic, &QPushButton::clicked, this, &TfrmGraphicList::btnDeleteGraphicClick);
    connect(btnMoveUp, &QPushButton::clicked, this, &TfrmGraphicList::btnMoveUpClick);
    connect(btnMoveDown, &QPushButton::clicked, this, &TfrmGraphicList::btnMoveDownClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmGraphicList::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Whether a button is enabled depends on the row count and the selected row, so each signal
    // that can change either one leads here. Edits inside a cell change neither and are not
    // connected.
    auto update = [this] { UpdateButtons(); };
    // setModel created this selection model. Setting another model later would replace it, and
    // these two connections would stay with the old one.
    connect(tlGraphics->selectionModel(), &QItemSelectionModel::selectionChanged, this, update);
    connect(tlGraphics->selectionModel(), &QItemSelectionModel::currentChanged, this, update);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, update);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, update);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, update);
    connect(m_model, &QAbstractItemModel::modelReset, this, update);

    // Comes before the centring, which reads width() and height().
    sv::ui::growToFitTexts(this);
    if (parent) {
        // Centred on the main window.
        const QRect owner = parent->window()->frameGeometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
    // An empty list has no row to select; the UpdateButtons call below then switches off the
    // delete and move buttons.
    if (m_model->rowCount() > 0)
        SelectRow(0);
    UpdateButtons();
}

TfrmGraphicList::~TfrmGraphicList() = default;

// The current row and the selection can differ: Ctrl+click can deselect a row that stays current.
// The current row therefore counts only while it is selected.
std::optional<int> TfrmGraphicList::SelectedRow() const
{
    const QItemSelectionModel *selection = tlGraphics->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), {}))
        return current.row();
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // The first in the selection model's own order, which need not be the topmost row.
    return rows.first().row();
}

// Copies the rules of graphicButtons onto the three buttons that depend on the selection; the
// others are left alone.
void TfrmGraphicList::UpdateButtons()
{
    const GraphicButtons b = graphicButtons(m_model->rowCount(), SelectedRow());
    btnDeleteGraphic->setEnabled(b.deleteGraphic);
    btnMoveUp->setEnabled(b.moveUp);
    btnMoveDown->setEnabled(b.moveDown);
}

// Makes the row current and replaces a multiple selection with it. The buttons are updated
// directly because choosing a row that is already current and selected emits no signal.
void TfrmGraphicList::SelectRow(int row)
{
    const QModelIndex index = m_model->index(row, GraphicListModel::FileColumn);
    tlGraphics->selectionModel()->setCurrentIndex(index,
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tlGraphics->scrollTo(index);
    UpdateButtons();
}

// The new row is selected through the number appendFile returns. Nothing checks for duplicates, so
// the same file can be listed twice.
void TfrmGraphicList::btnAddGraphicClick()
{
    const QString file = chooseFile ? chooseFile(this, QString()) : QString();
    if (file.isEmpty())
        return;
    SelectRow(m_model->appendFile(file));
    tlGraphics->setFocus();
}

// Deletes the whole selection, not just the row SelectedRow reports. Row numbers are collected
// before the first removal because removing rows changes the selection being read.
void TfrmGraphicList::btnDeleteGraphicClick()
{
    QList<int> rows;
    for (const QModelIndex &index : tlGraphics->selectionModel()->selectedRows())
        rows << index.row();
    m_model->removeRowList(rows);
    UpdateButtons();
}

// Moves one row even when several are selected, and the selection then shrinks to it: row 2
// becomes row 1 and stays selected. At the top moveUp returns false and the selection is left as
// it was.
void TfrmGraphicList::btnMoveUpClick()
{
    const std::optional<int> row = SelectedRow();
    if (row && m_model->moveUp(*row))
        SelectRow(*row - 1);
}

// The counterpart of btnMoveUpClick: the selection follows the row to its new number, one higher,
// and the last row stays where it is.
void TfrmGraphicList::btnMoveDownClick()
{
    const std::optional<int> row = SelectedRow();
    if (row && m_model->moveDown(*row))
        SelectRow(*row + 1);
}

// Open editors are children of the table's viewport and are found by the names the delegates gave
// them. Hidden ones are skipped, since an editor already closed can linger until Qt deletes it.
// commitData is a protected slot of the view, so it is called by name.
void TfrmGraphicList::btnOKClick()
{
    // A cell still being edited counts as typed.
    for (const char *name : {"edtGraphicFilename", "spnDuration"})
        for (QWidget *editor : tlGraphics->viewport()->findChildren<QWidget *>(QLatin1String(name)))
            if (!editor->isHidden())
                QMetaObject::invokeMethod(tlGraphics, "commitData", Q_ARG(QWidget *, editor));
    // Must follow the commits above, or the last typed value would be missing. Relative file names
    // are resolved against the folder that holds the list file.
    const QList<DisplayListEntry> entries = m_model->entriesToWrite(QFileInfo(m_listPath).absolutePath());
    try {
        writeDisplayList(m_listPath, entries);
    } catch (const DisplayListError &error) {
        // Nothing changes: the list on disk and on the displays stay as they were.
        sv::ui::MessageBox::critical(this, kCaption, QString::fromStdString(error.what()));
        // The window stays open with its rows intact, so the operator can try again or cancel.
        return;
    }
    // Set after a successful write and before accept(), so Entries() matches the file by the time
    // exec() returns.
    m_written = entries;
    accept();
}

} // namespace sv::app
