// The score view: the large panel on the left of the tracker window. It
// paints the score-lines model (studio/score_lines.h) into 8 x 14 character
// cells, with the channel headers along its top edge, and turns clicks,
// wheel notches and focus changes into calls its owner makes into the score
// editor. It holds no score data: each picture is handed to it whole.
//
// It takes the keyboard focus (the tracker's event filter reads the keys),
// and has no input method, so IBus or Fcitx never swallow a note key.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

#include "pictures/score_lines.h"

namespace ym::gui {

class ScoreHeader;

// The fixed-width face of the score, by pixel size.
QFont scoreFont();

class ScoreView : public QWidget {
public:
    static constexpr int normalHeight = 449;
    static constexpr int smallHeight = 327;
    static constexpr int viewWidth = 369;

    explicit ScoreView(QWidget* parent = nullptr);

    // What to draw; the widget repaints.
    void showPicture(ScoreViewPicture picture, const std::array<bool, scoreChannels>& muted);
    const ScoreViewPicture& picture() const { return picture_; }
    const std::array<bool, scoreChannels>& mutes() const { return muted_; }

    // A click on the score at panel point (x, y).
    std::function<void(int x, int y)> onClick;
    // A click on channel header `channel`.
    std::function<void(int channel, bool solo)> onHeaderClick;  // solo: clicked with Ctrl
    // Wheel notches: positive towards the user (down the score).
    std::function<void(int rows)> onWheelRows;
    // The focus came or went (dimming and cursor boxes follow it).
    std::function<void(bool focused)> onFocusChange;

    // The drawing as an image of the panel (tests and the benchmark).
    QImage renderedImage();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ScoreHeader;
    void drawBitmap();
    void drawText(QPainter& p, int x, int y, const std::string& text, const QColor& ink, const QColor& paper);
    const QImage& glyph(char c, QRgb ink);
    // A line's two texts drawn once: while the score scrolls, the same lines
    // come back on other screen lines.
    const QImage& lineImage(const ScoreLine& line);

    ScoreViewPicture picture_;
    std::array<bool, scoreChannels> muted_{};
    ScoreHeader* header_ = nullptr;
    QImage bitmap_;
    bool bitmapStale_ = true;
    QHash<quint64, QImage> glyphs_;
    QHash<QByteArray, QImage> lines_;
    QFont font_;
    int wheelRemainder_ = 0;
};

// Wheel over the score's scroll bar moves the cursor as over the score.
class WheelToRows : public QObject {
public:
    explicit WheelToRows(std::function<void(int)> rows, QObject* parent) : QObject(parent), rows_(std::move(rows)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int)> rows_;
    int remainder_ = 0;
};

}  // namespace ym::gui
