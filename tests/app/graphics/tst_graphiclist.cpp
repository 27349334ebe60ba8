// The graphic list editor as a real dialog: its controls, the button rules
// as the selection moves, the file dialog (answered by an injected chooser),
// the cells' editors, OK writing DisplayList.txt and Cancel.

#include "TextFitCheck.h"
#include "app/graphics/GraphicFiles.h"
#include "app/graphics/GraphicList.h"
#include "app/ui/MessageBox.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace sv::app;
using sv::ui::MessageBox;

namespace {

// Drives the graphic list dialog through its own widgets and reads the outcome from the model, the
// dialog result, Entries() and the written list file. Before each test, init makes a new temporary
// folder with three small pictures and sets the list path that open() hands to the dialog. The
// tests then move the selection, click buttons and compare the enabled states. A lambda in
// chooseFile stands in for the file dialog, and the message box history, shared by the tests,
// shows what was reported.
DisplayListEntry entry(const QString &path, int seconds)
{
    DisplayListEntry e;
    e.fileName = path;
    e.path = path;
    e.seconds = seconds;
    return e;
}

// An unreadable file gives one marker line instead of an empty list, so it cannot pass for an
// empty file. Empty parts are skipped, so the newline at the end of the file adds no entry.
QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("<unreadable>")};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestGraphicList : public QObject
{
    Q_OBJECT

private:
    // Owns the folder on disk; resetting the pointer deletes it with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Read by every dialog a test builds, so a test that wants another target must change it
    // before calling open().
    QString m_listPath;
    QStringList m_pictures; // a.png, b.jpg, c.bmp

    QString picture(const QString &name) const { return m_dir->filePath(name); }

    // The caller owns the dialog, which closes when the pointer leaves the test. A window that is
    // not exposed only gives a warning, because QVERIFY returns without a value and cannot be used
    // in a function that returns one.
    std::unique_ptr<TfrmGraphicList> open(const QList<DisplayListEntry> &entries)
    {
        auto dlg = std::make_unique<TfrmGraphicList>(entries, m_listPath);
        dlg->show();
        if (!QTest::qWaitForWindowExposed(dlg.get()))
            qWarning("editor not exposed");
        return dlg;
    }

    // Sets both the current cell and the selected row, so code that reads either one sees the same
    // row.
    void select(TfrmGraphicList &dlg, int row)
    {
        dlg.tlGraphics->setCurrentIndex(dlg.model()->index(row, 0));
        dlg.tlGraphics->selectRow(row);
    }

    // Delete, Move Up, Move Down as enabled now.
    QList<bool> states(const TfrmGraphicList &dlg) const
    {
        return {dlg.btnDeleteGraphic->isEnabled(), dlg.btnMoveUp->isEnabled(), dlg.btnMoveDown->isEnabled()};
    }

private slots:
    // Runs before every test function and every data row, so no test sees files or messages left
    // by another.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The settings folder is not created here, so the test that presses OK also needs the
        // folder to be made on the way.
        m_listPath = m_dir->filePath(QStringLiteral("settings/DisplayList.txt"));
        m_pictures.clear();
        const QList<std::pair<QString, const char *>> files{{"a.png", "PNG"}, {"b.jpg", "JPEG"}, {"c.bmp", "BMP"}};
        for (const auto &[name, format] : files) {
            // Real images are written in each format, so a missing JPEG writer in the Qt
            // installation fails here and not later in a test.
            QImage img(64, 36, QImage::Format_RGB32);
            img.fill(Qt::darkCyan);
            QVERIFY(img.save(picture(name), format));
            m_pictures << picture(name);
        }
        // The history outlives a single dialog; without this, the tests that expect no message or
        // exactly one would count older ones.
        MessageBox::clearHistory();
    }
    void cleanup() { m_dir.reset(); }

    // Each row finds a button by its object name. The texts include the ampersand that marks the
    // shortcut letter, as text() returns it too.
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("Add Graphic") << "btnAddGraphic"
                                     << "Add Graphic" << QRect(8, 350, 153, 25);
        QTest::newRow("Delete Graphic") << "btnDeleteGraphic"
                                        << "Delete Graphic" << QRect(368, 350, 153, 25);
        QTest::newRow("OK") << "btnOK"
                            << "&OK" << QRect(536, 78, 90, 25);
        QTest::newRow("Cancel") << "btnCancel"
                                << "Ca&ncel" << QRect(536, 109, 90, 25);
        QTest::newRow("Move Up") << "btnMoveUp"
                                 << "Move Up" << QRect(536, 184, 90, 25);
        QTest::newRow("Move Down") << "btnMoveDown"
                                   << "Move Down" << QRect(536, 215, 90, 25);
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        // The dialog is never shown here, so size and positions are those set by its constructor.
        TfrmGraphicList dlg({}, m_listPath);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Graphic Display List"));
        QCOMPARE(dlg.size(), QSize(634, 383));
        QVERIFY(dlg.isModal());
        QCOMPARE(dlg.lblHeader->text(), QStringLiteral("Graphic Display List"));
        QCOMPARE(dlg.btnHelp->text(), QStringLiteral("Help"));
        // findChild gives null for an unknown name, so the pointer is checked before it is used.
        auto *b = dlg.findChild<QPushButton *>(name);
        QVERIFY(b);
        QCOMPARE(b->text(), text);
        QCOMPARE(b->geometry(), rect);

        QTableView *grid = dlg.tlGraphics;
        QCOMPARE(grid->geometry(), QRect(8, 63, 513, 274));
        // The order of the rows is the order OK writes, so a click on a header must not sort them.
        QVERIFY(!grid->isSortingEnabled());
        QVERIFY(!grid->horizontalHeader()->sectionsMovable());
        // The filename column takes the width that the fixed duration column leaves over.
        QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
        QCOMPARE(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
        QCOMPARE(grid->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Graphic Filename"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Duration"));
    }

    void fileDialogIsSetUp()
    {
        // Starting from b.jpg must open the dialog in that picture's folder, which is checked
        // below.
        const std::unique_ptr<QFileDialog> d = makeGraphicFileDialog(nullptr, m_pictures[1]);
        QCOMPARE(d->windowTitle(), QStringLiteral("Select Graphic To Add To List"));
        QCOMPARE(d->nameFilters(), qtNameFilters(QString::fromLatin1(kGraphicFilter)));
        QCOMPARE(d->nameFilters().first(), QStringLiteral("All (*.png *.jpg *.bmp *.emf *.wmf)"));
        QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
        QVERIFY(d->isSizeGripEnabled());
        // Both sides are made canonical because the temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(QDir(d->directory()).canonicalPath(), QDir(m_dir->path()).canonicalPath());
        // Building a dialog without a start file must not change the working directory of the
        // process.
        const QString cwd = QDir::currentPath();
        const std::unique_ptr<QFileDialog> fresh = makeGraphicFileDialog(nullptr, QString());
        QCOMPARE(QDir::currentPath(), cwd);
    }

    void openingFillsRowsAndButtonsFollowTheSelection()
    {
        // The three durations cover both limits: 0 is raised to 1, 12 stays, and 1500 is cut to
        // 999.
        auto dlg = open({entry(m_pictures[0], 0), entry(m_pictures[1], 12), entry(m_pictures[2], 1500)});
        GraphicListModel *m = dlg->model();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->rows()[0].seconds, 1);
        QCOMPARE(m->rows()[1].seconds, 12);
        QCOMPARE(m->rows()[2].seconds, 999);
        QCOMPARE(m->rows()[1].file, m_pictures[1]);

        // The test has selected nothing yet, so the dialog itself selects the first row on
        // opening.
        QCOMPARE(dlg->SelectedRow(), std::optional<int>(0));
        QCOMPARE(states(*dlg), (QList<bool>{true, false, true}));
        select(*dlg, 1);
        QCOMPARE(states(*dlg), (QList<bool>{true, true, true}));
        select(*dlg, 2);
        QCOMPARE(states(*dlg), (QList<bool>{true, true, false}));
        // Rows remain in the grid, yet without a selection all three buttons go off.
        dlg->tlGraphics->clearSelection();
        QCOMPARE(states(*dlg), (QList<bool>{false, false, false}));

        auto empty = open({});
        QCOMPARE(states(*empty), (QList<bool>{false, false, false}));
    }

    void addAsksForAFileAndSelectsTheNewRow()
    {
        auto dlg = open({entry(m_pictures[0], 5)});
        QStringList asked;
        QList<QWidget *> parents;
        QString answer;
        // The lambda holds references to the locals above, so changing answer between clicks
        // changes what the next click gets. The empty string it starts with acts as a cancelled
        // file dialog.
        dlg->chooseFile = [&](QWidget *parent, const QString &start) {
            asked << start;
            parents << parent;
            return answer;
        };
        dlg->btnAddGraphic->click(); // cancelled
        QCOMPARE(dlg->model()->rowCount(), 1);
        answer = m_pictures[2];
        dlg->btnAddGraphic->click();
        // Both clicks, the cancelled one included, asked once, and with no start file although a
        // row was selected.
        QCOMPARE(asked, (QStringList{QString(), QString()}));
        QCOMPARE(parents.last(), static_cast<QWidget *>(dlg.get()));
        QCOMPARE(dlg->model()->rowCount(), 2);
        // The new row goes to the end with the default duration of 7 seconds.
        QCOMPARE(dlg->model()->rows()[1], (GraphicListModel::Row{m_pictures[2], 7}));
        QCOMPARE(dlg->SelectedRow(), std::optional<int>(1));
        QCOMPARE(states(*dlg), (QList<bool>{true, true, false}));
    }

    void ellipsisReplacesTheCell()
    {
        auto dlg = open({entry(m_pictures[0], 5), entry(m_pictures[1], 6)});
        QString asked;
        dlg->chooseFile = [&](QWidget *, const QString &start) {
            asked = start;
            return m_pictures[2];
        };
        const QModelIndex cell = dlg->model()->index(1, 0);
        dlg->tlGraphics->setCurrentIndex(cell);
        // The ellipsis button belongs to the cell's editor, so editing has to begin before it can
        // be looked up.
        dlg->tlGraphics->edit(cell);
        auto *ellipsis = dlg->tlGraphics->findChild<QToolButton *>(QStringLiteral("btnEllipsis"));
        QVERIFY(ellipsis);
        QCOMPARE(ellipsis->text(), QStringLiteral("..."));
        ellipsis->click();
        QCOMPARE(asked, m_pictures[1]); // starts on the cell's file
        QCOMPARE(dlg->model()->rows()[1].file, m_pictures[2]);
        // Only the file of the edited row changes; its duration and the other row stay.
        QCOMPARE(dlg->model()->rows()[1].seconds, 6);
        QCOMPARE(dlg->model()->rows()[0].file, m_pictures[0]);
    }

    void durationEditorIsARightAlignedSpin()
    {
        auto dlg = open({entry(m_pictures[0], 5)});
        const QModelIndex cell = dlg->model()->index(0, 1);
        dlg->tlGraphics->setCurrentIndex(cell);
        dlg->tlGraphics->edit(cell);
        auto *spin = dlg->tlGraphics->findChild<QSpinBox *>(QStringLiteral("spnDuration"));
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 999);
        // Tested as a flag, since the alignment can hold a vertical part as well.
        QVERIFY(spin->alignment() & Qt::AlignRight);
        QCOMPARE(spin->value(), 5);
        spin->setValue(42);
        // OK takes a value still in its editor.
        dlg->btnOKClick();
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // value(0) gives a default entry when the list is empty, so a refused OK shows as a failed
        // comparison and not as an access past the end.
        QCOMPARE(dlg->Entries().value(0).seconds, 42);
    }

    void movesAndDeletes()
    {
        auto dlg = open({entry(m_pictures[0], 1), entry(m_pictures[1], 2), entry(m_pictures[2], 3)});
        // The durations 1, 2 and 3 serve as names for the rows, so the list of seconds shows their
        // order.
        auto order = [&] {
            QList<int> s;
            for (const auto &r : dlg->model()->rows())
                s << r.seconds;
            return s;
        };
        select(*dlg, 2);
        // Row 2 changes places with row 1, turning 1, 2, 3 into 1, 3, 2. The selection follows the
        // moved row, which is why the next click carries the same row on to the top.
        dlg->btnMoveUp->click();
        QCOMPARE(order(), (QList<int>{1, 3, 2}));
        QCOMPARE(dlg->SelectedRow(), std::optional<int>(1));
        dlg->btnMoveUp->click();
        QCOMPARE(order(), (QList<int>{3, 1, 2}));
        QCOMPARE(states(*dlg), (QList<bool>{true, false, true}));
        dlg->btnMoveDown->click();
        QCOMPARE(order(), (QList<int>{1, 3, 2}));
        QCOMPARE(dlg->SelectedRow(), std::optional<int>(1));

        // Two rows selected: both go.
        select(*dlg, 0);
        // Select without Clear adds row 2 to the selected row 0, and Rows widens it to both
        // columns. From 1, 3, 2 the delete takes 1 and 2 and leaves 3.
        dlg->tlGraphics->selectionModel()->select(dlg->model()->index(2, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dlg->btnDeleteGraphic->click();
        QCOMPARE(order(), (QList<int>{3}));
    }

    void okWritesTheListWithoutMissingFiles()
    {
        // This path is only named, never created, so OK has a missing file to leave out.
        const QString gone = picture(QStringLiteral("gone.png"));
        auto dlg = open({entry(m_pictures[1], 10), entry(gone, 4), entry(m_pictures[0], 20)});
        dlg->chooseFile = [&](QWidget *, const QString &) { return m_pictures[2]; };
        dlg->btnAddGraphic->click();
        dlg->btnOK->click();
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // The kept rows stay in grid order, with the added picture last, each as path, comma,
        // space and seconds.
        QCOMPARE(fileLines(m_listPath),
                 (QStringList{m_pictures[1] + ", 10", m_pictures[0] + ", 20", m_pictures[2] + ", 7"}));
        QCOMPARE(dlg->Entries().size(), 3);
        QCOMPARE(dlg->Entries()[0].path, m_pictures[1]);
        // What the program reads back at its next start is what OK kept.
        QCOMPARE(readDisplayList(m_listPath), dlg->Entries());
        // The missing file is dropped without a message.
        QVERIFY(MessageBox::history().isEmpty());
    }

    void cancelChangesNothing()
    {
        // The list is written here without the dialog, so its folder is made first.
        QDir().mkpath(QFileInfo(m_listPath).absolutePath());
        writeDisplayList(m_listPath, {entry(m_pictures[0], 9)});
        const QStringList before = fileLines(m_listPath);
        auto dlg = open({entry(m_pictures[0], 9)});
        dlg->chooseFile = [&](QWidget *, const QString &) { return m_pictures[1]; };
        dlg->btnAddGraphic->click();
        dlg->btnCancel->click();
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        // The grid held two rows at Cancel, but the caller gets none of them.
        QVERIFY(dlg->Entries().isEmpty());
        QCOMPARE(fileLines(m_listPath), before);
    }

    void unwritableListIsReportedAndTheEditorStays()
    {
        // A file where the list's folder should be.
        QFile blocker(m_dir->filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The change lasts for this test only, as init sets the path again.
        m_listPath = m_dir->filePath(QStringLiteral("blocker/DisplayList.txt"));
        auto dlg = open({entry(m_pictures[0], 9)});
        // Set before the click, because the message comes up while OK is being handled.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        dlg->btnOK->click();
        QVERIFY(dlg->isVisible());
        // A failed write leaves Entries() empty, so a caller cannot take over a list that was not
        // saved.
        QVERIFY(dlg->Entries().isEmpty());
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().last().icon, QMessageBox::Critical);
        QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Graphic Display List"));
    }

    // Every caption shows whole in the fonts in use.
    void captionsFit()
    {
        auto dlg = open({entry(m_pictures[0], 0), entry(m_pictures[1], 12)});
        dlg->show();
        // Waits for the window to be on screen, so the captions are measured as they are shown.
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        const QStringList faults = svtest::textFitFaults(dlg.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

// Widgets need a QApplication, which this macro creates; the variant without a GUI would not do.
QTEST_MAIN(TestGraphicList)
#include "tst_graphiclist.moc"
