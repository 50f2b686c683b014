/*
 * Draws the transport panel with its five buttons, remaining-time lamp and two time lines, and
 * turns clicks into score commands for the studio. A click goes through run, which sets the
 * editor's step size, sends the command, shows the resulting play state and reports the changes
 * through onCommand. The window passes new texts in through showPlayback; they are kept here
 * because the paint handler draws from them.
 */
#include "gui/tracker/tracker_transport.h"

#include <QPainter>

#include "gui/widgets/drawn_panel.h"
#include "gui/widgets/palette.h"

namespace ym::gui {

namespace {

// The remaining-time toggle; the two time lines sit beside its top and bottom.
constexpr QRect remainingPlace(186, 30, 9, 12);
constexpr int timeTextX = 105;

struct ButtonPlace {
    TrackerTransport::Button which;
    GlyphButton::Glyph glyph;
    const char* text;
    QRect place;
};
// Buttons are stored by their which value, so the order of rows is free, but Play and Stop must
// have a row: the constructor uses both right after the loop.
constexpr std::array<ButtonPlace, 5> buttonPlaces{{
    {TrackerTransport::Button::Rewind, GlyphButton::Glyph::Previous, "", QRect(6, 4, 30, 20)},
    {TrackerTransport::Button::Play, GlyphButton::Glyph::Play, "", QRect(38, 4, 30, 20)},
    {TrackerTransport::Button::PlayFromCursor, GlyphButton::Glyph::Text, "Cur", QRect(70, 4, 34, 20)},
    {TrackerTransport::Button::Stop, GlyphButton::Glyph::Stop, "", QRect(106, 4, 30, 20)},
    {TrackerTransport::Button::Hold, GlyphButton::Glyph::Text, "Hold", QRect(146, 4, 46, 20)},
}};

}  // namespace

TrackerTransport::TrackerTransport(Studio& studio, QWidget* parent, QRect place) : QWidget(parent), studio_(studio) {
    setGeometry(place);
    panel_ = makePanel(this, QRect(QPoint(0, 0), place.size()), DrawnPanel::Bevel::Lowered);
    // With the lamp at top 30 and height 12, the two lines are drawn at 29 and 41.
    panel_->setPaintHandler([this](QPainter& p) {
        const int t = remainingPlace.top(), h = remainingPlace.height();
        p.setFont(smallFont());
        drawPanelText(p, QPoint(8, t - 1), QStringLiteral("Score Position"));
        drawPanelText(p, QPoint(8, t + h - 1), QStringLiteral("Score Length"));
        drawPanelText(p, QPoint(timeTextX, t - 1), positionText_);
        drawPanelText(p, QPoint(timeTextX, t + h - 1), lengthText_);
    });
    for (const ButtonPlace& b : buttonPlaces) {
        auto* button = new StepButton(b.glyph, panel_);
        button->setGlyphText(QString::fromLatin1(b.text));
        button->setGeometry(b.place);
        buttons_[size_t(b.which)] = button;
        if (b.which == Button::Hold) {
            // Fast forward while the mouse holds it down.
            connect(button, &QAbstractButton::pressed, this, [this] { studio_.setHold(true); });
            connect(button, &QAbstractButton::released, this, [this] { studio_.setHold(false); });
            continue;
        }
        connect(button, &QAbstractButton::clicked, this,
                [this, which = b.which, button] { run(which, button->clickModifiers()); });
    }
    // Qt flips a checkable button on each click, even Stop when already stopped. The showPlayback
    // call in run then sets both from the real play state.
    button(Button::Play)->setCheckable(true);
    button(Button::Stop)->setCheckable(true);
    button(Button::Stop)->setChecked(true);
    remainingButton_ = new GlyphButton(GlyphButton::Glyph::Lamp, panel_);
    remainingButton_->setCheckable(true);
    remainingButton_->setGeometry(remainingPlace);
    connect(remainingButton_, &QAbstractButton::clicked, this, [this](bool on) {
        if (onRemainingToggled) onRemainingToggled(on);
    });
}

// The step size is set before the command runs. Ctrl wins over Alt: Ctrl+Alt gives 1, Alt alone 2,
// and no modifier 0, which also clears the size left by an earlier click.
void TrackerTransport::run(Button which, Qt::KeyboardModifiers modifiers) {
    ScoreEditor& e = studio_.editor();
    // The click's own modifiers: Alt picks the marked range, Ctrl the coarse steps.
    e.setCoarseStep(modifiers.testFlag(Qt::ControlModifier) ? 1 : modifiers.testFlag(Qt::AltModifier) ? 2 : 0);
    EditorChanges c = changeRedraw | changeCursorRow;
    switch (which) {
    case Button::Rewind: studio_.scoreCommand(ScoreCommand::RewindButton); break;
    case Button::Play: studio_.scoreCommand(ScoreCommand::PlayButton); break;
    case Button::PlayFromCursor: studio_.scoreCommand(ScoreCommand::PlayFromCursorButton); break;
    case Button::Stop:
        studio_.scoreCommand(ScoreCommand::StopButton);
        c |= changeFocusScore;
        break;
    // Hold never arrives here, since the constructor connects it to pressed and released instead.
    case Button::Hold: break;
    }
    const bool playing = studio_.playback().playState() == PlayState::Playing;
    // Passing the stored texts back changes only the two buttons and causes no repaint.
    showPlayback(playing, positionText_, lengthText_);
    if (onCommand) onCommand(c);
}

void TrackerTransport::showPlayback(bool playing, const QString& positionText, const QString& lengthText) {
    button(Button::Play)->setChecked(playing);
    button(Button::Stop)->setChecked(!playing);
    if (positionText != positionText_ || lengthText != lengthText_) {
        positionText_ = positionText;
        lengthText_ = lengthText;
        panel_->update();
    }
}

// setChecked does not emit clicked, so setting the lamp from outside does not call
// onRemainingToggled.
void TrackerTransport::setRemaining(bool remaining) { remainingButton_->setChecked(remaining); }
bool TrackerTransport::remaining() const { return remainingButton_->isChecked(); }

}  // namespace ym::gui
