/*
 * Paints the score from a ready picture and passes clicks, wheel steps and focus changes on
 * through callbacks. showPicture stores a changed picture and marks the bitmap stale; the next
 * paintEvent then assembles it in drawBitmap from cached line images, which are themselves put
 * together from cached glyphs. The header is a child widget with its own painting, driven by the
 * mute flags instead of the picture. Nothing here moves the cursor or mutes a channel: the owner
 * does that and hands back a new picture.
 */
#include "gui/tracker/score_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "gui/widgets/palette.h"

namespace ym::gui {

namespace {

QColor colourOf(ScoreRgb c) { return QColor(c.red, c.green, c.blue); }

bool sameLine(const ScoreLine& a, const ScoreLine& b) {
    return a.kind == b.kind && a.row == b.row && a.background == b.background && a.text == b.text &&
           a.cursorLine == b.cursorLine && a.numberText == b.numberText && a.channelText == b.channelText;
}

bool samePicture(const ScoreViewPicture& a, const ScoreViewPicture& b) {
    // With both ends given, std::equal also finds a different number of lines unequal.
    return a.boxes == b.boxes && a.playMarker == b.playMarker && std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(), sameLine);
}

// One wheel notch is 120 eighths of a degree.
constexpr int wheelNotch = 120;

// Small deltas add up in the remainder: from 0, a delta of 80 gives no notch and leaves 80, and
// another 80 makes 160, one notch with 40 left. Division rounds towards zero, so the other
// direction works the same with negative numbers.
int takeNotches(int delta, int& remainder) {
    remainder += delta;
    const int notches = remainder / wheelNotch;
    remainder -= notches * wheelNotch;
    return notches;
}

}  // namespace

QFont scoreFont() {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(12);
    f.setBold(true);
    // Text is laid out in cells of fixed width, so if the family is missing its substitute should
    // be monospaced too.
    f.setStyleHint(QFont::Monospace);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// "Pos" and the three channel panels above the channels; a click mutes.
class ScoreHeader : public QWidget {
public:
    explicit ScoreHeader(ScoreView* view) : QWidget(view), view_(view) {
        setGeometry(0, 0, ScoreView::viewWidth, scoreHeaderHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFont(smallFont());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 30, 0));
        p.setPen(textColour());
        p.drawText(QRect(6, 0, 40, height()), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(scoreHeaderCaption));
        for (int c = 0; c < scoreChannels; ++c) {
            const ScoreChannelHeaderLook look = scoreChannelHeaderLook(c, view_->muted_[size_t(c)]);
            // The look's coordinates count from the channel's own left edge. Without the save and
            // restore, each channel's shift would add to the one before.
            p.save();
            p.translate(scoreChannelHeaderX[size_t(c)], 0);
            p.fillRect(QRect(0, 0, scoreChannelHeaderWidth, scoreHeaderHeight), Qt::black);
            p.setPen(QColor(0, 90, 0));
            p.drawRect(0, 0, scoreChannelHeaderWidth - 1, scoreHeaderHeight - 1);
            if (look.clearsCaption) {
                const ScoreHeaderLine& a = look.clearArea;
                // x2 and y2 lie just outside the area, while a QRect made of two points includes
                // both: x1 10 and x2 20 fill 10 to 19.
                p.fillRect(QRect(QPoint(a.x1, a.y1), QPoint(a.x2 - 1, a.y2 - 1)), Qt::black);
            }
            p.setPen(colourOf(look.text));
            p.drawText(look.textX, look.textY + p.fontMetrics().ascent(), QString::fromStdString(look.caption));
            p.setPen(colourOf(look.crossColour));
            for (const ScoreHeaderLine& l : look.cross) p.drawLine(l.x1, l.y1, l.x2, l.y2);
            p.restore();
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        const int channel = scoreChannelHeaderAt(at.x(), at.y());
        // A negative channel means that the click hit none of the three panels. The event stays
        // accepted, so a header click does not go on to the score below.
        if (channel >= 0 && view_->onHeaderClick)
            view_->onHeaderClick(channel, (e->modifiers() & Qt::ControlModifier) != 0);
    }

private:
    ScoreView* view_;
};

ScoreView::ScoreView(QWidget* parent) : QWidget(parent), font_(scoreFont()) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    header_ = new ScoreHeader(this);
    resize(viewWidth, normalHeight);
}

void ScoreView::showPicture(ScoreViewPicture picture, const std::array<bool, scoreChannels>& muted) {
    // The flags are compared apart from the picture because only the header shows them; a mute
    // alone does not rebuild the bitmap.
    if (muted != muted_) {
        muted_ = muted;
        header_->update();
    }
    // The tick hands a picture over every 20 ms: only a changed one is painted.
    if (samePicture(picture, picture_)) return;
    picture_ = std::move(picture);
    bitmapStale_ = true;
    update();
}

// The bitmap's size follows the widget's, so it has to be drawn again even for the same picture.
void ScoreView::resizeEvent(QResizeEvent*) { bitmapStale_ = true; }

const QImage& ScoreView::glyph(char c, QRgb ink) {
    // The character sits above the 32 bits of the colour, so no two pairs share a key. The cast to
    // uint8_t keeps a negative char from spreading its sign over the upper bits.
    const quint64 key = quint64(uint8_t(c)) << 32 | quint64(ink);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return *it;
    QImage g(scoreCharWidth, scoreLineHeight, QImage::Format_ARGB32_Premultiplied);
    // The background stays transparent, so one glyph serves every paper colour and only the ink is
    // part of the key.
    g.fill(Qt::transparent);
    QPainter p(&g);
    p.setFont(font_);
    p.setPen(QColor(ink));
    p.drawText(QRect(0, 0, scoreCharWidth, scoreLineHeight), Qt::AlignCenter, QString(QLatin1Char(c)));
    p.end();
    return *glyphs_.insert(key, g);
}

void ScoreView::drawText(QPainter& p, int x, int y, const std::string& text, const QColor& ink, const QColor& paper) {
    p.fillRect(QRect(x, y, scoreCharWidth * int(text.size()), scoreLineHeight), paper);
    const QRgb inkRgb = ink.rgb();
    // A space needs no glyph, as the paper is already filled for the whole text.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != ' ') p.drawImage(x + scoreCharWidth * int(i), y, glyph(text[i], inkRgb));
}

// The key holds just what the image depends on: both colours and both texts, but not the row. The
// zero byte between the texts keeps "1" with "23" apart from "12" with "3". Use the reference
// before the next call, which may clear the cache.
const QImage& ScoreView::lineImage(const ScoreLine& line) {
    QByteArray key;
    key.reserve(int(line.numberText.size() + line.channelText.size()) + 8);
    key.append(char(line.background.red)).append(char(line.background.green)).append(char(line.background.blue));
    key.append(char(line.text.red)).append(char(line.text.green)).append(char(line.text.blue));
    key.append(line.numberText.data(), qsizetype(line.numberText.size())).append('\0');
    key.append(line.channelText.data(), qsizetype(line.channelText.size()));
    auto it = lines_.find(key);
    if (it != lines_.end()) return *it;
    // Bounded: a long score scrolls through many different lines.
    if (lines_.size() > 512) lines_.clear();
    // Wide enough for whichever text ends further right; the gap between them keeps the view's
    // background colour.
    const int width = std::max(scoreNumberX + scoreCharWidth * int(line.numberText.size()),
                               scoreChannelX + scoreCharWidth * int(line.channelText.size()));
    QImage image(width, scoreLineHeight, QImage::Format_RGB32);
    image.fill(colourOf(scoreViewColours::background));
    QPainter p(&image);
    const QColor ink = colourOf(line.text), paper = colourOf(line.background);
    drawText(p, scoreNumberX, 0, line.numberText, ink, paper);
    if (!line.channelText.empty()) drawText(p, scoreChannelX, 0, line.channelText, ink, paper);
    p.end();
    return *lines_.insert(key, image);
}

void ScoreView::drawBitmap() {
    // The picture is assembled in a bitmap 4 pixels narrower than the panel.
    const QSize size(std::max(1, width() - 2 * scoreViewBitmapLeft), std::max(1, height()));
    // Kept from one drawing to the next while the size is the same. The size is at least 1 by 1,
    // since a painter cannot work on an empty image.
    if (bitmap_.size() != size) bitmap_ = QImage(size, QImage::Format_RGB32);
    bitmap_.fill(colourOf(scoreViewColours::background));
    QPainter p(&bitmap_);
    for (size_t i = 0; i < picture_.lines.size(); ++i) {
        const ScoreLine& line = picture_.lines[i];
        if (line.kind == ScoreLineKind::empty) continue;
        // The position comes from the index, so a skipped empty line still takes up its height.
        const int y = scoreFirstLineTop + scoreLineHeight * int(i);
        const QImage& image = lineImage(line);
        p.drawImage(0, y, image, 0, 0, std::min(image.width(), bitmap_.width()), scoreLineHeight);
    }
    // A negative line means that there is no marker. It goes over the lines, and the cursor boxes
    // go over both.
    if (const ScorePlayMarker& m = picture_.playMarker; m.line >= 0) {
        // A triangle with its tip halfway down the right side: top 10 and bottom 20 put the tip at
        // y 15.
        const QPoint corners[] = {{m.left, m.top}, {m.left, m.bottom}, {m.right, (m.top + m.bottom) / 2}};
        p.setPen(colourOf(m.colour));
        p.setBrush(colourOf(m.colour));
        p.drawPolygon(corners, 3);
    }
    for (const ScoreCursorBox& b : picture_.boxes) {
        p.setPen(colourOf(b.colour));
        p.setBrush(Qt::NoBrush);
        // An outline reaches one pixel further than the width given, so left 10 and right 20 use a
        // width of 9 and cover 10 to 19.
        p.drawRect(b.left, b.top, b.right - 1 - b.left, b.bottom - 1 - b.top);
    }
    bitmapStale_ = false;
}

void ScoreView::paintEvent(QPaintEvent*) {
    // Drawing waits until here, so several changes between two paints cost one assembly.
    if (bitmapStale_) drawBitmap();
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(scoreViewBitmapLeft, 0, bitmap_);
}

QImage ScoreView::renderedImage() {
    QImage image(size(), QImage::Format_RGB32);
    // Goes through the normal painting, so the image includes the header.
    render(&image);
    return image;
}

void ScoreView::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    const QPoint at = e->position().toPoint();
    // These are widget coordinates; the bitmap's own start scoreViewBitmapLeft further right.
    if (onClick) onClick(at.x(), at.y());
}

void ScoreView::wheelEvent(QWheelEvent* e) {
    // Towards the user moves down the score, one row a notch.
    const int notches = takeNotches(e->angleDelta().y(), wheelRemainder_);
    if (notches != 0 && onWheelRows) onWheelRows(-notches);
    e->accept();
}

void ScoreView::focusInEvent(QFocusEvent*) {
    if (onFocusChange) onFocusChange(true);
}

void ScoreView::focusOutEvent(QFocusEvent*) {
    if (onFocusChange) onFocusChange(false);
}

// Takes every wheel event from the watched widget, also one that does not complete a notch, so the
// widget itself never scrolls. The remainder is its own, apart from the score view's.
bool WheelToRows::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    const int notches = takeNotches(static_cast<QWheelEvent*>(event)->angleDelta().y(), remainder_);
    if (notches != 0) rows_(-notches);
    return true;
}

}  // namespace ym::gui
