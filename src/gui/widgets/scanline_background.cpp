/*
 * Draws the chosen look from scratch on every paint event, going row by row for the glow.
 */
#include "gui/widgets/scanline_background.h"

#include <QPainter>
#include <algorithm>

namespace ym::gui {

void ScanLineBackground::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (look_ == Look::Glow) {
        for (int y = 0; y < height(); ++y) {
            // Green fades from 34 at the top: with height 340, row 170 gets 17.
            const int g = std::max(0, 34 - y * 34 / height());
            p.setPen(y % 3 == 1 ? QColor(0, g / 3, 0) : QColor(0, g, 0));
            p.drawLine(0, y, width(), y);
        }
        return;
    }
    p.fillRect(rect(), Qt::black);
    p.setPen(QColor(0, 22, 0));
    for (int y = 1; y < height(); y += 3) p.drawLine(0, y, width(), y);
}

}  // namespace ym::gui
