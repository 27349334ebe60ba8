/*
 * Tests the widget that plays a transition from one picture to the next, both on the
 * user-interface thread and threaded. Time comes from a manual clock, so a test decides how far a
 * transition has got, while the player's own ticks still need a running event loop; the QTRY
 * macros provide that while they wait. The usual order is setTransitionStyle, LoadPicture, Play,
 * then advancing the clock and comparing currentFrame with a frame rendered directly. Stop, a
 * resize or a second Play may interrupt the run.
 */
#include "common/Clock.h"
#include "display/picture/PicturePlayer.h"
#include "display/picture/Transitions.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace sv::display;

namespace {

// A 40 x 40 picture becomes 90 x 90 in this area and fills columns 35 to 124, leaving bars of 35
// columns on each side.
const QSize kPlayerSize(160, 90);

// Pictures of another shape than the player, so every frame has bars.
Picture solidPicture(QColor colour, QSize size = QSize(40, 40))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    img.setPixelColor(0, 0, Qt::yellow); // something to scale
    return Picture::fromImage(img);
}

} // namespace

class TestPicturePlayer : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and not set back between them, so only the time advanced since Play
    // means anything. As a member it outlives the players, which are local to each test.
    sv::ManualClock m_clock;

    // Shown, as on a display, so that resizing reaches the widget at once.
    std::unique_ptr<TPicturePlayer> makePlayer(bool threaded, QSize size = kPlayerSize)
    {
        // 60 frames a second for 1000 ms make 60 steps, so a test can turn milliseconds into frame
        // numbers: 500 ms is frame 30. A player with an empty size is left hidden.
        auto player = std::make_unique<TPicturePlayer>(m_clock);
        player->resize(size);
        player->setFrameRateHz(60);
        player->setDurationMs(1000);
        player->setThreaded(threaded);
        if (!size.isEmpty())
            player->show();
        return player;
    }

    // Shows `p` at once, as the first picture of a display.
    static void showAtOnce(TPicturePlayer &player, const Picture &p)
    {
        // Style 0 is the cut, so Play finishes before it returns. The style stays at 0 afterwards;
        // a test that wants a transition must set its own before the next Play.
        player.setTransitionStyle(0);
        player.LoadPicture(p);
        player.Play();
    }

    static void addModes()
    {
        QTest::addColumn<bool>("threaded");
        QTest::newRow("on the user-interface thread") << false;
        QTest::newRow("threaded") << true;
    }

private slots:
    void transitionReachesTheNewPicture_data() { addModes(); }

    void transitionReachesTheNewPicture()
    {
        QFETCH(bool, threaded);
        auto player = makePlayer(threaded);
        QSignalSpy finished(player.get(), &TPicturePlayer::transitionFinished);
        const Picture a = solidPicture(Qt::red), b = solidPicture(Qt::blue);
        // Rendering outside the player gives independent expected frames. Black is the background
        // the player has until one is set.
        const QImage frameA = a.render(kPlayerSize, Qt::black);
        const QImage frameB = b.render(kPlayerSize, Qt::black);

        showAtOnce(*player, a);
        QVERIFY(!player->isPlaying());
        QCOMPARE(player->currentFrame(), frameA);
        // A cut reports its end like any other transition. The spy was attached before it, so the
        // count starts at 1 here.
        QCOMPARE(finished.count(), 1);

        player->setTransitionStyle(kRevealFromLeft);
        player->LoadPicture(b);
        player->Play();
        QVERIFY(player->isPlaying());
        // Play takes the loaded picture over, so nothing is waiting any more, and frame 0 is still
        // the old picture.
        QVERIFY(!player->HasNextPicture());
        QCOMPARE(player->frameCount(), 60);
        QCOMPARE(player->currentFrame(), frameA);

        // Half-way by the clock: frame 30 of 60, whatever the timer did.
        m_clock.advanceMs(500);
        QImage expected;
        renderTransitionFrame(frameA, frameB, kRevealFromLeft, 0.5, expected);
        QTRY_COMPARE(player->currentFrame(), expected);
        QVERIFY(player->isPlaying());

        m_clock.advanceMs(500);
        QTRY_VERIFY(!player->isPlaying());
        QCOMPARE(player->currentFrame(), frameB);
        QCOMPARE(finished.count(), 2);
        // Frames 0 to 60 are 61 in all, and each was either shown or skipped. Which ones depends
        // on the timer, so only the sum is fixed.
        QCOMPARE(player->framesShown() + player->framesDropped(), player->frameCount() + 1);
    }

    void lateTicksSkipAheadAndAreCounted()
    {
        auto player = makePlayer(false);
        showAtOnce(*player, solidPicture(Qt::red));
        player->setTransitionStyle(kRevealFromLeft);
        player->LoadPicture(solidPicture(Qt::blue));
        player->Play();

        // Frame 0 was shown by Play. The next tick finds the clock at frame 30 and shows that, so
        // 2 are shown and frames 1 to 29 are dropped. The cut before it adds nothing to these
        // counts.
        m_clock.advanceMs(500);
        QTRY_COMPARE(player->framesShown(), 2);
        QCOMPARE(player->framesDropped(), 29);

        m_clock.advanceMs(100); // frame 36
        QTRY_COMPARE(player->framesShown(), 3);
        // Frames 31 to 35 were skipped: 29 + 5 = 34.
        QCOMPARE(player->framesDropped(), 34);

        // The transition ends on time, not 60 frames after it began.
        m_clock.advanceMs(400);
        QTRY_VERIFY(!player->isPlaying());
        QCOMPARE(player->framesShown(), 4);
        // Frames 37 to 59 add 23 more, and 4 shown plus 57 dropped make the full 61.
        QCOMPARE(player->framesDropped(), 57);
    }

    void stopJumpsToTheNewPicture_data() { addModes(); }

    void stopJumpsToTheNewPicture()
    {
        QFETCH(bool, threaded);
        auto player = makePlayer(threaded);
        const Picture a = solidPicture(Qt::red), b = solidPicture(Qt::blue);
        const QImage frameA = a.render(kPlayerSize, Qt::black);
        showAtOnce(*player, a);
        // Attached after the first picture, so the cut is not counted.
        QSignalSpy finished(player.get(), &TPicturePlayer::transitionFinished);

        player->setTransitionStyle(108); // a dissolve
        player->LoadPicture(b);
        player->Play();
        m_clock.advanceMs(300);
        // Waits for a frame of the dissolve to appear; otherwise Stop might be tested on a
        // transition that had shown nothing yet.
        QTRY_VERIFY(player->currentFrame() != frameA);
        player->Stop();
        QVERIFY(!player->isPlaying());
        QCOMPARE(finished.count(), 1);
        const QImage frameB = b.render(kPlayerSize, Qt::black);
        QCOMPARE(player->currentFrame(), frameB);

        // Nothing computed before the stop shows up afterwards.
        m_clock.advanceMs(200);
        // Delivers ticks and finished frames that may still be queued. One that slipped through
        // would replace the final picture.
        QCoreApplication::processEvents();
        QCOMPARE(player->currentFrame(), frameB);
        player->Stop(); // no transition: nothing to do
        QCOMPARE(finished.count(), 1);
    }

    void playingAgainFinishesTheRunningTransitionFirst()
    {
        auto player = makePlayer(true);
        const Picture a = solidPicture(Qt::red), b = solidPicture(Qt::blue), c = solidPicture(Qt::green);
        showAtOnce(*player, a);
        QSignalSpy finished(player.get(), &TPicturePlayer::transitionFinished);

        player->setTransitionStyle(30);
        player->LoadPicture(b);
        player->Play();
        m_clock.advanceMs(400);
        player->LoadPicture(c);
        QVERIFY(player->isPlaying()); // loading alone changes nothing
        // The second Play first ends the transition to b, with its signal and its final frame, and
        // then starts from b towards c. The checks come before any event is processed, so this
        // must happen inside the call.
        player->Play();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(player->currentFrame(), b.render(kPlayerSize, Qt::black));

        // The second transition began at the clock's current time, so it needs a full 1000 ms of
        // its own.
        m_clock.advanceMs(1000);
        QTRY_VERIFY(!player->isPlaying());
        QCOMPARE(player->currentFrame(), c.render(kPlayerSize, Qt::black));
    }

    void backgroundColourGoesWithTheNextPicture()
    {
        auto player = makePlayer(false);
        const Picture a = solidPicture(Qt::red), b = solidPicture(Qt::blue);
        showAtOnce(*player, a);

        // Set while a picture is on screen, the colour waits for the next one; b is then drawn on
        // white from its first frame.
        player->setBackgroundColor(Qt::white);
        player->setTransitionStyle(1);
        player->LoadPicture(b);
        player->Play();
        // The picture on screen keeps its black bars.
        QCOMPARE(player->currentFrame(), a.render(kPlayerSize, Qt::black));
        m_clock.advanceMs(1000);
        QTRY_VERIFY(!player->isPlaying());
        QCOMPARE(player->currentFrame(), b.render(kPlayerSize, Qt::white));
        // Column 2 lies in the left bar, which ends at column 34.
        QCOMPARE(player->currentFrame().pixelColor(2, 45), QColor(Qt::white));
    }

    void nothingLoadedIsHarmless()
    {
        auto player = makePlayer(true);
        QSignalSpy finished(player.get(), &TPicturePlayer::transitionFinished);
        player->setTransitionStyle(5);
        player->Play();
        player->Stop();
        QVERIFY(!player->isPlaying());
        QCOMPARE(finished.count(), 0);
        // With no picture on screen there is nothing to wait for, and the new colour is painted
        // straight away.
        player->setBackgroundColor(Qt::darkCyan);
        QCOMPARE(player->grab().toImage().pixelColor(10, 10), QColor(Qt::darkCyan));
    }

    void firstPictureComesInFromTheBackground()
    {
        auto player = makePlayer(false);
        player->setTransitionStyle(5);
        player->LoadPicture(solidPicture(Qt::blue));
        player->Play();
        QVERIFY(player->isPlaying());
        // With no earlier picture the plain background takes the place of the old one, so the
        // centre starts out black.
        QCOMPARE(player->currentFrame().pixelColor(80, 45), QColor(Qt::black));
        m_clock.advanceMs(1000);
        QTRY_VERIFY(!player->isPlaying());
        QCOMPARE(player->currentFrame().pixelColor(80, 45), QColor(Qt::blue));
    }

    void widgetPaintsTheCurrentFrame()
    {
        auto player = makePlayer(false);
        showAtOnce(*player, solidPicture(Qt::red));
        player->setTransitionStyle(121);
        player->LoadPicture(solidPicture(Qt::blue));
        player->Play();
        // 600 ms is frame 36, the second one shown after frame 0. The grab is converted to RGB32
        // so that both images have the same format when compared.
        m_clock.advanceMs(600);
        QTRY_COMPARE(player->framesShown(), 2);
        QCOMPARE(player->grab().toImage().convertToFormat(QImage::Format_RGB32), player->currentFrame());
    }

    void emptyWidgetChangesAtOnce()
    {
        auto player = makePlayer(true, QSize(0, 0));
        QSignalSpy finished(player.get(), &TPicturePlayer::transitionFinished);
        player->setTransitionStyle(5);
        player->LoadPicture(solidPicture(Qt::blue));
        player->Play();
        // Without an area there are no frames to draw, so the change is immediate whatever the
        // style. The picture is kept, and the resize below renders it without another Play.
        QVERIFY(!player->isPlaying());
        QCOMPARE(finished.count(), 1);
        player->resize(kPlayerSize);
        player->show();
        QCOMPARE(player->currentFrame(), solidPicture(Qt::blue).render(kPlayerSize, Qt::black));
    }

    void resizingDuringATransitionEndsAtTheNewSize_data() { addModes(); }

    void resizingDuringATransitionEndsAtTheNewSize()
    {
        QFETCH(bool, threaded);
        auto player = makePlayer(threaded);
        showAtOnce(*player, solidPicture(Qt::red));
        player->setTransitionStyle(141);
        player->LoadPicture(solidPicture(Qt::blue));
        player->Play();
        m_clock.advanceMs(300);
        QTRY_VERIFY(player->framesShown() >= 2);
        // The frame must have the new size as soon as resize returns, even with a transition under
        // way.
        player->resize(90, 160);
        QCOMPARE(player->currentFrame().size(), QSize(90, 160));
        m_clock.advanceMs(200);
        // A further frame has to arrive after the resize, still at the new size; one computed for
        // the old size must not come back.
        QTRY_VERIFY(player->framesShown() >= 3);
        QCOMPARE(player->currentFrame().size(), QSize(90, 160));
        // 300 + 200 + 500 ms make up the original second: resizing does not restart the
        // transition.
        m_clock.advanceMs(500);
        QTRY_VERIFY(!player->isPlaying());
        QCOMPARE(player->currentFrame(), solidPicture(Qt::blue).render(QSize(90, 160), Qt::black));
    }

    void unreadableFileKeepsWhatWasThere()
    {
        QTemporaryDir dir;
        auto player = makePlayer(false);
        showAtOnce(*player, solidPicture(Qt::red));
        const QImage before = player->currentFrame();
        // The failed load leaves no picture waiting, so the Play that follows has nothing to start
        // and the screen stays as it was.
        QVERIFY_THROWS_EXCEPTION(PictureError, player->LoadFromFile(dir.filePath(QStringLiteral("gone.png"))));
        QVERIFY(!player->HasNextPicture());
        player->Play();
        QCOMPARE(player->currentFrame(), before);
    }

    void unknownStyleChangesAtOnce()
    {
        auto player = makePlayer(false);
        // The setter turns a number outside the catalogue into the cut, where transitionStyle(int)
        // throws for one.
        player->setTransitionStyle(500);
        QCOMPARE(player->transitionStyle(), 0);
        player->LoadPicture(solidPicture(Qt::blue));
        player->Play();
        QVERIFY(!player->isPlaying());
    }
};

QTEST_MAIN(TestPicturePlayer)
#include "tst_pictureplayer.moc"
