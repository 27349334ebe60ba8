#pragma once

// Picture files as the graphic windows offer them: the file dialog's title
// and filters, the extensions the show-graphic list shows, and the texts of
// its monitor items. No widgets.

#include <QString>
#include <QStringList>

namespace sv::app {

// Title of the graphic list editor's file dialog.
inline constexpr char kSelectGraphicTitle[] = "Select Graphic To Add To List";

// The editor's filter as the program has always written it: pairs of a
// description and ';'-separated patterns, all separated by '|'.
inline constexpr char kGraphicFilter[] =
    "All (*.png;*.jpg;*.bmp;*.emf;*.wmf)|*.png;*.jpg;*.bmp;*.emf;*.wmf|"
    "Portable Network Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg|"
    "Bitmaps (*.bmp)|*.bmp|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";

// "Description|*.a;*.b|..." as Qt name filters, one per pair, each the
// description (without its own pattern list in parentheses) followed by the
// patterns in parentheses, separated by spaces: "All (*.png *.jpg)".
// A description without patterns after it is dropped.
QStringList qtNameFilters(const QString &pipeFilter);

// The six extensions the show-graphic window lists, as name filters.
QStringList graphicNameFilters(); // "*.bmp", "*.jpg", "*.jpeg", "*.wmf", "*.emf", "*.png"

// The path ends in one of the six extensions, in any case.
bool isGraphicFile(const QString &path);

// Monitor items of the show-graphic window: "Monitor " + display number, and
// back (the number after the space; 0 when there is none).
QString monitorItemText(int displayNumber);
int displayNumberOfItem(const QString &itemText);

} // namespace sv::app
