/*
 * Connects the instrument panels' widgets to operations of the instrument editor. Input reaches
 * the editor through a widget's signal or an event filter, and the changes the operation returns
 * go to InstrumentActions::done, which tells the listener. The way back is show(): it takes a
 * fresh look from the record and sets the widgets from it. Slider drags and held control keys run
 * between beginGesture and endGesture, so a path that opens a gesture must also close it when the
 * release is lost. The typed value entry is a short-lived child of the text panel that reports
 * back to its control.
 */
#include "gui/tracker/bound_controls.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>

#include "gui/widgets/controls.h"
#include "gui/tracker/editor_panel.h"
#include "gui/widgets/palette.h"

namespace ym::gui {

namespace {

constexpr int buttonWidth = 13, buttonHeight = 12, buttonGap = 15;

StepButton* textButton(const QString& text, QWidget* parent, QRect place) {
    auto* b = new StepButton(GlyphButton::Glyph::Text, parent);
    b->setGlyphText(text);
    b->setGeometry(place);
    return b;
}

// Swallows the wheel over the widget it watches.
class WheelBlocker : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true ends the event here, so the widget's own wheel handling does not run.
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::Wheel || QObject::eventFilter(watched, event);
    }
};

// The control keys as the keyboard names them.
struct ControlKeyName {
    int qtKey;
    ControlKey key;
};
constexpr ControlKeyName controlKeyNames[] = {
    {Qt::Key_Up, ControlKey::up},         {Qt::Key_Down, ControlKey::down},
    {Qt::Key_Left, ControlKey::left},     {Qt::Key_Right, ControlKey::right},
    {Qt::Key_PageUp, ControlKey::pageUp}, {Qt::Key_PageDown, ControlKey::pageDown},
    {Qt::Key_Home, ControlKey::home},     {Qt::Key_End, ControlKey::end},
};

// A key press is a gesture until its release, so auto-repeat makes one step.
class ControlKeys : public QObject {
public:
    ControlKeys(InstrumentActions& actions, std::function<InstrumentEditorChanges(ControlKey)> key, QObject* parent)
        : QObject(parent), actions_(actions), key_(std::move(key)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(event);
            // A "-"/"+" button with the keys is not pressed by Space or Enter:
            // those stay the window's keys.
            if (buttonKey(*e)) return true;
            const std::optional<ControlKey> k = controlKeyOf(*e);
            // Other keys are not consumed, so the widget and then its parents still get them.
            if (!k) return false;
            // Only the first press opens a gesture; the repeats write into it. A key held for one
            // press and five repeats calls key_ six times inside one gesture.
            if (!e->isAutoRepeat()) {
                endHold();  // a release that never came
                actions_.editor().beginGesture();
                // Asks the editor instead of assuming that a gesture opened; if none did, the
                // release has nothing to end.
                holding_ = actions_.editor().gestureOpen();
            }
            actions_.done(key_(*k));
            return true;
        }
        case QEvent::KeyRelease: {
            auto* e = static_cast<QKeyEvent*>(event);
            if (buttonKey(*e)) return true;
            if (!controlKeyOf(*e)) return false;
            // Auto-repeat can send releases as well, marked as repeats. Ending the hold on those
            // would split it into many undo steps.
            if (!e->isAutoRepeat()) endHold();
            return true;
        }
        // After the focus is gone the key's release goes to another widget, so the hold ends here.
        // A mouse press ends it before the slider sees that press and its sliderPressed opens a
        // new gesture. The event itself still goes on to the widget.
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress: endHold(); break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool buttonKey(const QKeyEvent& e) {
        return e.key() == Qt::Key_Space || e.key() == Qt::Key_Select || e.key() == Qt::Key_Return ||
               e.key() == Qt::Key_Enter;
    }
    // Closes the gesture at most once. The flag is cleared before done() runs, because a listener
    // that moves the focus would come back here through FocusOut.
    void endHold() {
        if (!holding_) return;
        holding_ = false;
        actions_.done(actions_.editor().endGesture());
    }

    InstrumentActions& actions_;
    std::function<InstrumentEditorChanges(ControlKey)> key_;
    bool holding_ = false;
};

// Shift during a drag: the handle moves one position per few pixels from
// where Shift took over, instead of following the mouse.
class FineDrag : public QObject {
public:
    explicit FineDrag(QSlider* slider) : QObject(slider), slider_(slider) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A new drag must not measure from the anchor of the last one.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) anchored_ = false;
        if (type != QEvent::MouseMove || !slider_->isSliderDown()) return QObject::eventFilter(watched, event);
        auto* e = static_cast<QMouseEvent*>(event);
        // Without Shift the slider handles the move itself and the handle follows the mouse again.
        // Dropping the anchor makes the next Shift start from wherever the handle is then.
        if (!e->modifiers().testFlag(Qt::ShiftModifier)) {
            anchored_ = false;
            return false;
        }
        const QPoint at = e->position().toPoint();
        const int along = slider_->orientation() == Qt::Horizontal ? at.x() : at.y();
        // The first move with Shift pairs the mouse pixel with the handle's position, so that move
        // counts as distance 0. With the anchor at pixel 40, a mouse at 52 passes a distance of
        // 12.
        if (!anchored_) {
            anchored_ = true;
            anchorPixel_ = along;
            anchorPosition_ = slider_->sliderPosition();
        }
        // The distance is taken from the anchor, not from the last move, so moves too small to
        // give a position add up instead of being lost.
        slider_->setSliderPosition(
            fineDragPosition(anchorPosition_, along - anchorPixel_, slider_->minimum(), slider_->maximum()));
        // The slider must not see this move, or it would put the handle back under the mouse.
        return true;
    }

private:
    QSlider* slider_;
    bool anchored_ = false;
    int anchorPixel_ = 0, anchorPosition_ = 0;
};

}  // namespace

// Ctrl, Alt and Meta rule a key out, so Ctrl+Home yields nothing. Shift is not tested: Shift+Up is
// still up.
std::optional<ControlKey> controlKeyOf(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    for (const ControlKeyName& n : controlKeyNames)
        if (event.key() == n.qtKey) return n.key;
    return std::nullopt;
}

void bindControlKeys(std::initializer_list<QWidget*> widgets, InstrumentActions& actions,
                     std::function<InstrumentEditorChanges(ControlKey)> key) {
    // The first widget becomes the filter's parent, so an empty list has to stop here before
    // begin() is read.
    if (widgets.size() == 0) return;
    // One filter serves all the widgets, so they share one hold. It is destroyed with the first of
    // them.
    auto* filter = new ControlKeys(actions, std::move(key), *widgets.begin());
    for (QWidget* w : widgets) {
        // A click gives the keys; tabbing never lands here.
        w->setFocusPolicy(Qt::ClickFocus);
        w->setProperty(controlKeysProperty, true);
        w->installEventFilter(filter);
        // The handle that has the keys is lighter, so it is clear where they go.
        if (auto* slider = qobject_cast<QSlider*>(w))
            slider->setStyleSheet(slider->styleSheet() +
                                  QStringLiteral("QSlider::handle:vertical:focus, QSlider::handle:horizontal:focus"
                                                 " { background: rgb(190,255,190); }"));
    }
}

void bindInstrumentSlider(QSlider* slider, InstrumentActions& actions, QObject* owner,
                          std::function<InstrumentEditorChanges(int)> write) {
    slider->installEventFilter(new WheelBlocker(slider));
    slider->installEventFilter(new FineDrag(slider));
    // The lambdas hold a reference to actions, which must outlive these connections. With owner as
    // the context object Qt drops them when owner is destroyed.
    QObject::connect(slider, &QSlider::sliderPressed, owner, [&actions] { actions.editor().beginGesture(); });
    QObject::connect(slider, &QSlider::sliderReleased, owner,
                     [&actions] { actions.done(actions.editor().endGesture()); });
    // Inside a gesture this writes at once and returns nothing; a click on
    // the groove (no gesture) keeps its own step. A drag whose gesture
    // ended under it (an undo, a bank command, or the player moved the
    // current instrument) writes nothing more until the button comes up.
    QObject::connect(slider, &QSlider::valueChanged, owner,
                     [slider, &actions, write = std::move(write)](int position) {
                         if (slider->isSliderDown() && !actions.editor().gestureOpen()) return;
                         actions.done(write(position));
                     });
}

// The small entry over a value text. It takes the keys as the name boxes
// do (the score's keys stay away while it types) and gives them back to the
// widget that had them.
class ValueEntry : public QLineEdit {
public:
    // Remembers the widget with the focus now, before openValueEntry gives the focus to the entry;
    // asked later, Qt would name the entry itself.
    ValueEntry(BoundControl& control, QWidget* panel, QRect place, const QString& text)
        : QLineEdit(text, panel), control_(control), back_(QApplication::focusWidget()) {
        setFont(entryFont());
        setStyleSheet(QStringLiteral("QLineEdit { background: black; color: rgb(0,255,0);"
                                     " border: 1px solid rgb(0,160,0); padding: 0px; }"));
        setGeometry(place);
        selectAll();
    }

    // Ends the entry, whether by Enter, Esc or loss of focus. Storing, hiding and handing back the
    // focus can each cause a focusOutEvent, which calls finish(false) again; finished_ is set
    // first so that the second call does nothing. As this runs inside the entry's own event
    // handlers, the object is freed with deleteLater and not at once.
    void finish(bool store) {
        if (finished_) return;
        finished_ = true;
        if (store) {
            // The view below only points into these bytes, so they need a variable that lives
            // until enterValue returns.
            const QByteArray typed = text().toLatin1();
            const std::string_view t(typed.constData(), size_t(typed.size()));
            control_.done(control_.actions_.editor().enterValue(control_.control_, t));
        }
        (void)control_.actions_.scoreEditor().setTextEditing(false);
        // openValueEntry refuses while entry_ is set, so clearing it lets the next double click
        // open a new entry.
        control_.entry_ = nullptr;
        hide();
        if (back_) back_->setFocus(Qt::OtherFocusReason);
        deleteLater();
    }

    static QFont entryFont() {
        QFont f = smallFont();
        f.setPixelSize(10);
        return f;
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        // Held notes are released: their key-ups will go to the entry.
        (void)control_.actions_.scoreEditor().setTextEditing(true);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        finish(false);
    }
    // Enter and Esc stop here with the event still accepted, so they do not travel on to the
    // parent widgets; the window has its own use for Esc.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            finish(true);
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            finish(false);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }

private:
    BoundControl& control_;
    // Guarded, because the widget may be destroyed while the entry is open; the pointer then reads
    // as null and no focus is handed back.
    QPointer<QWidget> back_;
    bool finished_ = false;
};

namespace {
// Opens a control's entry on a double click on its value text.
class EntryOpener : public QObject {
public:
    EntryOpener(BoundControl& control, QObject* parent) : QObject(parent), control_(control) {}

protected:
    // The click position and textRect are both in the panel's coordinates. Where controls share a
    // panel each has its own filter on it, and a double click outside this control's text passes
    // on to the next.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (control_.textRect().contains(at)) {
                control_.openValueEntry();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    BoundControl& control_;
};
}  // namespace

// The overrides call this first, because it refreshes the look_ they set their widgets from. It
// runs again for each record shown, so entryHooked_ keeps it from adding another filter each time.
void BoundControl::show(const InstrumentRecord& record) {
    look_ = controlLook(record, control_);
    // The text's place is known once the panel set it.
    if (!entryHooked_ && textPanel && takesTypedValue(bindingOf(control_))) {
        // The opener is a child of this control, whose reference it keeps, so it cannot outlive
        // it.
        textPanel->installEventFilter(new EntryOpener(*this, this));
        entryHooked_ = true;
    }
}

QRect BoundControl::textRect() const {
    const QFontMetrics m(ValueEntry::entryFont());
    const std::string_view t = look_.text.view();
    // At least 12 pixels wide, so that an empty or very narrow text can still be hit by a double
    // click.
    const int width = std::max(m.horizontalAdvance(QString::fromLatin1(t.data(), qsizetype(t.size()))), 12);
    return QRect(textAt, QSize(width, m.height()));
}

void BoundControl::openValueEntry() {
    if (entry_ || !textPanel || !look_.enabled) return;
    const std::string_view t = look_.text.view();
    const QString shown = QString::fromLatin1(t.data(), qsizetype(t.size())).trimmed();
    QRect place = textRect().adjusted(-2, -1, 2, 1);
    // A text of 12 pixels grows to 16 with the margins and then to 34, which leaves room to type.
    place.setWidth(std::max(place.width(), 34));
    // Inside the panel, even for a text at its right edge.
    place.moveRight(std::min(place.right(), textPanel->width() - 1));
    // The left edge is checked last, so it wins when the panel is narrower than the entry. In a
    // panel 200 wide, an entry from 180 to 213 has already moved to 166 to 199 and stays there.
    place.moveLeft(std::max(place.left(), 0));
    auto* entry = new ValueEntry(*this, textPanel, place, shown);
    entry_ = entry;
    entry->show();
    entry->setFocus(Qt::MouseFocusReason);
}

// ---- slider ----

BoundSlider::BoundSlider(InstrumentActions& actions, InstrumentControl control, QWidget* parent, QRect place,
                         Qt::Orientation orientation)
    : BoundControl(actions, control, parent), slider_(makeTrackBar(orientation, 0, 255, parent)) {
    // The range of 0 to 255 given above holds until the first show() sets the control's own.
    slider_->setGeometry(place);
    // A slider the buzzer holds (or the type rules out) is drawn dim.
    slider_->setStyleSheet(slider_->styleSheet() +
                           QStringLiteral("QSlider::handle:vertical:disabled, QSlider::handle:horizontal:disabled"
                                          " { background: rgb(0,85,0); }"));
    bindInstrumentSlider(slider_, actions_, this,
                         [this](int position) { return actions_.editor().setSlider(control_, position); });
    bindControlKeys({slider_}, actions_, [this](ControlKey k) { return actions_.editor().keyControl(control_, k); });
}

void BoundSlider::show(const InstrumentRecord& record) {
    BoundControl::show(record);
    // The user's own drag shows itself.
    if (slider_->isSliderDown()) return;
    // Without the blocker, setRange and setValue could emit valueChanged, and the bound write
    // would send the shown value back to the editor as an edit.
    const QSignalBlocker block(slider_);
    // The range comes before the value, as setValue clamps to the current range: going from a
    // maximum of 15 to 255, a position of 200 set first would end at 15.
    slider_->setRange(0, look_.sliderMaximum);
    // A maximum of 255 gives a page of 15; a maximum of 15 gives 0, which is raised to 1 so that a
    // groove click still moves.
    slider_->setPageStep(std::max(1, look_.sliderMaximum / 16));
    slider_->setValue(look_.position);
    slider_->setEnabled(look_.enabled);
}

// ---- stepper ----

BoundStepper::BoundStepper(InstrumentActions& actions, InstrumentControl control, QWidget* parent, QPoint at)
    : BoundControl(actions, control, parent),
      minus_(textButton(QStringLiteral("-"), parent, QRect(at, QSize(buttonWidth, buttonHeight)))),
      plus_(textButton(QStringLiteral("+"), parent, QRect(at + QPoint(buttonGap, 0), QSize(buttonWidth, buttonHeight)))) {
    // The clicked signal carries no modifiers, so Ctrl is read from what the button recorded at
    // the mouse press.
    const auto press = [this](StepButton* b, int direction) {
        const bool coarse = b->clickModifiers().testFlag(Qt::ControlModifier);
        done(actions_.editor().step(control_, direction, coarse));
    };
    connect(minus_, &QAbstractButton::clicked, this, [this, press] { press(minus_, -1); });
    connect(plus_, &QAbstractButton::clicked, this, [this, press] { press(plus_, +1); });
    bindControlKeys({minus_, plus_}, actions_,
                    [this](ControlKey k) { return actions_.editor().keyControl(control_, k); });
}

void BoundStepper::show(const InstrumentRecord& record) {
    BoundControl::show(record);
    minus_->setEnabled(look_.enabled);
    plus_->setEnabled(look_.enabled);
}

// ---- toggle ----

BoundToggle::BoundToggle(InstrumentActions& actions, InstrumentControl control, QWidget* parent, QPoint at)
    : BoundControl(actions, control, parent), button_(new StepButton(GlyphButton::Glyph::Lamp, parent)) {
    button_->setGeometry(QRect(at, QSize(buttonWidth, buttonHeight)));
    button_->setCheckable(true);
    // A checkable button flips itself on a click, before the editor is asked. The next show() sets
    // it to what the record holds.
    connect(button_, &QAbstractButton::clicked, this, [this] { done(actions_.editor().toggle(control_)); });
}

void BoundToggle::show(const InstrumentRecord& record) {
    BoundControl::show(record);
    const QSignalBlocker block(button_);
    button_->setChecked(look_.down);
    button_->setEnabled(look_.enabled);
}

// ---- cycler ----

BoundCycler::BoundCycler(InstrumentActions& actions, InstrumentControl control, QWidget* parent, QRect place)
    : BoundControl(actions, control, parent), button_(textButton(QString(), parent, place)) {
    connect(button_, &QAbstractButton::clicked, this, [this] { done(actions_.editor().cycle(control_)); });
}

void BoundCycler::show(const InstrumentRecord& record) {
    BoundControl::show(record);
    // Set only when it changed: every tick shows the record again.
    if (!textShown_ || !(look_.text == shownText_.view())) {
        const std::string_view t = look_.text.view();
        button_->setGlyphText(QString::fromLatin1(t.data(), qsizetype(t.size())).trimmed());
        // Kept untrimmed, since the next comparison is with the untrimmed text of the look. The
        // flag below covers the first call, where a text equal to the initial shownText_ would
        // otherwise never reach the button.
        shownText_ = look_.text;
        textShown_ = true;
    }
    button_->setEnabled(look_.enabled);
}

// ---- choice ----

BoundChoice::BoundChoice(InstrumentActions& actions, InstrumentControl control, QWidget* parent,
                         const std::vector<QRect>& places, const std::vector<QString>& captions, Choose choose,
                         Pressed pressed)
    : BoundControl(actions, control, parent), choose_(std::move(choose)), pressed_(std::move(pressed)) {
    // Captions may be fewer than places: with three places and two captions the third button has
    // no text.
    for (size_t i = 0; i < places.size(); ++i) {
        StepButton* b = textButton(i < captions.size() ? captions[i] : QString(), parent, places[i]);
        b->setCheckable(true);
        const int index = int(i);
        connect(b, &QAbstractButton::clicked, this, [this, index] {
            done(choose_(actions_.editor(), index));
            // A click on the button already down leaves it down.
            show(actions_.editor().currentRecord());
        });
        buttons_.push_back(b);
    }
}

void BoundChoice::show(const InstrumentRecord& record) {
    BoundControl::show(record);
    // This loop is what keeps at most one button down. For three buttons, 1 gives up, down, up,
    // and -1 matches no index, so none is down.
    const int down = pressed_(record);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const QSignalBlocker block(buttons_[i]);
        buttons_[i]->setChecked(int(i) == down);
    }
}

}  // namespace ym::gui
