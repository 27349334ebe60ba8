// The score layout widgets built from their tables: labels by name, placement
// from the design at any size, colours by role and a panel fill applied.

#include "display/ScoreLayoutForm.h"
#include "display/core/LayoutResizer.h"
#include "display/core/PanelContent.h"
#include "settings/SettingsTable.h"

#include <QLabel>
#include <QTest>

using namespace sv::display;

// Lets the "id" column of the data table carry a LayoutId through QVariant, for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(sv::display::LayoutId)

class TestDisplayLayoutForm : public QObject
{
    Q_OBJECT

private slots:
    void labelsPlacedFromTheDesign_data()
    {
        QTest::addColumn<LayoutId>("id");
        QTest::addColumn<QSize>("client");
        for (LayoutId id : kAllLayouts) {
            const QString name = layoutTable(id).className;
            QTest::newRow(qPrintable(name + " at design size")) << id << layoutTable(id).designSize;
            QTest::newRow(qPrintable(name + " at 1920x1080")) << id << QSize(1920, 1080);
        }
    }

    void labelsPlacedFromTheDesign()
    {
        QFETCH(LayoutId, id);
        QFETCH(QSize, client);
        // The panel is declared before the form so that the form, its child, is destroyed first;
        // the other way round the panel would try to delete an object on the stack. It also gets
        // its size first, because the form is expected to fill its parent from construction.
        QWidget panel;
        panel.resize(client);
        TScoreLayoutForm form(id, &panel);
        QCOMPARE(form.size(), client);
        QCOMPARE(form.objectName(), layoutTable(id).className);

        // Through a different size and back: no drift from repeated resizes.
        form.resize(client / 2);
        form.resize(client);
        // The expected rectangles are worked out from the table straight to the client size, with
        // the form's own texts and alignments. A form that scaled from its current geometry would
        // carry rounding from the trip through half size, 960x540 for a 1920x1080 client, and
        // differ here.
        const std::vector<PlacedLabel> placed = resizeLayout(form.Table(), client, [&form](const QString &name) {
            const QLabel *l = form.Label(name);
            return std::optional<LabelText>(LabelText{l->text(), l->alignment()});
        });
        QCOMPARE(int(placed.size()), int(form.Table().labels.size()));
        for (const PlacedLabel &p : placed) {
            QLabel *label = form.findChild<QLabel *>(p.name);
            QVERIFY2(label, qPrintable(p.name));
            QCOMPARE(label->geometry(), p.rect);
            // A label without a positive fontPx is checked for its place only.
            if (p.fontPx > 0)
                QCOMPARE(label->font().pixelSize(), labelFont(*form.Table().find(p.name), p).pixelSize());
        }
    }

    void colorsByRole()
    {
        TScoreLayoutForm form(LayoutId::PlasmaDisplayAlt);
        // The pure colours show up a swap of the red and blue channels: bgr::Red must arrive as
        // 255,0,0 and not as 0,0,255.
        form.SetScoreColor(sv::bgr::Red);
        form.SetNameColor(sv::bgr::Aqua);
        form.SetBackgroundColor(sv::bgr::Blue);
        QCOMPARE(form.palette().color(QPalette::Window), QColor(0, 0, 255));
        const QStringList scores = colorTargets(LayoutId::PlasmaDisplayAlt, ColorRole::Score);
        const QStringList names = colorTargets(LayoutId::PlasmaDisplayAlt, ColorRole::Name);
        // With an empty list the loops below would pass without checking a label.
        QVERIFY(!scores.isEmpty() && !names.isEmpty());
        for (const QString &n : scores)
            QCOMPARE(form.Label(n)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        for (const QString &n : names)
            QCOMPARE(form.Label(n)->palette().color(QPalette::WindowText), QColor(0, 255, 255));
    }

    void testPatternFill()
    {
        QWidget panel;
        panel.resize(1366, 768);
        TScoreLayoutForm form(LayoutId::PlasmaDisplayAlt, &panel);
        TestPatternInputs in;
        in.layout = form.Id();
        in.clientSize = form.size();
        // The row tops are taken for the same client size as the fill, here the panel's 1366x768.
        in.rowTops = captureSavedRowTops(in.clientSize);
        const PanelFill fill = fillTestPattern(in);
        form.ApplyFill(fill);
        for (const auto &[name, update] : fill.labels) {
            const QLabel *label = form.Label(name);
            QVERIFY2(label, qPrintable(name));
            // Each field of an update is optional, and only those the fill sets are compared.
            if (update.text)
                QCOMPARE(label->text(), *update.text);
            // The panel is never shown, so isVisible() would be false for every label;
            // isVisibleTo() asks whether the label would show along with the form.
            if (update.visible)
                QCOMPARE(label->isVisibleTo(&form), *update.visible);
            if (update.top)
                QCOMPARE(label->y(), *update.top);
            if (update.left)
                QCOMPARE(label->x(), *update.left);
            if (update.width)
                QCOMPARE(label->width(), *update.width);
        }
        // One fixed text, since the loop above would also pass on an empty fill.
        QCOMPARE(form.Label("lblEvent")->text(), QStringLiteral("UB"));
    }
};

QTEST_MAIN(TestDisplayLayoutForm)
#include "tst_displaylayoutform.moc"
