// The checked drop-down as the operator uses it: real mouse clicks and keys
// on the offscreen platform reach the rules, and the edit and the marks
// follow them.

#include "app/ui/CheckedCombo.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using sv::ui::SelectionState;
using sv::ui::TCVXcxCheckedCombo;

namespace {

// Sends a real click to the middle of a row. visualItemRect() gives viewport coordinates, so the
// click goes to the viewport and not to the list around it. The row must exist, and the popup
// should be open so that the list is laid out.
void clickItem(TCVXcxCheckedCombo &combo, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QListWidget *list = combo.listWidget();
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// The check marks as the list shows them, one character a row: "0101" means that rows 1 and 3 are
// checked. It reads the widget, not the rules behind it, so it also proves that the marks were
// updated.
QString marks(const TCVXcxCheckedCombo &combo)
{
    QString out;
    for (int i = 0; i < combo.listWidget()->count(); ++i)
        out += combo.listWidget()->item(i)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

} // namespace

// Each test puts the combo into a shown window, because mouse clicks need widgets with a real
// place on the screen. The window owns the combo as its parent, so the raw pointers need no
// delete.
class TestCheckedCombo : public QObject
{
    Q_OBJECT

private slots:
    void mouseAndKeys()
    {
        QWidget window;
        auto *combo = new TCVXcxCheckedCombo(&window);
        combo->setGeometry(10, 10, 160, 24);
        combo->setDataField("Level");
        // Four rows of one column. The last text holds quotes to show below what the in-list makes
        // of them.
        combo->ReloadItems({"Level"}, {{"4"}, {"5"}, {"6"}, {"Gold 'B'"}});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The spy starts after the reload, so it counts only what the clicks and keys change.
        QSignalSpy changed(combo, &TCVXcxCheckedCombo::selectChanged);

        QCOMPARE(combo->editText(), QStringLiteral("All"));
        QTest::mouseClick(combo->findChild<QLineEdit *>(), Qt::LeftButton);
        QTRY_VERIFY(combo->popupVisible());
        QCOMPARE(marks(*combo), QStringLiteral("1111"));

        clickItem(*combo, 3);
        QCOMPARE(marks(*combo), QStringLiteral("0001"));
        QCOMPARE(combo->editText(), QStringLiteral("Gold 'B'"));
        // Each quote inside the text is doubled and the whole is put in quotes, which makes Gold
        // 'B' a valid SQL literal.
        QCOMPARE(combo->InList("Level", true), QStringLiteral("'Gold ''B'''"));

        clickItem(*combo, 1, Qt::ControlModifier);
        QCOMPARE(marks(*combo), QStringLiteral("0101"));
        QCOMPARE(combo->editText(), QStringLiteral("Multiple"));

        // The span runs from the row clicked last, row 1, to row 0. It replaces the old checks, so
        // row 3 loses its mark: 0101 becomes 1100.
        clickItem(*combo, 0, Qt::ShiftModifier);
        QCOMPARE(marks(*combo), QStringLiteral("1100"));

        // Space on the current item is a click, with the keys held.
        combo->listWidget()->setCurrentRow(2);
        // Ctrl adds row 2 to 1100, as a Ctrl click there would.
        QTest::keyClick(combo->listWidget(), Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(marks(*combo), QStringLiteral("1110"));

        QTest::mouseClick(combo->selectAllButton(), Qt::LeftButton);
        QCOMPARE(combo->selectionState(), SelectionState::All);
        QCOMPARE(marks(*combo), QStringLiteral("1111"));
        // One signal for each of the five changes: plain click, Ctrl click, Shift click,
        // Ctrl+Space and the button.
        QCOMPARE(changed.count(), 5);

        QTest::keyClick(combo->listWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->popupVisible());
    }

    void lastCheckCannotGoAndDisabledStaysShut()
    {
        QWidget window;
        auto *combo = new TCVXcxCheckedCombo(&window);
        combo->setGeometry(10, 10, 160, 24);
        combo->setDataField("Session");
        combo->ReloadItems({"Session"}, {{"1"}, {"2"}});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        combo->showPopup();
        clickItem(*combo, 1);
        // Row 1 is the only one checked. Taking its mark away would leave none, so the first row
        // is checked instead: 01 becomes 10.
        clickItem(*combo, 1, Qt::ControlModifier);
        QCOMPARE(marks(*combo), QStringLiteral("10"));
        QCOMPARE(combo->editText(), QStringLiteral("1"));

        // ForceAll puts "All" in the edit although only the first row is checked.
        combo->setForceAll(true);
        QCOMPARE(combo->editText(), QStringLiteral("All"));
        // Disabling must close the popup at once, without a turn of the event loop, and the click
        // that follows must not open it again.
        combo->setEnabled(false);
        QVERIFY(!combo->popupVisible());
        QTest::mouseClick(combo->findChild<QLineEdit *>(), Qt::LeftButton);
        QVERIFY(!combo->popupVisible());
    }
};

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(TestCheckedCombo)
#include "tst_checkedcombo.moc"
