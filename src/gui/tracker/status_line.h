// The tracker's status line, in the free strip below the bottom panels: the
// upper line says what the instrument control under the pointer does, the
// lower one what the effect under the score's cursor does. A line of its own
// rather than a tooltip: the effect follows the keyboard cursor, not the
// pointer, and a tooltip would cover the neighbouring controls while a hand
// works them. The texts come from the pictures (status_texts.h); this only
// shows them.
#pragma once

#include <QLabel>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

#include "editing/instrument_bindings.h"

namespace ym::gui {

class BoundControl;

class StatusLine : public QWidget {
public:
    static constexpr QRect place{8, 724, 1008, 38};

    explicit StatusLine(QWidget* parent);

    // The pointer over a control's widgets names the control. `record`
    // gives the current instrument's record when a text is built.
    void watch(const BoundControl& control);
    std::function<InstrumentRecord()> record;

    // The control line again (the record changed under the pointer).
    void refreshControl();
    void showScoreText(const QString& text);

    QLabel* controlLine() const { return controlLine_; }
    QLabel* scoreLine() const { return scoreLine_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* controlLine_;
    QLabel* scoreLine_;
    std::map<QObject*, InstrumentControl> controlOf_;
    std::optional<InstrumentControl> hovered_;
};

}  // namespace ym::gui
