// The display window shell: placement on its monitor, the board lines the
// feed sends, its timers and who owns the window.

#include "common/Clock.h"
#include "display/Display.h"
#include "display/ScoreLayoutForm.h"
#include "display/Snapshots.h"
#include "display/meetmode/MeetMode.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using sv::display::LayoutId;
using sv::display::TfrmDisplay;

Q_DECLARE_METATYPE(sv::display::LayoutId)

namespace {

// The main window's side, as plain values.
class Host final : public sv::display::DisplayHost
{
public:
    void BringControlWindowsToFront() override { ++broughtToFront; }
    bool Hour24Checked() const override { return false; }
    int EventCount(int g) const override { return g == 1 ? 4 : 3; }
    QString EventName(int n, int g) const override { return names.value((g - 1) * 6 + n - 1); }
    QString SessionGroupTitle(int g) const override { return g == 1 ? QStringLiteral("2 - Women Subdivision 2") : QString(); }
    const sv::Settings *DisplaySettings() const override { return settings; }
    bool OpenScoring() const override { return false; }
    bool ColorModeChecked() const override { return colorMode; }
    sv::feed::MeetQueries MeetInfo() const override { return sv::feed::MeetQueries(); }
    sv::display::MeetValues ScoreMeetValues() const override { return meet; }
    sv::display::PanelSettings ScorePanelSettings() const override { return {}; }

    sv::display::MeetValues meet;

    const sv::Settings *settings = nullptr;
    bool colorMode = false;

    QStringList names{"Vault", "Bars", "Beam", "Floor", "", "", "Floor", "Pommel", "Rings", "Vault", "PBars", "HBar"};
    int broughtToFront = 0;
};

constexpr double A = sv::feed::EventBoard::kAbsent;

} // namespace

class TestDisplayWindow : public QObject
{
    Q_OBJECT

private:
    Host m_host;
    sv::ManualClock m_clock;

private slots:
    void placement_data()
    {
        QTest::addColumn<bool>("windowed");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("borderless on the monitor") << false << QRect(1920, 0, 1280, 1024);
        QTest::newRow("windowed, half size, centred") << true << QRect(1920 + 320, 256, 640, 512);
    }

    void placement()
    {
        QFETCH(bool, windowed);
        QFETCH(QRect, expected);
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(1920, 0, 1280, 1024), windowed);
        d.show();
        QCOMPARE(d.geometry(), expected);
        QCOMPARE(d.windowFlags().testFlag(Qt::FramelessWindowHint), !windowed);
        QCOMPARE(d.palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(d.AspectRatio, 1.25);
        QCOMPARE(d.pnlDisplay->geometry(), d.rect());
    }

    void boardShowsSessionGroupAndLines()
    {
        TfrmDisplay d(m_host, m_clock);
        d.show();
        d.CreateChildForms();
        d.StartMeetMode();
        d.pnlDisplay->show();
        QVERIFY(d.BoardShowing());
        QVERIFY(d.frmMeetMode->isVisible());
        QCOMPARE(d.frmMeetMode->size(), d.pnlDisplay->size());

        auto text = [&d](const QString &name) { return d.frmMeetMode->findChild<QLabel *>(name)->text(); };
        d.ShowSessionGroup(1);
        QCOMPARE(text("lblTitle"), QStringLiteral("2 - Women Subdivision 2"));
        QCOMPARE(d.frmMeetMode->EventCount(), 4);
        QCOMPARE(text("lblEvent3"), QStringLiteral("Beam"));
        d.SetEventLine(3, "117", "A Smith", "13.466", 9.1, 9.2, 9.3, 9.4, 5.8, 7.666, -0.1, A, A, A);
        QCOMPARE(text("lblNum3"), QStringLiteral("117"));
        QCOMPARE(text("lblName3"), QStringLiteral("A Smith"));
        QCOMPARE(text("lblScore3"), QStringLiteral("13.466"));
        QCOMPARE(d.frmMeetMode->EventLine(3).judge2, 9.2);
        d.SetEventLine(3, "", "", "", A, A, A, A, A, A, A, A, A, A);
        QCOMPARE(text("lblName3"), QString());
        QCOMPARE(text("lblScore3"), QString());

        // Group 2 has three events and no title of its own: the title stays.
        d.ShowSessionGroup(2);
        QCOMPARE(d.frmMeetMode->EventCount(), 3);
        QCOMPARE(text("lblEvent1"), QStringLiteral("Floor"));
        QCOMPARE(text("lblTitle"), QStringLiteral("2 - Women Subdivision 2"));

        d.SetColorMode(true);
        QVERIFY(d.frmMeetMode->ColorMode());
    }

    void colorSettingsReachTheBoard()
    {
        QTemporaryDir dir;
        sv::Settings settings(dir.path());
        settings.write(sv::setting::Background1, sv::bgr::Blue);
        m_host.settings = &settings;
        m_host.colorMode = true;
        const auto restore = qScopeGuard([this] {
            m_host.settings = nullptr;
            m_host.colorMode = false;
        });
        TfrmDisplay d(m_host, m_clock);
        d.show();
        d.CreateChildForms();
        QCOMPARE(d.frmMeetMode->BackgroundColor(), sv::bgr::Blue);
        QCOMPARE(d.BoardBackground(), sv::bgr::Blue);
        d.StartMeetMode();
        QVERIFY(d.frmMeetMode->ColorMode());
    }

    void timersAndOwnership()
    {
        TfrmDisplay d(m_host, m_clock);
        d.show();
        QVERIFY(!d.Timer2->isActive());
        d.CreateChildForms();
        QVERIFY(d.Timer2->isActive());
        QCOMPARE(d.Timer2->interval(), 1000);
        QVERIFY(!d.Timer1->isActive());
        QCOMPARE(d.Timer1->interval(), 4000);

        d.SetStaticGraphic(true);
        QCOMPARE(d.Timer2->interval(), 60000);
        d.SetBoardShowing(false);
        QCOMPARE(d.Timer2->interval(), 60000);
        d.SetBoardShowing(true);
        QCOMPARE(d.Timer2->interval(), 1000);

        // The idle cycle leaves an owned window alone and clears a free one.
        d.ShowTestPattern();
        QVERIFY(d.pnlDisplay->isVisible());
        d.Timer2Timer();
        QVERIFY(d.pnlDisplay->isVisible());
        d.SetBoardShowing(false);
        d.Timer2Timer();
        QVERIFY(!d.pnlDisplay->isVisible());
    }

    void snapshotsAreWholePicturesOfEachDisplay()
    {
        QTemporaryDir dir;
        TfrmDisplay one(m_host, m_clock);
        one.DisplayNumber = 1;
        one.PlaceOnMonitor(QRect(0, 0, 320, 200), false);
        TfrmDisplay two(m_host, m_clock);
        two.DisplayNumber = 2;
        two.PlaceOnMonitor(QRect(320, 0, 160, 120), false);
        for (TfrmDisplay *d : {&one, &two}) {
            d->show();
            d->CreateChildForms();
        }
        two.ShowTestPattern(); // sample texts on black

        const QString snapshots = dir.filePath("snapshots"); // made by the writer
        sv::display::TSnapshotWriter writer(snapshots, [&] { return QList<TfrmDisplay *>{&one, &two}; });
        QCOMPARE(writer.timer()->interval(), 1000);
        QCOMPARE(writer.writeNow(), 2);
        // Again over the existing files: replaced, no temporary files left.
        QCOMPARE(writer.writeNow(), 2);
        QCOMPARE(QDir(snapshots).entryList(QDir::Files),
                 (QStringList{QStringLiteral("display-1.png"), QStringLiteral("display-2.png")}));

        const QImage first(QDir(snapshots).filePath("display-1.png"), "PNG");
        QCOMPARE(first.size(), QSize(320, 200));
        QCOMPARE(first.pixelColor(5, 5), QColor(Qt::black));
        const QImage second(QDir(snapshots).filePath("display-2.png"), "PNG");
        QCOMPARE(second.size(), QSize(160, 120));
        bool drawn = false;
        for (int y = 0; y < second.height() && !drawn; ++y)
            for (int x = 0; x < second.width() && !drawn; ++x)
                drawn = second.pixelColor(x, y) != QColor(Qt::black);
        QVERIFY(drawn);
    }

    void scoreLayoutByAspectRatioAndMeet_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("scoreMethod1");
        QTest::addColumn<bool>("dBonus");
        QTest::addColumn<LayoutId>("expected");
        QTest::newRow("1024x768, other method") << QSize(1024, 768) << false << false << LayoutId::Plasma43JO;
        QTest::newRow("1024x768, method 1") << QSize(1024, 768) << true << false << LayoutId::Plasma43;
        QTest::newRow("exactly 1.5, other method") << QSize(1152, 768) << false << false << LayoutId::PlasmaDisplayJO;
        QTest::newRow("1366x768, method 1") << QSize(1366, 768) << true << false << LayoutId::PlasmaDisplayAlt;
        QTest::newRow("1280x768, method 1, D bonus") << QSize(1280, 768) << true << true
                                                     << LayoutId::PlasmaDisplayBonus;
    }

    void scoreLayoutByAspectRatioAndMeet()
    {
        QFETCH(QSize, client);
        QFETCH(bool, scoreMethod1);
        QFETCH(bool, dBonus);
        QFETCH(LayoutId, expected);
        m_host.meet.scoreMethod1 = scoreMethod1;
        m_host.meet.usesDBonus = dBonus;
        const auto restore = qScopeGuard([this] { m_host.meet = {}; });
        TfrmDisplay d(m_host, m_clock);
        d.PlaceOnMonitor(QRect(QPoint(0, 0), client), false);
        d.show();
        d.CreateChildForms();
        d.ShowMeetMode();
        d.pnlDisplay->show();

        d.ShowTestPattern();
        QVERIFY(d.BoardShowing());
        QVERIFY(!d.frmMeetMode->isVisible());
        QVERIFY(d.ShownScoreLayout());
        QCOMPARE(d.ShownScoreLayout()->Id(), expected);
        for (LayoutId id : sv::display::kAllLayouts) {
            QCOMPARE(d.ScoreLayout(id)->isVisible(), id == expected);
            QCOMPARE(d.ScoreLayout(id)->size(), client);
        }
        QVERIFY(!d.ShownScoreLayout()->Label("lblNumber")->text().isEmpty()); // the sample competitor
        QCOMPARE(d.RowTops().alt.value, sv::display::captureSavedRowTops(client).alt.value);
    }

    void chromaBackgroundAndF12()
    {
        TfrmDisplay d(m_host, m_clock);
        d.show();
        d.CreateChildForms();
        d.SetBoardBackground(sv::bgr::Purple);
        QCOMPARE(d.frmMeetMode->BackgroundColor(), sv::bgr::Purple);

        const int before = m_host.broughtToFront;
        QTest::keyClick(&d, Qt::Key_F12);
        QCOMPARE(m_host.broughtToFront, before + 1);
    }
};

QTEST_MAIN(TestDisplayWindow)
#include "tst_displaywindow.moc"
