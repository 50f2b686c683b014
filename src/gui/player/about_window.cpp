#include "gui/player/about_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <utility>

#include "gui/widgets/drawn_panel.h"
#include "gui/widgets/palette.h"

namespace ym::gui {

namespace {

// ---- layout: client coordinates ----
// The picture panel, black and lowered, with the animation's frame inside
// it at (2,2); a click on it closes the box.
constexpr QRect picturePanelPlace(15, 13, 644, 484);
constexpr QPoint frameAt(2, 2);

// Point sizes at the screen's 96 dpi, set in pixels so every machine letters alike.
// Lettering without smoothing: every lit pixel is the full green, so text
// stays crisp wherever it lands on the bars.
QFont aboutFont(int pixels) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setStyleHint(QFont::SansSerif);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}
constexpr int smallPixels = 11;  // 8 points
constexpr int largePixels = 19;  // 14 points
constexpr int logoPixels = 56;   // 42 points

QImage blackImage(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

void letter(QPainter& p, int x, int y, const QString& text) {
    const QFontMetrics fm(p.font());
    p.drawText(QRect(x, y, fm.horizontalAdvance(text) + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
}

PixelImage capture(const QImage& img, int x0, int y0, int width, int height) {
    PixelImage out(width, height);
    for (int y = 0; y < height; ++y) {
        const int sy = y0 + y;
        if (sy < 0 || sy >= img.height()) continue;
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(sy));
        for (int x = 0; x < width; ++x) {
            const int sx = x0 + x;
            if (sx >= 0 && sx < img.width()) out.at(x, y) = line[sx] & 0x00FFFFFFu;
        }
    }
    return out;
}

// Rows and columns with ink, as [first, last]; empty when first > last.
struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Ink inkOf(const QImage& img, int firstRow, int lastRow) {
    Ink ink;
    for (int y = std::max(0, firstRow); y <= std::min(img.height() - 1, lastRow); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) != 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    }
    return ink;
}

QImage letteredBlock(int width, int height, const auto& lines) {
    QImage img = blackImage(width, height);
    QPainter p(&img);
    p.setPen(textColour());
    for (const about::TextLine& line : lines) {
        p.setFont(aboutFont(line.large ? largePixels : smallPixels));
        letter(p, line.x, line.y, QString::fromLatin1(line.text));
    }
    return img;
}

// The logo's lettering, placed so that its ink lies in the middle of the
// captured rectangle (x 3..316, y 14..67).
PixelImage captureLogo() {
    // Bold and condensed: heavy strokes that still fit the 314 columns.
    QFont font = aboutFont(logoPixels);
    font.setBold(true);
    font.setStretch(QFont::Condensed);
    const QString name = QString::fromLatin1(about::productName);
    const auto draw = [&](int x, int y) {
        QImage img = blackImage(370, 90);
        QPainter p(&img);
        p.setFont(font);
        p.setPen(textColour());
        letter(p, x, y, name);
        return img;
    };
    const Ink ink = inkOf(draw(0, 0), 0, 89);
    int dx = 0, dy = 0;
    if (ink.right >= ink.left) {
        dx = 3 + (AboutArt::logoWidth - (ink.right - ink.left + 1)) / 2 - ink.left;
        dy = 14 + (AboutArt::logoHeight - (ink.bottom - ink.top + 1)) / 2 - ink.top;
    }
    return capture(draw(dx, dy), 3, 14, AboutArt::logoWidth, AboutArt::logoHeight);
}

// Every glyph at 42 points in a 52-pixel cell; all cells as tall as the ink
// of the whole set plus a blank row above and below.
ScrollFont captureScrollFont() {
    const QFont font = aboutFont(logoPixels);
    const QFontMetrics fm(font);
    constexpr int cellRows = 82;
    std::array<QImage, ScrollFont::glyphCount> cells;
    ScrollFont out;
    int first = cellRows, last = -1;
    for (int g = 0; g < ScrollFont::glyphCount; ++g) {
        const QChar ch = g == ScrollFont::strokedOGlyph ? QChar(0x00F8) : QChar(char16_t(32 + g));
        cells[size_t(g)] = blackImage(ScrollFont::cellWidth, cellRows);
        QPainter p(&cells[size_t(g)]);
        p.setFont(font);
        p.setPen(textColour());
        p.drawText(QRect(0, 0, 4 * ScrollFont::cellWidth, cellRows), Qt::AlignLeft | Qt::AlignTop, QString(ch));
        p.end();
        const Ink ink = inkOf(cells[size_t(g)], 1, 80);
        if (ink.bottom >= 0) {
            first = std::min(first, ink.top);
            last = std::max(last, ink.bottom);
        }
        out.advance[size_t(g)] = fm.horizontalAdvance(ch);
    }
    if (last < 0) first = last = 1;
    const int top = first - 1;
    out.rows = last + 1 - top + 1;
    for (int g = 0; g < ScrollFont::glyphCount; ++g)
        out.glyphs[size_t(g)] = capture(cells[size_t(g)], 0, top, ScrollFont::cellWidth, out.rows);
    return out;
}

}  // namespace

AboutArt AboutWindow::captureArt() {
    AboutArt art;
    art.logo = captureLogo();
    art.info = capture(letteredBlock(390, 95, about::infoLines), 0, 0, AboutArt::infoWidth, AboutArt::infoHeight);
    art.thanks =
        capture(letteredBlock(460, 99, about::thanksLines), 0, 0, AboutArt::thanksWidth, AboutArt::thanksHeight);
    art.picture = makeAboutPicture();
    art.font = captureScrollFont();
    art.scrollText = about::scrollText;
    return art;
}

AboutWindow::AboutWindow(Studio& studio, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      studio_(studio),
      animation_(captureArt()),
      shown_(AboutAnimation::frameWidth, AboutAnimation::frameHeight, QImage::Format_RGB32) {
    setWindowTitle(caption);
    setFixedSize(clientWidth, clientHeight);
    setFont(smallFont());
    // Every pixel is painted: nothing to erase first, so no flash of background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setEnabled(false);

    panel_ = new DrawnPanel(this);
    panel_->setGeometry(picturePanelPlace);
    panel_->setBevel(DrawnPanel::Bevel::Lowered);
    panel_->setAttribute(Qt::WA_OpaquePaintEvent);
    panel_->setPaintHandler([this](QPainter& p) { p.drawImage(frameAt, shown_); });
    panel_->installEventFilter(this);
    showFrame();

    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(timerIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &AboutWindow::onTimerTick);
    // Quitting closes every window first; that close must not undo the
    // start-up tune. The application's quit request comes before it.
    qApp->installEventFilter(this);
}

AboutWindow::~AboutWindow() {
    timer_.stop();
    splashCleanUp_ = nullptr;
}

void AboutWindow::open() {
    setEnabled(true);
    if (isVisible()) {
        raise();
        return;
    }
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    show();
}

void AboutWindow::showAsSplash(std::function<void()> onClosed) {
    splashCleanUp_ = std::move(onClosed);
    open();
}

void AboutWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;  // back from minimised: carry on
    animation_.start();
    showFrame();
    timer_.start();
}

void AboutWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) timer_.stop();
}

void AboutWindow::closeEvent(QCloseEvent* event) {
    // Taken out first: a clean-up that closes windows cannot run it twice.
    if (auto cleanUp = std::exchange(splashCleanUp_, nullptr)) cleanUp();
    timer_.stop();
    setEnabled(false);
    event->accept();
}

void AboutWindow::onTimerTick() {
    // The frame composed by the last tick goes up first, then the next is made.
    showFrame();
    const std::array<uint8_t, 16> r = studio_.snapshot().registers;
    if (animation_.tick({r[8], r[9], r[10]})) close();
}

void AboutWindow::showFrame() {
    const std::vector<uint32_t>& frame = animation_.frame();
    for (int y = 0; y < AboutAnimation::frameHeight; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(shown_.scanLine(y));
        const uint32_t* src = frame.data() + size_t(y) * AboutAnimation::frameWidth;
        for (int x = 0; x < AboutAnimation::frameWidth; ++x) dst[x] = src[x] | 0xFF000000u;
    }
    panel_->update();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit) {
        dropSplashCleanUp();
        return false;
    }
    if (watched == panel_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && panel_->rect().contains(mouse->position().toPoint())) {
            animation_.click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The background picture: dark blue fading into green, with the main
// window's faint scan lines.
void AboutWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, QColor(0, 10, 30));
    gradient.setColorAt(1.0, QColor(0, 34, 12));
    p.fillRect(rect(), gradient);
    p.setPen(QColor(0, 60, 20));
    for (int y = 1; y < height(); y += 3) p.drawLine(0, y, width(), y);
}

}  // namespace ym::gui
