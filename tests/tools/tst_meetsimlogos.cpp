// The demo's logo pictures: each file decodes as what its name says, the
// raster ones give their own edge colour, and the list written for them is
// read back by the program's own display-list reader in the same order.

#include "app/core/DisplayList.h"
#include "display/picture/Picture.h"
#include "tools/MeetSim.h"

#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace sv::meetsim;

class TestMeetSimLogos : public QObject
{
    Q_OBJECT

private slots:
    void picturesAndList()
    {
        QTemporaryDir dir;
        const QList<DemoLogo> logos = writeDemoLogos(dir.filePath(QStringLiteral("logos")));
        QCOMPARE(logos.size(), 4);

        QSet<QByteArray> formats;
        QSet<QRgb> edges;
        for (const DemoLogo &logo : logos) {
            QImageReader reader(logo.path);
            QVERIFY2(reader.canRead(), qPrintable(logo.path));
            QCOMPARE(reader.format(), QFileInfo(logo.path).suffix().toLatin1().replace("jpg", "jpeg"));
            formats.insert(reader.format());
            const sv::display::Picture picture = sv::display::Picture::fromFile(logo.path);
            QVERIFY(!picture.isNull());
            // Not 16:9 raster pictures: bars show beside them on a wide screen.
            if (const auto edge = sv::display::pictureEdgeColor(logo.path)) {
                edges.insert(edge->rgb());
                QVERIFY(picture.size().width() * 9 != picture.size().height() * 16);
            }
            QVERIFY(logo.seconds >= 1);
        }
        QCOMPARE(formats, (QSet<QByteArray>{"png", "jpeg", "svg"}));
        QCOMPARE(edges.size(), 3); // white, navy, maroon

        const QString listPath = dir.filePath(QStringLiteral("settings/DisplayList.txt"));
        writeDemoDisplayList(listPath, logos);
        const QList<sv::app::DisplayListEntry> entries = sv::app::readDisplayList(listPath);
        QCOMPARE(entries.size(), logos.size());
        for (int i = 0; i < logos.size(); ++i) {
            QCOMPARE(entries[i].path, logos[i].path);
            QCOMPARE(entries[i].seconds, logos[i].seconds);
        }
    }
};

QTEST_MAIN(TestMeetSimLogos)
#include "tst_meetsimlogos.moc"
