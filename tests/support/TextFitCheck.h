#pragma once

// One check for every window placed by hand: no visible label, button, check
// box or radio button shows a caption wider than itself, no two sibling
// captions are drawn over each other, and no label's caption runs into a
// sibling button. Measured here on its own terms (the
// widget's font, the style's indicator, spacing, margin and frame metrics),
// not with the program's fitting code, so it judges that code.
//
//   QStringList faults = svtest::textFitFaults(window);
//   QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

#include <QStringList>

class QWidget;

namespace svtest {

QStringList textFitFaults(const QWidget *window);
// The same with every page of every tab widget shown in turn (each left on
// the page it was on).
QStringList textFitFaultsOnEveryTab(QWidget *window);

} // namespace svtest
