#pragma once

// TfrmGraphicList, "Graphic Display List": the editor of the idle cycle's
// picture list. Modal; OK writes DisplayList.txt (rows whose file is missing
// are dropped) and the caller restarts the displays' cycles with Entries().
//
//   TfrmGraphicList dlg(mainWindow.DisplayListEntries(), listPath, this);
//   dlg.chooseFile = [](QWidget *, const QString &) { return QString("/p/a.png"); }; // tests
//   if (dlg.exec() == QDialog::Accepted) use(dlg.Entries());

#include "app/core/DisplayList.h"
#include "app/graphics/GraphicListModel.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QLabel;
class QPushButton;
class QTableView;

namespace sv::app {

// Picks one picture file; startPath is a file whose folder the dialog opens
// in (empty: the dialog's own choice). Returns the chosen file or an empty
// text when the operator cancels.
using GraphicFileChooser = std::function<QString(QWidget *parent, const QString &startPath)>;

// The editor's file dialog, set up but not shown: title, filters, existing
// files only, resizable, opened on startPath's folder.
std::unique_ptr<QFileDialog> makeGraphicFileDialog(QWidget *parent, const QString &startPath);
// Shows that dialog modally.
QString chooseGraphicFile(QWidget *parent, const QString &startPath);

class TfrmGraphicList : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 634;
    static constexpr int kHeight = 383;

    TfrmGraphicList(const QList<DisplayListEntry> &entries, const QString &listPath, QWidget *parent = nullptr);
    ~TfrmGraphicList() override;

    // How "Add Graphic" and the file cell's ellipsis button ask for a file.
    GraphicFileChooser chooseFile = &chooseGraphicFile;

    // What OK wrote; empty before OK.
    const QList<DisplayListEntry> &Entries() const { return m_written; }
    GraphicListModel *model() const { return m_model; }
    // The focused row when it is selected (else the first selected one).
    std::optional<int> SelectedRow() const;

    void btnAddGraphicClick();
    void btnDeleteGraphicClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void btnOKClick();

    QLabel *lblHeader = nullptr;
    QPushButton *btnHelp = nullptr;
    QTableView *tlGraphics = nullptr;
    QPushButton *btnAddGraphic = nullptr;
    QPushButton *btnDeleteGraphic = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnMoveUp = nullptr;
    QPushButton *btnMoveDown = nullptr;

private:
    void UpdateButtons();
    void SelectRow(int row);

    GraphicListModel *m_model = nullptr;
    QString m_listPath;
    QList<DisplayListEntry> m_written;
};

} // namespace sv::app
