// The fixed colours and the font every display of the program uses.
#pragma once

#include <QColor>
#include <QFont>
#include <QRgb>

namespace ym::gui {

inline constexpr QRgb textRgb = qRgb(0, 255, 0);  // text, traces, meter bars
inline constexpr QRgb dimRgb = qRgb(0, 85, 0);    // scope grid, dim text
inline constexpr QRgb blackRgb = qRgb(0, 0, 0);

inline QColor textColour() { return QColor(textRgb); }
inline QColor dimColour() { return QColor(dimRgb); }

// The small sans-serif lettering of every window. Set by pixel size so that
// screenshots and tests look the same on every machine.
inline QFont smallFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// Its narrow face, for captions that must fit a fixed width.
inline QFont condensedFont() {
    QFont f(QStringLiteral("DejaVu Sans Condensed"));
    f.setPixelSize(11);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

}  // namespace ym::gui
