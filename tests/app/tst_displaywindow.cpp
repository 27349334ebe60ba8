// The display window shell: placement on its monitor, the board lines the
// feed sends, its timers and who owns the window.

#include "common/Clock.h"
#include "display/Display.h"
#include "display/TextBoard.h"
#include "settings/SettingsTable.h"

#include <QTest>
#include <QTimer>

using sv::display::TfrmDisplay;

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
        d.ShowMeetMode();
        d.pnlDisplay->show();
        QVERIFY(d.BoardShowing());
        QVERIFY(d.frmMeetMode->isVisible());

        d.ShowSessionGroup(1);
        QVERIFY(d.frmMeetMode->text().startsWith(QStringLiteral("2 - Women Subdivision 2\n")));
        d.SetEventLine(3, "117", "A Smith", "13.466", 9.1, 9.2, 9.3, 9.4, 5.8, 7.666, -0.1, A, A, A);
        QCOMPARE(d.frmMeetMode->lineText(3), QStringLiteral("Beam 117 A Smith 13.466"));
        QVERIFY(d.frmMeetMode->text().contains(QStringLiteral("13.466")));
        d.SetEventLine(3, "", "", "", A, A, A, A, A, A, A, A, A, A);
        QCOMPARE(d.frmMeetMode->lineText(3), QStringLiteral("Beam"));

        // Group 2 has three events and no title of its own: the title stays.
        d.ShowSessionGroup(2);
        QCOMPARE(d.frmMeetMode->lineText(1), QStringLiteral("Floor"));
        QCOMPARE(d.frmMeetMode->lineText(4), QString());
        QVERIFY(d.frmMeetMode->text().startsWith(QStringLiteral("2 - Women Subdivision 2\n")));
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

    void chromaBackgroundAndF12()
    {
        TfrmDisplay d(m_host, m_clock);
        d.show();
        d.CreateChildForms();
        d.SetBoardBackground(sv::bgr::Purple);
        QCOMPARE(d.frmMeetMode->palette().color(QPalette::Window), QColor(128, 0, 128));

        const int before = m_host.broughtToFront;
        QTest::keyClick(&d, Qt::Key_F12);
        QCOMPARE(m_host.broughtToFront, before + 1);
    }
};

QTEST_MAIN(TestDisplayWindow)
#include "tst_displaywindow.moc"
