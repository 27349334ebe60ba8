// The fonts the layouts name: the design family where it is installed, its
// stand-in of the same width class only where it is missing.

#include "display/core/DisplayFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QScopeGuard>
#include <QTest>

using namespace sv::display;

class TestDisplayFonts : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setFamilyLookup({}); }

    void designFontWhereInstalled_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QStringList>("installed"); // what the lookup reports as installed
        QTest::addColumn<QStringList>("families");  // what displayFont asks for, in order
        const QStringList none;
        QTest::newRow("Tahoma installed") << "Tahoma" << QStringList{"Tahoma"} << QStringList{"Tahoma"};
        QTest::newRow("Tahoma missing") << "Tahoma" << none << QStringList{"Liberation Sans", "DejaVu Sans"};
        QTest::newRow("Arial Narrow installed, any case")
            << "Arial Narrow" << QStringList{"arial narrow"} << QStringList{"Arial Narrow"};
        QTest::newRow("Arial Narrow missing") << "Arial Narrow" << QStringList{"Tahoma"}
                                              << QStringList{"Liberation Sans Narrow", "DejaVu Sans Condensed"};
        QTest::newRow("Lucida Console installed")
            << "Lucida Console" << QStringList{"Lucida Console"} << QStringList{"Lucida Console"};
        QTest::newRow("Lucida Console missing")
            << "Lucida Console" << none << QStringList{"Liberation Mono", "DejaVu Sans Mono"};
        QTest::newRow("a family without a stand-in") << "DejaVu Serif" << none << QStringList{"DejaVu Serif"};
    }

    void designFontWhereInstalled()
    {
        QFETCH(QString, design);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, families);
        QStringList asked;
        setFamilyLookup([&](const QString &family) {
            asked << family;
            return installed.contains(family, Qt::CaseInsensitive);
        });
        QCOMPARE(installedFamily(design), families.first());
        const QFont f = displayFont(design, 96, true);
        QCOMPARE(f.families(), families);
        QCOMPARE(f.pixelSize(), 96);
        QVERIFY(f.bold());
        // Asked once: the fitting rules build fonts by the hundred.
        for (int size = 200; size > 80; --size)
            displayFont(design, size, false);
        QVERIFY(asked.size() <= 1);
    }

    // Whatever this machine has installed, the face actually drawn is the
    // design family or its stand-in, never a look-alike the system picks.
    void drawnFaceIsDesignOrStandIn_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("standIn");
        QTest::newRow("Tahoma") << "Tahoma"
                                << "Liberation Sans";
        QTest::newRow("Arial Narrow") << "Arial Narrow"
                                      << "Liberation Sans Narrow";
    }

    void drawnFaceIsDesignOrStandIn()
    {
        QFETCH(QString, design);
        QFETCH(QString, standIn);
        if (!QFontDatabase::families().contains(standIn))
            QSKIP("stand-in font not installed here");
        const QString drawn = QFontInfo(displayFont(design, 107, true)).family();
        const bool designInstalled = QFontDatabase::families().contains(design, Qt::CaseInsensitive);
        QCOMPARE(drawn.toLower(), (designInstalled ? design : standIn).toLower());

        // Reported missing: the stand-in's real face is drawn.
        setFamilyLookup([](const QString &) { return false; });
        QCOMPARE(QFontInfo(displayFont(design, 107, true)).family(), standIn);
    }
};

QTEST_MAIN(TestDisplayFonts)
#include "tst_displayfonts.moc"
