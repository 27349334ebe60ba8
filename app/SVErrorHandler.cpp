#include "app/SVErrorHandler.h"

#include "app/ui/MessageBox.h"
#include "db/DbError.h"

#include <QPointer>
#include <QStringList>
#include <QtDebug>

#include <optional>

namespace sv::app {

namespace {

// At most this many different errors wait behind an open box; beyond that
// they are only logged, so a stream of distinct failures cannot pile up work
// for the operator.
constexpr qsizetype kMaxWaitingReports = 5;

struct Reports
{
    LostConnectionHandler *handler = nullptr;
    // Texts caught but not yet put to the operator, oldest first.
    QStringList waiting;
    // The text of the box now open; empty while none is.
    QString open;
    bool boxOpen = false;
    bool showQueued = false;
    // Set once the lost connection has been handed on: the handler ends the
    // program, so every later failure of the dead connection is a repeat.
    bool lostConnectionReported = false;
};

Reports &reports()
{
    static Reports r;
    return r;
}

QString errorCaption()
{
    return QGuiApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Skyvane")
                                                               : QGuiApplication::applicationDisplayName();
}

// Runs from the event loop: the boxes open outside any event delivery that
// failed, so every timer (the failing one included) goes on ticking, and the
// box paints like any window. Errors caught while a box is open join the
// queue unless the same text is already open or waiting.
void showWaitingReports()
{
    Reports &r = reports();
    r.showQueued = false;
    if (r.boxOpen)
        return;
    while (!r.waiting.isEmpty()) {
        r.open = r.waiting.takeFirst();
        r.boxOpen = true;
        sv::ui::MessageBox::critical(QApplication::activeWindow(), errorCaption(), r.open);
        r.boxOpen = false;
        r.open.clear();
    }
}

void queueShow()
{
    Reports &r = reports();
    if (r.showQueued || r.boxOpen)
        return; // the open box's loop takes the waiting texts when it closes
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qWarning("Error without an application: %s", qPrintable(r.waiting.join(QLatin1Char('\n'))));
        r.waiting.clear();
        return;
    }
    r.showQueued = true;
    QMetaObject::invokeMethod(app, &showWaitingReports, Qt::QueuedConnection);
}

void reportError(const QString &text)
{
    Reports &r = reports();
    if ((r.boxOpen && r.open == text) || r.waiting.contains(text)) {
        qWarning("Error already reported: %s", qPrintable(text));
        return;
    }
    if (r.waiting.size() >= kMaxWaitingReports) {
        qWarning("Error not shown, too many waiting: %s", qPrintable(text));
        return;
    }
    r.waiting.append(text);
    queueShow();
}

void reportLostConnection(const sv::db::DbError &error)
{
    Reports &r = reports();
    if (r.lostConnectionReported) {
        qWarning("Lost connection already reported: %s", qPrintable(error.message()));
        return;
    }
    r.lostConnectionReported = true;
    QCoreApplication *app = QCoreApplication::instance();
    const auto handOn = [error] {
        if (LostConnectionHandler *h = reports().handler)
            h->ApplicationLostConnection(error);
    };
    if (app)
        QMetaObject::invokeMethod(app, handOn, Qt::QueuedConnection);
    else
        handOn();
}

} // namespace

void installLostConnectionHandler(LostConnectionHandler *handler)
{
    reports().handler = handler;
    reports().lostConnectionReported = false;
}

void removeLostConnectionHandler(LostConnectionHandler *handler)
{
    if (reports().handler == handler)
        reports().handler = nullptr;
}

QString errorMessage(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const sv::db::DbError *>(&error))
        return db->message();
    return QString::fromLocal8Bit(error.what());
}

void HandleApplicationException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const sv::db::DbError &e) {
        if (e.isLostConnection() && reports().handler)
            reportLostConnection(e);
        else
            reportError(e.message());
    } catch (const std::exception &e) {
        reportError(errorMessage(e));
    } catch (...) {
        reportError(QStringLiteral("An unexpected error occurred."));
    }
}

TSkyvaneApplication::TSkyvaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool TSkyvaneApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleApplicationException(std::current_exception());
        return false;
    }
}

} // namespace sv::app
