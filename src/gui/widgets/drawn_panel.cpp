/*
 * Paints a panel in a fixed order: background, bevel, caption, then the owner's handler, so later
 * layers cover earlier ones. The setters for colour, bevel and caption store their value and
 * schedule a repaint; the painting itself happens in paintEvent.
 */
#include "gui/widgets/drawn_panel.h"

#include <QPainter>

#include "gui/widgets/palette.h"

namespace ym::gui {

DrawnPanel::DrawnPanel(QWidget* parent) : QFrame(parent), colour_(Qt::black) {
    // Qt's own frame is switched off because paintEvent draws the bevel.
    setFrameShape(QFrame::NoFrame);
    setFont(smallFont());
    // The whole surface is painted here: nothing behind it needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawnPanel::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void DrawnPanel::setBevel(Bevel bevel) {
    bevel_ = bevel;
    update();
}

void DrawnPanel::setCaption(const QString& caption, Qt::Alignment alignment) {
    caption_ = caption;
    alignment_ = alignment;
    update();
}

void DrawnPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colour_);
    if (bevel_ != Bevel::None) {
        // Green-tinted bevel to suit the black panels.
        const QColor light(0, 150, 0), dark(0, 45, 0);
        const QColor& topLeft = bevel_ == Bevel::Raised ? light : dark;
        const QColor& bottomRight = bevel_ == Bevel::Raised ? dark : light;
        // Last pixel column and row: 99 and 19 on a 100 x 20 panel. The second pair of lines
        // overwrites the corners it shares with the first.
        const int r = width() - 1, b = height() - 1;
        p.setPen(topLeft);
        p.drawLine(0, 0, r, 0);
        p.drawLine(0, 0, 0, b);
        p.setPen(bottomRight);
        p.drawLine(0, b, r, b);
        p.drawLine(r, 0, r, b);
    }
    if (!caption_.isEmpty()) {
        p.setPen(textColour());
        p.setFont(font());
        p.drawText(rect().adjusted(2, 1, -2, -1), int(alignment_), caption_);
    }
    // Calling an empty std::function would throw. The pen passed on depends on whether a bevel or
    // caption was drawn, so a handler cannot count on it.
    if (handler_) handler_(p);
}

void drawPanelText(QPainter& p, QPoint at, const QString& text) {
    // The pen and brush are made once: every display repaints many times a second.
    static const QPen textPen(textColour());
    static const QBrush blackBrush(Qt::black);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(blackBrush);
    p.setPen(textPen);
    // drawText takes the baseline, so the ascent is added to the top: y = 20 with an ascent of 9
    // draws at 29.
    p.drawText(at.x(), at.y() + p.fontMetrics().ascent(), text);
    // Puts back the painter's default mode, so later text is not drawn on black cells; the pen
    // stays changed.
    p.setBackgroundMode(Qt::TransparentMode);
}

DrawnPanel* makePanel(QWidget* parent, QRect geometry, DrawnPanel::Bevel bevel, const QString& caption,
                     Qt::Alignment alignment) {
    auto* panel = new DrawnPanel(parent);
    panel->setGeometry(geometry);
    panel->setBevel(bevel);
    if (!caption.isEmpty()) panel->setCaption(caption, alignment);
    return panel;
}

}  // namespace ym::gui
