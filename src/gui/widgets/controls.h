// Small green-on-black controls drawn in code: flat glyph buttons (toggles,
// lamps, transport buttons), meter bars, track bars and panel buttons.
#pragma once

#include <QAbstractButton>
#include <QSlider>
#include <QString>
#include <QWidget>

class QPainter;

namespace ym::gui {

// A flat button that draws its own glyph; checkable ones show their state.
// Takes no keyboard focus, so a click never steals keys from elsewhere.
class GlyphButton : public QAbstractButton {
public:
    enum class Glyph { Tone, Noise, Envelope, Text, Lamp, Previous, Stop, Next, Play, Pause };

    GlyphButton(Glyph glyph, QWidget* parent = nullptr);

    void setGlyphText(const QString& text) { glyphText_ = text; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawTransportGlyph(QPainter& p, const QColor& ink);

    Glyph glyph_;
    QString glyphText_;
};

// A horizontal meter: a bar in the text colour on black, full at the maximum
// (and above it).
class MeterBar : public QWidget {
public:
    explicit MeterBar(int maximum, QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return value_; }
    int maximum() const { return maximum_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int maximum_;
    int value_ = 0;
};

// The windows' slider: no ticks, thumb 11 pixels long, out of the Tab
// chain. Vertical ones have their minimum at the top.
QSlider* makeTrackBar(Qt::Orientation orientation, int minimum, int maximum, QWidget* parent);

// A small button on a panel (playlist, song information): a dim frame, lit
// while pressed, and a glyph drawn in code. It takes no keyboard focus.
class PanelButton : public QAbstractButton {
public:
    enum class Glyph { Plus, Minus, Load, Save, Clear, LoopHere, CutStart, CutEnd };
    PanelButton(Glyph glyph, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Glyph glyph_;
};

}  // namespace ym::gui
