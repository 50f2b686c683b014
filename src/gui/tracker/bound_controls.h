// The instrument panels' controls, bound to the instrument editor through
// the binding table: a slider, a "-"/"+" pair, a two-state button, a row of
// radio buttons and a button that moves its value on. Showing a record sets
// the widgets under a signal blocker and never writes; each user action is
// one editor operation, which keeps its own undo step (a slider drag is one
// gesture, so one step); what it returns says what to show again.
#pragma once

#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSlider>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "editing/instrument_editor.h"
#include "studio/studio.h"

namespace ym::gui {

class StepButton;

// What the bound controls share: the editor, and who is told of an edit.
class InstrumentActions {
public:
    explicit InstrumentActions(Studio& studio) : studio_(studio) {}
    InstrumentEditor& editor() { return studio_.instrumentEditor(); }
    ScoreEditor& scoreEditor() { return studio_.editor(); }
    // After an editor operation: tells onEdited when it changed anything.
    void done(InstrumentEditorChanges changes) {
        if (changes != 0 && onEdited) onEdited(changes);
    }
    // After every kept edit (panels, list and Edit menu show it).
    std::function<void(InstrumentEditorChanges)> onEdited;

private:
    Studio& studio_;
};

// The property a widget that takes the control keys carries: the window
// leaves it those keys and gives the keyboard back to the score on Esc.
inline constexpr char controlKeysProperty[] = "ymControlKeys";
// The control key a key press is (no Ctrl, no Alt), or nothing.
std::optional<ControlKey> controlKeyOf(const QKeyEvent& event);

// Lets `widgets` (the parts of one control) take the keyboard when clicked
// (never otherwise: the score keeps its keys) and sends their control keys
// to `key`: a press and its release are one gesture, so a press is one undo
// step and a held key (auto-repeat) one for the whole hold.
void bindControlKeys(std::initializer_list<QWidget*> widgets, InstrumentActions& actions,
                     std::function<InstrumentEditorChanges(ControlKey)> key);

// Binds a slider to an instrument editor operation `write` (a position in,
// what changed out) for as long as `owner` lives: a drag is one gesture (it
// writes as it moves and is one undo step), a click on the groove a step of
// its own, and the wheel does nothing (scrolling over the panels must not
// edit).
void bindInstrumentSlider(QSlider* slider, InstrumentActions& actions, QObject* owner,
                          std::function<InstrumentEditorChanges(int)> write);

class BoundControl : public QObject {
public:
    BoundControl(InstrumentActions& actions, InstrumentControl control, QObject* parent)
        : QObject(parent), actions_(actions), control_(control) {}
    InstrumentControl control() const { return control_; }
    // Brings the widgets in line with the record; writes nothing.
    virtual void show(const InstrumentRecord& record);
    const ControlLook& look() const { return look_; }
    // The panel that writes the value text at textAt (none: no text).
    QWidget* textPanel = nullptr;
    QPoint textAt;
    // Where the value text is drawn on textPanel (the font is the panels' 10 px one).
    QRect textRect() const;
    // The entry for the exact value over the value text (a double click on
    // it opens one); Enter stores, Esc or a click elsewhere cancels, and the
    // keyboard goes back where it was. Sliders and "-"/"+" pairs only.
    void openValueEntry();
    QLineEdit* valueEntry() const { return entry_; }

protected:
    void done(InstrumentEditorChanges changes) { actions_.done(changes); }
    InstrumentActions& actions_;
    InstrumentControl control_;
    ControlLook look_;

private:
    friend class ValueEntry;
    bool entryHooked_ = false;
    QLineEdit* entry_ = nullptr;
};

// A track bar: vertical with its minimum at the top, or horizontal with it
// at the left. The wheel does nothing over it.
class BoundSlider : public BoundControl {
public:
    BoundSlider(InstrumentActions& actions, InstrumentControl control, QWidget* parent, QRect place,
                Qt::Orientation orientation = Qt::Vertical);
    void show(const InstrumentRecord& record) override;
    QSlider* slider() const { return slider_; }

private:
    QSlider* slider_;
};

// "-" and "+": steps of 1, of 10 with Ctrl held at the click.
class BoundStepper : public BoundControl {
public:
    BoundStepper(InstrumentActions& actions, InstrumentControl control, QWidget* parent, QPoint at);
    void show(const InstrumentRecord& record) override;
    StepButton* minusButton() const { return minus_; }
    StepButton* plusButton() const { return plus_; }

private:
    StepButton* minus_;
    StepButton* plus_;
};

// One two-state button (a lamp).
class BoundToggle : public BoundControl {
public:
    BoundToggle(InstrumentActions& actions, InstrumentControl control, QWidget* parent, QPoint at);
    void show(const InstrumentRecord& record) override;
    StepButton* button() const { return button_; }

private:
    StepButton* button_;
};

// One button that moves its value on; it carries its value text.
class BoundCycler : public BoundControl {
public:
    BoundCycler(InstrumentActions& actions, InstrumentControl control, QWidget* parent, QRect place);
    void show(const InstrumentRecord& record) override;
    StepButton* button() const { return button_; }

private:
    StepButton* button_;
    ValueText shownText_;
    bool textShown_ = false;
};

// Radio buttons, one per value; none is down for a value they do not name.
// `choose` is the editor's operation for button i, `pressed` which one a
// record shows down (-1 for none): the instrument type has no row in the
// binding table, so the row's look is not used here.
class BoundChoice : public BoundControl {
public:
    using Choose = std::function<InstrumentEditorChanges(InstrumentEditor&, int)>;
    using Pressed = std::function<int(const InstrumentRecord&)>;
    BoundChoice(InstrumentActions& actions, InstrumentControl control, QWidget* parent,
                const std::vector<QRect>& places, const std::vector<QString>& captions, Choose choose, Pressed pressed);
    void show(const InstrumentRecord& record) override;
    StepButton* button(int i) const { return buttons_[size_t(i)]; }
    int buttonCount() const { return int(buttons_.size()); }

private:
    std::vector<StepButton*> buttons_;
    Choose choose_;
    Pressed pressed_;
};

}  // namespace ym::gui
