/*
 * Turns clicks and slider moves into studio operations, and shows the state the studio reports
 * back. The buttons' click handlers and press() run the same operation methods, which call the
 * studio first and then emit commandRan, so a listener finds the command already carried out. In
 * the other direction showPlayback takes a snapshot and sets the slider, the pressed button and
 * the two times. The slider seeks whenever its value changes, so code that only displays a
 * position has to block its signals.
 */
#include "gui/player/transport_panel.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <array>

#include "gui/widgets/controls.h"
#include "gui/widgets/drawn_panel.h"
#include "pictures/time_text.h"

namespace ym::gui {

namespace {

// Client coordinates, as the main window's table; the controls inside a
// panel relative to that panel.
constexpr QRect buttonPanelPlace(8, 63, 89, 63);
struct ButtonPlace {
    TransportPanel::Button role;
    GlyphButton::Glyph glyph;
    QRect place;
    const char* tip;
};
// The order of rows is free: the constructor files each button under its role, not its row number.
constexpr std::array<ButtonPlace, 5> buttonPlaces = {{
    {TransportPanel::Button::Previous, GlyphButton::Glyph::Previous, QRect(2, 4, 26, 22), "Previous"},
    {TransportPanel::Button::Stop, GlyphButton::Glyph::Stop, QRect(28, 4, 33, 22), "Stop"},
    {TransportPanel::Button::Next, GlyphButton::Glyph::Next, QRect(61, 4, 26, 22), "Next"},
    {TransportPanel::Button::Play, GlyphButton::Glyph::Play, QRect(20, 26, 26, 22), "Play"},
    {TransportPanel::Button::Pause, GlyphButton::Glyph::Pause, QRect(46, 26, 26, 22), "Pause"},
}};
constexpr QRect positionSliderPlace(3, 47, 83, 12);
constexpr QRect timePanelPlace(8, 133, 89, 29);
constexpr QPoint positionTextAt(4, 2), lengthTextAt(4, 13);
constexpr QRect remainingLampPlace(78, 2, 8, 12);

}  // namespace

TransportPanel::TransportPanel(Studio& studio, Prompt& prompt, QWidget* client, QRect place)
    : QWidget(client), studio_(studio), prompt_(&prompt) {
    setGeometry(place);
    const QPoint origin = place.topLeft();

    // The table holds client coordinates, but a child is placed relative to this widget, so the
    // widget's own corner is subtracted. With the widget at (8, 60), the panel at (8, 63) lands at
    // (0, 3).
    DrawnPanel* buttonPanel = makePanel(this, buttonPanelPlace.translated(-origin), DrawnPanel::Bevel::Raised);
    for (const ButtonPlace& b : buttonPlaces) {
        auto* button = new GlyphButton(b.glyph, buttonPanel);
        button->setGeometry(b.place);
        button->setToolTip(QString::fromLatin1(b.tip));
        buttons_[size_t(b.role)] = button;
    }
    // Exactly one of play, pause and stop is down; stop at start.
    playStateGroup_.setExclusive(true);
    // Previous and Next stay out of the group: they are momentary commands, and pressing one must
    // not release the button that shows the play state.
    for (Button which : {Button::Play, Button::Pause, Button::Stop}) {
        button(which)->setCheckable(true);
        playStateGroup_.addButton(button(which));
    }
    button(Button::Stop)->setChecked(true);
    connect(button(Button::Play), &QAbstractButton::clicked, this, [this] { play(); });
    connect(button(Button::Pause), &QAbstractButton::clicked, this, [this] { pause(); });
    connect(button(Button::Stop), &QAbstractButton::clicked, this, [this] { stop(); });
    connect(button(Button::Previous), &QAbstractButton::clicked, this, [this] { previous(); });
    connect(button(Button::Next), &QAbstractButton::clicked, this, [this] { next(); });

    positionSlider_ = makeTrackBar(Qt::Horizontal, 0, 0, buttonPanel);
    positionSlider_->setGeometry(positionSliderPlace);
    // valueChanged fires for changes made in code as well as by the user, which is how moveSlider
    // comes to seek.
    connect(positionSlider_, &QSlider::valueChanged, this, [this](int v) { seek(v); });

    timePanel_ = makePanel(this, timePanelPlace.translated(-origin), DrawnPanel::Bevel::Raised);
    timePanel_->setPaintHandler([this](QPainter& p) {
        drawPanelText(p, positionTextAt, framedPositionText());
        drawPanelText(p, lengthTextAt, framedLengthText());
    });
    remainingButton_ = new GlyphButton(GlyphButton::Glyph::Lamp, timePanel_);
    remainingButton_->setCheckable(true);
    remainingButton_->setGeometry(remainingLampPlace);
    remainingButton_->setToolTip(QStringLiteral("Remaining time"));
    connect(remainingButton_, &QAbstractButton::clicked, this, [this] { toggleRemaining(); });
}

void TransportPanel::press(Button which) {
    // setChecked does not emit clicked, so the switch below has to run the operation itself.
    button(which)->setChecked(true);
    switch (which) {
    case Button::Previous: previous(); break;
    case Button::Stop: stop(); break;
    case Button::Next: next(); break;
    case Button::Play: play(); break;
    case Button::Pause: pause(); break;
    }
}

// Changes only how the buttons look; no studio operation runs.
void TransportPanel::showPressed(Button which) { button(which)->setChecked(true); }

// Signals are left on deliberately: a new value runs seek(). Setting the value the slider already
// has emits nothing, so it does not seek.
void TransportPanel::moveSlider(int position) { positionSlider_->setValue(position); }

void TransportPanel::rewindSlider() {
    // Without the block, going back to 0 would run seek(0) and emit a second commandRan.
    const QSignalBlocker block(positionSlider_);
    positionSlider_->setValue(0);
}

// ---- the operations ----

void TransportPanel::play() {
    studio_.play(*prompt_);
    emit commandRan();
}

void TransportPanel::pause() {
    studio_.pause();
    emit commandRan();
}

void TransportPanel::stop() {
    studio_.stop();
    rewindSlider();
    emit commandRan();
}

void TransportPanel::previous() {
    // The previous entry near an entry's start, else back to the start.
    studio_.previous(*prompt_);
    rewindSlider();
    emit commandRan();
}

void TransportPanel::next() {
    studio_.next(*prompt_);
    rewindSlider();
    emit commandRan();
}

void TransportPanel::seek(int position) {
    // The studio ignores it while a song plays (the slider is disabled then).
    studio_.seekFrame(uint32_t(std::max(position, 0)));
    emit commandRan();
}

// Checking the lamp in code emits no clicked, so the handler is called by hand. It reads the
// lamp's state instead of flipping a flag, so repeating the same value does no harm.
void TransportPanel::setRemaining(bool remaining) {
    remainingButton_->setChecked(remaining);
    toggleRemaining();
}

void TransportPanel::toggleRemaining() {
    showRemaining_ = remainingButton_->isChecked();
    emit commandRan();
}

// ---- the display ----

QString TransportPanel::framedTime(const QString& text) const {
    if (scoreShown_) return QStringLiteral("   ") + text + QStringLiteral("   ");
    return QStringLiteral("     ") + text + QStringLiteral("   ");
}

void TransportPanel::showPlayback(const ChipSnapshot& snapshot) {
    const bool playing = snapshot.playState == PlayState::Playing;
    scoreShown_ = snapshot.trackerMode;
    QString position, length;
    // A score that is not playing leaves the slider where it is, apart from the limit set by the
    // new maximum.
    int maximum = 0, sliderAt = positionSlider_->value();
    if (snapshot.trackerMode) {
        // The kept texts are about to become the score's, so the key that lets a song reuse them
        // is cleared.
        shownTime_ = {};
        maximum = int(snapshot.scoreLength);
        if (playing) sliderAt = int(snapshot.playRow);
        // At rest the times follow the editor's cursor row; playing or paused, they follow the
        // play row.
        const uint32_t row = snapshot.playState != PlayState::Stopped ? snapshot.playRow : uint32_t(studio_.editor().state().cursorRow);
        const ScoreTimes times = studio_.scoreTimes(row);
        length = QString::fromStdString(times.length);
        position = QString::fromStdString(showRemaining_ ? times.remaining : times.position);
    } else {
        const uint32_t frames = snapshot.frameCount;
        // Capped at the length so that the unsigned subtraction for the remaining time cannot
        // wrap: position 1200 in a song of 1000 frames counts as 1000, with 0 remaining.
        const uint32_t at = std::min(snapshot.songPosition, frames);
        maximum = int(frames);
        sliderAt = int(at);
        const ShownTime shown{frames, at, showRemaining_};
        // With length, position and mode as last shown, the texts are reused instead of being
        // formatted again.
        if (shown == shownTime_) {
            length = lengthText_;
            position = positionText_;
        } else {
            length = QString::fromStdString(frameTimeText(frames, snapshot.playerRate));
            position = QString::fromStdString(frameTimeText(showRemaining_ ? frames - at : at, snapshot.playerRate));
        }
        shownTime_ = shown;
    }
    {
        // Covers both calls, since lowering the maximum can also change the value and would then
        // seek.
        const QSignalBlocker block(positionSlider_);
        // Set before the value, which would otherwise be clamped to the old maximum: with 0 still
        // in force, position 500 would end up as 0.
        positionSlider_->setMaximum(maximum);
        positionSlider_->setValue(sliderAt);
    }
    // Only a playing register song locks the slider; it stays enabled for a score, and for a song
    // that is paused or stopped.
    positionSlider_->setEnabled(!(playing && !snapshot.trackerMode));
    // The group shows the play state, also when playback started elsewhere
    // (the start file, an export).
    GlyphButton* down = button(playing                                   ? Button::Play
                               : snapshot.playState == PlayState::Paused ? Button::Pause
                                                                         : Button::Stop);
    // The exclusive group releases the other two buttons, and as no clicked is emitted the
    // operation is not run again.
    if (!down->isChecked()) down->setChecked(true);
    // Repaints only when a text differs, so repeated calls with the same times cost no drawing.
    if (position != positionText_ || length != lengthText_) {
        positionText_ = position;
        lengthText_ = length;
        timePanel_->update();
    }
}

}  // namespace ym::gui
