// The score view's picture as data: for the editor's cursor, marks and options
// and the score's rows, the text, colours and cursor boxes of each visible
// line, and what a click on a line or on a channel header does. The window
// only paints what this says, so every rule of the view is tested here.
//
// The rows are read as they are and nothing of them is kept. A playlist
// advance may put another score in place from the audio thread, so a window
// builds the picture inside one of the studio's locked reads.
//
// Coordinates: the view draws into a bitmap that the window copies onto the
// score panel at x = scoreViewBitmapLeft, y = 0. Line texts and cursor boxes
// are in bitmap coordinates; clicks arrive in panel coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editing/score_keys.h"
#include "tracker/score.h"

namespace ym {

// A colour of the score view, 8 bits per component.
struct ScoreRgb {
    uint8_t red = 0, green = 0, blue = 0;
    constexpr uint32_t packed() const { return uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }  // 0x00RRGGBB
    bool operator==(const ScoreRgb&) const = default;
};

// The view's palette.
namespace scoreViewColours {
inline constexpr ScoreRgb background{0, 0, 0};         // panel, empty lines, the End line
inline constexpr ScoreRgb barStart{0, 112, 153};       // bar-start row
inline constexpr ScoreRgb barStartText{255, 255, 0};
inline constexpr ScoreRgb barStartInBlock{255, 255, 0};
inline constexpr ScoreRgb barStartInBlockText{32, 64, 42};
inline constexpr ScoreRgb evenText{0, 255, 0};         // other rows, even / odd row in the bar
inline constexpr ScoreRgb oddText{0, 85, 0};
inline constexpr ScoreRgb inBlock{0, 64, 102};         // other rows inside the marked block
inline constexpr ScoreRgb inBlockEvenText{238, 238, 0};
inline constexpr ScoreRgb inBlockOddText{170, 170, 0};
inline constexpr ScoreRgb cursorOnBarStart{170, 80, 102};
inline constexpr ScoreRgb cursorLine{255, 0, 0};
inline constexpr ScoreRgb cursorLineText{255, 255, 0};
inline constexpr ScoreRgb endText{255, 255, 0};
inline constexpr ScoreRgb boxInner{255, 255, 0};
inline constexpr ScoreRgb boxOuter{255, 255, 255};
inline constexpr ScoreRgb headerText{0, 255, 0};
inline constexpr ScoreRgb headerMutedText{0, 85, 0};
inline constexpr ScoreRgb headerCross{255, 0, 0};
inline constexpr ScoreRgb playMarker{255, 140, 0};
}  // namespace scoreViewColours

// Added to each component of a highlight row's background.
inline constexpr int scoreHighlightLift = 48;

// Geometry: an 8 x 14 character grid; the number column, the channel text.
// (The line counts are the editor's: scoreViewLines.)
inline constexpr int scoreCharWidth = 8;
inline constexpr int scoreLineHeight = 14;
inline constexpr int scoreFirstLineTop = 20;  // text top of line 0
inline constexpr int scoreNumberX = 8;        // bitmap x of the number text (and the End text)
inline constexpr int scoreChannelX = 48;      // bitmap x of channel text column 0
inline constexpr int scoreViewBitmapLeft = 2; // the bitmap's x on the panel
inline constexpr int scoreChannelTextLength = 39;
inline constexpr int scoreViewColumnCount = scoreLineColumns;  // cursor columns 0..37 (the editor's column table)

// "Score Layout 1" shows every byte as two hex digits and no command as "-";
// "Score Layout 2" shows leading zeros as dots and no command as ".".
enum class ScoreViewLayout : uint8_t { zeros, dots };
enum class ScoreLineNumbers : uint8_t { hex, decimal };

// What the view shows, as the window reads it from the editor.
struct ScoreViewInput {
    int cursorRow = 0;          // 0..scoreLength; scoreLength is the End line
    int cursorColumn = 0;       // 0..37
    int cursorScreenLine = 16;  // line the cursor row is drawn on
    int scoreLength = 64;
    int markState = 0;          // 2 = a block is marked
    int markBegin = 0, markEnd = 0;
    int barSize = 16;           // 1..128
    int rowHighlight = 4;       // 0 = no highlight rows
    // While the score follows the playing player, the playing row is on the cursor line.
    int playRow = 0;
    bool playing = false;
    bool following = false;
    bool smallView = false;     // 21 lines instead of 30
    ScoreViewLayout layout = ScoreViewLayout::zeros;
    ScoreLineNumbers lineNumbers = ScoreLineNumbers::hex;
    int dimLevel = 2;           // 0..3: light 100%, 75%, 67.5%, 50% while unfocused
    bool focused = true;        // the window is active and the score has the focus
    std::array<bool, scoreChannels> channelMuted{};
    // Background of a row outside the block (coloured blocks); empty = the background colour.
    std::function<ScoreRgb(int row)> rowColour;
};

enum class ScoreLineKind : uint8_t { empty, row, end };

// One visible line, its text top at scoreFirstLineTop + scoreLineHeight x the
// line's index. Each text is drawn on its own background (the character cells
// only); the rest of the line keeps the panel's background.
struct ScoreLine {
    ScoreLineKind kind = ScoreLineKind::empty;
    int row = -1;             // the row shown (scoreLength on the End line)
    std::string numberText;   // at scoreNumberX; the End line's whole text
    std::string channelText;  // at scoreChannelX, 39 characters; empty on the End line
    ScoreRgb background = scoreViewColours::background;
    ScoreRgb text = scoreViewColours::background;
    bool cursorLine = false;
};

// A one-pixel rectangle outline with corners (left, top) and (right, bottom),
// right and bottom exclusive: its last pixels are at right - 1 and bottom - 1,
// so the white outline lies just around the yellow one. It surrounds `width`
// characters from channel text column `column` of screen line `line`.
struct ScoreCursorBox {
    int left, top, right, bottom;
    ScoreRgb colour;
    int line, column, width;
    bool operator==(const ScoreCursorBox&) const = default;
};

// The playing row's mark while the score plays without following (the
// cursor line shows the playing row when it follows): a triangle pointing
// right in the margin left of the number text, corners (left, top) and
// (left, bottom) with its tip at (right, middle), bitmap coordinates.
struct ScorePlayMarker {
    int line = -1;  // the screen line of the playing row; -1: none shown
    int left = 0, top = 0, right = 0, bottom = 0;
    ScoreRgb colour = scoreViewColours::playMarker;
    bool operator==(const ScorePlayMarker&) const = default;
};

struct ScoreViewPicture {
    std::vector<ScoreLine> lines;         // 30, or 21 in the small view
    std::vector<ScoreCursorBox> boxes;    // each box as inner yellow then outer white
    ScorePlayMarker playMarker;
};

// Row drawn on the cursor line: the playing row while following the player.
int scoreViewCursorRow(const ScoreViewInput& in);
int scoreViewLineCountFor(const ScoreViewInput& in);
// The line the cursor row is drawn on: the editor's screen line, except that
// in the small view it never lies below the row itself. Its 21 lines are too
// few to leave half of them blank before row 0: near the start the view
// begins at row 0, and the cursor comes down to its line as it moves on.
int scoreViewCursorLine(const ScoreViewInput& in);

// Text of a note byte: "---", "C-0" .. "B-F" (octave digits 0..9, A..F, up to
// note 192), "STP", "Rel", "Rst", "???" for the rest.
std::string scoreViewNoteName(uint8_t note);
// The 39 characters of a row: note, instrument, effect of A, B and C, each
// followed by a space.
std::string scoreChannelText(const ScoreRow& row, ScoreViewLayout layout);
// The five characters of a cell's effect, as the row shows them ("A0407", "CT..S").
std::string scoreEffectText(const ScoreCell& cell, ScoreViewLayout layout);
// Bar number on a bar start (rowInBar 0), else the row in the bar.
std::string scoreNumberText(int bar, int rowInBar, ScoreLineNumbers base);
// A colour dimmed for an unfocused score at level 0..3.
ScoreRgb dimScoreColour(ScoreRgb colour, int dimLevel);

ScoreViewPicture scoreViewPicture(const ScoreViewInput& in, const ScoreContent& score);

// Redraws happen only when the cursor moved or one was requested.
struct ScoreRedrawMemo {
    int lastRow = -9999, lastColumn = -1;
    // True (and remembers the cursor) when the view has to be drawn again.
    bool needsDrawing(int cursorRow, int cursorColumn);
    void requestAfterEdit() { lastColumn = -1; }
    void requestAfterOptions() { lastRow = -9999; }
};

// A click at panel (x, y). The window gives the score the focus in any case;
// the rest only when `moves`.
struct ScoreClick {
    bool moves = false;
    int row = 0, screenLine = 0;   // new cursor row and its screen line
    bool setsScrollPosition = false;  // not while following the player: the player moves it
    bool setsColumn = false;       // false on a separator or outside the channel text
    int column = 0;
    int fieldByte = 0, digitKind = 0;
    bool operator==(const ScoreClick&) const = default;
};
ScoreClick scoreClickAt(const ScoreViewInput& in, int x, int y);

// The header above the channels: "Pos", then one 78 x 17 panel per channel.
inline constexpr const char* scoreHeaderCaption = "Pos";
inline constexpr int scoreHeaderHeight = 17;
inline constexpr int scoreChannelHeaderWidth = 78;
inline constexpr std::array<int, scoreChannels> scoreChannelHeaderX{56, 159, 262};

// Channel whose header panel holds header point (x, y), or -1.
int scoreChannelHeaderAt(int x, int y);
// A click on the header: the mute flags afterwards (the clicked channel toggled).
std::array<bool, scoreChannels> scoreHeaderClick(std::array<bool, scoreChannels> muted, int x, int y);

struct ScoreHeaderLine {
    int x1, y1, x2, y2;
    bool operator==(const ScoreHeaderLine&) const = default;
};
// One channel header panel, in its own coordinates.
struct ScoreChannelHeaderLook {
    std::string caption;        // "Channel A"
    int textX = 16, textY = 2;
    ScoreRgb text;
    bool clearsCaption = true;  // unmuted: clear clearArea to the background first
    ScoreHeaderLine clearArea{2, 2, 68, 15};  // corners of the cleared rectangle
    std::vector<ScoreHeaderLine> cross;  // muted: two red lines through the caption
    ScoreRgb crossColour = scoreViewColours::headerCross;
};
ScoreChannelHeaderLook scoreChannelHeaderLook(int channel, bool muted);
std::array<ScoreChannelHeaderLook, scoreChannels> scoreChannelHeaderLooks(const ScoreViewInput& in);

}  // namespace ym
