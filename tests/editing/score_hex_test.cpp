// The score editor's hex digits and effect letters, effect recall and fill,
// field clearing and picking the instrument from the score.
#include <gtest/gtest.h>

#include "editing/score_editor_rig.h"

namespace ym {
namespace {

// Typing on the command column replaces the effect and decides two more things: whether the old
// parameters still make sense, and which column is edited next.
TEST(EffectLetters, CommandsAndTheirParameters) {
    struct Case {
        const char* name;
        uint8_t oldEffect;
        int key;
        uint8_t newEffect;
        bool keepsParameters;
        int cursorAfter;  // from channel B's command column 20
    };
    // U (3) and D (4) share their parameters, so a switch between them keeps the bytes; other
    // changes clear both. T and V jump to column 24, the last digit, while P stays on 20 so it can
    // be pressed again. Only the low four bits are the command: 0x54 with W, which is 10, becomes
    // 0x5A.
    const Case cases[] = {
        {"U over D keeps the parameters", 4, 'U', 3, true, 21},
        {"D over U keeps the parameters", 3, 'D', 4, true, 21},
        {"T over U clears them", 3, 'T', 1, false, 24},
        {"V goes to the last digit", 0, 'V', 2, false, 24},
        {"A over D clears", 4, 'A', 5, false, 21},
        {"space removes the command", 6, vk::space, 0, false, 21},
        {"P on an empty command gives U", 0, 'P', 3, false, 20},
        {"P on D gives U", 4, 'P', 3, true, 20},
        {"P on U gives D", 3, 'P', 4, true, 20},
        {"P on W gives D", 10, 'P', 4, false, 20},
        {"high bits stay", 0x54, 'W', 0x5A, false, 21},
        {"a digit is no command", 6, '5', 6, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.editOn();
        // Parameters that are not zero make a clear visible, and the two values differ so that a
        // mix-up would show.
        r.cell(3, 1) = {20, 2, c.oldEffect, 0x12, 0x34};
        r.score.scoreChanged = false;
        r.at(3, 20);
        const KeyOutcome out = r.down(c.key);
        EXPECT_EQ(r.cell(3, 1).effect, c.newEffect);
        EXPECT_EQ(r.cell(3, 1).param1, c.keepsParameters ? 0x12 : 0);
        EXPECT_EQ(r.cell(3, 1).param2, c.keepsParameters ? 0x34 : 0);
        EXPECT_EQ(r.ed.state().cursorColumn, c.cursorAfter);
        // A key without an effect code gives a negative number. It must then be passed on and
        // leave the changed flag alone.
        const bool taken = effectOfKey(c.key) >= 0;
        EXPECT_EQ(out.consumed, taken);
        EXPECT_EQ(r.score.scoreChanged.load(), taken);
        EXPECT_EQ(r.ed.state().cursorRow, 3) << "letters never advance the row";
    }
}

// P leaves the cursor on the command column, so each press works on the result of the last: an
// empty command becomes U (3), then D (4), and so on.
TEST(EffectLetters, PCyclesBetweenUpAndDown) {
    EditorRig r;
    r.editOn();
    r.at(0, 33);
    const uint8_t expected[] = {3, 4, 3, 4};
    for (uint8_t e : expected) {
        (void)r.down('P');
        EXPECT_EQ(r.cell(0, 2).effect, e);
    }
}

// A digit replaces only half of a byte: the left column of a pair sets the high four bits, the
// right one the low four. The cursor then moves one column right unless the field group ends
// there.
TEST(HexDigits, WhereTheyGoAndWhereTheCursorStops) {
    struct Case {
        const char* name;
        int column;
        int key;
        uint8_t effect;     // of channel A before the key
        int byteOffset;     // 1 instrument, 3 parameter 1, 4 parameter 2
        uint8_t before, after;
        int cursorAfter;
    };
    // With 0x05 in the instrument, 7 in column 4 gives 0x75, and the cursor goes to 5, where it
    // stops. Columns 8 to 11 run through both parameters without a stop. Under effect 8 a digit
    // other than 0 is stored as 1, so 5 in the high half gives 0x10; the instrument is exempt and
    // stores 9 as 9.
    const Case cases[] = {
        {"instrument high digit", 4, '7', 0, 1, 0x05, 0x75, 5},
        {"instrument low digit stays before the separator", 5, 'B', 0, 1, 0x70, 0x7B, 5},
        {"space is 0", 4, vk::space, 0, 1, 0x95, 0x05, 5},
        {"parameter high", 8, 'F', 6, 3, 0x00, 0xF0, 9},
        {"parameter 1 low goes on to parameter 2", 9, 'E', 6, 3, 0x00, 0x0E, 10},
        {"last parameter digit stays", 11, '3', 6, 4, 0x40, 0x43, 11},
        {"C's digits are flags: 5 becomes 1", 8, '5', 8, 3, 0x00, 0x10, 9},
        {"C's digits: 0 stays 0", 10, '0', 8, 4, 0x11, 0x01, 11},
        {"C's digits: 1 stays 1", 11, '1', 8, 4, 0x00, 0x01, 11},
        {"C only limits its own effect group", 5, '9', 8, 1, 0x00, 0x09, 5},
        {"keys outside 0..9, A..F are ignored", 8, 'G', 6, 3, 0x12, 0x12, 8},
        {"keypad digits are ignored", 8, vk::numpad0 + 4, 6, 3, 0x12, 0x12, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.editOn();
        ScoreCell& cell = r.cell(6, 0);
        cell.effect = c.effect;
        // Listed in the cell's byte order, so a case can name its byte by offset.
        uint8_t* bytes[] = {&cell.note, &cell.instrument, &cell.effect, &cell.param1, &cell.param2};
        *bytes[c.byteOffset] = c.before;
        r.at(6, c.column);
        (void)r.down(c.key);
        EXPECT_EQ(*bytes[c.byteOffset], c.after);
        EXPECT_EQ(r.ed.state().cursorColumn, c.cursorAfter);
        EXPECT_EQ(r.ed.state().cursorRow, 6);
    }
}

// The column table leads from 37 back to 0, but typing does not follow it: a further digit
// overwrites the same half byte instead of landing in channel A's note.
TEST(HexDigits, ColumnThirtySevenStays) {
    EditorRig r;
    r.editOn();
    r.at(0, 37);
    (void)r.down('A');
    EXPECT_EQ(r.cell(0, 2).param2, 0x0A);
    EXPECT_EQ(r.ed.state().cursorColumn, 37);
}

// The digit 0 is no note key either, so outside edit mode nothing takes it.
TEST(HexDigits, OnlyInEditMode) {
    EditorRig r;
    r.at(0, 4);
    EXPECT_FALSE(r.down('0').consumed);
    EXPECT_EQ(r.cell(0, 0).instrument, 0);
}

// Rows 0..9 of the fixture have commands A=1, B=2, C=3 with parameters = row.
TEST(EffectRecall, EnterCopiesTheCommandFromAbove) {
    struct Case {
        const char* name;
        int row, column;
        int clearFrom;        // rows of the cursor channel cleared from here to the cursor row
        uint8_t effect;       // in the cursor row afterwards
        uint8_t params;       // both parameters afterwards
        int cursorAfter;
        bool consumed;
    };
    // The recalled effect arrives with both parameters 0, and the cursor moves on from the command
    // column by the effect: A's is 7 and T adds 4, giving 11. Channel A starts its search one row
    // up, so row 0 has nowhere to look and the key is not taken. B and C start with their own row.
    // In the sixth case rows 0 to 5 are empty, so the cursor goes from 20 to 21.
    const Case cases[] = {
        {"A from the row above, not its own", 5, 9, 99, 1, 0, 11, true},
        {"B from its own row (V: + 4)", 5, 22, 99, 2, 0, 24, true},
        {"C from its own row (U: + 2)", 5, 35, 99, 3, 0, 35, true},
        {"A on row 0 does nothing", 0, 7, 99, 1, 0, 7, false},
        {"B on row 0 copies its own", 0, 20, 99, 2, 0, 24, true},
        {"nothing above: cursor + 1, nothing written", 5, 24, 0, 0, 0, 21, true},
        {"found further up", 5, 20, 3, 2, 0, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.fillFixture(10);
        r.editOn();
        const int channel = channelOfColumn(c.column);
        // A clearFrom of 99 means leave the fixture whole. Otherwise the own row is emptied too,
        // so B and C cannot find their command there.
        for (int row = c.clearFrom; row <= c.row && c.clearFrom != 99; ++row) r.cell(uint32_t(row), channel) = {};
        r.at(c.row, c.column);
        const KeyOutcome out = r.down(vk::enter);
        EXPECT_EQ(out.consumed, c.consumed);
        EXPECT_EQ(r.cell(uint32_t(c.row), channel).effect, c.effect);
        if (c.consumed) {
            EXPECT_EQ(r.cell(uint32_t(c.row), channel).param1, c.params);
            EXPECT_EQ(r.cell(uint32_t(c.row), channel).param2, c.params);
            // Expected for every consumed key, even the one that found nothing above and left the
            // cell empty.
            EXPECT_TRUE(r.score.scoreChanged.load());
        }
        EXPECT_EQ(r.ed.state().cursorColumn, c.cursorAfter);
        EXPECT_EQ(r.ed.state().cursorRow, c.row);
    }
}

// Rows 3 and 4 are empty, so the T comes from row 2, two rows up. The cursor ends on channel B's
// last digit although it started on a parameter column.
TEST(EffectRecall, TAndVGoToTheLastDigit) {
    EditorRig r;
    r.editOn();
    r.cell(2, 1).effect = 1;
    r.at(4, 21);
    (void)r.down(vk::enter);
    EXPECT_EQ(r.cell(4, 1).effect, 1);
    EXPECT_EQ(r.ed.state().cursorColumn, 24);
}

// Unlike plain Enter, the fill brings the parameters along and advances by the key jump, so
// repeated presses lay the effect down at even spacing.
TEST(EffectFill, ShiftEnterCopiesTheWholeEffectDownTheColumn) {
    EditorRig r;
    r.editOn();
    (void)r.ed.changeKeyJump(1);  // 2 rows a fill
    r.cell(1, 0) = {0, 0, 7, 0x21, 0x43};
    r.at(2, 10);
    for (int i = 0; i < 3; ++i) (void)r.down(vk::enter, shiftMod);
    for (uint32_t row : {2u, 4u, 6u}) EXPECT_EQ(r.cell(row, 0), (ScoreCell{0, 0, 7, 0x21, 0x43})) << row;
    EXPECT_EQ(r.cell(3, 0), ScoreCell{});
    // Three fills of 2 rows each: 2 + 3 * 2 = 8. The column goes from 10 back to 7, the command
    // column.
    EXPECT_EQ(r.ed.state().cursorRow, 8);
    EXPECT_EQ(r.ed.state().cursorColumn, 7);
    // Outside edit mode Shift+Enter is taken and does nothing.
    (void)r.ed.toggleEditMode();
    EXPECT_TRUE(r.down(vk::enter, shiftMod).consumed);
    EXPECT_EQ(r.cell(8, 0), ScoreCell{});
    // Not on an effect column: nothing.
    r.editOn();
    // Column 4 belongs to channel A's instrument, which is outside the effect group.
    r.at(8, 4);
    (void)r.down(vk::enter, shiftMod);
    EXPECT_EQ(r.cell(8, 0), ScoreCell{});
    EXPECT_EQ(r.ed.state().cursorRow, 8);
}

TEST(ClearField, DeleteByColumn) {
    struct Case {
        int column;
        int channel;
        ScoreCell after;
        int rowAfter;
    };
    // Row 5 of the fixture holds note 6, instrument and effect channel + 1, and parameters 5. On
    // the note, Delete also clears the instrument; on the instrument it clears that alone; both
    // advance. Anywhere in the effect group it clears command and parameters together and stays on
    // the row.
    const Case cases[] = {
        {0, 0, {0, 0, 1, 5, 5}, 6},  {1, 0, {0, 0, 1, 5, 5}, 6},  {5, 0, {6, 0, 1, 5, 5}, 6},
        {17, 1, {6, 0, 2, 5, 5}, 6}, {9, 0, {6, 1, 0, 0, 0}, 5},  {33, 2, {6, 3, 0, 0, 0}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EditorRig r;
        r.fillFixture(10);
        r.editOn();
        r.at(5, c.column);
        EXPECT_TRUE(r.down(vk::del).consumed);
        EXPECT_EQ(r.cell(5, c.channel), c.after);
        EXPECT_EQ(r.ed.state().cursorRow, c.rowAfter);
        EXPECT_TRUE(r.score.scoreChanged.load());
    }
}

// Delete does not step onto the End line, where note entry may go: from row 63 the cursor stays at
// 63 instead of moving to 64.
TEST(ClearField, TheLastRowKeepsTheCursorOnIt) {
    EditorRig r;
    r.fillFixture(64);
    r.editOn();
    r.at(63, 0);
    (void)r.down(vk::del);
    EXPECT_EQ(r.cell(63, 0).note, 0);
    EXPECT_EQ(r.ed.state().cursorRow, 63);
}

// The column plays no part: column 22 is a parameter digit, yet the whole cell of channel B goes,
// while its neighbour in channel A keeps note 3.
TEST(ClearField, AltDeleteClearsTheChannelEvenOutsideEditMode) {
    EditorRig r;
    r.fillFixture(10);
    r.at(2, 22);
    EXPECT_TRUE(r.down(vk::del, altMod).consumed);
    EXPECT_EQ(r.cell(2, 1), ScoreCell{});
    EXPECT_EQ(r.cell(2, 0).note, 3);
    EXPECT_EQ(r.ed.state().cursorRow, 3) << "Alt+Delete advances";
}

// The cursor stands on a parameter column, but the instrument byte of its channel is written. The
// row does not advance.
TEST(AltEnter, WritesTheCurrentInstrumentAndMarksTheScoreChanged) {
    EditorRig r;
    r.editOn();
    (void)r.ed.selectInstrument(42);
    r.at(3, 22);
    (void)r.down(vk::enter, altMod);
    EXPECT_EQ(r.cell(3, 1).instrument, 42);
    EXPECT_TRUE(r.score.scoreChanged.load());
    EXPECT_EQ(r.ed.state().cursorRow, 3);
}

TEST(PickInstrument, EscTakesTheNearestValidInstrumentAbove) {
    struct Case {
        const char* name;
        int row;
        int expected;
    };
    // Row 6 holds 7 and row 63 holds 12. From row 9 the search passes the FF and the empty rows 8
    // and 7 and takes 7. From the End line it begins at row 63. Row 2 has nothing at or above it,
    // so the selected instrument 1 stays.
    const Case cases[] = {
        {"from its own row", 6, 7},
        {"a typed FF is skipped", 9, 7},
        {"from the End line the last row counts", 64, 12},
        {"none above: unchanged", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.editOn();
        r.cell(6, 0).instrument = 7;
        r.cell(63, 0).instrument = 12;
        r.at(9, 4);  // FF typed into row 9's instrument: it stays in the cell
        (void)r.down('F');
        (void)r.down('F');
        // The first F fills the high half and moves to column 5, the second fills the low half.
        // The search must cope with this value because the keys can produce it.
        ASSERT_EQ(r.cell(9, 0).instrument, 0xFF);
        r.at(c.row, 0);
        (void)r.down(vk::escape);
        EXPECT_EQ(r.ed.state().currentInstrument, c.expected);
    }
}

// One press does one thing: the first only ends the mode and leaves instrument 1 selected, and the
// second picks the 5.
TEST(PickInstrument, EscLeavesCopyInstrumentModeFirst) {
    EditorRig r;
    r.cell(0, 0).instrument = 5;
    (void)r.ed.setCopyInstrumentMode(true);
    (void)r.down(vk::escape);
    EXPECT_FALSE(r.ed.state().copyInstrumentMode);
    EXPECT_EQ(r.ed.state().currentInstrument, 1);
    (void)r.down(vk::escape);
    EXPECT_EQ(r.ed.state().currentInstrument, 5);
}

// 0 stands for no instrument in a cell and 255 is refused as well. Both return no change bits, and
// stepping with Ctrl+Up or Ctrl+Down stops at 1 and 254 instead of wrapping.
TEST(SelectInstrument, OnlyOneToTwoFiftyFour) {
    EditorRig r;
    EXPECT_EQ(r.ed.selectInstrument(0), 0u);
    EXPECT_EQ(r.ed.selectInstrument(255), 0u);
    EXPECT_EQ(r.ed.state().currentInstrument, 1);
    (void)r.down(vk::up, ctrlMod);
    EXPECT_EQ(r.ed.state().currentInstrument, 1);
    EXPECT_NE(r.down(vk::down, ctrlMod).changes & changeInstrument, 0u);
    EXPECT_EQ(r.ed.state().currentInstrument, 2);
    (void)r.ed.selectInstrument(254);
    (void)r.down(vk::down, ctrlMod);
    EXPECT_EQ(r.ed.state().currentInstrument, 254);
}

}  // namespace
}  // namespace ym
