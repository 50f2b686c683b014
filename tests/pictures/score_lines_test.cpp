// The score view's lines: texts, colours, cursor boxes, clicks and headers.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "pictures/score_lines.h"

namespace ym {

// googletest looks this printer up by argument-dependent lookup, so it has to sit directly in ym
// and not in the unnamed namespace below. Without it a failed colour comparison would not print as
// three readable numbers. The int() casts keep the channels numeric, since character-sized types
// would stream as characters.
void PrintTo(const ScoreRgb& c, std::ostream* os) {
    *os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

namespace {

namespace colours = scoreViewColours;
constexpr ScoreRgb black{0, 0, 0};
// The background expected of a highlight row that is otherwise black: lifting adds 48 to each
// channel.
constexpr ScoreRgb grey48{48, 48, 48};

// The view of a 64-row score with the cursor on row `cursorRow`, focused.
ScoreViewInput viewAt(int cursorRow, int screenLine = 16, int length = 64) {
    // Fields not set here keep their ScoreViewInput defaults, and the tests lean on them: a
    // focused, full-size view, 16 rows per bar, a highlight every 4 rows and the cursor in column
    // 0. Changing one of those defaults changes many expectations below.
    ScoreViewInput in;
    in.cursorRow = cursorRow;
    in.cursorScreenLine = screenLine;
    in.scoreLength = length;
    return in;
}

TEST(ScoreLines, NoteNames) {
    const std::pair<int, const char*> cases[] = {
        {0, "---"},   {1, "C-0"},   {2, "C#0"},   {13, "C-1"},  {37, "C-3"},  {96, "B-7"},  {107, "A#8"},
        {121, "C-A"}, {151, "F#C"}, {192, "B-F"}, {193, "???"}, {200, "???"}, {249, "???"}, {250, "STP"},
        {251, "???"}, {252, "???"}, {253, "Rel"}, {254, "Rst"}, {255, "???"}};
    // The table holds int so that a failure message prints the note as a number; the function
    // itself takes a byte.
    for (auto [note, name] : cases) EXPECT_EQ(scoreViewNoteName(uint8_t(note)), name) << note;
}

TEST(ScoreLines, NumberTexts) {
    struct Case {
        int bar, rowInBar;
        ScoreLineNumbers base;
        const char* text;
    };
    const auto hex = ScoreLineNumbers::hex, dec = ScoreLineNumbers::decimal;
    // Row 0 of a bar shows the bar number, any other row its place in the bar, indented by two
    // spaces. Hex texts are four wide, as 300 = 0x12C gives "012C". Decimal texts carry trailing
    // spaces and are not of one width: bar 42 is padded to "0042 " but bar 123 is just "123 ".
    const Case cases[] = {
        {0, 0, hex, "0000"},    {0, 0, dec, "0000 "},  {300, 0, hex, "012C"},  {255, 0, hex, "00FF"},
        {2560, 0, hex, "0A00"}, {5, 0, dec, "0005 "},  {42, 0, dec, "0042 "},  {123, 0, dec, "123 "},
        {2560, 0, dec, "2560 "}, {7, 5, dec, "  05  "}, {7, 12, dec, "  12  "}, {7, 127, dec, "  127  "},
        {7, 5, hex, "  05"},    {7, 26, hex, "  1A"},  {7, 127, hex, "  7F"}};
    for (const Case& c : cases)
        EXPECT_EQ(scoreNumberText(c.bar, c.rowInBar, c.base), c.text) << c.bar << " " << c.rowInBar;
}

TEST(ScoreLines, ChannelTextsInBothLayouts) {
    struct Case {
        ScoreCell a, b, c;
        const char *zeros, *dots;
    };
    // The dots layout hides zeros byte by byte: a leading zero digit becomes a dot, but the low
    // zero of a byte stays if its high digit is set, so 0x13, 0x40 still reads "1340". The flags
    // of "C" are treated one at a time instead, so there a final zero does become a dot ("CTAF0"
    // turns into "CTAF."). A cell with no command and no data shows five dots, hiding even the
    // "-".
    const Case cases[] = {
        {{}, {}, {}, "--- 00 -0000 --- 00 -0000 --- 00 -0000 ", "--- .. ..... --- .. ..... --- .. ..... "},
        {{37, 1, effectTempo, 0, 5}, {}, {noteRelease, 0, 0, 0, 0},
         "C-3 01 T0005 --- 00 -0000 Rel 00 -0000 ", "C-3 .1 T...5 --- .. ..... Rel .. ..... "},
        // "C" shows its flags; with high bits in the command byte it shows hex.
        {{0, 0, effectClear, 0x10, 0x01}, {0, 0x1F, 0x18, 0x10, 0x01}, {noteStop, 0xFE, effectClear, 0x21, 0xF0},
         "--- 00 CT00S --- 1F C1001 STP FE CTAF0 ", "--- .. CT..S --- 1F C10.1 STP FE CTAF. "},
        // Command values the editor never writes.
        {{1, 0, 11, 0xAB, 0}, {2, 0, 15, 0, 0x0C}, {151, 0, effectVibrato, 0x13, 0x40},
         "C-0 00 ?AB00 C#0 00 ?000C F#C 00 W1340 ", "C-0 .. ?AB.. C#0 .. ?...C F#C .. W1340 "},
    };
    for (const Case& c : cases) {
        ScoreRow row;
        row.cell = {c.a, c.b, c.c};
        EXPECT_EQ(scoreChannelText(row, ScoreViewLayout::zeros), c.zeros);
        EXPECT_EQ(scoreChannelText(row, ScoreViewLayout::dots), c.dots);
        // Both layouts must have the same length, because cursor boxes and clicks work by
        // character column. Each channel takes 13 characters: note, instrument and command with
        // its four digits, each followed by a space.
        EXPECT_EQ(scoreChannelText(row, ScoreViewLayout::dots).size(), size_t(scoreChannelTextLength));
    }
}

TEST(ScoreLines, ChannelTextColumnsMatchTheCursorColumns) {
    ScoreRow row;
    // The three cells differ in every field, so a text taken from the wrong channel or the wrong
    // field cannot pass the spot checks at the end.
    row.cell = {ScoreCell{37, 0x12, 3, 0x34, 0x56}, ScoreCell{38, 0x78, 4, 0x9A, 0xBC}, ScoreCell{39, 0xDE, 5, 1, 2}};
    const std::string text = scoreChannelText(row, ScoreViewLayout::zeros);
    for (int c = 0; c < scoreViewColumnCount; ++c) {
        const ColumnInfo col = columnTable[size_t(c)];
        // A negative kind in columnTable marks a separator. The text and the table are built apart
        // from each other, so this loop is what ties them: a blank must stand at the separators
        // and nowhere else.
        if (col.kind < 0) EXPECT_EQ(text[size_t(c)], ' ') << c;
        else EXPECT_NE(text[size_t(c)], ' ') << c;
    }
    // Channel texts start at columns 0, 13 and 26. Column 13 is therefore the second note, 26 + 4
    // = 30 the third instrument and 26 + 7 = 33 the third command letter.
    EXPECT_EQ(text.substr(13, 3), "C#3");
    EXPECT_EQ(text.substr(30, 2), "DE");
    EXPECT_EQ(text[33], 'A');
}

TEST(ScoreLines, CursorOnRowZeroOnLineSixteen) {
    const auto score = std::make_unique<ScoreContent>();
    for (auto base : {ScoreLineNumbers::hex, ScoreLineNumbers::decimal}) {
        ScoreViewInput in = viewAt(0);
        in.lineNumbers = base;
        const ScoreViewPicture p = scoreViewPicture(in, *score);
        ASSERT_EQ(p.lines.size(), 30u);
        // Line i shows row cursorRow + i - 16, so these lines would be rows -16 to -1. They stay
        // in the picture as empty lines, which keeps the line index equal to the screen position.
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(p.lines[size_t(i)].kind, ScoreLineKind::empty) << i;
            EXPECT_TRUE(p.lines[size_t(i)].numberText.empty());
        }
        const ScoreLine& line = p.lines[16];
        EXPECT_EQ(line.kind, ScoreLineKind::row);
        EXPECT_EQ(line.row, 0);
        EXPECT_TRUE(line.cursorLine);
        EXPECT_EQ(line.numberText, base == ScoreLineNumbers::hex ? "0000" : "0000 ");
        // Row 0 is a bar start as well as the cursor's row, and that combination has its own
        // background, unlike the cursor line inside a bar.
        EXPECT_EQ(line.background, colours::cursorOnBarStart);
        EXPECT_EQ(line.text, colours::cursorLineText);
        // 0 + 29 - 16 = 13, which is 0D in hex.
        EXPECT_EQ(p.lines[29].row, 13);
        EXPECT_EQ(p.lines[29].numberText, base == ScoreLineNumbers::hex ? "  0D" : "  13  ");
    }
}

TEST(ScoreLines, EmptyScoreShowsOnlyTheEndLineWithThreeBoxes) {
    const auto score = std::make_unique<ScoreContent>();
    // With length 0 the cursor's row 0 equals the length, so the cursor stands on the End line
    // itself.
    ScoreViewInput in = viewAt(0, 16, 0);
    ScoreViewPicture p = scoreViewPicture(in, *score);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(p.lines[size_t(i)].kind, i == 16 ? ScoreLineKind::end : ScoreLineKind::empty) << i;
    }
    // The End line puts its whole text in numberText, which starts at x = 8, rather than in the
    // channel text.
    EXPECT_EQ(p.lines[16].numberText, "         End          End          End      ");
    EXPECT_EQ(p.lines[16].text, colours::endText);
    EXPECT_EQ(p.lines[16].background, black);
    const int y = 14 * 16;
    // On the End line each channel gets a box, whatever the cursor column. The inner frame is
    // three characters of 8 pixels plus 3, here 80 to 107, and the outer one lies one pixel
    // further out on each side. The channels are 13 x 8 = 104 pixels apart. The last three values
    // are the line, the first channel column and the width in columns.
    const std::vector<ScoreCursorBox> boxes{
        {80, y + 19, 107, y + 35, colours::boxInner, 16, 4, 3},   {79, y + 18, 108, y + 36, colours::boxOuter, 16, 4, 3},
        {184, y + 19, 211, y + 35, colours::boxInner, 16, 17, 3}, {183, y + 18, 212, y + 36, colours::boxOuter, 16, 17, 3},
        {288, y + 19, 315, y + 35, colours::boxInner, 16, 30, 3}, {287, y + 18, 316, y + 36, colours::boxOuter, 16, 30, 3}};
    EXPECT_EQ(p.boxes, boxes);
    // "End" lies where the boxes say: x = 8 + 8 x 9 is channel column 4.
    EXPECT_EQ(p.lines[16].numberText.substr(9, 3), "End");
    in.focused = false;
    EXPECT_TRUE(scoreViewPicture(in, *score).boxes.empty());
}

TEST(ScoreLines, EndLineAfterTheLastRowAndNothingBeyond) {
    const auto score = std::make_unique<ScoreContent>();
    const ScoreViewPicture p = scoreViewPicture(viewAt(60), *score);
    EXPECT_EQ(p.lines[19].row, 63);
    EXPECT_EQ(p.lines[20].kind, ScoreLineKind::end);
    // The End line reports the score length as its row, one past the last real row.
    EXPECT_EQ(p.lines[20].row, 64);
    for (int i = 21; i < 30; ++i) EXPECT_EQ(p.lines[size_t(i)].kind, ScoreLineKind::empty) << i;
}

TEST(ScoreLines, LongScoreBarNumbers) {
    const auto score = std::make_unique<ScoreContent>();
    ScoreViewInput in = viewAt(4800, 16, int(maxScoreRows));
    ScoreViewPicture p = scoreViewPicture(in, *score);
    EXPECT_EQ(p.lines[16].numberText, "012C");  // bar 300
    EXPECT_EQ(p.lines[21].numberText, "  05");
    in.lineNumbers = ScoreLineNumbers::decimal;
    p = scoreViewPicture(in, *score);
    EXPECT_EQ(p.lines[16].numberText, "300 ");
    EXPECT_EQ(p.lines[21].numberText, "  05  ");
    // One row per bar, the cursor on the End line of a full score.
    in = viewAt(int(maxScoreRows), 16, int(maxScoreRows));
    // Every row now starts a bar, so the bar number equals the row number. This reaches the
    // largest one, 40959 = 0x9FFF, on the line above End.
    in.barSize = 1;
    p = scoreViewPicture(in, *score);
    EXPECT_EQ(p.lines[15].numberText, "9FFF");
    EXPECT_EQ(p.lines[15].background, colours::barStart);
    EXPECT_EQ(p.lines[16].kind, ScoreLineKind::end);
    EXPECT_EQ(p.lines[17].kind, ScoreLineKind::empty);
    EXPECT_EQ(p.boxes.size(), 6u);
    in.lineNumbers = ScoreLineNumbers::decimal;
    // A five-digit bar number widens the decimal text instead of being cut.
    EXPECT_EQ(scoreViewPicture(in, *score).lines[15].numberText, "40959 ");
}

TEST(ScoreLines, HighlightRowsWithBarSixteen) {
    const auto score = std::make_unique<ScoreContent>();
    struct Case {
        int highlight;
        std::vector<int> lighter;  // rows 11..39 with a lifted background
    };
    // Highlights count from the start of each bar, not of the score. With 3, row 19 is lifted
    // because 19 - 16 = 3, while row 18 is not, although 3 divides it. Rows 16 and 32 are missing
    // from the lists because bar starts have their own colour. Entries below 11 are off the view
    // and take no part. A highlight of 0 lifts nothing.
    const Case cases[] = {{4, {4, 8, 12, 20, 24, 28, 36}}, {0, {}}, {3, {3, 6, 9, 12, 15, 19, 22, 25, 28, 31, 35, 38}}};
    for (const Case& c : cases) {
        // Cursor far away on row 40, line 29: lines 0..28 show rows 11..39.
        ScoreViewInput in = viewAt(40, 29);
        in.rowHighlight = c.highlight;
        const ScoreViewPicture p = scoreViewPicture(in, *score);
        for (int i = 0; i < 29; ++i) {
            const ScoreLine& line = p.lines[size_t(i)];
            const int row = line.row, l = row % 16;
            if (l == 0) {
                EXPECT_EQ(line.background, colours::barStart) << row;
                EXPECT_EQ(line.text, colours::barStartText) << row;
                continue;
            }
            const bool lifted = std::find(c.lighter.begin(), c.lighter.end(), row) != c.lighter.end();
            EXPECT_EQ(line.background, lifted ? grey48 : black) << c.highlight << " row " << row;
            // The text colour follows odd or even rows within the bar, and lifting the background
            // does not change it.
            EXPECT_EQ(line.text, l % 2 == 0 ? colours::evenText : colours::oddText) << row;
        }
    }
}

TEST(ScoreLines, MarkedBlockAndColouredRows) {
    const auto score = std::make_unique<ScoreContent>();
    ScoreViewInput in = viewAt(40, 29);  // rows 11..39 on lines 0..28
    // State 2 is a set block. The end row belongs to it: row 17 is marked below and row 18 is not.
    in.markState = 2;
    in.markBegin = 14;
    in.markEnd = 17;
    // Black stands for no colour of its own, so the rows outside 20 to 25 keep their usual
    // background.
    in.rowColour = [](int row) { return row >= 20 && row <= 25 ? ScoreRgb{0, 0, 48} : ScoreRgb{}; };
    const ScoreViewPicture p = scoreViewPicture(in, *score);
    auto lineOf = [&](int row) { return p.lines[size_t(row - 11)]; };
    struct Case {
        int row;
        ScoreRgb background, text;
    };
    // Expected precedence: the block replaces the usual background and text, a bar start inside it
    // gets a third pair, and a highlight adds 48 to each channel of what is there. So row 20 goes
    // from {0, 0, 48} to {48, 48, 96}.
    const Case cases[] = {
        {13, black, colours::oddText},
        {14, colours::inBlock, colours::inBlockEvenText},
        {15, colours::inBlock, colours::inBlockOddText},
        {16, colours::barStartInBlock, colours::barStartInBlockText},
        {17, colours::inBlock, colours::inBlockOddText},
        {18, black, colours::evenText},
        {20, ScoreRgb{48, 48, 96}, colours::evenText},  // coloured and a highlight row
        {21, ScoreRgb{0, 0, 48}, colours::oddText},
        {26, black, colours::evenText},
        {28, grey48, colours::evenText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lineOf(c.row).background, c.background) << c.row;
        EXPECT_EQ(lineOf(c.row).text, c.text) << c.row;
    }
    // A highlight row inside the block is lifted too.
    in.markEnd = 20;
    // Row 20 is now marked, coloured by rowColour and a highlight row at once, which fixes the
    // result when all three meet.
    EXPECT_EQ(scoreViewPicture(in, *score).lines[20 - 11].background, (ScoreRgb{48, 112, 150}));
    // Only a set block is marked.
    in.markState = 1;
    EXPECT_EQ(scoreViewPicture(in, *score).lines[15 - 11].background, black);
}

TEST(ScoreLines, CursorLineColours) {
    const auto score = std::make_unique<ScoreContent>();
    ScoreViewInput in = viewAt(20, 5);
    // The whole score is marked and row 20 is also a highlight row (20 - 16 = 4), yet the cursor
    // line must keep its plain colours.
    in.markState = 2;
    in.markBegin = 0;
    in.markEnd = 63;
    const ScoreViewPicture p = scoreViewPicture(in, *score);
    EXPECT_TRUE(p.lines[5].cursorLine);
    EXPECT_EQ(p.lines[5].background, colours::cursorLine);
    EXPECT_EQ(p.lines[5].text, colours::cursorLineText);
    EXPECT_FALSE(p.lines[4].cursorLine);
}

TEST(ScoreLines, DimmingWhenUnfocused) {
    struct Case {
        int level;
        ScoreRgb cursorBackground, cursorText, evenText;
    };
    // The levels match sums of halved values, each rounded down: level 1 is a half plus a quarter
    // (127 + 63 = 190), level 2 a half plus an eighth (127 + 31 = 158) and level 3 a half (127).
    // Level 0 changes nothing.
    const Case cases[] = {
        {0, {255, 0, 0}, {255, 255, 0}, {0, 255, 0}},
        {1, {190, 0, 0}, {190, 190, 0}, {0, 190, 0}},
        {2, {158, 0, 0}, {158, 158, 0}, {0, 158, 0}},
        {3, {127, 0, 0}, {127, 127, 0}, {0, 127, 0}},
    };
    const auto score = std::make_unique<ScoreContent>();
    for (const Case& c : cases) {
        ScoreViewInput in = viewAt(5, 16);  // row 5: inside a bar
        in.dimLevel = c.level;
        in.focused = false;
        ScoreViewPicture p = scoreViewPicture(in, *score);
        EXPECT_EQ(p.lines[16].background, c.cursorBackground) << c.level;
        EXPECT_EQ(p.lines[16].text, c.cursorText) << c.level;
        EXPECT_EQ(p.lines[17].text, c.evenText) << c.level;  // row 6
        EXPECT_TRUE(p.boxes.empty());
        // With focus the dim level is ignored, so the same input returns to full colours and its
        // two frames.
        in.focused = true;
        p = scoreViewPicture(in, *score);
        EXPECT_EQ(p.lines[16].background, colours::cursorLine);
        EXPECT_EQ(p.boxes.size(), 2u);
    }
    EXPECT_EQ(dimScoreColour({0, 112, 153}, 2), (ScoreRgb{0, 70, 95}));
    // Rounding each part separately matters for small values: 3 gives 1 + 0 = 1, where three
    // quarters taken in one step would give 2.
    EXPECT_EQ(dimScoreColour({1, 3, 7}, 1), (ScoreRgb{0, 1, 4}));
}

TEST(ScoreLines, SmallViewAndBothLayoutsInThePicture) {
    const auto score = std::make_unique<ScoreContent>();
    score->cell(3, 0) = ScoreCell{37, 5, effectVolume, 0, 0x0F};
    ScoreViewInput in = viewAt(3, 10);
    in.smallView = true;
    in.layout = ScoreViewLayout::dots;
    in.lineNumbers = ScoreLineNumbers::decimal;
    ScoreViewPicture p = scoreViewPicture(in, *score);
    ASSERT_EQ(p.lines.size(), 21u);
    // Row 3 is nearer the start than line 10: it is drawn on line 3, row 0 on line 0.
    EXPECT_EQ(p.lines[3].row, 3);
    EXPECT_TRUE(p.lines[3].cursorLine);
    EXPECT_EQ(p.lines[3].numberText, "  03  ");
    EXPECT_EQ(p.lines[3].channelText, "C-3 .5 V...F --- .. ..... --- .. ..... ");
    in.layout = ScoreViewLayout::zeros;
    in.lineNumbers = ScoreLineNumbers::hex;
    p = scoreViewPicture(in, *score);
    EXPECT_EQ(p.lines[3].numberText, "  03");
    EXPECT_EQ(p.lines[3].channelText, "C-3 05 V000F --- 00 -0000 --- 00 -0000 ");
    EXPECT_EQ(p.lines[20].row, 20);
}

TEST(ScoreLines, TheSmallViewShowsNoBlankLinesBeforeRowZero) {
    // The cursor's line is the editor's, but in the small view never below
    // the cursor's row: a 32-row score at its start fills all 21 lines.
    struct Case {
        // The small view uses the smaller of cursor row and screen line, the full view the screen
        // line as it is. The first row is then the cursor row minus that line: 25 - 10 = 15 in the
        // small view, 0 - 16 = -16 in the full one.
        const char* name;
        bool small;
        int row, screenLine, length;
        int cursorLine, firstRow;
    };
    const Case cases[] = {
        {"small, row 0", true, 0, 10, 32, 0, 0},
        {"small, row 4", true, 4, 10, 32, 4, 0},
        {"small, row 10 on its line", true, 10, 10, 32, 10, 0},
        {"small, further on", true, 25, 10, 32, 10, 15},
        {"small, a line above the middle", true, 3, 2, 32, 2, 1},
        {"small, an empty score", true, 0, 10, 0, 0, 0},
        {"full, row 0 on line 16", false, 0, 16, 32, 16, -16},
        {"full, row 4", false, 4, 15, 32, 15, -11},
    };
    const auto score = std::make_unique<ScoreContent>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreViewInput in = viewAt(c.row, c.screenLine, c.length);
        in.smallView = c.small;
        EXPECT_EQ(scoreViewCursorLine(in), c.cursorLine);
        const ScoreViewPicture p = scoreViewPicture(in, *score);
        for (size_t i = 0; i < p.lines.size(); ++i) {
            const int row = c.firstRow + int(i);
            // The End line takes the row equal to the length, so an empty score still has one, at
            // row 0. Rows before 0 or past End are empty lines.
            const ScoreLineKind kind = row < 0 || row > c.length ? ScoreLineKind::empty
                                       : row == c.length         ? ScoreLineKind::end
                                                                 : ScoreLineKind::row;
            EXPECT_EQ(p.lines[i].kind, kind) << i;
            if (kind != ScoreLineKind::empty) {
                EXPECT_EQ(p.lines[i].row, row) << i;
            }
            EXPECT_EQ(p.lines[i].cursorLine, int(i) == c.cursorLine) << i;
        }
        // Must stop the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(p.boxes.empty());
        EXPECT_EQ(p.boxes.front().line, c.cursorLine);
        // A click lands on the row drawn under it.
        for (int line : {0, 7, 20}) {
            const ScoreClick click = scoreClickAt(in, 60, scoreFirstLineTop + scoreLineHeight * line);
            const int row = c.firstRow + line;
            // Clicks on the End line and on empty lines do nothing, so the row is compared only
            // where a real row was hit.
            EXPECT_EQ(click.moves, row >= 0 && row < c.length) << line;
            if (click.moves) {
                EXPECT_EQ(click.row, row) << line;
            }
        }
    }
}

TEST(ScoreLines, CursorBoxes) {
    const auto score = std::make_unique<ScoreContent>();
    const int y = 14 * 7;
    struct Case {
        int column;
        std::vector<ScoreCursorBox> boxes;
    };
    // Any column of a note frames all three of its characters, so columns 0 and 2 give the same
    // box and 14 is framed from 13. A single digit gets a frame 8 + 3 = 11 pixels wide.
    const Case cases[] = {
        {0, {{46, y + 19, 73, y + 35, colours::boxInner, 7, 0, 3}, {45, y + 18, 74, y + 36, colours::boxOuter, 7, 0, 3}}},
        {2, {{46, y + 19, 73, y + 35, colours::boxInner, 7, 0, 3}, {45, y + 18, 74, y + 36, colours::boxOuter, 7, 0, 3}}},
        {14, {{150, y + 19, 177, y + 35, colours::boxInner, 7, 13, 3},
              {149, y + 18, 178, y + 36, colours::boxOuter, 7, 13, 3}}},
        {8, {{111, y + 19, 122, y + 35, colours::boxInner, 7, 8, 1}, {110, y + 18, 123, y + 36, colours::boxOuter, 7, 8, 1}}},
        {37, {{343, y + 19, 354, y + 35, colours::boxInner, 7, 37, 1},
              {342, y + 18, 355, y + 36, colours::boxOuter, 7, 37, 1}}},
        {3, {}},  // a separator has no box
    };
    for (const Case& c : cases) {
        ScoreViewInput in = viewAt(9, 7);
        in.cursorColumn = c.column;
        EXPECT_EQ(scoreViewPicture(in, *score).boxes, c.boxes) << c.column;
    }
}

TEST(ScoreLines, FollowingThePlayerPutsThePlayingRowOnTheCursorLine) {
    const auto score = std::make_unique<ScoreContent>();
    ScoreViewInput in = viewAt(3, 16);
    in.playRow = 40;
    in.playing = true;
    // Playing alone leaves the view on the cursor's row; only following swaps in the play row.
    EXPECT_EQ(scoreViewPicture(in, *score).lines[16].row, 3);
    in.following = true;
    EXPECT_EQ(scoreViewPicture(in, *score).lines[16].row, 40);
}

TEST(ScoreLines, ThePlayingRowIsMarkedWhilePlayingWithoutFollow) {
    const auto score = std::make_unique<ScoreContent>();
    struct Case {
        const char* name;
        bool playing, following;
        int playRow;
        int line;  // the marker's line, -1 none
    };
    // The cursor on row 20, line 16: lines 0..29 show rows 4..33, the End line 64 is not shown.
    const Case cases[] = {
        {"playing, not following", true, false, 25, 21},
        {"on the cursor line", true, false, 20, 16},
        {"the first line", true, false, 4, 0},
        {"the last line", true, false, 33, 29},
        {"above the lines", true, false, 3, -1},
        {"below the lines", true, false, 34, -1},
        {"stopped", false, false, 25, -1},
        {"following: the cursor line is the playing row", true, true, 25, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreViewInput in = viewAt(20, 16);
        in.playing = c.playing;
        in.following = c.following;
        in.playRow = c.playRow;
        const ScorePlayMarker m = scoreViewPicture(in, *score).playMarker;
        EXPECT_EQ(m.line, c.line);
        // A line of -1 means no marker. The rest of the marker is then left unchecked, and -1 must
        // not reach the index below.
        if (c.line < 0) continue;
        // In the margin left of the number text, inside its line.
        EXPECT_EQ(scoreViewPicture(in, *score).lines[size_t(c.line)].row, c.playRow);
        EXPECT_GE(m.left, 0);
        EXPECT_LT(m.right, scoreNumberX);
        EXPECT_GE(m.top, scoreFirstLineTop + scoreLineHeight * c.line);
        EXPECT_LT(m.bottom, scoreFirstLineTop + scoreLineHeight * (c.line + 1));
        EXPECT_EQ(m.colour, colours::playMarker);
    }
    // A play row past a shorter score's end (rows 0..9) shows none.
    ScoreViewInput in = viewAt(5, 16, 10);
    in.playing = true;
    in.playRow = 10;
    EXPECT_EQ(scoreViewPicture(in, *score).playMarker.line, -1);
}

TEST(ScoreLines, ClicksOnLines) {
    // Gives a point a little inside the character cell, 3 pixels from its left and 5 from its top,
    // so that rounding at the edges plays no part.
    auto at = [](int column, int line) { return std::pair{50 + 8 * column + 3, 20 + 14 * line + 5}; };
    struct Case {
        const char* what;
        int x, y;
        ScoreClick click;
    };
    // Cursor on row 10 on line 16 of a 20-row score: line l shows row l - 6.
    const auto [x4, y16] = at(4, 16);
    const auto [x13, y25] = at(13, 25);
    const auto [x3, y20] = at(3, 20);
    const auto [x0, y26] = at(0, 26);
    const Case cases[] = {
        {"instrument digit", x4, y16, {true, 10, 16, true, true, 4, 1, 1}},
        {"note middle stays", at(1, 20).first, y20, {true, 14, 20, true, true, 1, 0, 0}},
        {"last row", x13, y25, {true, 19, 25, true, true, 13, 5, 0}},
        {"separator keeps the column", x3, y20, {true, 14, 20, true, false, 0, 0, 0}},
        {"right of the channels", 50 + 8 * 38, y20, {true, 14, 20, true, false, 0, 0, 0}},
        {"left edge rounds to column 0", 45, y20, {true, 14, 20, true, true, 0, 0, 0}},
        {"number column", 41, y20, {true, 14, 20, true, false, 0, 0, 0}},
        {"End line", x0, y26, {}},
        {"below the last row", x0, at(0, 28).second, {}},
        {"below the last line", x0, 20 + 14 * 30, {}},
        {"before row 0", x0, at(0, 5).second, {}},
        {"row 0", x0, at(0, 6).second, {true, 0, 6, true, true, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ScoreViewInput in = viewAt(10, 16, 20);
        // Any column but 0, so that a click which leaves the column alone cannot pass by echoing
        // the cursor's.
        in.cursorColumn = 7;
        EXPECT_EQ(scoreClickAt(in, c.x, c.y), c.click) << c.what;
    }
}

TEST(ScoreLines, ClicksAboveTheFirstLineAndInTheSmallView) {
    ScoreViewInput in = viewAt(30, 16);
    // Rounding towards zero: a click just above line 0 still selects it.
    EXPECT_EQ(scoreClickAt(in, 60, 10).row, 14);
    EXPECT_TRUE(scoreClickAt(in, 60, 10).moves);
    EXPECT_FALSE(scoreClickAt(in, 60, 5).moves);
    in.smallView = true;
    in.cursorScreenLine = 10;
    EXPECT_TRUE(scoreClickAt(in, 60, 20 + 14 * 20).moves);
    EXPECT_FALSE(scoreClickAt(in, 60, 20 + 14 * 21).moves);
    // While following the player the scroll bar is left to it.
    in.following = in.playing = true;
    in.playRow = 40;
    const ScoreClick click = scoreClickAt(in, 60, 20 + 14 * 12);
    EXPECT_EQ(click.row, 42);
    EXPECT_FALSE(click.setsScrollPosition);
}

TEST(ScoreLines, ChannelHeaders) {
    // Headers start every 103 pixels, at 56, 159 and 262, and are 78 wide with both edges counted:
    // 133 hits and 134 does not. Rows 0 to 16 count, and gaps give -1.
    const std::pair<std::pair<int, int>, int> hits[] = {
        {{56, 0}, 0}, {{133, 16}, 0}, {{134, 5}, -1}, {{158, 5}, -1}, {{159, 5}, 1},
        {{262, 5}, 2}, {{339, 5}, 2}, {{340, 5}, -1}, {{20, 5}, -1}, {{100, 17}, -1}, {{100, -1}, -1}};
    for (auto [point, channel] : hits)
        EXPECT_EQ(scoreChannelHeaderAt(point.first, point.second), channel) << point.first << "," << point.second;

    std::array<bool, 3> muted{};
    // The click returns the new mute states and must be assigned back. It toggles only the header
    // hit, so the second click at x = 170 turns channel 1 on again and leaves channel 2 muted.
    muted = scoreHeaderClick(muted, 170, 8);
    EXPECT_EQ(muted, (std::array<bool, 3>{false, true, false}));
    muted = scoreHeaderClick(muted, 300, 8);
    muted = scoreHeaderClick(muted, 170, 8);
    EXPECT_EQ(muted, (std::array<bool, 3>{false, false, true}));
    muted = scoreHeaderClick(muted, 10, 8);  // on "Pos": nothing
    EXPECT_EQ(muted, (std::array<bool, 3>{false, false, true}));

    const ScoreChannelHeaderLook on = scoreChannelHeaderLook(1, false);
    EXPECT_EQ(on.caption, "Channel B");
    EXPECT_EQ(on.text, (ScoreRgb{0, 255, 0}));
    EXPECT_TRUE(on.clearsCaption);
    EXPECT_TRUE(on.cross.empty());
    const ScoreChannelHeaderLook off = scoreChannelHeaderLook(2, true);
    EXPECT_EQ(off.caption, "Channel C");
    EXPECT_EQ(off.text, (ScoreRgb{0, 85, 0}));
    EXPECT_FALSE(off.clearsCaption);
    // Two crossing diagonals, each given as start and end point.
    EXPECT_EQ(off.cross, (std::vector<ScoreHeaderLine>{{10, 2, 68, 13}, {10, 13, 68, 2}}));
    EXPECT_EQ(off.crossColour, (ScoreRgb{255, 0, 0}));

    ScoreViewInput in;
    in.channelMuted = {true, false, true};
    const auto looks = scoreChannelHeaderLooks(in);
    EXPECT_EQ(looks[0].caption, "Channel A");
    EXPECT_EQ(looks[0].cross.size(), 2u);
    EXPECT_TRUE(looks[1].cross.empty());
    EXPECT_EQ(looks[2].text, (ScoreRgb{0, 85, 0}));
}

TEST(ScoreLines, RedrawOnlyWhenTheCursorMovedOrAsked) {
    ScoreRedrawMemo memo;
    // The first call asks for drawing even at (0, 0), because no position has been drawn yet.
    EXPECT_TRUE(memo.needsDrawing(0, 0));
    // needsDrawing is not a plain query: it remembers the position and uses up pending requests,
    // so a second call with the same values says no. Call it once for each decision to draw.
    EXPECT_FALSE(memo.needsDrawing(0, 0));
    EXPECT_TRUE(memo.needsDrawing(1, 0));
    EXPECT_TRUE(memo.needsDrawing(1, 4));
    memo.requestAfterEdit();
    EXPECT_TRUE(memo.needsDrawing(1, 4));
    memo.requestAfterOptions();
    EXPECT_TRUE(memo.needsDrawing(1, 4));
    // Neither request outlives the drawing it caused.
    EXPECT_FALSE(memo.needsDrawing(1, 4));
}

}  // namespace
}  // namespace ym
