/*
 * Paints the spectrum bars and the channel volume bars. The analyzer feeds each register snapshot
 * to its model and asks for a repaint only when a height changed; the paint handler reads the
 * stored heights later, when Qt paints. The meter does the same with one clamped level.
 */
#include "gui/tracker/analyzer_view.h"

#include <QPainter>

#include "gui/widgets/drawn_panel.h"

namespace ym::gui {

AnalyzerView::AnalyzerView(QWidget* parent, QRect place) : QWidget(parent) {
    setGeometry(place);
    panel_ = makePanel(this, QRect(QPoint(0, 0), place.size()), DrawnPanel::Bevel::Lowered);
    auto* title = makePanel(panel_, QRect(1, 1, place.width() - 2, 16), DrawnPanel::Bevel::Raised,
                            QStringLiteral("Spectrum Analyzer"));
    title->setColour(QColor(0, 40, 0));
    panel_->setPaintHandler([this](QPainter& p) {
        static const QColor green(0, 255, 0);
        // Bands count from 1, so entry 0 of bars_ is not drawn.
        for (int band = 1; band <= spectrumBandCount; ++band) {
            const SpectrumBar bar = spectrumBar(band, bars_[size_t(band)]);
            p.fillRect(QRect(bar.left, bar.clearTop, bar.right - bar.left, bar.barTop - bar.clearTop), Qt::black);
            p.fillRect(QRect(bar.left, bar.barTop, bar.right - bar.left, bar.bottom - bar.barTop), green);
        }
    });
}

void AnalyzerView::showRegisters(const std::array<uint8_t, 16>& registers) {
    const std::array<int32_t, 24>& now = model_.tick(registers);
    if (now == bars_) return;
    bars_ = now;
    panel_->update();
}

ChannelMeter::ChannelMeter(QWidget* parent, QRect place) : QWidget(parent) {
    setGeometry(place);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChannelMeter::setLevel(int level) {
    level = std::clamp(level, 0, maximum);
    if (level == level_) return;
    level_ = level;
    update();
}

void ChannelMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(QColor(0, 90, 0));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inside = rect().adjusted(2, 2, -2, -2);
    // Multiplying first keeps the fraction: height 40 at level 5 gives 200 / 15 = 13 pixels, while
    // 5 / 15 alone would be 0. Level 0 gives an empty bar.
    const int h = inside.height() * level_ / maximum;
    p.fillRect(QRect(inside.left(), inside.bottom() + 1 - h, inside.width(), h), QColor(0, 255, 0));
}

}  // namespace ym::gui
