#pragma once

// The application-wide error handler. Every exception that reaches the event
// loop (a click handler, a timer tick, a queued call) is caught in notify()
// and handled here:
//   - DbError LostConnection (11276): the installed LostConnectionHandler
//     (the main window) stops everything, tells the operator and restarts;
//     it is called once, however many ticks fail on the dead connection;
//   - anything else: the standard error box with the error's text, and the
//     program carries on.
// Nothing is shown inside the catch: the report is queued and the box opens
// from the event loop, so the failed tick returns at once and every timer,
// the failing one too, keeps running while the box waits. An error whose
// text is already open or waiting is not shown a second time.

#include <QApplication>

#include <exception>

namespace sv::db {
class DbError;
}

namespace sv::app {

class LostConnectionHandler
{
public:
    virtual ~LostConnectionHandler() = default;
    virtual void ApplicationLostConnection(const sv::db::DbError &error) = 0;
};

// The handler installed by the main window; null before and after it.
void installLostConnectionHandler(LostConnectionHandler *handler);
void removeLostConnectionHandler(LostConnectionHandler *handler);

// Handles one caught exception as described above: queues its report and
// returns without waiting for the operator.
void HandleApplicationException(std::exception_ptr error);

// The error's own message: DbError's message, what() of anything else.
QString errorMessage(const std::exception &error);

class TSkyvaneApplication : public QApplication
{
    Q_OBJECT

public:
    TSkyvaneApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace sv::app
