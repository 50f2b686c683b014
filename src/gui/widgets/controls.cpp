/*
 * Paints small custom widgets straight from their current state: a paint event fills the
 * background, then draws on it with coordinates taken from the widget's size or centre, so no
 * picture is kept between repaints. Pressed and checked come from Qt's button base class, while a
 * meter's value and a button's text are set by the owner and schedule a repaint. The slider is the
 * exception: it is a stock QSlider, configured and coloured through a style sheet.
 */
#include "gui/widgets/controls.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "gui/widgets/palette.h"

namespace ym::gui {

GlyphButton::GlyphButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
    setFocusPolicy(Qt::NoFocus);
    setFont(smallFont());
}

// Reached from the default branch of paintEvent, which has already painted the background and
// frame. The brush carries the ink here, because these shapes are filled, not outlined.
void GlyphButton::drawTransportGlyph(QPainter& p, const QColor& ink) {
    // Filled shapes, centred, 8 pixels high: bars and triangles as on a tape deck.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Without a pen a rectangle covers exactly the width and height given; an outline would make
    // it one pixel larger each way.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const int cx = width() / 2, cy = height() / 2;
    // The direction follows from which side of the base the tip lies on. On a 20 x 20 button Play
    // has its base at x = 7 and its tip at x = 14, spanning y = 6 to 14.
    const auto triangle = [&p](int tipX, int baseX, int midY) {
        const QPoint points[3] = {{baseX, midY - 4}, {baseX, midY + 4}, {tipX, midY}};
        p.drawPolygon(points, 3);
    };
    switch (glyph_) {
    case Glyph::Previous:
        p.drawRect(cx - 5, cy - 4, 2, 9);
        triangle(cx - 3, cx + 4, cy);
        break;
    case Glyph::Stop:
        p.drawRect(cx - 4, cy - 4, 9, 9);
        break;
    case Glyph::Next:
        triangle(cx + 3, cx - 4, cy);
        p.drawRect(cx + 4, cy - 4, 2, 9);
        break;
    case Glyph::Play:
        triangle(cx + 4, cx - 3, cy);
        break;
    case Glyph::Pause:
        p.drawRect(cx - 4, cy - 4, 3, 9);
        p.drawRect(cx + 2, cy - 4, 3, 9);
        break;
    default:
        break;
    }
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A checked toggle looks the same as one being pressed.
    const bool down = isDown() || isChecked();
    const QColor ink = down ? textColour() : QColor(0, 130, 0);
    p.fillRect(rect(), down ? QColor(0, 60, 0) : QColor(Qt::black));
    p.setPen(down ? textColour() : dimColour());
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, so the
    // rectangle is shrunk by one to keep them inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    p.setPen(ink);
    const int w = width(), h = height();
    const int top = 4, bottom = h - 5, mid = h / 2;
    switch (glyph_) {
    case Glyph::Tone: {  // a square wave
        QPainterPath path;
        // A width of 31 gives x0 = 5, x1 = 25 and step = 5. The lower bound of 1 matters on narrow
        // buttons, where the division gives 0 and the loop below would not advance.
        const int x0 = 5, x1 = w - 6, step = std::max(1, (x1 - x0) / 4);
        path.moveTo(x0, bottom);
        int x = x0;
        bool high = false;
        // Each pass runs level to x and then draws the vertical edge there. With the numbers above
        // the edges fall at 5, 10, 15 and 20, and the wave ends low.
        while (x + step <= x1) {
            path.lineTo(x, high ? top : bottom);
            high = !high;
            path.lineTo(x, high ? top : bottom);
            x += step;
        }
        // Carries the last level on to the right margin, also when the width is no multiple of the
        // step.
        path.lineTo(x1, high ? top : bottom);
        p.drawPath(path);
        break;
    }
    case Glyph::Noise: {  // a fixed jagged line
        static constexpr int jag[] = {2, -3, 4, -1, 3, -4, 1, -2, 4, -3, 2, 0, -4, 3, -2, 1, 4, -3};
        QPoint last(5, mid);
        // Offsets are pixels from the middle line, one per column. Drawing stops at the end of the
        // table or at the right margin, whichever comes first: a button 20 wide uses nine of them.
        for (int i = 0; i < int(std::size(jag)) && 6 + i < w - 5; ++i) {
            const QPoint next(6 + i, mid + jag[i]);
            p.drawLine(last, next);
            last = next;
        }
        break;
    }
    case Glyph::Envelope: {  // two saw teeth
        // Both teeth share one whole-pixel width, so a width of 31 gives ramps from 5 to 15 and
        // from 15 to 25, each with a vertical drop at its end.
        const int x0 = 5, x1 = w - 6, half = (x1 - x0) / 2;
        for (int k = 0; k < 2; ++k) {
            const int a = x0 + k * half;
            p.drawLine(a, bottom, a + half, top);
            p.drawLine(a + half, top, a + half, bottom);
        }
        break;
    }
    case Glyph::Text:
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, glyphText_);
        break;
    case Glyph::Lamp:
        p.fillRect(rect().adjusted(2, 2, -2, -2), down ? textColour() : QColor(0, 30, 0));
        break;
    default:
        drawTransportGlyph(p, ink);
        break;
    }
}

// The maximum is raised to at least 1 because paintEvent divides by it.
MeterBar::MeterBar(int maximum, QWidget* parent) : QWidget(parent), maximum_(std::max(1, maximum)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MeterBar::setValue(int value) {
    // Callers may set the value on every tick; an unchanged one costs no repaint. The value is
    // stored as given and limited only when painted.
    if (value == value_) return;
    value_ = value;
    update();
}

void MeterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // Multiplying before dividing keeps the fraction: 5 of 15 on a width of 60 fills 20 pixels.
    // Values above the maximum fill the bar, negative ones leave it black.
    const int filled = std::clamp(value_, 0, maximum_) * width() / maximum_;
    p.fillRect(0, 0, filled, height(), textColour());
}

QSlider* makeTrackBar(Qt::Orientation orientation, int minimum, int maximum, QWidget* parent) {
    auto* s = new QSlider(orientation, parent);
    s->setRange(minimum, maximum);
    s->setTickPosition(QSlider::NoTicks);
    s->setFocusPolicy(Qt::NoFocus);
    // A page is a sixteenth of the range, 15 for 0 to 255, and at least 1 so that short ranges
    // still move.
    s->setPageStep(std::max(1, (maximum - minimum) / 16));
    if (orientation == Qt::Vertical) {
        // Qt puts a vertical slider's minimum at the bottom. The appearance is flipped to bring it
        // to the top, and the controls with it so that wheel and key directions match.
        s->setInvertedAppearance(true);
        s->setInvertedControls(true);
        // The negative margin lets the thumb stand out 5 pixels on both sides of the 4-pixel
        // groove.
        s->setStyleSheet(QStringLiteral(
            "QSlider::groove:vertical { background: rgb(0,85,0); width: 4px; }"
            "QSlider::handle:vertical { background: rgb(0,255,0); height: 11px; margin: 0 -5px; }"));
    } else {
        s->setStyleSheet(QStringLiteral(
            "QSlider::groove:horizontal { background: rgb(0,85,0); height: 4px; }"
            "QSlider::handle:horizontal { background: rgb(0,255,0); width: 11px; margin: -4px 0; }"));
    }
    return s;
}

PanelButton::PanelButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
    setFocusPolicy(Qt::NoFocus);
}

// Unlike GlyphButton, this looks at the pressed state alone, so a checked state would not show.
void PanelButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool down = isDown();
    p.fillRect(rect(), down ? QColor(0, 60, 0) : QColor(Qt::black));
    p.setPen(down ? textColour() : dimColour());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QColor ink = down ? textColour() : QColor(0, 200, 0);
    p.setPen(ink);
    // Lines ignore the brush; it is there for the filled head of LoopHere.
    p.setBrush(ink);
    // The glyphs keep within 3 pixels of this centre and do not scale with the button.
    const int c = width() / 2, m = height() / 2;
    switch (glyph_) {
    case Glyph::Plus:
        p.drawLine(c - 2, m, c + 2, m);
        p.drawLine(c, m - 2, c, m + 2);
        break;
    case Glyph::Minus:
        p.drawLine(c - 2, m, c + 2, m);
        break;
    case Glyph::Load:  // an arrow into a tray
        p.drawLine(c, m - 3, c, m + 1);
        p.drawLine(c - 2, m - 1, c, m + 1);
        p.drawLine(c + 2, m - 1, c, m + 1);
        p.drawLine(c - 2, m + 3, c + 2, m + 3);
        break;
    case Glyph::Save:  // an arrow out of a tray
        p.drawLine(c, m - 3, c, m + 1);
        p.drawLine(c - 2, m - 1, c, m - 3);
        p.drawLine(c + 2, m - 1, c, m - 3);
        p.drawLine(c - 2, m + 3, c + 2, m + 3);
        break;
    case Glyph::Clear:  // a cross
        p.drawLine(c - 2, m - 2, c + 2, m + 2);
        p.drawLine(c - 2, m + 2, c + 2, m - 2);
        break;
    case Glyph::LoopHere: {  // a marker pin: a line with a head
        p.drawLine(c, m - 1, c, m + 3);
        const QPoint head[3] = {{c - 2, m - 3}, {c + 2, m - 3}, {c, m - 1}};
        p.drawPolygon(head, 3);
        break;
    }
    case Glyph::CutStart:  // a bracket, and an arrow out of the song to the left
        p.drawLine(c + 1, m - 3, c + 1, m + 3);
        p.drawLine(c + 1, m - 3, c + 3, m - 3);
        p.drawLine(c + 1, m + 3, c + 3, m + 3);
        p.drawLine(c - 1, m - 2, c - 3, m);
        p.drawLine(c - 3, m, c - 1, m + 2);
        break;
    case Glyph::CutEnd:  // a bracket, and an arrow out of the song to the right
        p.drawLine(c - 1, m - 3, c - 1, m + 3);
        p.drawLine(c - 3, m - 3, c - 1, m - 3);
        p.drawLine(c - 3, m + 3, c - 1, m + 3);
        p.drawLine(c + 1, m - 2, c + 3, m);
        p.drawLine(c + 3, m, c + 1, m + 2);
        break;
    }
}

}  // namespace ym::gui
