// The tracker window's reads of the score and the bank: the score view's and
// the instrument list's pictures and the titles, each in one locked step (a playlist advance may put another score in place
// from the audio thread).
#include "studio/studio.h"

#include "pictures/status_texts.h"

namespace ym {

namespace {

// Shared by the drawing and the click, so a click is resolved against the same line, view size and
// copy mode as the picture. A change made for only one of them would make clicks pick the wrong
// instrument.
InstrumentListInput instrumentListInput(const ScoreEditorState& st, int listLine, int dimLevel) {
    InstrumentListInput in;
    in.currentInstrument = st.currentInstrument;
    in.listLine = listLine;
    in.smallView = st.smallView;
    in.copyMode = st.copyInstrumentMode;
    in.dimLevel = dimLevel;
    return in;
}

}  // namespace

std::string Studio::cursorEffectText() {
    const ScoreEditorState& st = editor_->state();
    const int channel = channelOfColumn(st.cursorColumn);
    LockHolder lock(live_.chip().chipLock);
    // The cursor can stand on the End line, one past the last row: in a score of 64 rows that is
    // row 64, which has no cell to read.
    if (st.cursorRow < 0 || uint32_t(st.cursorRow) >= score_.scoreLength) return {};
    const uint32_t row = uint32_t(st.cursorRow);
    // 0 means no instrument is in force at this row, and the one selected in the editor stands in
    // for it.
    const int inForce = instrumentInForce(score_, row, channel);
    const int n = inForce != 0 ? inForce : st.currentInstrument;
    const ScoreCell& cell = score_.cell(row, channel);
    // Notes and instruments without an effect say nothing.
    if (cell.effect == effectNone && !inEffectGroup(st.cursorColumn)) return {};
    return effectStatusText(cell, bank_.record(n));
}

// The editor's state is copied into the input first; the score, the play state and the mutes are
// then read under one lock, which is held until the picture is done.
Studio::TrackerViewRead Studio::trackerView(const ScoreViewInput& options) {
    ScoreViewInput in = options;
    const ScoreEditorState& st = editor_->state();
    in.cursorColumn = st.cursorColumn;
    in.cursorScreenLine = st.cursorScreenLine;
    in.markState = int(st.markState);
    in.markBegin = st.markBegin;
    in.markEnd = st.markEnd;
    in.following = st.scoreFollow;
    in.smallView = st.smallView;
    const std::vector<uint32_t>& colours = st.rowColours;
    // Holds a reference to the editor's colours, so it must not outlive this call. Rows outside
    // the table get the default colour. A value of 0x336699 splits into red 0x33, green 0x66 and
    // blue 0x99.
    in.rowColour = [&colours](int row) {
        const uint32_t c = row >= 0 && size_t(row) < colours.size() ? colours[size_t(row)] : defaultRowColour;
        return ScoreRgb{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
    };
    LockHolder lock(live_.chip().chipLock);
    in.scoreLength = int(score_.scoreLength);
    // A cursor left below a score that got shorter is drawn on the End line.
    in.cursorRow = std::min(st.cursorRow, in.scoreLength);
    // A bar size of 0 is raised to 1, and the caller gets the raised value too.
    in.barSize = std::max(1, int(score_.barSize));
    in.rowHighlight = int(score_.rowHighlight);
    in.playRow = int(score_.playRow.load());
    in.playing = playback_.playState() == PlayState::Playing;
    for (int c = 0; c < scoreChannels; ++c) in.channelMuted[size_t(c)] = live_.chip().channelMuted(c);
    TrackerViewRead read;
    read.picture = scoreViewPicture(in, score_);
    // The mutes, length and bar size go back with the picture, so they match what was drawn even
    // if an advance replaces the score right after.
    read.muted = in.channelMuted;
    read.scoreLength = in.scoreLength;
    read.barSize = in.barSize;
    return read;
}

// True only when the cursor moved, so false also covers a play row the cursor already stands on.
bool Studio::followPlayRow() {
    PlayCursor cursor = editor_->playCursor();
    LockHolder lock(live_.chip().chipLock);
    editor_->chipLockHeld();
    if (!cursor.scoreFollow || playback_.playState() != PlayState::Playing) return false;
    const uint32_t row = score_.playRow.load();
    if (int(row) == editor_->state().cursorRow) return false;
    // Only the row changes; the other cursor fields go back as they were read.
    cursor.cursorRow = row;
    editor_->takePlayCursorLocked(cursor);
    return true;
}

Studio::ScoreTitles Studio::scoreTitles() {
    LockHolder lock(live_.chip().chipLock);
    return {score_.songName, score_.composerName, score_.converterName};
}

InstrumentListPicture Studio::instrumentList(int dimLevel) {
    const InstrumentListInput in = instrumentListInput(editor_->state(), instrumentEditor_->listLine(), dimLevel);
    LockHolder lock(live_.chip().chipLock);
    return instrumentListPicture(in, bank_);
}

EditorChanges Studio::clickInstrumentList(int y) {
    const std::optional<InstrumentListPick> pick =
        instrumentListClick(instrumentListInput(editor_->state(), instrumentEditor_->listLine(), 0), y);
    // A click that hits nothing in the list changes nothing and reports no change.
    if (!pick) return 0;
    instrumentEditor_->setListLine(pick->line);
    (void)editor_->selectInstrument(pick->instrument);
    return changeInstrument | changeFocusScore;
}

}  // namespace ym
