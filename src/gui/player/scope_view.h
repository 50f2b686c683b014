// The main window's oscilloscope: three traces of the output, newest
// brightest, over a dim grid. Each tick draws the frame the device is
// playing now from the sample tap's copy (never the live ring) and ages the
// two traces before it.
#pragma once

#include <QImage>
#include <QPen>
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

namespace ym {
class SampleTap;
}

namespace ym::gui {

class DrawnPanel;

class ScopeView : public QWidget {
public:
    // Sits at `place` on the main window's client area.
    ScopeView(QWidget* client, QRect place);

    // One tick: the frame the device has played up to `framesPlayed` (or
    // the latest the tap holds) becomes the newest trace.
    void drawLatestFrame(const SampleTap& tap, uint64_t framesPlayed);

    // The picture as shown, for tests.
    const QImage& image() const { return image_; }

private:
    static constexpr int traceLength = 401;
    static constexpr int tracePoints = 393;

    DrawnPanel* screen_ = nullptr;
    QImage image_;
    QPen gridPen_;
    std::array<QPen, 3> tracePens_;  // newest first
    std::array<std::array<int16_t, traceLength>, 3> traces_{};
    std::vector<int16_t> samples_;
};

}  // namespace ym::gui
