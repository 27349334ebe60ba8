#pragma once

// Starting a replacement copy after the server connection was lost.
//
//   sv::app::restartProgram(guard, options);   // then ask the app to quit
//
// The old copy gives up its guard name first and only then starts the new
// process, so the new copy's AllowStart finds nobody and starts even though
// the old copy is still closing its windows.

#include "app/core/CommandLine.h"
#include "app/core/USingleInst.h"

#include <QString>

namespace sv::app {

// Releases the guard and starts `program` (default: this executable) detached
// with restartArguments(options). False when the process could not be
// started; the guard stays released either way, as this copy is ending.
bool restartProgram(TSingleInst &guard, const StartOptions &options,
                    const QString &program = {});

} // namespace sv::app
