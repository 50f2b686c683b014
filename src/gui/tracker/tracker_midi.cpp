// The tracker window's MIDI keyboard and key places: the Options items
// "MIDI Input" and "Note Keys by Position", and the notes the MIDI thread
// queued, taken on the window's tick.
#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "editing/midi_notes.h"
#include "gui/tracker/tracker_window.h"

namespace ym::gui {

void TrackerWindow::buildMidiItems(QMenu* options) {
    options->addSeparator();
    menu_.midiInput = options->addMenu(QStringLiteral("MIDI Input"));
    // A port plugged in since shows the next time the menu opens.
    connect(menu_.midiInput, &QMenu::aboutToShow, this, [this] { listMidiPorts(); });
    listMidiPorts();
    menu_.keysByPosition = options->addAction(QStringLiteral("Note Keys by Position"));
    menu_.keysByPosition->setCheckable(true);
    connect(menu_.keysByPosition, &QAction::triggered, this, [this](bool on) {
        keys_.setByPosition(on);
        storeSettings();
        refreshMenuChecks();
    });
}

void TrackerWindow::listMidiPorts() {
    QMenu* menu = menu_.midiInput;
    menu->clear();
    auto* group = new QActionGroup(menu);
    const auto add = [&](const QString& caption, const std::string& id) {
        QAction* a = menu->addAction(caption);
        a->setCheckable(true);
        a->setChecked(id == midi_.openId());
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, id] { chooseMidiInput(id); });
    };
    add(QStringLiteral("None"), std::string());
    for (const MidiPort& port : MidiInput::listPorts()) add(QString::fromStdString(port.caption), port.id);
}

void TrackerWindow::chooseMidiInput(const std::string& id) {
    // The old port's held notes get no note-off any more (the open menu has released the keys' already).
    sync(scoreKeysLost(studio_.editor()));
    const Status st = midi_.open(id);
    settings_->midiInput = st.ok ? id : std::string();
    if (!st) prompt_->tell(windowTitle().toStdString(), st.message, MessageIcon::Warning);
}

void TrackerWindow::takeMidiNotes() {
    ScoreEditor& editor = studio_.editor();
    const bool focused = scoreFocused();
    for (const MidiNoteEvent& e : midi_.takeNotes())
        sync(e.on ? midiNoteDown(editor, e.note, focused) : midiNoteUp(editor, e.note));
}

}  // namespace ym::gui
