#include "app/core/Restart.h"

#include <QCoreApplication>
#include <QProcess>

namespace sv::app {

bool restartProgram(TSingleInst &guard, const StartOptions &options, const QString &program)
{
    guard.Release();
    const QString exe = program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
    return QProcess::startDetached(exe, restartArguments(options));
}

} // namespace sv::app
