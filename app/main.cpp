// Entry: the single-instance guard, then the application with its error
// handler, then the main window.

#include "app/SVErrorHandler.h"
#include "app/ProgramIcon.h"
#include "app/SVMain.h"
#include "app/core/CommandLine.h"
#include "app/core/ScreenMonitors.h"
#include "app/core/USingleInst.h"
#include "common/Version.h"

#include <QSaveFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SV_SANITIZER_HEAP_COUNT 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace {

// --quit-after SECONDS (or =SECONDS): the bounded demo closes the main window
// normally after that long. Taken out of the parameters so it is never handed
// to a running copy.
int takeQuitAfter(QStringList &parameters, QStringList &errors)
{
    int seconds = 0;
    for (int i = 0; i < parameters.size();) {
        const QString arg = parameters.at(i);
        QString value;
        int used = 0;
        if (arg == QLatin1String("--quit-after")) {
            used = 1;
            if (i + 1 < parameters.size()) {
                value = parameters.at(i + 1);
                used = 2;
            }
        } else if (arg.startsWith(QLatin1String("--quit-after="))) {
            value = arg.mid(int(qstrlen("--quit-after=")));
            used = 1;
        }
        if (used == 0) {
            ++i;
            continue;
        }
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || n <= 0)
            errors << QStringLiteral("--quit-after needs a number of seconds above 0");
        else
            seconds = n;
        parameters.remove(i, used);
    }
    return seconds;
}

#ifdef SV_SANITIZER_HEAP_COUNT
// The checked build only: when SKYVANE_HEAP_LOG names a file, the bytes the
// program holds on the heap (the sanitizer's own count of live allocations)
// are written there every second, often enough for the soak to find the
// floor between the pictures and pages that come and go. The soak judges
// growth on it, since the resident memory of this build also holds the
// sanitizer's quarantine and free lists, which creep towards their own
// high-water mark.
void startHeapLog(QObject *owner)
{
    const QString path = qEnvironmentVariable("SKYVANE_HEAP_LOG");
    if (path.isEmpty())
        return;
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [path] {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray::number(qulonglong(__sanitizer_get_current_allocated_bytes())) + '\n');
            file.commit();
        }
    });
    timer->start(1000);
}
#endif

} // namespace

int main(int argc, char **argv)
{
    // --version and --help answer before any window system is reached, so
    // they work on a machine without a screen (the package's manual pages
    // are made from --help).
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const sv::app::StartOptions early = sv::app::parseCommandLine(arguments);
        if (early.version) {
            std::printf("skyvane %s\n", sv::kProductVersion);
            return 0;
        }
        if (early.help) {
            QTextStream(stdout) << sv::app::helpText()
                                << "  --quit-after SECONDS close the main window after that long\n";
            return 0;
        }
    }

    sv::app::TSkyvaneApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Skyvane"));
    QCoreApplication::setApplicationVersion(QLatin1String(sv::kProductVersion));
    QApplication::setWindowIcon(sv::app::programIcon());
    // The desktop entry the package installs: its icon and name in task bars.
    QGuiApplication::setDesktopFileName(QStringLiteral("skyvane"));

    sv::app::StartOptions options = sv::app::parseCommandLine(QCoreApplication::arguments());
    const int quitAfter = takeQuitAfter(options.parameters, options.errors);
    if (!options.errors.isEmpty()) {
        QTextStream(stderr) << options.errors.join(QLatin1Char('\n')) << '\n';
        return 2;
    }

    sv::app::TMySingleInst guard(options.settingsDir, options.parameters);
    if (!guard.AllowStart())
        return 0;

    // One line a copy: after a lost connection the console shows the
    // replacement taking over.
    qInfo("Skyvane %s running as process %lld%s", sv::kProductVersion, QCoreApplication::applicationPid(),
          options.reconnect ? " after a lost connection" : "");

    sv::app::MainWindowSetup setup;
    setup.monitors = options.monitors ? *options.monitors : sv::app::monitorsFromScreens();
    setup.followScreens = !options.monitors;
    setup.options = options;
    setup.guard = &guard;
    setup.quitAfterSeconds = quitAfter;
    sv::app::TfrmSGMain mainWindow(std::move(setup));
    if (mainWindow.StartupFailed())
        return 1;
    mainWindow.show();
#ifdef SV_SANITIZER_HEAP_COUNT
    startHeapLog(&app);
#endif
    return app.exec();
}
