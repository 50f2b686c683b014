// The main window's transport: previous, stop, next, play and pause, the
// position slider, and below them the time panel with the position (or the
// remaining time, while its lamp is lit) and the length of the song or score.
//
// The buttons and the slider run studio operations, then say so through
// commandRan(); the main window answers by taking a snapshot and handing it
// to showPlayback(), as its tick does every 20 ms.
#pragma once

#include <QButtonGroup>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

#include "common/prompt.h"
#include "studio/studio.h"

class QSlider;

namespace ym::gui {

class DrawnPanel;
class GlyphButton;

class TransportPanel : public QWidget {
    Q_OBJECT

public:
    enum class Button { Previous, Stop, Next, Play, Pause };

    // Sits at `place` on the main window's client area.
    TransportPanel(Studio& studio, Prompt& prompt, QWidget* client, QRect place);
    // Where play, previous and next tell what a load found.
    void setPrompt(Prompt& prompt) { prompt_ = &prompt; }

    // Slider range, enabled state and position, the time texts and which of
    // play, pause and stop is down, from the studio as the snapshot shows it.
    void showPlayback(const ChipSnapshot& snapshot);
    // As a click (the Run menu, the end of a playlist): the button goes
    // down, then its operation runs.
    void press(Button which);
    // Shows the button down without running anything (an export started playing).
    void showPressed(Button which);
    // Moves the position slider as the user does, which seeks.
    void moveSlider(int position);
    // Back at 0 without seeking (the studio went back there itself).
    void rewindSlider();
    // The remaining-time lamp set from elsewhere (the tracker's toggle), also while disabled.
    void setRemaining(bool remaining);

    // For tests and the song information window.
    GlyphButton* previousButton() const { return button(Button::Previous); }
    GlyphButton* stopButton() const { return button(Button::Stop); }
    GlyphButton* nextButton() const { return button(Button::Next); }
    GlyphButton* playButton() const { return button(Button::Play); }
    GlyphButton* pauseButton() const { return button(Button::Pause); }
    QSlider* positionSlider() const { return positionSlider_; }
    GlyphButton* remainingButton() const { return remainingButton_; }
    // The bare texts; the time panel draws them framed by spaces.
    QString positionText() const { return positionText_; }
    QString lengthText() const { return lengthText_; }
    // As drawn on the time panel.
    QString framedPositionText() const { return framedTime(positionText_); }
    QString framedLengthText() const { return framedTime(lengthText_); }

signals:
    // A button, the slider or the remaining-time lamp ran; show the studio as it stands now.
    void commandRan();

private:
    GlyphButton* button(Button which) const { return buttons_[size_t(which)]; }
    void play();
    void pause();
    void stop();
    void previous();
    void next();
    void seek(int position);
    void toggleRemaining();
    QString framedTime(const QString& text) const;

    Studio& studio_;
    Prompt* prompt_;
    std::array<GlyphButton*, 5> buttons_{};
    QButtonGroup playStateGroup_;
    QSlider* positionSlider_ = nullptr;
    DrawnPanel* timePanel_ = nullptr;
    GlyphButton* remainingButton_ = nullptr;
    bool showRemaining_ = false;
    bool scoreShown_ = false;  // the texts are a score's (framed differently)
    QString positionText_;
    QString lengthText_;
    // What the song texts were built from, so a tick rebuilds them only on a change.
    struct ShownTime {
        uint32_t frames = ~0u, at = ~0u;
        bool remaining = false;
        bool operator==(const ShownTime&) const = default;
    } shownTime_;
};

}  // namespace ym::gui
