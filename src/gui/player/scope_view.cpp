/*
 * Keeps three sample traces and redraws them over a grid into an off-screen picture, which the
 * panel's paint handler copies to the screen. drawLatestFrame shifts the traces by one place,
 * fills the newest from the tap, repaints the whole picture and then asks the panel to update.
 */
#include "gui/player/scope_view.h"

#include <QPainter>
#include <algorithm>

#include "engine/chip.h"
#include "gui/widgets/drawn_panel.h"
#include "gui/widgets/palette.h"
#include "studio/sample_tap.h"

namespace ym::gui {

namespace {

// Inside the raised frame, relative to it.
constexpr QRect screenPlace(2, 2, 398, 87);

}  // namespace

ScopeView::ScopeView(QWidget* client, QRect place) : QWidget(client) {
    setGeometry(place);
    DrawnPanel* frame = makePanel(this, rect(), DrawnPanel::Bevel::Raised);
    screen_ = makePanel(frame, screenPlace);
    image_ = QImage(screen_->size(), QImage::Format_RGB32);
    image_.fill(Qt::black);
    // Sized once for the largest frame; drawLatestFrame caps its request at the same constant, so
    // the copies fit.
    samples_.resize(maxSamplesPerFrame);
    // Older traces fade: each colour component toward the trace colour in eighths.
    const auto faded = [](int eighths) {
        // A component of 255 gives 255 >> 3 = 31, so four eighths make 124 and three make 93.
        const auto part = [eighths](int trace, int back) { return (((trace - back) & 255) >> 3) * eighths; };
        return QColor(part(qRed(textRgb), 0), part(qGreen(textRgb), 0), part(qBlue(textRgb), 0));
    };
    gridPen_ = QPen(dimColour());
    tracePens_ = {QPen(textColour()), QPen(faded(4)), QPen(faded(3))};
    screen_->setPaintHandler([this](QPainter& p) { p.drawImage(0, 1, image_); });
}

void ScopeView::drawLatestFrame(const SampleTap& tap, uint64_t framesPlayed) {
    const int w = image_.width();
    const int h = image_.height() - 4;
    // At a height of 87, h is 83 and mid is 43. Dividing by 752 turns full scale into 43 pixels,
    // so the traces stay within rows 0 to 86.
    const int mid = h / 2 + 2;

    // Age the traces, then take the newest from the frame being heard.
    traces_[2] = traces_[1];
    // Must follow the copy into the oldest slot, or both older traces would become the same one.
    traces_[1] = traces_[0];
    uint32_t spf = 0, count = 0;
    if (const std::optional<FrameStamp> latest = tap.latestFrame()) {
        spf = std::min(latest->rate / 50, maxSamplesPerFrame);
        count = tap.copyEndingAtFrame(framesPlayed, samples_.data(), spf);
        // Falls back to the newest samples when the tap has none for the frame being heard.
        if (count == 0) count = tap.copyLatest(samples_.data(), spf);
    }
    std::array<int16_t, traceLength>& trace = traces_[0];
    trace.fill(0);
    if (count > 0) {
        // Samples spread evenly over the frame, each index rounded to the nearest.
        for (uint32_t j = 0; j < uint32_t(tracePoints); ++j) {
            // With 882 samples, point 1 gives 2157 / 786 = 2 and the last point, 392, gives sample
            // 880.
            const uint32_t index = (2 * j * spf + tracePoints) / (2 * tracePoints);
            // Points beyond a short copy keep the zero from the fill and lie on the middle line.
            if (index < count) trace[j] = samples_[index];
        }
    }

    image_.fill(Qt::black);
    QPainter p(&image_);
    p.setPen(gridPen_);
    for (int q = 0; q <= 8; ++q) p.drawLine(0, (h / 8) * q + 2, w, (h / 8) * q + 2);
    for (int q = 0; q <= 36; ++q) p.drawLine(11 * q, 2, 11 * q, h);

    std::array<QPoint, tracePoints> points;
    // Oldest first, so the newest trace ends up on top.
    for (int t = 2; t >= 0; --t) {
        for (int x = 0; x < tracePoints; ++x) points[size_t(x)] = QPoint(3 + x, mid - traces_[size_t(t)][size_t(x)] / 752);
        p.setPen(tracePens_[size_t(t)]);
        p.drawPolyline(points.data(), int(points.size()));
    }
    p.end();
    screen_->update();
}

}  // namespace ym::gui
