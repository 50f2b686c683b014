// Song texts are 8-bit Windows-1252 in the files; the widgets show Unicode.
// These two convert at the widget edge.
#pragma once

#include <QString>
#include <cstddef>
#include <string>

namespace ym::gui {

// Every byte becomes a character: 0x80..0x9F are the code page's
// typographic glyphs (euro, quotes, dashes, ...), the five bytes it leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) the control codes of the same
// number; the rest is Latin-1.
QString fromWindows1252(const std::string& bytes);

// The reverse, one byte per character: '?' for a character the code page
// lacks; the result is cut to `maxBytes` after converting.
std::string toWindows1252(const QString& text, size_t maxBytes);

}  // namespace ym::gui
