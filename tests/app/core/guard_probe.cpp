// The program cut down to its guard: a real second process for the guard
// tests. It takes the program's command line, reports what happens to the
// local server named by SV_PROBE_REPORT, one line at a time, and obeys the
// commands "restart" and "quit" read from there.
//
//   options <restart arguments joined by '|'>
//   refused                              (then exits with code 3)
//   started serving|unserved <pid>
//   param <text>, foreground             (what reaches this copy's guard)
//   restarting | restart failed

#include "app/core/CommandLine.h"
#include "app/core/Restart.h"
#include "app/core/USingleInst.h"

#include <QCoreApplication>
#include <QLocalSocket>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const sv::app::StartOptions options = sv::app::parseCommandLine(app.arguments());

    QLocalSocket report;
    report.connectToServer(qEnvironmentVariable("SV_PROBE_REPORT"));
    if (!report.waitForConnected(5000))
        return 10;
    auto say = [&report](const QString &line) {
        report.write(line.toUtf8() + '\n');
        report.flush();
        report.waitForBytesWritten(5000);
    };

    say(QStringLiteral("options ") + sv::app::restartArguments(options).join(u'|'));
    sv::app::TMySingleInst guard(options.settingsDir, options.parameters);
    if (!guard.AllowStart()) {
        say(QStringLiteral("refused"));
        return 3;
    }
    guard.OnParameter = [&say](const QString &p) { say(QStringLiteral("param ") + p); };
    QObject::connect(&guard, &sv::app::TSingleInst::foregroundRequested, [&say] { say(QStringLiteral("foreground")); });
    say(QStringLiteral("started %1 %2")
            .arg(guard.IsServing() ? QStringLiteral("serving") : QStringLiteral("unserved"))
            .arg(QCoreApplication::applicationPid()));

    QByteArray pending;
    QObject::connect(&report, &QLocalSocket::readyRead, [&] {
        pending += report.readAll();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray command = pending.left(end);
            pending.remove(0, end + 1);
            if (command == "restart") {
                // Stays up afterwards, like a copy still closing its windows.
                say(sv::app::restartProgram(guard, options) ? QStringLiteral("restarting")
                                                            : QStringLiteral("restart failed"));
            } else if (command == "quit") {
                app.quit();
            }
        }
    });
    QObject::connect(&report, &QLocalSocket::disconnected, &app, &QCoreApplication::quit);
    return app.exec();
}
