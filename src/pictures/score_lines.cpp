/*
 * Turns the editor's view state and the score's rows into plain picture data, and maps mouse
 * positions back to rows, columns and channels. scoreViewPicture first settles the cursor row and
 * its screen line; their difference gives the first visible row, and the other lines are counted
 * from there. scoreClickAt uses the same two functions, so a click hits the row that was drawn
 * there as long as both get the same input. The text helpers append pieces of known width, because
 * cursor boxes and clicks are worked out on a fixed character grid. Only ScoreRedrawMemo remembers
 * anything between calls: the last cursor.
 */
#include "pictures/score_lines.h"

#include <algorithm>
#include <utility>

namespace ym {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// Command letters 0..10 in both layouts; the editor never writes 11..15.
constexpr char zerosCommandLetters[] = "-TVUDAFSCMW";
constexpr char dotsCommandLetters[] = ".TVUDAFSCMW";
constexpr char unknownCommandLetter = '?';

constexpr const char* endLineText = "         End          End          End      ";
// The End line's three boxes, placed as a note box at x = 8 x column would be:
// each lies around one "End".
constexpr std::array<int, 3> endBoxX{34, 138, 242};

constexpr std::array<char, 3> channelLetters{'A', 'B', 'C'};

// Adds two characters whatever the value, so the columns after it stay put. With dots, 0 gives
// "..", 7 gives ".7" and 16 gives "10": the last digit becomes a dot only when the whole byte is
// 0.
void appendByte(std::string& out, uint8_t value, ScoreViewLayout layout) {
    if (layout == ScoreViewLayout::dots && value < 16) {
        out += '.';
        out += value == 0 ? '.' : hexDigits[value];
        return;
    }
    out += hexDigits[value >> 4];
    out += hexDigits[value & 15];
}

void appendFlag(std::string& out, int digit, char letter, ScoreViewLayout layout) {
    out += digit != 0 ? letter : (layout == ScoreViewLayout::dots ? '.' : '0');
}

// Adds five characters: a letter and four for the parameters. The letter comes from the low four
// bits, while the flag form tests the whole byte, so 0x18 prints "C" followed by plain hex digits.
void appendEffect(std::string& out, const ScoreCell& cell, ScoreViewLayout layout) {
    const int command = cell.effect & 15;
    if (command < effectCount)
        out += (layout == ScoreViewLayout::dots ? dotsCommandLetters : zerosCommandLetters)[command];
    else
        out += unknownCommandLetter;
    // "C" shows which things it clears; only a plain 8 does, not 8 with high bits.
    if (cell.effect == effectClear) {
        appendFlag(out, cell.param1 >> 4, 'T', layout);
        appendFlag(out, cell.param1 & 15, 'A', layout);
        appendFlag(out, cell.param2 >> 4, 'F', layout);
        appendFlag(out, cell.param2 & 15, 'S', layout);
        return;
    }
    appendByte(out, cell.param1, layout);
    appendByte(out, cell.param2, layout);
}

// The sum is formed as int and capped, so 230 becomes 255; in eight bits it would wrap to 22.
ScoreRgb lifted(ScoreRgb c) {
    auto up = [](uint8_t v) { return uint8_t(std::min(255, v + scoreHighlightLift)); };
    return {up(c.red), up(c.green), up(c.blue)};
}

struct LineColours {
    ScoreRgb background, text;
};

// Later steps override earlier ones: bar start or ordinary row, block, highlight, then the cursor
// line, which hides the block colours. Dimming comes last so that it reaches whichever colours
// won.
LineColours rowColours(const ScoreViewInput& in, int row, int rowInBar, bool onCursorLine) {
    namespace colours = scoreViewColours;
    // Both ends belong to the block; a begin after the end matches no row.
    const bool inBlock = in.markState == 2 && in.markBegin <= row && row <= in.markEnd;
    LineColours c;
    if (rowInBar == 0) {
        c = inBlock ? LineColours{colours::barStartInBlock, colours::barStartInBlockText}
                    : LineColours{colours::barStart, colours::barStartText};
    } else {
        c.background = inBlock ? colours::inBlock : (in.rowColour ? in.rowColour(row) : colours::background);
        // The test for > 0 also keeps the remainder from dividing by zero. With 4, rows 4, 8 and
        // 12 of a 16-row bar are lifted, inside a block too; row 0 took the branch above.
        if (in.rowHighlight > 0 && rowInBar % in.rowHighlight == 0) c.background = lifted(c.background);
        const bool even = rowInBar % 2 == 0;
        if (inBlock)
            c.text = even ? colours::inBlockEvenText : colours::inBlockOddText;
        else
            c.text = even ? colours::evenText : colours::oddText;
    }
    if (onCursorLine)
        c = {rowInBar == 0 ? colours::cursorOnBarStart : colours::cursorLine, colours::cursorLineText};
    if (!in.focused) {
        c.background = dimScoreColour(c.background, in.dimLevel);
        c.text = dimScoreColour(c.text, in.dimLevel);
    }
    return c;
}

// Outline corners relative to (8 x column, 14 x line): a note's three
// characters or one digit, each with the yellow outline inside the white one.
struct BoxShape {
    int left, top, right, bottom;
};
constexpr BoxShape noteInner{46, 19, 73, 35}, noteOuter{45, 18, 74, 36};
constexpr BoxShape digitInner{47, 19, 58, 35}, digitOuter{46, 18, 59, 36};

void addBoxPair(std::vector<ScoreCursorBox>& boxes, int x, int line, int column, int width) {
    const int y = scoreLineHeight * line;
    const bool note = width == 3;
    for (const auto& [shape, colour] : {std::pair{note ? noteInner : digitInner, scoreViewColours::boxInner},
                                        std::pair{note ? noteOuter : digitOuter, scoreViewColours::boxOuter}}) {
        boxes.push_back({x + shape.left, y + shape.top, x + shape.right, y + shape.bottom, colour, line, column,
                         width});
    }
}

}  // namespace

int scoreViewCursorRow(const ScoreViewInput& in) {
    // The upper bound is the length itself, so the playing row may rest on the End line. std::max
    // keeps the bounds in order for a negative length, as std::clamp requires.
    if (in.following && in.playing) return std::clamp(in.playRow, 0, std::max(0, in.scoreLength));
    return in.cursorRow;
}

int scoreViewLineCountFor(const ScoreViewInput& in) {
    return scoreViewLines(in.smallView);
}

int scoreViewCursorLine(const ScoreViewInput& in) {
    if (!in.smallView) return in.cursorScreenLine;
    return std::min(in.cursorScreenLine, std::max(0, scoreViewCursorRow(in)));
}

std::string scoreViewNoteName(uint8_t note) {
    // An end marker inside the rows is stale (the view draws its own End line).
    return note == noteEnd ? "???" : noteName(note);
}

std::string scoreEffectText(const ScoreCell& cell, ScoreViewLayout layout) {
    std::string out;
    appendEffect(out, cell, layout);
    return out;
}

// A cell takes 3 + 1 + 2 + 1 + 5 + 1 = 13 characters, so channel B starts at column 13 and C at
// 26. A changed width would shift the text against the cursor boxes and click columns.
std::string scoreChannelText(const ScoreRow& row, ScoreViewLayout layout) {
    std::string out;
    out.reserve(scoreChannelTextLength);
    for (const ScoreCell& cell : row.cell) {
        out += scoreViewNoteName(cell.note);
        out += ' ';
        appendByte(out, cell.instrument, layout);
        out += ' ';
        appendEffect(out, cell, layout);
        out += ' ';
    }
    return out;
}

// In hex, bar 18 shows as "0012" and row 18 of a bar as "  12"; in decimal, row 7 shows as "  07
// ".
std::string scoreNumberText(int bar, int rowInBar, ScoreLineNumbers base) {
    if (rowInBar == 0) {
        if (base == ScoreLineNumbers::hex) {
            std::string out;
            for (int shift : {12, 8, 4, 0}) out += hexDigits[(bar >> shift) & 15];
            return out;
        }
        const std::string digits = std::to_string(bar);
        return (bar < 10 ? "000" : bar < 100 ? "00" : "") + digits + " ";
    }
    if (base == ScoreLineNumbers::hex) {
        return std::string("  ") + hexDigits[(rowInBar >> 4) & 15] + hexDigits[rowInBar & 15];
    }
    return (rowInBar < 10 ? "  0" : "  ") + std::to_string(rowInBar) + "  ";
}

ScoreRgb dimScoreColour(ScoreRgb colour, int dimLevel) {
    // Works on halves in whole numbers: 255 gives h = 127, and so 190, 158 and 127 at levels 1, 2
    // and 3. Other levels leave the colour as it is.
    auto dim = [dimLevel](uint8_t c) -> uint8_t {
        const int h = c / 2;
        switch (dimLevel) {
        case 1: return uint8_t(h + h / 2);
        case 2: return uint8_t(h + h / 4);
        case 3: return uint8_t(h);
        default: return c;
        }
    };
    return {dim(colour.red), dim(colour.green), dim(colour.blue)};
}

ScoreViewPicture scoreViewPicture(const ScoreViewInput& in, const ScoreContent& score) {
    ScoreViewPicture picture;
    const int count = scoreViewLineCountFor(in);
    const int cursorRow = scoreViewCursorRow(in);
    // A bar size of 0 would divide by zero in the loop.
    const int barSize = std::max(1, in.barSize);
    // Bounds the rows read from the score, whatever length the input holds.
    const int length = std::clamp(in.scoreLength, 0, int(maxScoreRows));
    const int cursorLine = scoreViewCursorLine(in);
    const int firstRow = cursorRow - cursorLine;
    picture.lines.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        ScoreLine& line = picture.lines[size_t(i)];
        const int r = firstRow + i;
        // The End line sits one past the last row, so it is handled before any row is read. With
        // length 0 it is row 0.
        if (r == length) {
            line.kind = ScoreLineKind::end;
            line.row = r;
            line.numberText = endLineText;
            line.text = scoreViewColours::endText;
            line.cursorLine = i == cursorLine;
            continue;
        }
        // These lines keep the defaults they got from resize: kind empty, row -1, panel
        // background.
        if (r < 0 || r > length) continue;
        const int rowInBar = r % barSize;
        line.kind = ScoreLineKind::row;
        line.row = r;
        line.cursorLine = i == cursorLine;
        line.numberText = scoreNumberText(r / barSize, rowInBar, in.lineNumbers);
        line.channelText = scoreChannelText(score.row(uint32_t(r)), in.layout);
        const LineColours c = rowColours(in, r, rowInBar, line.cursorLine);
        line.background = c.background;
        line.text = c.text;
    }

    if (in.playing && !in.following) {
        const int line = in.playRow - firstRow;
        // No marker when the playing row is scrolled out of sight or has reached the End line.
        if (line >= 0 && line < count && in.playRow < length) {
            ScorePlayMarker& m = picture.playMarker;
            m.line = line;
            m.left = 1;
            m.right = scoreNumberX - 2;
            m.top = scoreFirstLineTop + scoreLineHeight * line + 2;
            m.bottom = m.top + scoreLineHeight - 5;
        }
    }

    if (in.focused) {
        // The clamp keeps the table index valid for any cursor column.
        const int column = std::clamp(in.cursorColumn, 0, scoreViewColumnCount - 1);
        const ColumnInfo& kind = columnTable[size_t(column)];
        // Kind 0 is boxed from its anchor, three characters wide; a positive kind gets one
        // character at the cursor's own column; a negative kind gets no box.
        if (cursorRow >= 0 && cursorRow < length) {
            if (kind.kind == 0)
                addBoxPair(picture.boxes, scoreCharWidth * kind.anchor, cursorLine, kind.anchor, 3);
            else if (kind.kind > 0)
                addBoxPair(picture.boxes, scoreCharWidth * column, cursorLine, column, 1);
        } else if (cursorRow == length) {
            // Adding 46, the inner box's left offset, turns the box x back into a text column: 34,
            // 138 and 242 give 4, 17 and 30.
            for (int x : endBoxX)
                addBoxPair(picture.boxes, x, cursorLine, (x + 46 - scoreChannelX) / scoreCharWidth, 3);
        }
    }
    return picture;
}

// Asking uses up a pending request, so a caller that gets true has to draw. The request methods
// store a column or row that a real cursor does not have, which makes the next comparison fail.
bool ScoreRedrawMemo::needsDrawing(int cursorRow, int cursorColumn) {
    if (cursorRow == lastRow && cursorColumn == lastColumn) return false;
    lastRow = cursorRow;
    lastColumn = cursorColumn;
    return true;
}

ScoreClick scoreClickAt(const ScoreViewInput& in, int x, int y) {
    ScoreClick click;
    // Integer division rounds towards zero: the few pixels above line 0 and
    // left of column 0 still count as line 0 and column 0.
    const int line = (y - scoreFirstLineTop) / scoreLineHeight;
    if (line < 0 || line >= scoreViewLineCountFor(in)) return click;
    const int row = scoreViewCursorRow(in) + (line - scoreViewCursorLine(in));
    if (row < 0 || row >= in.scoreLength) return click;  // nor the End line
    click.moves = true;
    click.row = row;
    click.screenLine = line;
    click.setsScrollPosition = !(in.following && in.playing);
    const int column = (x - scoreViewBitmapLeft - scoreChannelX) / scoreCharWidth;
    // The range is checked before the table is read. A negative anchor leaves setsColumn false,
    // but the click still moves the row.
    if (column >= 0 && column < scoreViewColumnCount && columnTable[size_t(column)].anchor >= 0) {
        click.setsColumn = true;
        click.column = column;
        click.fieldByte = columnTable[size_t(column)].byte;
        click.digitKind = columnTable[size_t(column)].kind;
    }
    return click;
}

// The panels are half open: 56 to 133, 159 to 236 and 262 to 339. The gaps between them give -1.
int scoreChannelHeaderAt(int x, int y) {
    if (y < 0 || y >= scoreHeaderHeight) return -1;
    for (int c = 0; c < scoreChannels; ++c) {
        const int left = scoreChannelHeaderX[size_t(c)];
        if (x >= left && x < left + scoreChannelHeaderWidth) return c;
    }
    return -1;
}

// Works on a copy, so the caller has to store the result; a click outside the panels returns the
// flags unchanged.
std::array<bool, scoreChannels> scoreHeaderClick(std::array<bool, scoreChannels> muted, int x, int y) {
    const int channel = scoreChannelHeaderAt(x, y);
    if (channel >= 0) muted[size_t(channel)] = !muted[size_t(channel)];
    return muted;
}

ScoreChannelHeaderLook scoreChannelHeaderLook(int channel, bool muted) {
    ScoreChannelHeaderLook look;
    look.caption = std::string("Channel ") + channelLetters[size_t(std::clamp(channel, 0, 2))];
    look.text = muted ? scoreViewColours::headerMutedText : scoreViewColours::headerText;
    look.clearsCaption = !muted;
    // Both strokes lie between (10, 2) and (68, 13), within the corners of clearArea, so the
    // clearing for an unmuted channel covers the place of an old cross.
    if (muted) look.cross = {{10, 2, 68, 13}, {10, 13, 68, 2}};
    return look;
}

std::array<ScoreChannelHeaderLook, scoreChannels> scoreChannelHeaderLooks(const ScoreViewInput& in) {
    std::array<ScoreChannelHeaderLook, scoreChannels> looks;
    for (int c = 0; c < scoreChannels; ++c) looks[size_t(c)] = scoreChannelHeaderLook(c, in.channelMuted[size_t(c)]);
    return looks;
}

}  // namespace ym
