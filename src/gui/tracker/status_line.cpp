/*
 * Shows two lines of green text: one for the instrument control under the pointer, one for a score
 * text its owner hands over. watch() ties a control's widgets to the control's id and puts this
 * object on them as event filter. Enter and Leave events then set or clear the hovered id, and
 * refreshControl() builds the text anew from that id and the record callback.
 */
#include "gui/tracker/status_line.h"

#include <QEvent>

#include "gui/tracker/bound_controls.h"
#include "gui/tracker/editor_panel.h"
#include "gui/widgets/palette.h"
#include "pictures/status_texts.h"

namespace ym::gui {

namespace {

QLabel* makeLine(QWidget* parent, int y) {
    auto* line = new QLabel(parent);
    line->setStyleSheet(QStringLiteral("color: rgb(0,255,0); background: transparent;"));
    line->setFont(smallFont());
    // Four pixels stay free at either side, so the line is 1008 - 8 = 1000 wide.
    line->setGeometry(4, y, StatusLine::place.width() - 8, 16);
    line->setTextFormat(Qt::PlainText);
    return line;
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setGeometry(place);
    controlLine_ = makeLine(this, 2);
    scoreLine_ = makeLine(this, 19);
    controlLine_->setObjectName(QStringLiteral("controlStatus"));
    scoreLine_->setObjectName(QStringLiteral("scoreStatus"));
}

void StatusLine::watch(const BoundControl& control) {
    std::vector<QWidget*> widgets;
    if (auto* s = dynamic_cast<const BoundSlider*>(&control)) widgets.push_back(s->slider());
    if (auto* s = dynamic_cast<const BoundStepper*>(&control)) {
        widgets.push_back(s->minusButton());
        widgets.push_back(s->plusButton());
    }
    if (auto* t = dynamic_cast<const BoundToggle*>(&control)) widgets.push_back(t->button());
    if (auto* c = dynamic_cast<const BoundCycler*>(&control)) widgets.push_back(c->button());
    if (auto* c = dynamic_cast<const BoundChoice*>(&control))
        for (int i = 0; i < c->buttonCount(); ++i) widgets.push_back(c->button(i));
    // Only the control's id is kept, not the BoundControl; the widget pointer is the key under
    // which eventFilter() finds it again.
    for (QWidget* w : widgets) {
        if (w == nullptr) continue;
        controlOf_[w] = control.control();
        w->installEventFilter(this);
    }
}

void StatusLine::refreshControl() {
    QString text;
    // With nothing hovered, or no record callback set, the text stays empty and clears the line.
    if (hovered_ && record) text = QString::fromStdString(controlStatusText(record(), *hovered_));
    if (controlLine_->text() != text) controlLine_->setText(text);
}

void StatusLine::showScoreText(const QString& text) {
    if (scoreLine_->text() != text) scoreLine_->setText(text);
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const auto found = controlOf_.find(watched);
        if (found != controlOf_.end()) {
            // A Leave clears the hover only if it still names that widget's control, so a late
            // Leave can't wipe the control entered since.
            if (event->type() == QEvent::Enter) hovered_ = found->second;
            else if (hovered_ == found->second) hovered_.reset();
            refreshControl();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ym::gui
