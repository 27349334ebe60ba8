// The one render path of the display windows, the frame watcher built on it,
// and what a display says owns it.

#include "common/Clock.h"
#include "DisplayTestAccess.h"
#include "display/Display.h"
#include "display/DisplayFrames.h"
#include "display/picture/PicturePlayer.h"
#include "display/core/DisplayOwner.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using sv::display::DisplayFrames;
using sv::display::DisplayOwner;
using sv::display::TfrmDisplay;

Q_DECLARE_METATYPE(DisplayOwner::Kind)

namespace {

class Host final : public sv::display::DisplayHost
{
public:
    void BringControlWindowsToFront() override {}
    bool Hour24Checked() const override { return false; }
    int EventCount(int) const override { return 4; }
    QString EventName(int n, int) const override { return QStringLiteral("Event%1").arg(n); }
    QString SessionGroupTitle(int) const override { return QStringLiteral("2 - Women Subdivision 2"); }
    const sv::Settings *DisplaySettings() const override { return nullptr; }
    bool OpenScoring() const override { return false; }
    bool ColorModeChecked() const override { return false; }
    sv::display::MeetValues ScoreMeetValues() const override { return {}; }
    sv::display::PanelSettings ScorePanelSettings() const override { return {}; }
    bool AnimateChecked() const override { return false; } // pictures change at once
};

// A picture of one colour.
QString writePicture(const QTemporaryDir &dir, const QString &name, QColor colour)
{
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

} // namespace

class TestDisplayFrames : public QObject
{
    Q_OBJECT

private:
    Host m_host;
    sv::ManualClock m_clock;

    // A shown display with its child forms, its timers stopped so only the
    // test changes it.
    std::unique_ptr<TfrmDisplay> makeDisplay(int number, QRect monitor)
    {
        auto d = std::make_unique<TfrmDisplay>(m_host, m_clock);
        d->DisplayNumber = number;
        d->PlaceOnMonitor(monitor, false);
        d->show();
        d->CreateChildForms();
        d->Pause();
        return d;
    }

private slots:
    void ownerFollowsWhatShows_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<DisplayOwner::Kind>("kind");
        QTest::addColumn<QString>("text");
        using K = DisplayOwner::Kind;
        QTest::newRow("new window") << "" << K::Nothing << "Black";
        QTest::newRow("idle clock") << "clock" << K::Clock << "Clock";
        QTest::newRow("picture") << "picture" << K::Picture << "Picture: logo.png";
        QTest::newRow("meet board") << "board" << K::MeetBoard << "Meet board";
        QTest::newRow("score panel") << "score" << K::ScorePanel << "Score panel";
        QTest::newRow("test picture") << "test" << K::TestPicture << "Test picture";
        QTest::newRow("event results") << "results" << K::ResultsPage << "Results page: Vault - Level 10";
        QTest::newRow("results cleared, picture behind")
            << "picture,results,clear" << K::Picture << "Picture: logo.png";
        QTest::newRow("countdown over a picture") << "picture,countdown" << K::Countdown << "Countdown";
        QTest::newRow("countdown ended: clock layer, nothing on it")
            << "countdown,countdown-end" << K::Nothing << "Black";
        QTest::newRow("identify") << "board,identify" << K::Identify << "Display number";
    }

    void ownerFollowsWhatShows()
    {
        QFETCH(QString, step);
        QFETCH(DisplayOwner::Kind, kind);
        QFETCH(QString, text);
        QTemporaryDir dir;
        auto d = makeDisplay(1, QRect(0, 0, 480, 270));
        for (const QString &s : step.split(u',', Qt::SkipEmptyParts)) {
            if (s == u"clock")
                d->Timer2Timer(); // empty list, "Show Time?": the clock
            else if (s == u"picture")
                d->ShowPicture(writePicture(dir, QStringLiteral("logo.png"), Qt::red), false);
            else if (s == u"board")
                d->StartScores(true);
            else if (s == u"score") {
                d->StartScores(false);
                sv::display::DisplayTestAccess::boardLayer(*d)->show(); // as a taken score does
            } else if (s == u"test")
                d->ShowTestPattern();
            else if (s == u"results")
                d->ShowEventResults(QStringLiteral("Vault - Level 10"), QStringLiteral("Vault"), false, false);
            else if (s == u"clear")
                d->ClearResults();
            else if (s == u"countdown")
                d->setCountdownShowing(true);
            else if (s == u"countdown-end")
                d->setCountdownShowing(false);
            else if (s == u"identify")
                d->SetIdentifying(true);
            else
                QFAIL(qPrintable(s));
        }
        const DisplayOwner owner = d->Owner();
        QCOMPARE(owner.kind, kind);
        QCOMPARE(owner.text(), text);
    }

    void captionNamesNumberMonitorAndOwner()
    {
        QCOMPARE(sv::display::displayCaption(2, QRect(1920, 0, 1280, 1024),
                                             {DisplayOwner::Kind::Picture, QStringLiteral("a.png")}),
                 QStringLiteral("Display 2 \u00b7 1280\u00d71024 at 1920,0 \u00b7 Picture: a.png"));
    }

    // Full size for the snapshot files; scaled into a box, aspect kept, for
    // thumbnails, and the same picture.
    void renderAtOwnSizeOrFitted()
    {
        QTemporaryDir dir;
        auto d = makeDisplay(1, QRect(0, 0, 640, 360));
        d->ShowPicture(writePicture(dir, QStringLiteral("red.png"), QColor(200, 0, 0)), false);
        QTRY_VERIFY(!d->PictureLayer()->isPlaying());

        const QImage full = sv::display::renderDisplay(*d);
        QCOMPARE(full.size(), QSize(640, 360));
        QCOMPARE(full.pixelColor(320, 180), QColor(200, 0, 0));

        const QImage small = sv::display::renderDisplay(*d, QSize(160, 160));
        QCOMPARE(small.size(), QSize(160, 90));
        QCOMPARE(small.pixelColor(80, 45), QColor(200, 0, 0));

        d->resize(0, 0);
        QVERIFY(sv::display::renderDisplay(*d).isNull());
    }

    // A frame per display; a display that asks for no repaint is not drawn
    // again; a repaint with the same picture is drawn but not announced; a
    // change is announced for that display only; a display that leaves the
    // list loses its frame.
    void framesOnlyWhenChanged()
    {
        auto one = makeDisplay(1, QRect(0, 0, 320, 180));
        auto two = makeDisplay(2, QRect(320, 0, 320, 180));
        one->StartScores(true); // the meet board: nothing on it moves by itself
        two->StartScores(true);
        one->Pause();
        two->Pause();
        QList<TfrmDisplay *> inUse{one.get(), two.get()};
        DisplayFrames frames([&] { return inUse; }, QSize(160, 160));
        QSignalSpy changed(&frames, &DisplayFrames::frameChanged);
        QSignalSpy gone(&frames, &DisplayFrames::frameGone);

        QCOMPARE(frames.renderNow(), (QList<int>{1, 2}));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(frames.displayNumbers(), (QList<int>{1, 2}));
        QCOMPARE(frames.frame(2).size(), QSize(160, 90));
        // The windows' first paints, still queued, are drawn once more.
        QCoreApplication::processEvents();
        frames.renderNow();
        const int renders = frames.renderCount();
        const int announced = changed.size();

        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCOMPARE(frames.renderNow(), QList<int>());
        }
        QCOMPARE(frames.renderCount(), renders);

        two->update();
        QCoreApplication::processEvents();
        QCOMPARE(frames.renderNow(), QList<int>());
        QCOMPARE(frames.renderCount(), renders + 1);
        QCOMPARE(changed.size(), announced);

        const QImage before = frames.frame(2);
        two->ShowTestPattern();
        QCoreApplication::processEvents();
        QCOMPARE(frames.renderNow(), QList<int>{2});
        QCOMPARE(changed.size(), announced + 1);
        QCOMPARE(changed.last().at(0).toInt(), 2);
        QVERIFY(frames.frame(2) != before);
        QCOMPARE(changed.last().at(1).value<QImage>(), frames.frame(2));

        inUse.removeAll(one.get());
        frames.renderNow();
        QCOMPARE(gone.size(), 1);
        QCOMPARE(gone.first().at(0).toInt(), 1);
        QCOMPARE(frames.displayNumbers(), QList<int>{2});
        QVERIFY(frames.frame(1).isNull());
    }

    // A prompt watcher draws a change as soon as the window has repainted,
    // not at its timer's next beat (an hour away here), but never sooner
    // than the interval after the last round that drew.
    void promptRoundFollowsRepaint()
    {
        auto one = makeDisplay(1, QRect(0, 0, 320, 180));
        one->StartScores(true);
        one->Pause();
        DisplayFrames frames([&] { return QList<TfrmDisplay *>{one.get()}; }, QSize(160, 160));
        frames.setPrompt(true);
        frames.setClock(m_clock);
        const int hour = 3600 * 1000;
        frames.timer()->setInterval(hour);
        frames.renderNow();
        QCoreApplication::processEvents();
        frames.renderNow(); // the first paints, still queued
        frames.start();
        QSignalSpy changed(&frames, &DisplayFrames::frameChanged);

        // Drawn a moment ago: the next change waits for the spacing.
        one->ShowTestPattern();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 0);

        // Once the interval has passed since that round, the next repaint
        // brings the round (and the pattern) out at once.
        frames.stop();
        m_clock.advanceMs(hour);
        frames.start();
        one->update();
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 5000);
        QCOMPARE(changed.first().at(0).toInt(), 1);
    }
};

QTEST_MAIN(TestDisplayFrames)
#include "tst_displayframes.moc"
