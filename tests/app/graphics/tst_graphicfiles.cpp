// The graphic windows' file rules: the editor's filter in Qt's form, the six
// extensions of the show-graphic list, and the monitor items.

#include "app/graphics/GraphicFiles.h"

#include <QTest>

using namespace sv::app;

// Checks plain string functions: turning a pipe-separated file filter into Qt name filters,
// telling from its extension whether a path is a graphic, and converting monitor item texts to
// numbers and back. Each slot ending in _data fills a table, and the slot of the same name runs
// once per row and fetches the columns by name, so column names and types must agree between the
// two. No window is opened, so a main without a GUI is enough.
class TestGraphicFiles : public QObject
{
    Q_OBJECT

private slots:
    void editorFilterKeepsItsDescriptions()
    {
        QCOMPARE(qtNameFilters(QString::fromLatin1(kGraphicFilter)),
                 (QStringList{"All (*.png *.jpg *.bmp *.emf *.wmf)", "Portable Network Graphics (*.png)",
                              "JPEG Image File (*.jpg)", "Bitmaps (*.bmp)", "Enhanced Metafiles (*.emf)",
                              "Metafiles (*.wmf)"}));
    }

    void filterTranslation_data()
    {
        QTest::addColumn<QString>("pipe");
        QTest::addColumn<QStringList>("filters");
        // A description lacking its patterns gets them added in brackets, with the semicolon
        // turned into a space.
        QTest::newRow("description without patterns in it")
            << "Pictures|*.png;*.gif" << QStringList{"Pictures (*.png *.gif)"};
        QTest::newRow("trailing description dropped") << "A (*.a)|*.a|Lonely" << QStringList{"A (*.a)"};
        // The first pair has only empty patterns, so its description goes with them and B alone is
        // left.
        QTest::newRow("empty patterns dropped") << "A|;|B|*.b" << QStringList{"B (*.b)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void filterTranslation()
    {
        QFETCH(QString, pipe);
        QFETCH(QStringList, filters);
        QCOMPARE(qtNameFilters(pipe), filters);
    }

    void graphicFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("graphic");
        // Each extension runs in lower and upper case, twelve rows in all.
        for (const char *ext : {".bmp", ".jpg", ".jpeg", ".wmf", ".emf", ".png"}) {
            QTest::newRow(ext) << QStringLiteral("/p/club") + QLatin1String(ext) << true;
            QTest::newRow(qPrintable(QString::fromLatin1(ext).toUpper()))
                << QStringLiteral("/p/CLUB") + QString::fromLatin1(ext).toUpper() << true;
        }
        QTest::newRow("mixed case") << "/p/a.JpEg" << true;
        QTest::newRow("svg is not offered") << "/p/a.svg" << false;
        QTest::newRow("gif") << "/p/a.gif" << false;
        // Only the last extension counts, so this path is a txt file.
        QTest::newRow("extension inside the name") << "/p/a.png.txt" << false;
        QTest::newRow("no extension") << "/p/png" << false;
        QTest::newRow("folder") << "/p/pictures" << false;
        QTest::newRow("empty") << "" << false;
    }
    void graphicFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, graphic);
        QCOMPARE(isGraphicFile(path), graphic);
    }

    void listFiltersAreTheSix()
    {
        QCOMPARE(graphicNameFilters(), (QStringList{"*.bmp", "*.jpg", "*.jpeg", "*.wmf", "*.emf", "*.png"}));
    }

    void monitorItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("Monitor 1") << "Monitor 1" << 1;
        QTest::newRow("Monitor 12") << "Monitor 12" << 12;
        // 0 means the text is not a monitor item.
        QTest::newRow("no space") << "Monitor1" << 0;
        QTest::newRow("no number") << "Monitor x" << 0;
    }
    void monitorItems()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(displayNumberOfItem(text), number);
        // The way back from number to text is checked only for real items, as 0 has no text to
        // return to.
        if (number > 0)
            QCOMPARE(monitorItemText(number), text);
    }
};

QTEST_GUILESS_MAIN(TestGraphicFiles)
#include "tst_graphicfiles.moc"
