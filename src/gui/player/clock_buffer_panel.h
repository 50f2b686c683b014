// The main window's top left corner: the chip's clock (Atari ST, Amstrad,
// Spectrum: one lamp of three lit, the clock's name beside them) and the
// number of output buffers (a slider, 3..127, with its count).
#pragma once

#include <QButtonGroup>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>

#include "studio/studio.h"

class QSlider;

namespace ym::gui {

class DrawnPanel;
class GlyphButton;

class ClockBufferPanel : public QWidget {
public:
    // Sits at `place` on the main window's client area.
    ClockBufferPanel(Studio& studio, QWidget* client, QRect place);

    // The clock in force (after a song change: the song's own); a mode
    // outside 0..2 lights no lamp and names nothing.
    void showClockMode(int mode);
    // The output's buffer count, after something other than the slider changed it.
    void showBufferCount(int count);

    // For tests. Modes 0..2: Atari ST, Amstrad, Spectrum.
    GlyphButton* clockButton(int mode) const { return clockButtons_[size_t(mode)]; }
    QSlider* bufferSlider() const { return bufferSlider_; }
    QString clockLabel() const;
    QString bufferText() const;

private:
    void chooseClock(int mode);
    void changeBufferCount(int count);

    Studio& studio_;
    DrawnPanel* clockPanel_ = nullptr;
    std::array<GlyphButton*, 3> clockButtons_{};
    QButtonGroup clockGroup_;
    int clockMode_ = 0;
    DrawnPanel* bufferPanel_ = nullptr;
    QSlider* bufferSlider_ = nullptr;
};

}  // namespace ym::gui
