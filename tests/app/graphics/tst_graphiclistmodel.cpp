// The graphic list editor's grid without widgets: rows from the list, the
// button rules, moves, deletes, and what OK keeps.

#include "app/graphics/GraphicListModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace sv::app;

namespace {

using Rows = QList<GraphicListModel::Row>;

// Exercises the model behind the grid, and the function that decides the button states, with no
// view or dialog. Entries go in through setEntries or appendFile, are edited, moved or removed by
// row number, and come out again through rows() or entriesToWrite(). Durations are held to 1 to
// 999 on the way in, and row numbers outside the grid must do no harm. The table-driven tests pair
// a _data slot with the slot of the same name, which runs once per row.
DisplayListEntry entry(const QString &path, int seconds)
{
    DisplayListEntry e;
    e.fileName = path;
    e.path = path;
    e.seconds = seconds;
    return e;
}

// Reduces the model to its file names, so one comparison checks both order and content.
QStringList files(const GraphicListModel &m)
{
    QStringList out;
    for (const auto &r : m.rows())
        out << r.file;
    return out;
}

} // namespace

// Test columns are kept by Qt's meta-type system, which has to know this type. The macro must
// stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<int>)

class TestGraphicListModel : public QObject
{
    Q_OBJECT

private slots:
    // Delete needs a valid row, Move Up a row above it and Move Down a row below it. With 3 rows,
    // row 2 may go up but not down.
    void buttons_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<std::optional<int>>("selected");
        QTest::addColumn<bool>("del");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("empty grid") << 0 << std::optional<int>{} << false << false << false;
        QTest::newRow("rows, none selected") << 3 << std::optional<int>{} << false << false << false;
        QTest::newRow("only row") << 1 << std::optional<int>{0} << true << false << false;
        QTest::newRow("first of three") << 3 << std::optional<int>{0} << true << false << true;
        QTest::newRow("middle") << 3 << std::optional<int>{1} << true << true << true;
        QTest::newRow("last") << 3 << std::optional<int>{2} << true << true << false;
        // Rows run from 0 to 2 here, so 3 counts as no selection.
        QTest::newRow("row past the end") << 3 << std::optional<int>{3} << false << false << false;
    }
    void buttons()
    {
        QFETCH(int, rows);
        QFETCH(std::optional<int>, selected);
        QFETCH(bool, del);
        QFETCH(bool, up);
        QFETCH(bool, down);
        QCOMPARE(graphicButtons(rows, selected), (GraphicButtons{del, up, down}));
    }

    void openingHoldsDurations()
    {
        GraphicListModel m;
        // 0 and -3 are raised to 1, 1500 is cut to 999, and 12 is kept.
        m.setEntries({entry("/p/a.png", 0), entry("/p/b.png", 12), entry("/p/c.png", 1500), entry("/p/d.png", -3)});
        QCOMPARE(m.rows(), (Rows{{"/p/a.png", 1}, {"/p/b.png", 12}, {"/p/c.png", 999}, {"/p/d.png", 1}}));
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.columnCount(), 2);
        QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Graphic Filename"));
        QCOMPARE(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Duration"));
        QCOMPARE(m.data(m.index(1, 1), Qt::DisplayRole).toInt(), 12);
        QVERIFY(m.data(m.index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    }

    void editsHoldTheDurationRange_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("seconds");
        QTest::newRow("in range") << QVariant(30) << 30;
        QTest::newRow("0 -> 1") << QVariant(0) << 1;
        QTest::newRow("1000 -> 999") << QVariant(1000) << 999;
        QTest::newRow("text number") << QVariant(QStringLiteral("45")) << 45;
        QTest::newRow("not a number: unchanged") << QVariant(QStringLiteral("ten")) << 7;
    }
    void editsHoldTheDurationRange()
    {
        QFETCH(QVariant, value);
        QFETCH(int, seconds);
        GraphicListModel m;
        // The row starts with 7 seconds, so 7 is what must remain when the text "ten" is refused.
        m.appendFile("/p/a.png");
        m.setData(m.index(0, GraphicListModel::DurationColumn), value, Qt::EditRole);
        QCOMPARE(m.rows().at(0).seconds, seconds);
    }

    void addAppendsWithSevenSeconds()
    {
        GraphicListModel m;
        m.setEntries({entry("/p/a.png", 3)});
        // Attached after setEntries, so it counts only the signal from the append.
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        // The return value is the number of the new row: one row was there, so it is 1.
        QCOMPARE(m.appendFile("/p/new.jpg"), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(m.rows().last(), (GraphicListModel::Row{"/p/new.jpg", 7}));
    }

    void moves_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("up from the middle") << "up" << 1 << true << QStringList{"b", "a", "c"};
        QTest::newRow("up from the last") << "up" << 2 << true << QStringList{"a", "c", "b"};
        QTest::newRow("up at the top") << "up" << 0 << false << QStringList{"a", "b", "c"};
        QTest::newRow("down from the first") << "down" << 0 << true << QStringList{"b", "a", "c"};
        QTest::newRow("down from the middle") << "down" << 1 << true << QStringList{"a", "c", "b"};
        QTest::newRow("down at the bottom") << "down" << 2 << false << QStringList{"a", "b", "c"};
        // -1 names no row, so the move is refused and the order stays.
        QTest::newRow("no row") << "down" << -1 << false << QStringList{"a", "b", "c"};
    }
    void moves()
    {
        QFETCH(QString, move);
        QFETCH(int, row);
        QFETCH(bool, moved);
        QFETCH(QStringList, order);
        GraphicListModel m;
        m.setEntries({entry("a", 1), entry("b", 2), entry("c", 3)});
        // The result tells whether anything moved. For example, moveUp(2) turns a, b, c into a, c,
        // b and returns true, while moveUp(0) returns false.
        QCOMPARE(move == "up" ? m.moveUp(row) : m.moveDown(row), moved);
        QCOMPARE(files(m), order);
        // Durations travel with their files.
        for (const auto &r : m.rows())
            QCOMPARE(r.seconds, r.file == "a" ? 1 : r.file == "b" ? 2 : 3);
    }

    void deleteTakesEverySelectedRow()
    {
        GraphicListModel m;
        m.setEntries({entry("a", 1), entry("b", 2), entry("c", 3), entry("d", 4)});
        // The row numbers are unsorted, with 1 given twice and 9 and -1 outside the grid. Just b
        // and d may go; removing row 1 a second time would take c, which has moved up into its
        // place.
        m.removeRowList({3, 1, 1, 9, -1});
        QCOMPARE(files(m), (QStringList{"a", "c"}));
        // Removing row 0 shifts the next row down to 0, so row 1 must still mean the row it named
        // at the call.
        m.removeRowList({0, 1});
        QCOMPARE(m.rowCount(), 0);
    }

    void okKeepsExistingFilesInOrder()
    {
        QTemporaryDir dir;
        // The files are left empty, as it is enough that they exist. The folder sub has to be made
        // before the file in it can be opened.
        for (const char *name : {"one.png", "two.jpg", "sub/three.bmp"}) {
            QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        GraphicListModel m;
        m.setEntries({entry(dir.filePath("two.jpg"), 10), entry(dir.filePath("gone.png"), 5),
                      entry(dir.filePath("one.png"), 20)});
        m.appendFile(QStringLiteral("sub/three.bmp")); // relative: to the list's folder
        m.appendFile(QStringLiteral("   "));
        m.appendFile(dir.filePath("sub")); // a folder is not a picture file

        // Six rows go in and three come out: the missing file, the blank name and the folder are
        // dropped, and the rest keep their order.
        const QList<DisplayListEntry> out = m.entriesToWrite(dir.path());
        QCOMPARE(out.size(), 3);
        QCOMPARE(out[0].path, dir.filePath("two.jpg"));
        QCOMPARE(out[0].seconds, 10);
        QCOMPARE(out[1].path, dir.filePath("one.png"));
        QCOMPARE(out[1].seconds, 20);
        // The file name stays relative as it was entered, while path holds it resolved against the
        // given folder.
        QCOMPARE(out[2].fileName, QStringLiteral("sub/three.bmp"));
        QCOMPARE(out[2].path, dir.filePath("sub/three.bmp"));
        QCOMPARE(out[2].seconds, 7);
        QCOMPARE(displayListLine(out[0]), dir.filePath("two.jpg") + ", 10");
    }
};

QTEST_GUILESS_MAIN(TestGraphicListModel)
#include "tst_graphiclistmodel.moc"
