// The application's error handler under real windows: errors thrown from
// timer ticks are reported from the event loop, after the failing tick has
// returned; one box per error however many ticks repeat it while it is
// open; every display's idle cycle goes on while the box waits; a lost
// connection reaches the installed handler once.

#include "AppWorld.h"
#include "DisplayTestAccess.h"

#include "app/SVErrorHandler.h"
#include "app/ui/MessageBox.h"
#include "db/DbError.h"
#include "display/Display.h"
#include "display/picture/PicturePlayer.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"

#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTimer>
#include <QTimerEvent>

using sv::app::TfrmSGMain;
using sv::display::TfrmDisplay;
using sv::ui::MessageBox;

namespace {

// One tick of a running timer, delivered through the application as the
// event dispatcher delivers it.
void tick(QTimer *timer)
{
    QVERIFY(timer->isActive());
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

void writePicture(const QString &path, QColor colour)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
}

class RecordingHandler final : public sv::app::LostConnectionHandler
{
public:
    void ApplicationLostConnection(const sv::db::DbError &error) override
    {
        ++calls;
        code = error.codeNumber();
    }
    int calls = 0;
    int code = 0;
};

} // namespace

class TestErrorHandler : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        MessageBox::setAutoAnswer(true);
        MessageBox::clearHistory();
    }

    void cleanup()
    {
        MessageBox::setAnswerer({});
        QCoreApplication::processEvents(); // nothing left queued for the next test
    }

    void failingPictureOnTwoDisplays()
    {
        svtest::AppWorld world;
        world.createDatabase();
        world.registerServer({}, world.sqlitePath());
        {
            sv::Settings s = world.settings();
            s.write(sv::setting::UsePrimary, true);
            s.write(sv::setting::ShowTime, false);
        }
        // Long durations: the real timers never tick on their own here.
        writePicture(world.filePath("first.png"), Qt::red);
        writePicture(world.filePath("third.png"), Qt::blue);
        QFile broken(world.filePath("second.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        QFile list(world.displayListPath());
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Text));
        list.write(QStringLiteral("%1, 600\n%2, 600\n%3, 600\n")
                       .arg(world.filePath("first.png"), broken.fileName(), world.filePath("third.png"))
                       .toUtf8());
        list.close();

        auto w = world.open(QStringLiteral("1920x1080+0+0,1280x1024+1920+0"));
        QVERIFY(!w->StartupFailed());
        const QList<TfrmDisplay *> displays = w->DisplaysInUse();
        QCOMPARE(displays.size(), 2);
        for (TfrmDisplay *d : displays) {
            d->SetSlideIndex(-1);
            sv::display::DisplayTestAccess::idleTimer(*d)->start(600'000);
        }

        // The first picture on both.
        for (TfrmDisplay *d : displays)
            tick(sv::display::DisplayTestAccess::idleTimer(*d));
        for (TfrmDisplay *d : displays)
            QCOMPARE(d->SlideIndex(), 0);

        int boxes = 0;
        bool open = false;
        bool nested = false;
        QStringList seenWhileOpen;
        MessageBox::setAnswerer([&](const MessageBox::Shown &box) {
            nested = nested || open;
            open = true;
            ++boxes;
            seenWhileOpen << box.text;
            // The box is open outside the failed ticks: both displays have
            // already skipped to the third picture and their timers run.
            for (TfrmDisplay *d : displays) {
                if (d->SlideIndex() != 2 || !d->IdleRunning() || !d->PictureLayer()->isVisible())
                    seenWhileOpen << QStringLiteral("display %1 held at %2").arg(d->DisplayNumber).arg(d->SlideIndex());
            }
            // While it waits, both cycles go round again and the bad picture
            // fails again on both.
            for (int round = 0; round < 2; ++round)
                for (TfrmDisplay *d : displays)
                    tick(sv::display::DisplayTestAccess::idleTimer(*d));
            QCoreApplication::processEvents();
            for (TfrmDisplay *d : displays) {
                if (d->SlideIndex() != 2)
                    seenWhileOpen
                        << QStringLiteral("display %1 stopped at %2").arg(d->DisplayNumber).arg(d->SlideIndex());
            }
            open = false;
            return QMessageBox::Ok;
        });

        // The second picture fails on both displays.
        for (TfrmDisplay *d : displays)
            tick(sv::display::DisplayTestAccess::idleTimer(*d));
        QCOMPARE(boxes, 0); // not from inside the failed tick
        for (TfrmDisplay *d : displays) {
            QCOMPARE(d->SlideIndex(), 2);
            QVERIFY(d->PictureLayer()->isVisible());
            QCOMPARE(d->IdleIntervalMs(), 600'000);
        }
        QCoreApplication::processEvents();
        QCOMPARE(boxes, 1);
        QVERIFY(!nested);
        QCOMPARE(seenWhileOpen.size(), 1);
        QVERIFY2(seenWhileOpen.first().contains(broken.fileName()), qPrintable(seenWhileOpen.join('\n')));
        QCoreApplication::processEvents();
        QCOMPARE(boxes, 1);
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().first().icon, QMessageBox::Critical);
        for (TfrmDisplay *d : displays)
            QVERIFY(d->IdleRunning());

        // Once the box is closed, the next failure is told again.
        MessageBox::setAnswerer({});
        for (int round = 0; round < 2; ++round)
            for (TfrmDisplay *d : displays)
                tick(sv::display::DisplayTestAccess::idleTimer(*d));
        QCoreApplication::processEvents();
        QCOMPARE(MessageBox::history().size(), 2);
        QCOMPARE(MessageBox::history().last().text, MessageBox::history().first().text);
    }

    // Different errors while a box is open wait their turn, each once.
    void differentErrorsWaitTheirTurn()
    {
        QStringList shown;
        MessageBox::setAnswerer([&](const MessageBox::Shown &box) {
            shown << box.text;
            if (shown.size() == 1) {
                for (const char *text : {"second", "first", "second", "third"}) {
                    const QString message = QString::fromLatin1(text);
                    QMetaObject::invokeMethod(
                        qApp, [message] { throw std::runtime_error(message.toStdString()); }, Qt::QueuedConnection);
                }
                QCoreApplication::processEvents();
                // All four failed calls have returned; nothing opened inside this box.
                if (shown.size() != 1)
                    shown << QStringLiteral("nested");
            }
            return QMessageBox::Ok;
        });
        QMetaObject::invokeMethod(
            qApp, [] { throw std::runtime_error("first"); }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(shown, (QStringList{"first", "second", "third"}));
    }

    void lostConnectionReachesTheHandlerOnce()
    {
        RecordingHandler handler;
        sv::app::installLostConnectionHandler(&handler);
        const auto remove = qScopeGuard([&handler] { sv::app::removeLostConnectionHandler(&handler); });
        // Three ticks of two timers find the connection gone, and another
        // error comes in between.
        QTimer a;
        QTimer b;
        const auto lost = [] {
            throw sv::db::DbError(sv::db::ErrorCode::LostConnection, QStringLiteral("server gone"));
        };
        connect(&a, &QTimer::timeout, this, lost);
        connect(&b, &QTimer::timeout, this, lost);
        a.start(600'000);
        b.start(600'000);
        tick(&a);
        tick(&b);
        QCOMPARE(handler.calls, 0); // reported from the event loop, not from the tick
        QMetaObject::invokeMethod(
            qApp, [] { throw std::runtime_error("disk full"); }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        tick(&a);
        QCoreApplication::processEvents();
        QCOMPARE(handler.calls, 1);
        QCOMPARE(handler.code, 11276);
        QVERIFY(a.isActive() && b.isActive()); // stopping them is the handler's business
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().first().text, QStringLiteral("disk full"));

        // A handler installed anew (a new main window) hears of the next loss.
        sv::app::installLostConnectionHandler(&handler);
        tick(&b);
        QCoreApplication::processEvents();
        QCOMPARE(handler.calls, 2);
    }
};

SKYVANE_APP_TEST_MAIN(TestErrorHandler)
#include "tst_errorhandler.moc"
