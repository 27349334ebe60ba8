#pragma once

// Windows laid out at fixed design places, fitted to the fonts really in use.
//
//   sv::ui::growToFitTexts(this);   // once the controls are built
//
// The design places and sizes are the minimum. A caption that needs more
// room than its control has (a wider system font, a different style) widens
// the control; a neighbour it would now run into moves right by as much,
// keeping its design gap; a container grows to hold what it contains, keeping
// its design margin; a fixed-size window stays fixed at the grown size.
// Controls that overlapped by design (two buttons sharing a place) are left
// alone. Controls inside layouts are the layouts' business, but a laid-out
// child that cannot get its minimum size grows like a caption.

#include <QRect>

class QComboBox;
class QWidget;

namespace sv::ui {

// What a text control needs to show its whole caption in its own font and
// style: the text's width plus the style's indicator, spacing, margins and
// frames. 0 for a widget that shows no caption of its own (not a label,
// button, check box or radio button, or an empty one).
int textWidthNeeded(const QWidget *control);

// Where the control draws its caption, in its own coordinates; empty without
// one.
QRect drawnTextRect(const QWidget *control);

void growToFitTexts(QWidget *window);

// Widens a combo box that sits at a fixed place to show its longest item,
// using only the free room to its right inside its parent (it moves nothing).
void widenComboToItems(QComboBox *box);

} // namespace sv::ui
