// Text advances without shaping every text: the widths of the printable ASCII characters and
// of their pairs (kerning, ligatures of two), measured once per font, from which the advance
// of a printable ASCII text follows as a sum. GpiQueryTextBox and GpiCharStringAt (gpi.cpp)
// use it, so a listing of a million names is measured without shaping a million texts; their
// widths still equal what drawing advances. Any other text is shaped in full.
#pragma once

#include "platform/os2def.h"

#include <QFont>
#include <QString>

#include <string_view>

namespace pm {

// The advance of the program's bytes (see TextFromBytes) in the font, in whole pels rounded
// up, so that a text drawn after it never overlaps it. string, when given, is the same text
// already converted; it is only read when the text has to be shaped.
LONG TextAdvance(const QFont& font, const char* text, LONG length, const QString* string = nullptr);
// TextAdvance of count texts in one font into advances, the font's table looked up once.
void TextAdvances(const QFont& font, LONG count, const std::string_view* texts, LONG* advances);

}  // namespace pm
