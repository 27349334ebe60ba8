#pragma once

// The fonts the layouts name, mapped once to installed fonts of similar
// width, and the measuring every fitting rule uses.
//
// Sizes: the layouts give a font as its character height in pixels at design
// size. That is the em height (the height the font is designed on, without
// line gap), which is what QFont::setPixelSize sets, so a size of 107 is
// setPixelSize(107) on the stand-in font. Sizes are pixels, not points, so a
// screen's DPI never changes them.

#include <QFont>
#include <QString>

#include <functional>

namespace sv::display {

// The installed family drawn for a design family: the design family itself
// when it is installed; otherwise its stand-in of the same width class:
// "Tahoma" -> "Liberation Sans", "Arial Narrow" -> "Liberation Sans Narrow",
// "Lucida Console" -> "Liberation Mono" (the mono one has the same 0.6 em
// advance). Any other family is returned as is.
QString installedFamily(const QString &designFamily);

// Whether a font family is installed. The program asks the font database;
// tests put their own answer in (null restores the font database's).
using FamilyLookup = std::function<bool(const QString &family)>;
void setFamilyLookup(FamilyLookup lookup);

// The font a label is drawn with. pixelSize below 1 is taken as 1.
QFont displayFont(const QString &designFamily, int pixelSize, bool bold, bool underline = false);

// Width of text drawn in font, in pixels.
int textWidth(const QFont &font, const QString &text);
// Height of a line of text drawn in font (ascent + descent), in pixels.
int textHeight(const QFont &font, const QString &text);

// text shortened by one character at a time from its end until it is no
// wider than width in font (an empty text stays empty; a character pair that
// makes up one symbol is dropped together).
QString shortenToWidth(const QString &text, const QFont &font, int width);

} // namespace sv::display
