#pragma once

// TfrmShowGraphic, "Display Graphic": puts one picture on chosen displays at
// once, as a static picture (replayed until "Restart Cycle"). Not modal; the
// main window keeps at most one.
//
//   QList<GraphicTarget> targets{{1, [d](const QString &f, bool s) { d->ShowPicture(f, s); }}};
//   auto *w = new TfrmShowGraphic(targets, startFolder, mainWindow);
//   w->show();

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace sv::app {

// A display in use as the window sees it: its DisplayNumber and how to put a
// picture on it (ShowPicture(file, static) of the display window).
struct GraphicTarget
{
    int displayNumber = 0;
    std::function<void(const QString &file, bool isStatic)> showPicture;
};

class TfrmShowGraphic : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 513;
    static constexpr int kHeight = 377;

    static constexpr char kNoFileMessage[] = "Please enter a filename of a graphic to be displayed";
    static constexpr char kFileNotFoundMessage[] =
        "The specified filename cannot be found.  Please check the filename and try again.";

    TfrmShowGraphic(QList<GraphicTarget> targets, const QString &folder, QWidget *parent = nullptr);
    ~TfrmShowGraphic() override;

    // The folder the file list shows; a folder that does not exist is ignored.
    void SetFolder(const QString &folder);
    QString Folder() const { return m_folder; }
    // The selected item's full path; empty when nothing is selected.
    QString SelectedPath() const { return m_selectedPath; }

    void btnShowGraphicClick();

    QLabel *lblHeader = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnCloseWindow = nullptr;
    QLabel *lblMonitors = nullptr;
    QListWidget *chklstMonitors = nullptr;
    QLineEdit *cboFolder = nullptr;
    QListWidget *lstFiles = nullptr;
    QPushButton *btnShowGraphic = nullptr;

private:
    void FillFileList();
    void FileSelectionChanged();
    void FileExecuted(QListWidgetItem *item);
    void ShowFolderPath();

    QList<GraphicTarget> m_targets;
    QString m_folder;
    QString m_selectedPath;
};

} // namespace sv::app
