#include "app/SVErrorHandler.h"

#include "app/ui/MessageBox.h"
#include "db/DbError.h"

#include <QPointer>
#include <QtDebug>

namespace sv::app {

namespace {

LostConnectionHandler *g_handler = nullptr;
// A timer that fails on every tick must not pile up error boxes while one is
// still open; later errors are only logged until it closes.
bool g_errorBoxOpen = false;

void showStandardError(const QString &text)
{
    if (g_errorBoxOpen) {
        qWarning("Error while an error box is open: %s", qPrintable(text));
        return;
    }
    g_errorBoxOpen = true;
    const QString caption = QGuiApplication::applicationDisplayName().isEmpty()
                                ? QStringLiteral("Skyvane")
                                : QGuiApplication::applicationDisplayName();
    sv::ui::MessageBox::critical(QApplication::activeWindow(), caption, text);
    g_errorBoxOpen = false;
}

} // namespace

void installLostConnectionHandler(LostConnectionHandler *handler)
{
    g_handler = handler;
}

void removeLostConnectionHandler(LostConnectionHandler *handler)
{
    if (g_handler == handler)
        g_handler = nullptr;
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
        if (e.isLostConnection() && g_handler)
            g_handler->ApplicationLostConnection(e);
        else
            showStandardError(e.message());
    } catch (const std::exception &e) {
        showStandardError(errorMessage(e));
    } catch (...) {
        showStandardError(QStringLiteral("An unexpected error occurred."));
    }
}

TSkyvaneApplication::TSkyvaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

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
