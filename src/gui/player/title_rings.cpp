#include "gui/player/title_rings.h"

#include <QPainter>
#include <algorithm>
#include <array>

#include "gui/widgets/drawn_panel.h"

namespace ym::gui {

namespace {

// Inside the raised frame, relative to it.
constexpr QRect screenPlace(2, 2, 85, 63);

// The three lines of lettering, where each is written and the area copied
// from it to lay over the rings (relative to the screen).
struct TitleLine {
    const char* text;
    QPoint at;
    QRect capture;
};
constexpr std::array<TitleLine, 3> titleLines = {{
    {"YM Studio", {14, 12}, QRect(QPoint(14, 12), QPoint(77, 24))},
    {"YM Crew", {18, 26}, QRect(QPoint(18, 26), QPoint(73, 38))},
    {"2025-26", {18, 40}, QRect(QPoint(19, 40), QPoint(68, 52))},
}};

const QString& titleText(size_t line) {
    static const std::array<QString, 3> texts = {QString::fromLatin1(titleLines[0].text),
                                                 QString::fromLatin1(titleLines[1].text),
                                                 QString::fromLatin1(titleLines[2].text)};
    return texts[line];
}

}  // namespace

TitleRings::TitleRings(QWidget* client, QRect place) : QWidget(client) {
    setGeometry(place);
    DrawnPanel* frame = makePanel(this, rect(), DrawnPanel::Bevel::Raised);
    screen_ = makePanel(frame, screenPlace);
    image_ = QImage(screen_->size(), QImage::Format_RGB32);
    image_.fill(Qt::black);
    {
        // Capture the lettering once, as the rings lay it over themselves.
        QPainter p(&image_);
        p.setFont(screen_->font());
        drawLettering(p);
    }
    for (const TitleLine& line : titleLines)
        for (int y = line.capture.top(); y <= line.capture.bottom(); ++y)
            for (int x = line.capture.left(); x <= line.capture.right(); ++x)
                letterPixels_.push_back({x, y, image_.pixel(x, y) & 0x00FFFFFFu});
    screen_->setPaintHandler([this](QPainter& p) {
        if (showsRings_) {
            p.drawImage(0, 0, image_);
            return;
        }
        drawLettering(p);
    });
}

void TitleRings::drawLettering(QPainter& p) const {
    for (size_t i = 0; i < titleLines.size(); ++i) drawPanelText(p, titleLines[i].at, titleText(i));
}

void TitleRings::drawRings(const ChipSnapshot& snapshot) {
    const bool stopped = snapshot.playState == PlayState::Stopped;
    if (stopped && !effectActive_) {
        if (showsRings_) {
            showsRings_ = false;
            screen_->update();
        }
        return;
    }
    effectActive_ = true;
    showsRings_ = true;
    const auto component = [&snapshot](int reg) {
        const int v = snapshot.registers[size_t(reg)];
        return v > 15 ? 255 : v * 16;
    };
    int red = component(regVolC), green = component(regVolB), blue = component(regVolA);
    if (stopped && red == 0 && green == 0 && blue == 0) effectActive_ = false;

    // Rings grow from the centre and darken as they grow. Each frames the
    // rectangle from (d - i, e - k) to (d + i, e + k), right and bottom
    // edges excluded; an empty rectangle (the first, k = 0) draws nothing.
    const int width = image_.width(), height = image_.height();
    const int d = width / 2;
    const int step = height / d;
    const int e = height / 2;
    const auto plot = [this, width, height](int x, int y, QRgb colour) {
        if (x >= 0 && x < width && y >= 0 && y < height) reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = colour;
    };
    int k = 0;
    for (int i = 1; i <= d; ++i) {
        const int left = d - i, right = d + i, top = e - k, bottom = e + k;
        if (right > left && bottom > top) {
            const QRgb colour = qRgb(red, green, blue);
            for (int x = left; x < right; ++x) {
                plot(x, top, colour);
                plot(x, bottom - 1, colour);
            }
            for (int y = top; y < bottom; ++y) {
                plot(left, y, colour);
                plot(right - 1, y, colour);
            }
        }
        k += step;
        red = std::max(0, red - 5);
        green = std::max(0, green - 5);
        blue = std::max(0, blue - 5);
    }
    for (const LetterPixel& px : letterPixels_)
        if (px.colour != 0) plot(px.x, px.y, px.colour | 0xFF000000u);
    screen_->update();
}

}  // namespace ym::gui
