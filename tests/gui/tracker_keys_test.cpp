// The tracker's key translator and the keyboard end to end: Qt key events
// through the window's event filter into the score editor.
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <map>

#include "gui/tracker/tracker_keys.h"
#include "gui/tracker_test_rig.h"

namespace ym::gui {
namespace {

// ---- the translator alone ----

struct TranslationCase {
    const char* what;
    QEvent::Type type;
    int qtKey;
    Qt::KeyboardModifiers mods;
    quint32 scanCode;
    int key;
    bool shift, alt, ctrl;
};

const TranslationCase translations[] = {
    {"letter", QEvent::KeyPress, Qt::Key_Z, {}, 0, 'Z', false, false, false},
    {"Shift+2 is still the 2 key (X gives @ with its scan code)", QEvent::KeyPress, Qt::Key_At, Qt::ShiftModifier, 11, '2', true, false, false},
    {"0 key by scan code", QEvent::KeyPress, Qt::Key_ParenRight, Qt::ShiftModifier, 19, '0', true, false, false},
    {"digit without a scan code", QEvent::KeyPress, Qt::Key_9, {}, 0, '9', false, false, false},
    {"keypad digit", QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, 84, 101, false, false, false},
    {"keypad plus", QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier | Qt::AltModifier, 86, 107, false, true, false},
    {"keypad minus", QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier, 82, 109, false, false, false},
    {"keypad Enter is Enter", QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, 104, 13, false, false, false},
    {"comma", QEvent::KeyPress, Qt::Key_Comma, {}, 59, 188, false, false, false},
    {"Shift+comma as a test sends it", QEvent::KeyPress, Qt::Key_Comma, Qt::ShiftModifier, 0, 188, true, false, false},
    {"minus", QEvent::KeyPress, Qt::Key_Minus, {}, 20, 189, false, false, false},
    {"period", QEvent::KeyPress, Qt::Key_Period, {}, 60, 190, false, false, false},
    {"key left of 1 on a US layout", QEvent::KeyPress, Qt::Key_QuoteLeft, {}, 49, 192, false, false, false},
    {"o umlaut on a German layout", QEvent::KeyPress, Qt::Key_Odiaeresis, {}, 47, 192, false, false, false},
    {"Ctrl's own press includes Ctrl", QEvent::KeyPress, Qt::Key_Control, {}, 37, 17, false, false, true},
    {"Shift's own release excludes Shift", QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 50, 16, false, false, false},
    {"Alt alone", QEvent::KeyPress, Qt::Key_Alt, {}, 64, 18, false, true, false},
    {"Alt+F4", QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier, 70, 115, false, true, false},
    {"Scroll Lock", QEvent::KeyPress, Qt::Key_ScrollLock, {}, 78, 145, false, false, false},
    {"Backspace", QEvent::KeyPress, Qt::Key_Backspace, {}, 22, 8, false, false, false},
};

TEST(TrackerKeys, TranslatesKeysAndModifiersAtTheEvent) {
    for (const TranslationCase& c : translations) {
        SCOPED_TRACE(c.what);
        const QKeyEvent e(c.type, c.qtKey, c.mods, c.scanCode, 0, 0);
        const TranslatedKey t = translateKey(e, nullptr);
        EXPECT_TRUE(t.valid);
        EXPECT_FALSE(t.altGr);
        EXPECT_EQ(t.input.key, c.key);
        EXPECT_EQ(t.input.shift, c.shift);
        EXPECT_EQ(t.input.alt, c.alt);
        EXPECT_EQ(t.input.ctrl, c.ctrl);
    }
}

TEST(TrackerKeys, AltGrIsEatenAndAutoRepeatIsKept) {
    const QKeyEvent altGr(QEvent::KeyPress, Qt::Key_Q, Qt::GroupSwitchModifier, 24, 0, 0, QStringLiteral("@"));
    EXPECT_TRUE(translateKey(altGr, nullptr).altGr);
    EXPECT_FALSE(translateKey(altGr, nullptr).valid);
    const QKeyEvent held(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"), true);
    EXPECT_TRUE(translateKey(held, nullptr).input.autoRepeat);
    // A symbol Qt made from Shift and a digit without a scan code has no key number.
    EXPECT_FALSE(translateKey(QKeyEvent(QEvent::KeyPress, Qt::Key_At, Qt::ShiftModifier), nullptr).valid);
}

// ---- the punctuation keys by layout ----

// A layout as the X server's mapping gives it: the unshifted character of
// each physical key (X key codes of a pc105 keyboard).
class TableLayout final : public KeyboardLayout {
public:
    explicit TableLayout(std::map<quint32, char32_t> keys) : keys_(std::move(keys)) {}
    std::optional<char32_t> unshiftedCharacter(quint32 scanCode, quint32) const override {
        const auto it = keys_.find(scanCode);
        return it == keys_.end() ? char32_t(0) : it->second;
    }

private:
    std::map<quint32, char32_t> keys_;
};

// Key codes: 20 right of 0, 35 right of P, 47 right of L, 49 left of 1, 51
// right of the quote key, 59..61 right of M, 94 left of Z.
const TableLayout usLayout({{20, U'-'}, {35, U']'}, {47, U';'}, {49, U'`'}, {51, U'\\'},
                            {59, U','}, {60, U'.'}, {61, U'/'}, {94, U'<'}});
const TableLayout germanLayout({{20, U'\u00df'}, {35, U'+'}, {47, U'\u00f6'}, {49, 0 /* dead circumflex */}, {51, U'#'},
                                {59, U','}, {60, U'.'}, {61, U'-'}, {94, U'<'}});

struct LayoutCase {
    const char* what;
    const TableLayout* layout;
    int qtKey;
    Qt::KeyboardModifiers mods;
    quint32 scanCode;
    uint8_t note;  // what the key enters before the octave, 0 for nothing
};

const LayoutCase layoutCases[] = {
    {"US ; is not a note key", &usLayout, Qt::Key_Semicolon, {}, 47, 0},
    {"US : is not a note key", &usLayout, Qt::Key_Colon, Qt::ShiftModifier, 47, 0},
    {"US comma", &usLayout, Qt::Key_Comma, {}, 59, 13},
    {"US Shift+comma (<)", &usLayout, Qt::Key_Less, Qt::ShiftModifier, 59, 13},
    {"US period", &usLayout, Qt::Key_Period, {}, 60, 15},
    {"US Shift+period (>)", &usLayout, Qt::Key_Greater, Qt::ShiftModifier, 60, 15},
    {"US minus", &usLayout, Qt::Key_Minus, {}, 20, noteKeyStop},
    {"US Shift+minus (_)", &usLayout, Qt::Key_Underscore, Qt::ShiftModifier, 20, noteKeyStop},
    {"US grave", &usLayout, Qt::Key_QuoteLeft, {}, 49, 16},
    {"US Shift+grave (~)", &usLayout, Qt::Key_AsciiTilde, Qt::ShiftModifier, 49, 16},
    {"US slash", &usLayout, Qt::Key_Slash, {}, 61, 0},
    {"US < left of Z", &usLayout, Qt::Key_Less, {}, 94, 0},
    {"US ]", &usLayout, Qt::Key_BracketRight, {}, 35, 0},
    {"German < is not a note key", &germanLayout, Qt::Key_Less, {}, 94, 0},
    {"German > is not a note key", &germanLayout, Qt::Key_Greater, Qt::ShiftModifier, 94, 0},
    {"German comma", &germanLayout, Qt::Key_Comma, {}, 59, 13},
    {"German Shift+comma (;)", &germanLayout, Qt::Key_Semicolon, Qt::ShiftModifier, 59, 13},
    {"German period", &germanLayout, Qt::Key_Period, {}, 60, 15},
    {"German Shift+period (:)", &germanLayout, Qt::Key_Colon, Qt::ShiftModifier, 60, 15},
    {"German minus, right of period", &germanLayout, Qt::Key_Minus, {}, 61, noteKeyStop},
    {"German Shift+minus (_)", &germanLayout, Qt::Key_Underscore, Qt::ShiftModifier, 61, noteKeyStop},
    {"German sharp s, where US has minus", &germanLayout, Qt::Key_ssharp, {}, 20, 0},
    {"German o umlaut", &germanLayout, Qt::Key_Odiaeresis, {}, 47, 16},
    {"German Shift+o umlaut", &germanLayout, Qt::Key_Odiaeresis, Qt::ShiftModifier, 47, 16},
    {"German circumflex left of 1", &germanLayout, Qt::Key_Dead_Circumflex, {}, 49, 0},
    {"German #", &germanLayout, Qt::Key_NumberSign, {}, 51, 0},
    {"German +", &germanLayout, Qt::Key_Plus, {}, 35, 0},
};

TEST(TrackerKeys, PunctuationKeysAreTheUnshiftedCharactersOfTheLayout) {
    for (const LayoutCase& c : layoutCases) {
        SCOPED_TRACE(c.what);
        const QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods, c.scanCode, 0, 0);
        const TranslatedKey t = translateKey(e, c.layout);
        EXPECT_EQ(t.input.shift, c.mods.testFlag(Qt::ShiftModifier));
        // A key that is not a note key has no number at all, or one the note table does not hold.
        const uint8_t note = t.valid && isNoteKey(t.input.key) ? noteOfKey(t.input.key) : 0;
        EXPECT_EQ(note, c.note) << "key number " << t.input.key;
    }
}

TEST(TrackerKeys, WithoutALayoutOnlyUnshiftedCharactersNameTheKeys) {
    // Offscreen and on Wayland nothing tells which key gave a shifted character.
    EXPECT_EQ(translateKey(QKeyEvent(QEvent::KeyPress, Qt::Key_Semicolon, {}, 47, 0, 0), nullptr).input.key, 0);
    EXPECT_EQ(translateKey(QKeyEvent(QEvent::KeyPress, Qt::Key_Less, Qt::ShiftModifier, 59, 0, 0), nullptr).input.key, 0);
    EXPECT_EQ(translateKey(QKeyEvent(QEvent::KeyPress, Qt::Key_Period, {}, 60, 0, 0), nullptr).input.key, vk::period);
}

TEST(TrackerKeys, AKeyUpIsTheNumberItsPhysicalKeyWentDownAs) {
    KeyTranslator keys(nullptr);
    // Comma down, then Shift: its release arrives as "<".
    EXPECT_EQ(keys.translate(QKeyEvent(QEvent::KeyPress, Qt::Key_Comma, {}, 59, 0, 0)).input.key, vk::comma);
    const QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Less, Qt::ShiftModifier, 59, 0, 0, QString(), true);
    EXPECT_EQ(keys.translate(repeated).input.key, vk::comma);
    const TranslatedKey up = keys.translate(QKeyEvent(QEvent::KeyRelease, Qt::Key_Less, Qt::ShiftModifier, 59, 0, 0));
    EXPECT_TRUE(up.valid);
    EXPECT_EQ(up.input.key, vk::comma);
    // Released: the key is read anew.
    EXPECT_FALSE(keys.translate(QKeyEvent(QEvent::KeyRelease, Qt::Key_Less, Qt::ShiftModifier, 59, 0, 0)).valid);
}

TEST(TrackerKeys, APressOfAKeyStillDownIsItsRepeat) {
    // With detectable auto-repeat a held key repeats as presses with no
    // release between, and Qt does not flag them.
    KeyTranslator keys(nullptr);
    EXPECT_FALSE(keys.translate(QKeyEvent(QEvent::KeyPress, Qt::Key_Comma, {}, 59, 0, 0)).input.autoRepeat);
    // Shift came meanwhile: the repeat reads as "<", the key stays down as comma.
    EXPECT_TRUE(keys.translate(QKeyEvent(QEvent::KeyPress, Qt::Key_Less, Qt::ShiftModifier, 59, 0, 0)).input.autoRepeat);
    const TranslatedKey up = keys.translate(QKeyEvent(QEvent::KeyRelease, Qt::Key_Less, Qt::ShiftModifier, 59, 0, 0));
    EXPECT_TRUE(up.valid);
    EXPECT_EQ(up.input.key, vk::comma);
    EXPECT_FALSE(up.input.autoRepeat);
    // Released: the next press is a press again.
    EXPECT_FALSE(keys.translate(QKeyEvent(QEvent::KeyPress, Qt::Key_Comma, {}, 59, 0, 0)).input.autoRepeat);
}

// ---- through the window ----

using TrackerKeyboard = TrackerRig;

TEST_F(TrackerKeyboard, ZAtOctaveThreeEntersC3Once) {
    openTracker();
    type(Qt::Key_Backspace);  // Score Edit on
    ASSERT_TRUE(editor().state().editMode);
    ASSERT_EQ(editor().state().entryOctave, 3);
    press(Qt::Key_Z);
    EXPECT_EQ(cell(0, 0).note, 37);
    EXPECT_EQ(cell(0, 0).instrument, 1);
    EXPECT_EQ(editor().state().cursorRow, 1);
    // Holding the key: X repeats release/press pairs flagged as repeats.
    for (int i = 0; i < 5; ++i) {
        repeat(view(), QEvent::KeyRelease, Qt::Key_Z, QStringLiteral("z"));
        repeat(view(), QEvent::KeyPress, Qt::Key_Z, QStringLiteral("z"));
    }
    EXPECT_EQ(cell(1, 0).note, 0);
    EXPECT_EQ(editor().state().cursorRow, 1);
    EXPECT_EQ(editor().state().heldKeys[0], 'Z');
    release(Qt::Key_Z);
    EXPECT_EQ(editor().state().heldKeys[0], 0);
    EXPECT_EQ(studio.player().auditionRow.cell[0].note, 253);
    // The view shows it.
    EXPECT_EQ(view()->picture().lines[size_t(editor().state().cursorScreenLine - 1)].channelText.substr(0, 3), "C-3");
}

TEST_F(TrackerKeyboard, AHeldNoteKeyRepeatingAsPressesAloneEntersOnce) {
    openTracker();
    type(Qt::Key_Backspace);  // Score Edit on
    press(Qt::Key_X);
    ASSERT_EQ(editor().state().cursorRow, 1);
    for (int i = 0; i < 5; ++i) press(Qt::Key_X);  // detectable auto-repeat: no releases, no flag
    EXPECT_EQ(cell(1, 0).note, 0);
    EXPECT_EQ(editor().state().cursorRow, 1);
    release(Qt::Key_X);
    EXPECT_EQ(editor().state().heldKeys[0], 0);
}

TEST_F(TrackerKeyboard, ShiftedDigitKeyStillEntersItsNote) {
    openTracker();
    type(Qt::Key_Backspace);
    type(Qt::Key_2, Qt::ShiftModifier);  // Shift: entered, the cursor stays
    EXPECT_EQ(cell(0, 0).note, 14 + 36);
    EXPECT_EQ(editor().state().cursorRow, 0);
}

TEST_F(TrackerKeyboard, LoneAltLeavesTheKeysWithTheScore) {
    openTracker();
    type(Qt::Key_Backspace);
    type(Qt::Key_Alt);
    EXPECT_EQ(QApplication::focusWidget(), view());
    EXPECT_EQ(tracker.menuBar()->activeAction(), nullptr);
    type(Qt::Key_Q);
    EXPECT_EQ(cell(0, 0).note, 13 + 36);
}

TEST_F(TrackerKeyboard, AltF4InsertsABarAndTheWindowStays) {
    openTracker();
    type(Qt::Key_Backspace);
    type(Qt::Key_Q);   // a note on row 0
    type(Qt::Key_Up);  // the cursor back onto it
    const uint8_t note = cell(0, 0).note;
    ASSERT_NE(note, 0);
    // Every way in inserts a bar of 16 empty rows at the cursor: the note goes down a bar each time.
    const auto barsInserted = [&](uint32_t bars) {
        EXPECT_EQ(studio.score().scoreLength, 64 + 16 * bars);
        EXPECT_EQ(tracker.scoreScrollBar()->maximum(), int(64 + 16 * bars));
        EXPECT_EQ(cell(16 * bars, 0).note, note);
        EXPECT_EQ(cell(0, 0).note, 0);
        EXPECT_TRUE(tracker.isVisible());
        EXPECT_FALSE(main.isEnabled());
    };
    type(Qt::Key_F4, Qt::AltModifier);
    barsInserted(1);
    // Its second binding.
    type(Qt::Key_F4, Qt::AltModifier | Qt::ShiftModifier);
    barsInserted(2);
    // Where the window manager turns Alt+F4 into a close request.
    tracker.setHeldModifiersSource([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
    tracker.close();
    barsInserted(3);
    // The close box closes.
    tracker.setHeldModifiersSource([] { return Qt::KeyboardModifiers(); });
    tracker.close();
    EXPECT_FALSE(tracker.isVisible());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(studio.score().scoreLength, 64u + 48u);
}

TEST_F(TrackerKeyboard, MenuShortcutInANameBoxRunsTheCommandAndTypesNothing) {
    openTracker();
    QLineEdit* box = tracker.songNameBox();
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    ASSERT_TRUE(editor().state().textEditing);
    const QString before = box->text();
    prompt.answers = {false};
    QSignalSpy newScore(tracker.menu().newScore, &QAction::triggered);
    QTest::keyClick(box, Qt::Key_F7);
    EXPECT_EQ(newScore.count(), 1);
    EXPECT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(box->text(), before);
    ASSERT_TRUE(box->hasFocus());  // answered No: nothing happened, the box keeps the keys
    // Note keys type into the box, not into the score.
    type(Qt::Key_Backspace);  // to the box: deletes a character, not Score Edit
    QTest::keyClicks(box, QStringLiteral("zq"));
    EXPECT_EQ(cell(0, 0).note, 0);
    EXPECT_FALSE(editor().state().editMode);
    // Without the keys the score shows no cursor box.
    EXPECT_TRUE(view()->picture().boxes.empty());
    // Enter gives the keys back to the score.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(view()->hasFocus());
    EXPECT_FALSE(editor().state().textEditing);
    EXPECT_FALSE(view()->picture().boxes.empty());
}

TEST_F(TrackerKeyboard, ANameBoxTakingTheKeysReleasesHeldNotes) {
    openTracker();
    press(Qt::Key_Z);  // audition (edit mode off)
    ASSERT_EQ(editor().state().heldKeys[0], 'Z');
    QTest::mouseClick(tracker.composerBox(), Qt::LeftButton);
    EXPECT_EQ(editor().state().heldKeys[0], 0);
    EXPECT_EQ(studio.player().auditionRow.cell[0].note, 253);
}

TEST_F(TrackerKeyboard, CursorKeysMoveTheScoreRowAndLeftRightTheColumn) {
    openTracker();
    type(Qt::Key_Down);
    type(Qt::Key_Down);
    EXPECT_EQ(editor().state().cursorRow, 2);
    EXPECT_EQ(tracker.scoreScrollBar()->value(), 2);
    type(Qt::Key_Up);
    EXPECT_EQ(editor().state().cursorRow, 1);
    type(Qt::Key_End);
    EXPECT_EQ(editor().state().cursorRow, 64);
    {
        // The End line is painted whole: yellow letters inside the third box too.
        const QImage image = view()->renderedImage();
        const int top = scoreFirstLineTop + scoreLineHeight * editor().state().cursorScreenLine;
        const auto lettersAt = [&](int left) {
            for (int y = top + 1; y < top + scoreLineHeight - 1; ++y)
                for (int x = left + 1; x < left + 3 * scoreCharWidth - 1; ++x)
                    if (image.pixel(x, y) == qRgb(255, 255, 0)) return true;
            return false;
        };
        for (int column : {9, 22, 35}) EXPECT_TRUE(lettersAt(scoreViewBitmapLeft + scoreNumberX + scoreCharWidth * column)) << column;
    }
    type(Qt::Key_Home);
    EXPECT_EQ(editor().state().cursorRow, 0);
    type(Qt::Key_Right);
    EXPECT_EQ(editor().state().cursorColumn, 4);
    EXPECT_TRUE(view()->hasFocus());
    type(Qt::Key_Down, Qt::ControlModifier);  // next instrument
    EXPECT_EQ(editor().state().currentInstrument, 2);
}

TEST_F(TrackerKeyboard, ShiftAndCtrlHeldTogetherHoldFastForward) {
    openTracker();
    press(Qt::Key_Shift);
    press(Qt::Key_Control, Qt::ShiftModifier);
    EXPECT_TRUE(editor().fastForward());
    // Ctrl's release comes with Shift alone left.
    release(Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(editor().fastForward());
    release(Qt::Key_Shift, Qt::ShiftModifier);
}

TEST_F(TrackerKeyboard, CtrlAltUpCentresAndAltDigitsMute) {
    openTracker();
    for (int i = 0; i < 4; ++i) type(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(editor().state().cursorScreenLine, 20);
    type(Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(editor().state().cursorScreenLine, 15);
    type(Qt::Key_2, Qt::AltModifier);
    EXPECT_TRUE(studio.chip().channelMuted(1));
    EXPECT_TRUE(view()->mutes()[1]);
}

TEST_F(TrackerKeyboard, CentringHasASecondBindingAndAMenuItem) {
    openTracker();
    const QString text = tracker.menu().centreScore->text();
    struct Binding {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Binding bindings[] = {
        {"Ctrl+Alt+Up", Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier},
        {"Ctrl+Alt+Down", Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier},
    };
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.what);
        EXPECT_TRUE(text.contains(QKeySequence(b.key | b.mods).toString(QKeySequence::NativeText))) << text.toStdString();
        for (int i = 0; i < 4; ++i) type(Qt::Key_PageDown, Qt::ControlModifier);
        ASSERT_NE(editor().state().cursorScreenLine, 15);
        type(b.key, b.mods);
        EXPECT_EQ(editor().state().cursorScreenLine, 15);
        EXPECT_EQ(editor().state().cursorRow, 0);
    }
    for (int i = 0; i < 4; ++i) type(Qt::Key_PageDown, Qt::ControlModifier);
    tracker.menu().centreScore->trigger();
    EXPECT_EQ(editor().state().cursorScreenLine, 15);
}

// Keys as X delivers them, with the key code of the physical key.
void sendKey(QWidget* to, QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods, quint32 scanCode) {
    QKeyEvent e(type, qtKey, mods, scanCode, 0, 0);
    QApplication::sendEvent(to, &e);
}

TEST_F(TrackerKeyboard, OnlyTheNoteKeysOfTheLayoutEnterNotes) {
    openTracker();
    type(Qt::Key_Backspace);
    type(Qt::Key_Left, Qt::AltModifier);  // key jump 0: every key on row 0
    ASSERT_EQ(editor().state().keyJump, 0);
    struct Typed {
        const char* what;
        const TableLayout* layout;
        int qtKey;
        Qt::KeyboardModifiers mods;
        quint32 scanCode;
        uint8_t note;  // 0: nothing entered
    };
    const Typed typed[] = {
        {"US ;", &usLayout, Qt::Key_Semicolon, {}, 47, 0},
        {"US :", &usLayout, Qt::Key_Colon, Qt::ShiftModifier, 47, 0},
        {"US Shift+comma", &usLayout, Qt::Key_Less, Qt::ShiftModifier, 59, 13 + 36},
        {"German <", &germanLayout, Qt::Key_Less, {}, 94, 0},
        {"German >", &germanLayout, Qt::Key_Greater, Qt::ShiftModifier, 94, 0},
        {"German Shift+period", &germanLayout, Qt::Key_Colon, Qt::ShiftModifier, 60, 15 + 36},
        {"German o umlaut", &germanLayout, Qt::Key_Odiaeresis, {}, 47, 16 + 36},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.what);
        tracker.setKeyboardLayout(t.layout);
        sendKey(view(), QEvent::KeyPress, t.qtKey, t.mods, t.scanCode);
        sendKey(view(), QEvent::KeyRelease, t.qtKey, t.mods, t.scanCode);
        EXPECT_EQ(cell(0, 0).note, t.note);
        EXPECT_EQ(editor().state().heldKeys[0], 0);
        type(Qt::Key_Delete);  // the note field empty again
        ASSERT_EQ(cell(0, 0).note, 0);
    }
}

TEST_F(TrackerKeyboard, GermanOptionSwapsYAndZ) {
    openTracker();
    tracker.menu().germanKeyboard->trigger();
    ASSERT_TRUE(editor().state().germanKeyboard);
    type(Qt::Key_Backspace);
    type(Qt::Key_Z);
    EXPECT_EQ(cell(0, 0).note, 22 + 36);
    type(Qt::Key_Y);
    EXPECT_EQ(cell(1, 0).note, 1 + 36);
    EXPECT_EQ(settings.germanKeyboard, 1);
}

}  // namespace
}  // namespace ym::gui
