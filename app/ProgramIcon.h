#pragma once

// The program's own icon (app/icons/skyvane.svg, built into the program),
// drawn at the sizes a window system asks for. The package installs the same
// picture as its desktop icon.

#include <QIcon>

namespace sv::app {

QIcon programIcon();

} // namespace sv::app
