// The tracker window's Options items for the MIDI keyboard and the key
// places, and the key translator naming keys by their place.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMenu>

#include "gui/tracker/tracker_keys.h"
#include "gui/tracker_test_rig.h"

namespace ym::gui {
namespace {

// Feeds made-up key events to the key translator, then drives the same switch and the MIDI port
// choice through a tracker window. Each event carries both the layout's key and a scan code, and
// the translator's third argument allows the scan code to win. The window tests trigger menu items
// and check what reaches the settings, the score cells and the held keys.
TEST(TrackerKeysByPosition, TheMainBlockIsReadByPlaceWithoutCtrlOrAlt) {
    struct Case {
        const char* name;
        int qtKey;
        Qt::KeyboardModifiers mods;
        quint32 scanCode;
        const char* text;
        int key;  // the key number by position
        // True when the scan code decided, even if the place plays no note: M at scan code 47
        // gives 186 and true. Space gives false despite its scan code 65.
        bool byPosition;
    };
    const Case cases[] = {
        {"AZERTY W where US has Z", Qt::Key_W, {}, 52, "w", 'Z', true},
        {"AZERTY A where US has Q", Qt::Key_A, {}, 24, "a", 'Q', true},
        {"QWERTZ Y where US has Z", Qt::Key_Y, {}, 52, "y", 'Z', true},
        {"Cyrillic ya where US has Z", 0x42f, {}, 52, "\u044f", 'Z', true},
        {"AZERTY M where US has semicolon: no note key", Qt::Key_M, {}, 47, "m", 186, true},
        {"AZERTY semicolon where US has comma", Qt::Key_Semicolon, {}, 59, ";", vk::comma, true},
        {"Shift keeps the place", Qt::Key_W, Qt::ShiftModifier, 52, "W", 'Z', true},
        {"Ctrl keeps the letter", Qt::Key_W, Qt::ControlModifier, 52, "", 'W', false},
        {"Alt keeps the letter", Qt::Key_B, Qt::AltModifier, 56, "", 'B', false},
        {"the keypad is not the main block", Qt::Key_2, Qt::KeypadModifier, 88, "2", 98, false},
        {"no scan code: the key itself", Qt::Key_W, {}, 0, "w", 'W', false},
        {"space is read as always", Qt::Key_Space, {}, 65, " ", vk::space, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods, c.scanCode, 0, 0, QString::fromUtf8(c.text));
        const TranslatedKey t = translateKey(e, nullptr, true);
        EXPECT_EQ(t.input.key, c.key);
        EXPECT_EQ(t.input.byPosition, c.byPosition);
        // Off: today's reading.
        EXPECT_EQ(translateKey(e, nullptr, false).input.key, translateKey(e, nullptr).input.key);
        EXPECT_FALSE(translateKey(e, nullptr, false).input.byPosition);
    }
}

using TrackerMidiMenu = TrackerRig;

TEST_F(TrackerMidiMenu, NoteKeysByPositionIsOffSavedAndTakesTheKeyByItsPlace) {
    openTracker();
    QAction* item = tracker.menu().keysByPosition;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Note Keys by Position"));
    EXPECT_FALSE(item->isChecked());
    type(Qt::Key_Backspace);  // Score Edit on
    // The AZERTY key W at the place of the US Z: W's note while off, Z's once on.
    const auto azertyW = [this](QEvent::Type type) {
        // Built by hand because the rig's key helpers take no scan code, and the place is read
        // from it.
        QKeyEvent e(type, Qt::Key_W, {}, 52, 0, 0, QStringLiteral("w"));
        QApplication::sendEvent(view(), &e);
    };
    azertyW(QEvent::KeyPress);
    azertyW(QEvent::KeyRelease);
    EXPECT_EQ(cell(0, 0).note, 15 + 36);
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(settings.noteKeysByPosition, 1);
    azertyW(QEvent::KeyPress);
    // The first note moved the cursor down, so this one lands in row 1: 1 + 36 = 37, against 51
    // for the same key above.
    EXPECT_EQ(cell(1, 0).note, 1 + 36);
    // The key-up still says W, so it has to be translated by place too, or the note held as Z
    // would stay held.
    azertyW(QEvent::KeyRelease);
    EXPECT_EQ(editor().state().heldKeys[0], 0) << "its key-up releases it";
    item->trigger();
    EXPECT_EQ(settings.noteKeysByPosition, 0);
}

TEST_F(TrackerMidiMenu, MidiInputListsNoneFirstAndAPortNotThereKeepsNoneChecked) {
    settings.midiInput = "jack:nobody-here:keys";
    // SetUp ran before midiInput was set, so the settings are handed over again before the window
    // opens.
    tracker.attachSettings(settings);
    openTracker();
    QMenu* menu = tracker.menu().midiInput;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("MIDI Input"));
    // Emitted by hand, so the list is read as an opening menu would have it, without a popup.
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.front()->text(), QStringLiteral("None"));
    EXPECT_TRUE(items.front()->isChecked());
    // The saved port stays for a start where it is there.
    EXPECT_EQ(settings.midiInput, "jack:nobody-here:keys");
    // None is already checked, yet choosing it still clears the saved port.
    items.front()->trigger();
    EXPECT_EQ(settings.midiInput, "");
    EXPECT_TRUE(prompt.messages.empty());
}

}  // namespace
}  // namespace ym::gui
