// The song information window ("&Edit YM Score"): the song's three texts,
// and a register song's loop point and length with the buttons that trim
// them. A slider shows where the song stands; lines under it mark the loop
// point and the end.
//
// Thin: the trims are the studio's; this window maps clicks and key
// releases to studio operations and draws. It tells the main window what
// changed through Qt signals (connect lambdas to them):
//   titleChanged()            a text was edited: rebuild the caption
//   lengthChanged(frameCount) a trim changed the length: set the main slider's maximum
//   positionChosen(position)  the slider moved while nothing plays: move the
//                             main slider there (which seeks)
// The main window's 20 ms tick feeds it with setPositionRange, setPosition
// and showPositionText, and after a song change with loadTexts and
// updateDisplay (from the tick's snapshot). Everything runs on the window
// thread.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>

#include "studio/studio.h"

class QAbstractButton;
class QLineEdit;
class QSlider;

namespace ym::gui {

class DrawnPanel;

class SongInfoWindow : public QWidget {
    Q_OBJECT

public:
    // Client area of the fixed-size window (outer 524 x 190 with a tool
    // window's border and small caption).
    static constexpr int clientWidth = 518;
    static constexpr int clientHeight = 168;
    static inline const QString caption = QStringLiteral("Edit.....");
    // The texts are zero-terminated in the files; an edit keeps at most this many bytes.
    static constexpr size_t textBytes = 255;

    enum class Text { Name, Composer, Converter };
    enum class Button { LoopHere, LoopDown, LoopUp, CutStart, LengthDown, LengthUp, CutEnd };

    explicit SongInfoWindow(Studio& studio, QWidget* parent = nullptr);

    // ---- fed by the main window ----
    // The slider's range and position; setting them runs no handler.
    void setPositionRange(int maximum);
    void setPosition(int position);
    void showPositionText(const QString& text);
    // A score's length text in place of the song's (drawn until the next updateDisplay).
    void showLengthText(const QString& text);
    // Loop time, length text and the two markers, from the song as it
    // stands; with a score loaded the length text is the score's, which the
    // tick sends through showLengthText.
    void updateDisplay(const ChipSnapshot& snapshot);
    // The edits from the song's texts (after a song change).
    void loadTexts();

    // The marker line's x on the marker panel for a frame, at the slider's
    // present maximum.
    int markerX(uint32_t frame) const;

    // ---- for tests ----
    QLineEdit* textEdit(Text which) const { return edits_[size_t(which)]; }
    QAbstractButton* button(Button which) const { return buttons_[size_t(which)]; }
    QSlider* positionSlider() const { return slider_; }
    QString positionText() const { return positionText_; }
    QString loopText() const { return loopText_; }
    QString lengthText() const { return lengthText_; }
    int loopMarkerX() const { return markerX(loopFrame_); }
    int endMarkerX() const { return markerX(endFrame_); }

signals:
    void titleChanged();
    void lengthChanged(uint32_t frameCount);
    void positionChosen(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTexts();
    void buildPositionPanels();
    void onTextKeyReleased();
    void onSliderChanged(int position);
    void onTrimClicked(Button which);
    void drawMarkers(QPainter& p);
    void showSongMarks(const ChipSnapshot& snapshot);

    Studio& studio_;
    std::array<QLineEdit*, 3> edits_{};
    std::array<QAbstractButton*, 7> buttons_{};
    QSlider* slider_ = nullptr;
    DrawnPanel* markerPanel_ = nullptr;
    DrawnPanel* positionPanel_ = nullptr;
    DrawnPanel* loopPanel_ = nullptr;
    DrawnPanel* endPanel_ = nullptr;
    QString positionText_;
    QString loopText_;
    QString lengthText_;
    uint32_t loopFrame_ = 0;
    uint32_t endFrame_ = 0;
    bool scoreLoaded_ = false;  // as the last snapshot said
};

}  // namespace ym::gui
