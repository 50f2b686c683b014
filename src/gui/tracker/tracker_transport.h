// The tracker's transport panel: rewind, play, play from the cursor, stop and
// hold, and below them the score's position (or remaining time) and length
// with the remaining-time toggle. The buttons run the studio's score
// commands; the texts come with the window's tick.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

#include "gui/tracker/editor_panel.h"
#include "studio/studio.h"

namespace ym::gui {

class DrawnPanel;

class TrackerTransport : public QWidget {
public:
    enum class Button { Rewind, Play, PlayFromCursor, Stop, Hold };

    TrackerTransport(Studio& studio, QWidget* parent, QRect place);

    // After a command: the window syncs (cursor, focus) and shows the result.
    std::function<void(EditorChanges)> onCommand;
    // The remaining-time toggle was clicked (its new state).
    std::function<void(bool remaining)> onRemainingToggled;

    // Play or stop shown down from the play state; the time texts.
    void showPlayback(bool playing, const QString& positionText, const QString& lengthText);
    void setRemaining(bool remaining);
    bool remaining() const;

    StepButton* button(Button which) const { return buttons_[size_t(which)]; }
    GlyphButton* remainingButton() const { return remainingButton_; }
    QString positionText() const { return positionText_; }
    QString lengthText() const { return lengthText_; }

private:
    void run(Button which, Qt::KeyboardModifiers modifiers);

    Studio& studio_;
    DrawnPanel* panel_ = nullptr;
    std::array<StepButton*, 5> buttons_{};
    GlyphButton* remainingButton_ = nullptr;
    QString positionText_, lengthText_;
};

}  // namespace ym::gui
