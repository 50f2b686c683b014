// The score line's column tables and the key tables.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "editing/score_keys.h"

namespace ym {
namespace {

// The columns where the cursor keys may stop, eight for each channel. The channels are 13 columns
// apart: 0, 4, 5, 7 to 11, then the same plus 13 and plus 26.
const std::set<int> keyboardColumns{0, 4, 5, 7, 8, 9, 10, 11, 13, 17, 18, 20, 21, 22, 23, 24,
                                    26, 30, 31, 33, 34, 35, 36, 37};

TEST(ScoreColumns, RightVisitsTheTwentyFourKeyboardColumnsInOrderAndLeftUndoesIt) {
    std::vector<int> visited;
    int c = 0;
    // 24 steps must use up the whole cycle. Together with the return to 0, the equal sets and the
    // sorted order below, this rules out a skipped or repeated column.
    for (int i = 0; i < 24; ++i) {
        visited.push_back(c);
        const int next = columnTable[size_t(c)].next;
        EXPECT_EQ(columnTable[size_t(next)].prev, c) << "Left from " << next;
        c = next;
    }
    EXPECT_EQ(c, 0);
    EXPECT_EQ(std::set<int>(visited.begin(), visited.end()), keyboardColumns);
    EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end()));
}

// Walks every column of the line, including those the cursor keys skip, since each one needs a
// valid table entry.
TEST(ScoreColumns, EachFieldEditsItsChannelsByteAndSeparatorsEditNone) {
    for (int c = 0; c < scoreLineColumns; ++c) {
        SCOPED_TRACE(c);
        const ColumnInfo& col = columnTable[size_t(c)];
        if (col.kind == kindSeparator) {
            EXPECT_EQ(col.byte, -1);
            EXPECT_EQ(col.anchor, -1);
            continue;
        }
        // A row's cells lie five bytes apart, so byte / 5 is the channel and byte % 5 the field.
        // Column 20, the command of channel B, has byte 5 + 2 = 7.
        EXPECT_EQ(col.byte / 5, channelOfColumn(c));
        const int offset = col.byte % 5;  // note, instrument, command, parameter 1, parameter 2
        EXPECT_EQ(col.kind == kindNote, offset == 0);
        // The anchor is a column of the same field where the cursor may stand.
        EXPECT_EQ(columnTable[size_t(col.anchor)].byte, col.byte);
        EXPECT_TRUE(keyboardColumns.count(col.anchor));
        EXPECT_EQ(inEffectGroup(c), offset >= 2);
    }
}

TEST(ScoreColumns, FieldGroupJumps) {
    struct Case {
        int from, right, left;
    };
    // The stops are the note and command columns 0, 7, 13, 20, 26 and 33, wrapping at both ends.
    // Left from inside an effect group goes to that channel's note, so 24 gives 13, not 20.
    const Case cases[] = {
        {0, 7, 33},   {4, 7, 0},    {5, 7, 0},    {7, 13, 0},   {11, 13, 0},  {13, 20, 7},
        {17, 20, 13}, {18, 20, 13}, {20, 26, 13}, {24, 26, 13}, {26, 33, 20}, {30, 33, 26},
        {33, 0, 26},  {37, 0, 26},  {1, 7, 1},    {14, 20, 14}, {27, 33, 27},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextFieldGroup(c.from), c.right) << c.from;
        EXPECT_EQ(previousFieldGroup(c.from), c.left) << c.from;
    }
}

TEST(ScoreKeys, NotesHexDigitsAndEffectLetters) {
    struct Case {
        int key;
        int note, hex, effect;
    };
    // No note is 0, but no hex digit or effect is -1, because 0 is a real value for those two. One
    // key may serve all three tables: C is note 5, digit 12 and effect 8.
    const Case cases[] = {
        {'Z', 1, -1, -1},      {'S', 2, -1, 7},     {vk::oem3, 16, -1, -1}, {'Q', 13, -1, -1},
        {vk::comma, 13, -1, -1}, {vk::period, 15, -1, -1}, {'P', 29, -1, effectKeyToggle},
        {'2', 14, 2, -1},      {'1', 0, 1, -1},     {'4', 0, 4, -1},        {'8', 0, 8, -1},
        {'0', 0, 0, -1},       {'A', 0, 10, 5},     {'F', 0, 15, 6},        {'K', 0, -1, -1},
        {vk::space, 253, -1, 0}, {vk::minus, 250, -1, -1}, {'T', 20, -1, 1},   {'C', 5, 12, 8},
        {vk::numpad0 + 1, 0, -1, -1}, {60, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(noteOfKey(c.key), c.note);
        EXPECT_EQ(hexOfKey(c.key), c.hex);
        EXPECT_EQ(effectOfKey(c.key), c.effect);
    }
    EXPECT_TRUE(isNoteKey('1'));  // a note key without a note: ignored, not passed on
    EXPECT_FALSE(isNoteKey('0'));
    EXPECT_FALSE(isNoteKey(vk::numpad0 + 5));
}

}  // namespace
}  // namespace ym
