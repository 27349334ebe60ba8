// The show-graphic window as a real window over a real folder of pictures:
// its controls, the monitor list, the filtered file list, the button rules,
// both messages, executing an item, and the pictures reaching the checked
// displays only.

#include "TextFitCheck.h"
#include "app/graphics/ShowGraphic.h"
#include "app/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace sv::app;
using sv::ui::MessageBox;

namespace {

// Tests the show-graphic window on its own, with no main window or real display behind it. Before
// each test a new temporary folder is filled with sample files, and the recorded calls and message
// history are emptied. The window is then opened over that folder with one callback per display
// number, each of which appends a record to a shared list. What would have reached a display is
// therefore read back as display number, file and static flag, in the order of delivery.
struct Call
{
    int display = 0;
    QString file;
    bool isStatic = false;
    // Member-by-member equality lets QCOMPARE check a whole list of calls, order included.
    friend bool operator==(const Call &, const Call &) = default;
};

// Keeps the row order, so comparing the result checks sorting as well as filtering.
QStringList itemTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Gives null when no row has exactly this text, and the first row when several do.
QListWidgetItem *item(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// The events a real double-click delivers: press, release, press, double-click, release.
void doubleClick(QListWidget *list, QListWidgetItem *target)
{
    // An item view takes its mouse events on the viewport, and visualItemRect is in viewport
    // coordinates too, so the position needs no conversion.
    QWidget *viewport = list->viewport();
    // Taken before any event is sent: a double-click on a folder refills the list, after which the
    // target item must not be touched.
    const QPointF pos = list->visualItemRect(target).center();
    const QPointF global = viewport->mapToGlobal(pos);
    // The second value is the set of buttons still held after the event, so it is empty on
    // release, while the event itself still names the left button.
    const QList<std::pair<QEvent::Type, Qt::MouseButtons>> steps{{QEvent::MouseButtonPress, Qt::LeftButton},
                                                                 {QEvent::MouseButtonRelease, Qt::NoButton},
                                                                 {QEvent::MouseButtonPress, Qt::LeftButton},
                                                                 {QEvent::MouseButtonDblClick, Qt::LeftButton},
                                                                 {QEvent::MouseButtonRelease, Qt::NoButton}};
    for (const auto &[type, buttons] : steps) {
        QMouseEvent e(type, pos, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
}

} // namespace

namespace QTest {
// Lets a failed QCOMPARE print the call instead of no value. QtTest frees the text with delete[],
// which is why it is copied by qstrdup.
template <>
char *toString(const Call &c)
{
    return qstrdup(qPrintable(QStringLiteral("{%1, %2, %3}").arg(c.display).arg(c.file).arg(c.isStatic)));
}
} // namespace QTest

class TestShowGraphic : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init can make a new folder for each test and cleanup can delete it
    // together with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<Call> m_calls;

    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }

    // Builds and shows a window with one target per number given. The callbacks write to this
    // object's list, so the window may not outlive the test object.
    std::unique_ptr<TfrmShowGraphic> open(QList<int> displays = {1, 2, 3})
    {
        QList<GraphicTarget> targets;
        // The number is captured by value because the loop variable is gone by the time a callback
        // runs.
        for (int n : displays)
            targets.append({n, [this, n](const QString &file, bool isStatic) { m_calls.append({n, file, isStatic}); }});
        auto w = std::make_unique<TfrmShowGraphic>(targets, m_dir->path());
        w->show();
        // Only a warning, since QVERIFY returns without a value and cannot be used in a function
        // that returns the window.
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("window not exposed");
        return w;
    }

    // Makes a row current by its text. A missing row fails the test with that text and leaves the
    // helper before a null item can be used.
    void select(TfrmShowGraphic &w, const QString &text)
    {
        QListWidgetItem *i = item(w.lstFiles, text);
        QVERIFY2(i, qPrintable(text));
        w.lstFiles->setCurrentItem(i);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_calls.clear();
        MessageBox::clearHistory();
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::red);
        // The mixed case of the suffixes checks that the file filter ignores case.
        for (const char *name : {"a.png", "B.JPG", "c.Jpeg", "d.bmp"})
            QVERIFY(img.save(path(QString::fromLatin1(name)), QByteArray(name).endsWith("bmp") ? "BMP" : nullptr));
        // The content is a single letter, so listing cannot depend on a readable picture. The
        // first two must be listed and the other three left out; "pngfile" has no dot and shows
        // that the suffix counts, not the letters in the name.
        for (const char *name : {"e.wmf", "f.EMF", "g.svg", "h.txt", "pngfile"}) {
            QFile f(path(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("more")));
        QVERIFY(img.save(path(QStringLiteral("more/z.png"))));
    }
    void cleanup() { m_dir.reset(); }

    void controls()
    {
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Display Graphic"));
        QCOMPARE(w->size(), QSize(513, 377));
        QVERIFY(!w->isModal());
        QCOMPARE(w->lblHeader->text(), QStringLiteral("Display Graphic"));
        QCOMPARE(w->btnHelp->text(), QStringLiteral("Help"));
        QCOMPARE(w->btnCloseWindow->text(), QStringLiteral("Close Window"));
        QCOMPARE(w->lblMonitors->text(), QStringLiteral("Select which monitors to display the graphic on:"));
        // The edges line up: the file list ends at 175 + 330 = 505 across and 88 + 281 = 369 down,
        // which leaves 8 pixels each way in a window of 513 by 377. The button also ends at 344 +
        // 25 = 369.
        QCOMPARE(w->chklstMonitors->geometry(), QRect(8, 103, 153, 235));
        QCOMPARE(w->cboFolder->geometry().topLeft(), QPoint(175, 67));
        QCOMPARE(w->cboFolder->width(), 330);
        QCOMPARE(w->lstFiles->geometry(), QRect(175, 88, 330, 281));
        QCOMPARE(w->btnShowGraphic->text(), QStringLiteral("Show Graphic"));
        QCOMPARE(w->btnShowGraphic->geometry(), QRect(8, 344, 153, 25));

        QCOMPARE(itemTexts(w->chklstMonitors), (QStringList{"Monitor 1", "Monitor 2", "Monitor 3"}));
        for (int i = 0; i < w->chklstMonitors->count(); ++i)
            QCOMPARE(w->chklstMonitors->item(i)->checkState(), Qt::Checked);

        // Numbers with a gap show that the caption uses the target's own number and not its row.
        auto second = open({2, 5});
        QCOMPARE(itemTexts(second->chklstMonitors), (QStringList{"Monitor 2", "Monitor 5"}));
    }

    void fileListShowsFoldersAndTheSixExtensions()
    {
        auto w = open();
        // Folders come first, then the files sorted without regard to case, so "B.JPG" stands
        // between "a.png" and "c.Jpeg".
        QCOMPARE(itemTexts(w->lstFiles),
                 (QStringList{"..", "more", "a.png", "B.JPG", "c.Jpeg", "d.bmp", "e.wmf", "f.EMF"}));
        QVERIFY(!w->lstFiles->dragEnabled());
        QCOMPARE(w->lstFiles->dragDropMode(), QAbstractItemView::NoDragDrop);
        // Not focused: the full path.
        QCOMPARE(w->cboFolder->text(), QDir::toNativeSeparators(QDir::cleanPath(m_dir->path())));
    }

    // A folder counts as the selected path but disables the button; only a picture enables it
    // again, and clearing the selection empties the path.
    void selectionRememberedAndButtonRule()
    {
        auto w = open();
        select(*w, "c.Jpeg");
        QCOMPARE(w->SelectedPath(), path("c.Jpeg"));
        QVERIFY(w->btnShowGraphic->isEnabled());
        select(*w, "more");
        QCOMPARE(w->SelectedPath(), path("more"));
        QVERIFY(!w->btnShowGraphic->isEnabled());
        select(*w, "a.png");
        QVERIFY(w->btnShowGraphic->isEnabled());
        w->lstFiles->clearSelection();
        QVERIFY(w->SelectedPath().isEmpty());
        QVERIFY(!w->btnShowGraphic->isEnabled());
    }

    void showsOnTheCheckedDisplaysOnly()
    {
        auto w = open();
        // Row 1 is Monitor 2, so the calls expected are for displays 1 and 3.
        w->chklstMonitors->item(1)->setCheckState(Qt::Unchecked);
        select(*w, "B.JPG");
        w->btnShowGraphic->click();
        QCOMPARE(m_calls, (QList<Call>{{1, path("B.JPG"), true}, {3, path("B.JPG"), true}}));
        QVERIFY(MessageBox::history().isEmpty());
    }

    void messages()
    {
        // Nothing chosen yet.
        auto w = open();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // With nothing chosen yet the button must still be enabled, because click() on a disabled
        // button does nothing and no message would appear.
        w->btnShowGraphic->click();
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().last().text,
                 QStringLiteral("Please enter a filename of a graphic to be displayed"));

        // Chosen, then gone from the disk.
        select(*w, "a.png");
        // The row stays selected while its file goes, so the second message depends on a look at
        // the disk at the moment of the click.
        QVERIFY(QFile::remove(path("a.png")));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        w->btnShowGraphic->click();
        QCOMPARE(MessageBox::history().size(), 2);
        QCOMPARE(MessageBox::history().last().text,
                 QStringLiteral("The specified filename cannot be found.  Please check the filename and try again."));
        QVERIFY(m_calls.isEmpty());
    }

    // Enter and double-click on a picture have the same effect as the button, while a folder is
    // opened and no call is made.
    void executingAnItem()
    {
        auto w = open({1});
        // Enter on a picture acts as the button.
        select(*w, "d.bmp");
        QTest::keyClick(w->lstFiles, Qt::Key_Return);
        QCOMPARE(m_calls, (QList<Call>{{1, path("d.bmp"), true}}));

        // Double-click on a picture too.
        QListWidgetItem *pic = item(w->lstFiles, "f.EMF");
        select(*w, "f.EMF");
        doubleClick(w->lstFiles, pic);
        QCOMPARE(m_calls.size(), 2);
        QCOMPARE(m_calls.last().file, path("f.EMF"));

        // On a folder it opens the folder.
        QListWidgetItem *more = item(w->lstFiles, "more");
        // This refills the list, so neither item pointer from above is used again.
        doubleClick(w->lstFiles, more);
        QCOMPARE(w->Folder(), QDir::cleanPath(path("more")));
        QCOMPARE(itemTexts(w->lstFiles), (QStringList{"..", "z.png"}));
        QCOMPARE(m_calls.size(), 2);
    }

    void folderBoxOpensATypedFolder()
    {
        auto w = open();
        w->cboFolder->setFocus();
        w->cboFolder->setText(path("more"));
        // The typed path is taken on Return; the unknown folder further down is sent the same way
        // and leaves the open one in place.
        QTest::keyClick(w->cboFolder, Qt::Key_Return);
        QCOMPARE(w->Folder(), QDir::cleanPath(path("more")));
        QCOMPARE(itemTexts(w->lstFiles), (QStringList{"..", "z.png"}));
        // A folder that does not exist changes nothing.
        w->cboFolder->setText(path("nowhere"));
        QTest::keyClick(w->cboFolder, Qt::Key_Return);
        QCOMPARE(w->Folder(), QDir::cleanPath(path("more")));
    }

    void closeWindowKeepsThePictures()
    {
        auto w = open({1});
        select(*w, "a.png");
        w->btnShowGraphic->click();
        w->btnCloseWindow->click();
        QVERIFY(!w->isVisible());
        // Still the one call from the button: closing sends nothing more to the display.
        QCOMPARE(m_calls.size(), 1);
    }

    // Every caption shows whole in the fonts in use.
    void captionsFit()
    {
        auto w = open();
        w->show();
        // Captions are measured on a window that is really on screen, so exposure is required
        // here, where open() merely warns.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QStringList faults = svtest::textFitFaults(w.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_MAIN(TestShowGraphic)
#include "tst_showgraphic.moc"
