// The tracker's 22-band spectrum analyzer and its three channel meters,
// both fed from the register snapshot the main window's tick takes. The
// bands come from the studio's SpectrumModel; these widgets only paint.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>

#include "pictures/instrument_view.h"

namespace ym::gui {

class DrawnPanel;

class AnalyzerView : public QWidget {
public:
    AnalyzerView(QWidget* parent, QRect place);

    // One tick: the bars to draw now; the peaks fall for the next one.
    void showRegisters(const std::array<uint8_t, 16>& registers);
    // The bar heights on the panel now (index 1..22).
    const std::array<int32_t, 24>& bars() const { return bars_; }

private:
    DrawnPanel* panel_ = nullptr;
    SpectrumModel model_;
    std::array<int32_t, 24> bars_{};
};

// One channel's volume, 0..15, as a bar rising from the bottom.
class ChannelMeter : public QWidget {
public:
    static constexpr int maximum = 15;
    ChannelMeter(QWidget* parent, QRect place);
    void setLevel(int level);
    int level() const { return level_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int level_ = 0;
};

}  // namespace ym::gui
