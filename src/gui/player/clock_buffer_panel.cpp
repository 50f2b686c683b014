/*
 * Builds two drawn panels whose text is worked out anew at each paint from the clock mode last
 * shown and the slider's value. A click on a lamp goes to the studio, and the mode the studio
 * returns is the one shown; a slider move passes its count on directly. The two show methods run
 * the other way and bring the widgets in line without commanding the studio.
 */
#include "gui/player/clock_buffer_panel.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "engine/chip.h"
#include "gui/widgets/controls.h"
#include "gui/widgets/drawn_panel.h"

namespace ym::gui {

namespace {

// Client coordinates, as the main window's table; the controls inside a
// panel relative to that panel.
constexpr QRect clockPanelPlace(8, 4, 89, 17);
constexpr QPoint clockLabelAt(4, 2);
// One lamp per clock mode, named by the machine.
struct ClockLamp {
    int mode;
    QRect place;
};
constexpr std::array<ClockLamp, 3> clockLamps = {{
    {0, QRect(62, 2, 8, 12)},
    {1, QRect(70, 2, 8, 12)},
    {2, QRect(78, 2, 8, 12)},
}};
constexpr QRect bufferPanelPlace(8, 25, 89, 32);
constexpr QPoint bufferTextAt(4, 2);
constexpr QRect bufferSliderPlace(2, 13, 85, 12);
constexpr int fewestBuffers = 3, mostBuffers = 127;

// Zeros fill the count to three digits, so 3 reads "003" and the text keeps its length over the
// slider's range.
QString threeDigits(int value) { return QStringLiteral("%1").arg(value, 3, 10, QChar('0')); }

}  // namespace

ClockBufferPanel::ClockBufferPanel(Studio& studio, QWidget* client, QRect place)
    : QWidget(client), studio_(studio) {
    setGeometry(place);
    const QPoint origin = place.topLeft();

    // The table holds client coordinates, so this widget's corner is taken off: with `place` at
    // (8, 4), the buffer panel's (8, 25) becomes (0, 21).
    clockPanel_ = makePanel(this, clockPanelPlace.translated(-origin));
    clockPanel_->setPaintHandler([this](QPainter& p) { drawPanelText(p, clockLabelAt, clockLabel()); });
    clockGroup_.setExclusive(true);
    for (const ClockLamp& lamp : clockLamps) {
        auto* b = new GlyphButton(GlyphButton::Glyph::Lamp, clockPanel_);
        b->setCheckable(true);
        b->setGeometry(lamp.place);
        b->setToolTip(QString::fromLatin1(clockModes[size_t(lamp.mode)].name));
        clockGroup_.addButton(b, lamp.mode);
        clockButtons_[size_t(lamp.mode)] = b;
        // setChecked() does not emit clicked, so showClockMode() can light a lamp without setting
        // the clock again.
        connect(b, &QAbstractButton::clicked, this, [this, mode = lamp.mode] { chooseClock(mode); });
    }

    bufferPanel_ = makePanel(this, bufferPanelPlace.translated(-origin), DrawnPanel::Bevel::Raised);
    bufferSlider_ = makeTrackBar(Qt::Horizontal, fewestBuffers, mostBuffers, bufferPanel_);
    bufferSlider_->setGeometry(bufferSliderPlace);
    bufferPanel_->setPaintHandler([this](QPainter& p) { drawPanelText(p, bufferTextAt, bufferText()); });
    showBufferCount(studio_.output().bufferCount());
    connect(bufferSlider_, &QSlider::valueChanged, this, [this](int v) { changeBufferCount(v); });
}

void ClockBufferPanel::chooseClock(int mode) { showClockMode(studio_.setClockMode(mode)); }

void ClockBufferPanel::showClockMode(int mode) {
    clockMode_ = mode;
    if (mode >= 0 && mode < int(clockButtons_.size())) clockButtons_[size_t(mode)]->setChecked(true);
    clockPanel_->update();
}

QString ClockBufferPanel::clockLabel() const {
    // The mode is stored unchecked, so it is tested here before it indexes the table.
    if (clockMode_ < 0 || clockMode_ >= int(clockModes.size())) return {};
    return QString::fromLatin1(clockModes[size_t(clockMode_)].label);
}

void ClockBufferPanel::showBufferCount(int count) {
    {
        // Unblocked, setValue() would send the clamped count back to the studio: 200 would be
        // shown as 127 and then set as 127.
        const QSignalBlocker block(bufferSlider_);
        bufferSlider_->setValue(std::clamp(count, fewestBuffers, mostBuffers));
    }
    bufferPanel_->update();
}

QString ClockBufferPanel::bufferText() const { return QStringLiteral("Buffer : ") + threeDigits(bufferSlider_->value()); }

void ClockBufferPanel::changeBufferCount(int count) {
    studio_.setBufferCount(count);
    bufferPanel_->update();
}

}  // namespace ym::gui
