/*
 * Carries out the editor's commands on the cursor, notes, effect digits, marks, instruments and
 * score settings, and returns change bits that tell the caller what to refresh. Commands that
 * reach the score or the player take chipLock and then call Locked helpers, which expect it to be
 * held. Cell edits open an Edit, bracket their writes with beginPatch and endPatch and close with
 * finishEditLocked; settings, names and cues store a before and an after state in the step
 * instead. Row moves go through moveRowLocked and column moves through setCursorColumn, which also
 * pass the position on to the player's side.
 */
#include "editing/score_editor.h"

#include <algorithm>


namespace ym {

namespace {

// In a cell, instrument 0 means no change, so it cannot be the current instrument.
constexpr int lowestInstrument = 1, highestInstrument = 254;

bool validInstrument(int n) { return n >= lowestInstrument && n <= highestInstrument; }

// Returns a reference, so callers write straight into the cell. scoreByte passes byte % 5, so
// offsets 0 to 4 arrive here and the default case is offset 4.
uint8_t& cellByte(ScoreCell& c, int offset) {
    switch (offset) {
    case 0: return c.note;
    case 1: return c.instrument;
    case 2: return c.effect;
    case 3: return c.param1;
    default: return c.param2;
    }
}

// Note value as written: the octave goes onto real notes, not onto "STP" and "Rel".
struct EnteredNote {
    uint8_t note;
    uint8_t instrument;
};
// Key note 5 at octave 3 becomes 5 + 36 = 41 and carries the instrument. Values from 250 up keep
// their value and get instrument 0, which leaves the sounding instrument unchanged.
EnteredNote enteredNote(uint8_t keyNote, int octave, int instrument) {
    if (keyNote >= 1 && keyNote <= 249) return {uint8_t(keyNote + 12 * octave), uint8_t(instrument)};
    return {keyNote, 0};
}

std::string onOff(bool on) { return on ? ":  ON  " : ":  OFF "; }

}  // namespace

ScoreEditor::ScoreEditor(Chip& chip, PlaybackSignals& playback, Score& score, ScorePlayer& player,
                         InstrumentBank& bank, TrackerFileState& files)
    : chip_(chip),
      playback_(playback),
      score_(&score),
      player_(&player),
      bank_(&bank),
      follow_(player.follow),
      files_(files) {
    // Counts the writes made so far as already seen, so takeFollowedInstrument reacts only to
    // those that come after construction.
    takenInstrumentWrites_ = follow_.instrumentWrites.load(std::memory_order_acquire);
    // Uses the setter rather than a plain store, so that the cached byte and digit kind and the
    // player's copy of the column agree from the start.
    setCursorColumn(0);
}

uint32_t ScoreEditor::scoreLength() const {
    LockHolder lock(chip_.chipLock);
    return score_->scoreLength;
}

// Rows are held as int and may be negative: markEnd() on row 0 stores -1. They are raised to 0
// before the cast, since -1 would otherwise become a huge unsigned row.
PlayCursor ScoreEditor::playCursor() const {
    PlayCursor c;
    c.cursorRow = uint32_t(std::max(0, st_.cursorRow));
    c.markState = st_.markState;
    c.markBegin = uint32_t(std::max(0, st_.markBegin));
    c.markEnd = uint32_t(std::max(0, st_.markEnd));
    c.scoreFollow = st_.scoreFollow;
    c.coarseStep = st_.coarseStep;
    return c;
}

PlayCursor ScoreEditor::playCursorLocked() const {
    PlayCursor c = playCursor();
    // A block left outside the score (a shorter score, a stale end) plays as no mark.
    if (c.markState == MarkState::Complete && !blockInScoreLocked()) c.markState = MarkState::None;
    return c;
}

// The end is inclusive and must be a real row: with 64 rows, 63 passes and 64 does not. The block
// commands index cells from the marks without further checks, so they test this first, under the
// same lock.
bool ScoreEditor::blockInScoreLocked() const {
    return st_.markState == MarkState::Complete && st_.markBegin >= 0 && st_.markBegin <= st_.markEnd &&
           st_.markEnd < lengthLocked();
}

// A muted channel is not taken, so muting is how the user shields a channel from transposeBlock.
std::array<bool, scoreChannels> ScoreEditor::takingChannels() const {
    std::array<bool, scoreChannels> taking{};
    for (int c = 0; c < scoreChannels; ++c) taking[size_t(c)] = !chip_.channelMuted(c);
    return taking;
}

void ScoreEditor::takePlayCursorLocked(const PlayCursor& cursor) {
    // As any other move: in step mode the row being left sounds once stopped.
    (void)moveRowLocked(std::min(int(cursor.cursorRow), lengthLocked()));
}

// ---------------------------------------------------------------- cursor

EditorChanges ScoreEditor::setCursorColumn(int column) {
    if (column < 0 || column >= scoreLineColumns) return 0;
    st_.cursorColumn = column;
    // The field byte and digit kind are cached copies of the column's table entry. Note and digit
    // entry write through them, so they must change together with cursorColumn.
    st_.cursorFieldByte = columnTable[size_t(column)].byte;
    st_.cursorDigitKind = columnTable[size_t(column)].kind;
    // The player's instrument follow reads the cursor's channel.
    follow_.cursorColumn.store(column);
    return changeRedraw;
}

EditorChanges ScoreEditor::cursorRight() { return setCursorColumn(columnTable[size_t(st_.cursorColumn)].next); }
EditorChanges ScoreEditor::cursorLeft() { return setCursorColumn(columnTable[size_t(st_.cursorColumn)].prev); }
EditorChanges ScoreEditor::nextFieldGroup() { return setCursorColumn(ym::nextFieldGroup(st_.cursorColumn)); }
EditorChanges ScoreEditor::previousFieldGroup() { return setCursorColumn(ym::previousFieldGroup(st_.cursorColumn)); }

EditorChanges ScoreEditor::moveRowLocked(int row) {
    playerLockHeld();
    // Rows run from 0 to the length inclusive, the last being the End line: with 64 rows, 70 is
    // clamped to 64. Clamping before the comparison makes a push against either end return 0
    // without a redraw.
    row = std::clamp(row, 0, lengthLocked());
    if (row == st_.cursorRow) return 0;
    // Step mode lets the row being left sound once; the End line has nothing to play.
    if (st_.stepMode && !playing() && st_.cursorRow < lengthLocked())
        player_->auditionRow = score_->row(uint32_t(st_.cursorRow));
    // Changed only after the audition above, which still needs the row being left.
    st_.cursorRow = row;
    // Publishes the row as the play position when coarseStep is 1 or a followed score is playing;
    // in other cases the cursor moves without touching playRow.
    if (st_.coarseStep == 1 || (st_.scoreFollow && playing())) score_->playRow.store(uint32_t(row));
    return changeCursorRow | changeRedraw;
}

EditorChanges ScoreEditor::scrollTo(int row) {
    LockHolder lock(chip_.chipLock);
    return moveRowLocked(row);
}

EditorChanges ScoreEditor::pageUp() {
    LockHolder lock(chip_.chipLock);
    return moveRowLocked(std::max(0, st_.cursorRow - barRowsLocked()));
}

EditorChanges ScoreEditor::pageDown() {
    LockHolder lock(chip_.chipLock);
    return moveRowLocked(std::min(lengthLocked(), st_.cursorRow + barRowsLocked()));
}

EditorChanges ScoreEditor::previousBarStart() {
    LockHolder lock(chip_.chipLock);
    const int bar = barRowsLocked();
    // Inside a bar the cursor goes to that bar's start, and on a start to the one before. With
    // bars of 16, row 35 gives r = 3 and goes to 32, and row 32 goes to 16.
    const int r = st_.cursorRow % bar;
    return moveRowLocked(std::max(0, st_.cursorRow - (r == 0 ? bar : r)));
}

EditorChanges ScoreEditor::nextBarStart() {
    LockHolder lock(chip_.chipLock);
    const int bar = barRowsLocked();
    // With bars of 16, row 35 goes to 35 + 16 - 3 = 48, and row 48 to 64. When the last bar is cut
    // short, the minimum leads to the End line.
    return moveRowLocked(std::min(lengthLocked(), st_.cursorRow + bar - st_.cursorRow % bar));
}

// Moves only the line of the view on which the cursor is shown; the score row stays the same, so
// neither the score nor its lock is needed.
EditorChanges ScoreEditor::screenLineUp() {
    if (st_.cursorScreenLine <= 0) return 0;
    --st_.cursorScreenLine;
    return changeScreenLine | changeRedraw;
}

EditorChanges ScoreEditor::screenLineDown() {
    if (st_.cursorScreenLine >= scoreViewLines(st_.smallView) - 1) return 0;
    ++st_.cursorScreenLine;
    return changeScreenLine | changeRedraw;
}

EditorChanges ScoreEditor::setScreenLine(int line) {
    const int wanted = std::clamp(line, 0, scoreViewLines(st_.smallView) - 1);
    if (wanted == st_.cursorScreenLine) return 0;
    st_.cursorScreenLine = wanted;
    return changeScreenLine | changeRedraw;
}

EditorChanges ScoreEditor::centreScore() { return setScreenLine(scoreViewLines(st_.smallView) / 2); }

EditorChanges ScoreEditor::setSmallView(bool small) {
    st_.smallView = small;
    // A smaller view may have fewer lines than the present one needs, so the line is pulled up to
    // the last that exists. Going to a larger view leaves it where it was.
    st_.cursorScreenLine = std::min(st_.cursorScreenLine, scoreViewLines(small) - 1);
    return changeScreenLine | changeRedraw;
}

// All the conditions must hold for a key to move the cursor down. While a followed score plays, a
// move would also overwrite playRow in moveRowLocked.
bool ScoreEditor::mayAdvance(int modifiers, bool scoreFocused) const {
    return modifiers == 0 && scoreFocused && !st_.stepMode && !(st_.scoreFollow && playing());
}

// Covers a score that became shorter than the cursor's row. A cursor exactly on the End line is
// legal and stays.
EditorChanges ScoreEditor::cursorIntoScoreLocked() {
    return st_.cursorRow > lengthLocked() ? moveRowLocked(lengthLocked()) : 0;
}

EditorChanges ScoreEditor::advanceLocked(int modifiers, bool scoreFocused) {
    if (!mayAdvance(modifiers, scoreFocused)) return 0;
    // With a keyJump of 0 the row is unchanged and moveRowLocked returns 0; near the end its clamp
    // stops the jump on the End line.
    return moveRowLocked(st_.cursorRow + st_.keyJump);
}

uint8_t& ScoreEditor::scoreByte(int row, int byte) {
    // A line is numbered as five bytes for each channel in turn: byte 7 is channel 7 / 5 = 1,
    // offset 7 % 5 = 2, its effect.
    return cellByte(score_->cell(uint32_t(row), byte / 5), byte % 5);
}

// ---------------------------------------------------------------- notes

EditorChanges ScoreEditor::noteEntry(int key, int modifiers, bool scoreFocused) {
    const uint8_t keyNote = noteOfKey(key);
    if (keyNote == 0) return 0;
    // The keyboard repeats a key that stays down. Testing for it here keeps one press from writing
    // more notes and advancing again and again.
    if (isHeld(key)) return heldAgain();
    const EnteredNote n = enteredNote(keyNote, st_.entryOctave, st_.currentInstrument);
    return enterNote(key, n.note, n.instrument, modifiers, scoreFocused);
}

// Takes a finished note value, so no octave is added and the current instrument goes with it
// whatever the value. held is the caller's id for the later releaseHeld and must not be 0, which
// marks a free channel.
EditorChanges ScoreEditor::noteValueEntry(int held, uint8_t note, int modifiers, bool scoreFocused) {
    if (isHeld(held)) return heldAgain();
    return enterNote(held, note, uint8_t(st_.currentInstrument), modifiers, scoreFocused);
}

bool ScoreEditor::isHeld(int held) const {
    return std::find(st_.heldKeys.begin(), st_.heldKeys.end(), held) != st_.heldKeys.end();
}

// A held key pressed again writes nothing; on a row's note it only redraws.
EditorChanges ScoreEditor::heldAgain() {
    LockHolder lock(chip_.chipLock);
    if (st_.cursorRow >= lengthLocked() || st_.cursorDigitKind != kindNote) return 0;
    return changeRedraw;
}

// Writes the note and its instrument into the cursor's cell, sounds them and then advances. Off a
// note column, or on the End line, it returns before a key is recorded as held.
EditorChanges ScoreEditor::enterNote(int held, uint8_t note, uint8_t instrument, int modifiers, bool scoreFocused) {
    LockHolder lock(chip_.chipLock);
    playerLockHeld();
    // The End line is no row: nothing to write there.
    if (st_.cursorRow >= lengthLocked() || st_.cursorDigitKind != kindNote) return 0;
    const int channel = channelOfColumn(st_.cursorColumn);
    // Kept as the channel's first byte in a line, 0, 5 or 10; auditionHeld divides by 5 to get the
    // channel back.
    st_.auditionChannel = 5 * channel;
    // A new note takes over the channel from a key still down there. When that older key comes up,
    // releaseHeld no longer finds it, so the newer note is not cut off.
    st_.heldKeys[size_t(channel)] = held;
    markChanged();
    Edit e(*score_, "Note", placeLocked());
    e.rows.beginPatch(uint32_t(st_.cursorRow), 1);
    scoreByte(st_.cursorRow, st_.cursorFieldByte) = note;
    // Within a channel's five bytes the instrument follows the note, so the note column's byte + 1
    // reaches it.
    scoreByte(st_.cursorRow, st_.cursorFieldByte + 1) = instrument;
    e.rows.endPatch();
    player_->auditionNote(channel, note, instrument);
    // The advance waits until the writes and the patch are done, since they all address the row
    // through cursorRow.
    EditorChanges changes = changeRedraw | advanceLocked(modifiers, scoreFocused);
    return changes | finishEditLocked(e);
}

EditorChanges ScoreEditor::audition(int key) {
    const uint8_t keyNote = noteOfKey(key);
    if (keyNote == 0) return 0;
    const EnteredNote n = enteredNote(keyNote, st_.entryOctave, st_.currentInstrument);
    return auditionHeld(key, n.note, n.instrument);
}

EditorChanges ScoreEditor::auditionValue(int held, uint8_t note) {
    return auditionHeld(held, note, uint8_t(st_.currentInstrument));
}

EditorChanges ScoreEditor::auditionHeld(int held, uint8_t note, uint8_t instrument) {
    // A repeated key returns here, so holding it down does not restart the sound.
    if (isHeld(held)) return 0;
    // The first free channel; with all three sounding the key takes the last one used and is not held.
    for (size_t c = 0; c < 3; ++c) {
        // With channel A held and B free, a second key is stored in slot 1 and auditionChannel
        // becomes 5, which gives channel 1 again below.
        if (st_.heldKeys[c] == 0) {
            st_.heldKeys[c] = held;
            st_.auditionChannel = int(5 * c);
            break;
        }
    }
    LockHolder lock(chip_.chipLock);
    playerLockHeld();
    player_->auditionNote(st_.auditionChannel / 5, note, instrument);
    return 0;
}

EditorChanges ScoreEditor::releaseKey(int key) {
    if (key == 0 || noteOfKey(key) == 0) return 0;
    return releaseHeld(key);
}

EditorChanges ScoreEditor::releaseHeld(int held) {
    // 0 stands for a free slot, so letting it through would match a channel with no key and send
    // it a release.
    if (held == 0) return 0;
    for (size_t c = 0; c < 3; ++c) {
        if (st_.heldKeys[c] != held) continue;
        // One match is enough, because the entry methods turn away an id that is already held. The
        // slot is freed for the next key along with the sound.
        st_.heldKeys[c] = 0;
        LockHolder lock(chip_.chipLock);
        playerLockHeld();
        player_->auditionRelease(int(c));
        return 0;
    }
    return 0;
}

// Used when key-ups can no longer be relied on: it lets go of the held notes and also ends fast
// forward and coarse stepping, so none of them runs on by itself.
EditorChanges ScoreEditor::releaseAll() {
    {
        LockHolder lock(chip_.chipLock);
        playerLockHeld();
        for (size_t c = 0; c < 3; ++c) {
            if (st_.heldKeys[c] == 0) continue;
            st_.heldKeys[c] = 0;
            player_->auditionRelease(int(c));
        }
        player_->setHold(false);
    }
    st_.coarseStep = 0;
    return 0;
}

EditorChanges ScoreEditor::setTextEditing(bool on) {
    st_.textEditing = on;
    // A box that took or gave back the keys ends the typing of a title.
    typingTitle_ = -1;
    // The name box takes the keys: their key-ups will not reach the score.
    if (on) releaseAll();
    return 0;
}

// ---------------------------------------------------------------- clearing

EditorChanges ScoreEditor::clearField(bool scoreFocused) {
    LockHolder lock(chip_.chipLock);
    if (st_.cursorRow >= lengthLocked()) return 0;
    const ColumnInfo& col = columnTable[size_t(st_.cursorColumn)];
    if (col.kind == kindSeparator) return 0;
    markChanged();
    Edit e(*score_, "Clear Field", placeLocked());
    e.rows.beginPatch(uint32_t(st_.cursorRow), 1);
    ScoreCell& cell = score_->cell(uint32_t(st_.cursorRow), channelOfColumn(st_.cursorColumn));
    // Decides both what is cleared and whether the cursor moves. In the effect columns the command
    // and both parameters go together and the cursor stays; on a note the instrument goes too,
    // while on an instrument digit the note is kept.
    const bool effectGroup = inEffectGroup(st_.cursorColumn);
    if (effectGroup) {
        cell.effect = cell.param1 = cell.param2 = 0;
    } else {
        if (col.kind == kindNote) cell.note = 0;
        cell.instrument = 0;
    }
    e.rows.endPatch();
    EditorChanges changes = changeRedraw;
    if (!effectGroup) changes |= advanceLocked(0, scoreFocused);
    // Unlike note entry, clearing does not leave the cursor on the End line. With 64 rows and a
    // keyJump of 4, row 62 is clamped to 64 and then brought back to 63.
    if (st_.cursorRow > lengthLocked() - 1) changes |= moveRowLocked(lengthLocked() - 1);
    return changes | finishEditLocked(e);
}

EditorChanges ScoreEditor::clearChannel(bool scoreFocused) {
    LockHolder lock(chip_.chipLock);
    if (st_.cursorRow >= lengthLocked()) return 0;
    markChanged();
    Edit e(*score_, "Clear Channel", placeLocked());
    e.rows.beginPatch(uint32_t(st_.cursorRow), 1);
    // Resets the whole cell, effect included, whichever of the channel's columns the cursor is on.
    score_->cell(uint32_t(st_.cursorRow), channelOfColumn(st_.cursorColumn)) = ScoreCell{};
    e.rows.endPatch();
    EditorChanges changes = changeRedraw | advanceLocked(0, scoreFocused);
    if (st_.cursorRow > lengthLocked() - 1) changes |= moveRowLocked(lengthLocked() - 1);
    return changes | finishEditLocked(e);
}

// ---------------------------------------------------------------- hex and effects

bool ScoreEditor::effectRecallPlace() const {
    // Channel A's recall looks from the row above: none on row 0.
    return inEffectGroup(st_.cursorColumn) && (channelOfColumn(st_.cursorColumn) > 0 || st_.cursorRow > 0);
}

// Searches upwards and includes the start row. A start of -1 skips the loop and also gives -1, the
// answer for no effect found.
int ScoreEditor::findEffectRow(int channel, int start) const {
    for (int r = start; r >= 0; --r)
        if (score_->cell(uint32_t(r), channel).effect != 0) return r;
    return -1;
}

// Brings back only the command of the nearest effect and zeroes the parameters, where effectFill
// copies those as well. It runs inside hexEntry's lock, edit and open patch, so it takes and opens
// none itself.
EditorChanges ScoreEditor::effectRecall() {
    const int channel = channelOfColumn(st_.cursorColumn);
    const int commandColumn = commandColumnOf(channel);
    // Channel A looks from the row above; B and C from the cursor row itself.
    const int found = findEffectRow(channel, channel == 0 ? st_.cursorRow - 1 : st_.cursorRow);
    int offset = 1;
    if (found >= 0) {
        ScoreCell& cell = score_->cell(uint32_t(st_.cursorRow), channel);
        // For B and C the row found may be the cursor row itself; then the command stays and only
        // its parameters are zeroed.
        cell.effect = score_->cell(uint32_t(found), channel).effect;
        cell.param1 = cell.param2 = 0;
        // The offset counts columns from the command and puts the cursor where typing goes on: 2
        // for commands 3 to 5, 4 for 1 and 2, and 1 for the rest or when nothing was found.
        if (cell.effect >= 3 && cell.effect <= 5) offset = 2;
        else if (cell.effect == 1 || cell.effect == 2) offset = 4;
    }
    markChanged();
    setCursorColumn(commandColumn + offset);
    return changeRedraw;
}

EditorChanges ScoreEditor::hexEntry(int key) {
    LockHolder lock(chip_.chipLock);
    if (!st_.editMode || st_.cursorRow >= lengthLocked() || st_.cursorDigitKind <= 0) return 0;
    // Every write of an entry lies in the cursor row.
    const bool onCommand = st_.cursorColumn == commandColumnOf(channelOfColumn(st_.cursorColumn));
    // The step's name has to be settled before the entry runs, because the entry may move the
    // cursor off the command column.
    const char* name = key == vk::enter ? "Effect Recall" : onCommand ? "Effect" : "Hex Digit";
    Edit e(*score_, name, placeLocked());
    e.rows.beginPatch(uint32_t(st_.cursorRow), 1);
    const EditorChanges changes = hexEntryLocked(key);
    e.rows.endPatch();
    return changes | finishEditLocked(e);
}

EditorChanges ScoreEditor::hexEntryLocked(int key) {
    const int column = st_.cursorColumn;
    const int channel = channelOfColumn(column);
    const int commandColumn = commandColumnOf(channel);
    ScoreCell& cell = score_->cell(uint32_t(st_.cursorRow), channel);
    if (key == vk::enter) return effectRecallPlace() ? effectRecall() : 0;
    if (column == commandColumn) {
        int command = effectOfKey(key);
        if (command < 0) return 0;
        // An empty effect or 4 becomes 3 and everything else becomes 4, so repeated presses
        // alternate between 3 and 4, beginning with 3 on an empty cell.
        if (command == effectKeyToggle) command = (cell.effect == 0 || cell.effect == 4) ? 3 : 4;
        const int old = cell.effect & 0x0F;
        const bool portaToPorta = (old == 3 || old == 4) && (command == 3 || command == 4);
        // Parameters survive only a change among commands 3 and 4. Going from 3 to 4 keeps them;
        // going from 3 to 1, or typing 1 over 1, zeroes them.
        if (!portaToPorta) cell.param1 = cell.param2 = 0;
        // Only the low four bits hold the command here; the high four are carried over, so 0x20
        // with command 3 becomes 0x23.
        cell.effect = uint8_t((cell.effect & 0xF0) | command);
        markChanged();
        // The cursor stays on the command column, so the next press acts on the same command
        // again.
        if (key == 'P') return changeRedraw;
        if (key == 'T' || key == 'V') setCursorColumn(commandColumn + 4);
        else setCursorColumn(columnTable[size_t(column)].next);
        return changeRedraw;
    }
    // Space types a 0. A key that is no hex digit leaves as a negative value, before anything is
    // written.
    int digit = key == vk::space ? 0 : hexOfKey(key);
    if (digit < 0) return 0;
    // The clear command's parameters are flags: one bit per digit.
    if (cell.effect == 8 && inEffectGroup(column) && digit > 1) digit = 1;
    uint8_t& byte = scoreByte(st_.cursorRow, st_.cursorFieldByte);
    // Replaces one half of the byte and keeps the other: digit 7 typed into 0x4A gives 0x7A on the
    // high digit and 0x47 on the low one.
    if (st_.cursorDigitKind == kindHighDigit) byte = uint8_t((byte & 0x0F) | (digit << 4));
    else byte = uint8_t((byte & 0xF0) | digit);
    markChanged();
    // Stay on the field's last digit before a separator (and at the line's end).
    if (column + 1 < scoreLineColumns && columnTable[size_t(column + 1)].byte > 0)
        setCursorColumn(columnTable[size_t(column)].next);
    return changeRedraw;
}

// Copies the nearest effect with its parameters into the cursor row and then steps down, so
// repeated use carries one effect down the channel.
EditorChanges ScoreEditor::effectFill() {
    LockHolder lock(chip_.chipLock);
    if (!st_.editMode || st_.cursorRow >= lengthLocked() || !effectRecallPlace()) return 0;
    const int channel = channelOfColumn(st_.cursorColumn);
    const int found = findEffectRow(channel, channel == 0 ? st_.cursorRow - 1 : st_.cursorRow);
    Edit e(*score_, "Effect Fill", placeLocked());
    e.rows.beginPatch(uint32_t(st_.cursorRow), 1);
    if (found >= 0) {
        // Held by value, so the source stays intact even when the row found is the cursor row.
        const ScoreCell from = score_->cell(uint32_t(found), channel);
        ScoreCell& cell = score_->cell(uint32_t(st_.cursorRow), channel);
        cell.effect = from.effect;
        cell.param1 = from.param1;
        cell.param2 = from.param2;
    }
    e.rows.endPatch();
    markChanged();
    setCursorColumn(commandColumnOf(channel));
    // Steps down without asking mayAdvance, so step mode or a followed, playing score does not
    // hold it back. With a keyJump of 0 the cursor stays on the row.
    const EditorChanges changes = changeRedraw | moveRowLocked(std::min(st_.cursorRow + st_.keyJump, lengthLocked()));
    return changes | finishEditLocked(e);
}

// Works from any column of the channel except a separator and changes the instrument alone; the
// note and effect stay, and so does the cursor.
EditorChanges ScoreEditor::writeInstrumentHere() {
    LockHolder lock(chip_.chipLock);
    if (!st_.editMode || st_.cursorRow >= lengthLocked()) return 0;
    if (columnTable[size_t(st_.cursorColumn)].kind == kindSeparator) return 0;
    Edit e(*score_, "Instrument Write", placeLocked());
    e.rows.beginPatch(uint32_t(st_.cursorRow), 1);
    score_->cell(uint32_t(st_.cursorRow), channelOfColumn(st_.cursorColumn)).instrument =
        uint8_t(st_.currentInstrument);
    e.rows.endPatch();
    markChanged();
    return changeRedraw | finishEditLocked(e);
}

// ---------------------------------------------------------------- marks and blocks

EditorChanges ScoreEditor::markBegin() {
    const int row = st_.cursorRow;
    // A complete block keeps its state when its begin moves to a row up to its end. With rows 8 to
    // 15 marked, a begin on 12 leaves 12 to 15, one on 15 leaves a single row, and one on 20 drops
    // the mark.
    if (st_.markState == MarkState::Complete && row < st_.markEnd) {
    } else if (st_.markState == MarkState::None) {
        st_.markState = MarkState::Begun;
    } else if (st_.markState == MarkState::Complete && row > st_.markEnd) {
        st_.markState = MarkState::None;
    }
    st_.markBegin = row;
    // Pulls back an end that lies beyond a shortened score. The begin is stored as it is, even
    // from the End line; blockInScoreLocked judges it when the block is used.
    st_.markEnd = std::min(st_.markEnd, int(scoreLength()) - 1);
    return changeRedraw | changePanel;
}

EditorChanges ScoreEditor::markEnd() {
    // Below the begin the block is complete whatever an older end said; on or above it the mark goes.
    st_.markState = st_.cursorRow > st_.markBegin ? MarkState::Complete : MarkState::None;
    // The cursor's own row is not part of the block: a begin on 8 and the cursor on 16 mark rows 8
    // to 15.
    st_.markEnd = st_.cursorRow - 1;
    return changeRedraw | changePanel;
}

// One button walks through the whole cycle: the first press sets the begin, the second sets the
// end, and a third removes the mark, with both rows taken from the cursor.
EditorChanges ScoreEditor::blockButton() {
    switch (st_.markState) {
    case MarkState::None:
        st_.markState = MarkState::Begun;
        st_.markBegin = st_.cursorRow;
        break;
    case MarkState::Begun:
        // A block needs at least one row below its begin.
        if (st_.cursorRow <= st_.markBegin) {
            st_.markState = MarkState::None;
        } else {
            st_.markState = MarkState::Complete;
            st_.markEnd = st_.cursorRow - 1;
        }
        break;
    case MarkState::Complete:
        st_.markState = MarkState::None;
        st_.markBegin = st_.markEnd = 0;
        break;
    }
    return changeRedraw | changePanel;
}

EditorChanges ScoreEditor::transposeBlock(int direction) {
    LockHolder lock(chip_.chipLock);
    const std::array<bool, scoreChannels> taking = takingChannels();
    // With all three channels muted there is nothing to change, so it leaves before an edit is
    // opened.
    if (!blockInScoreLocked() || std::find(taking.begin(), taking.end(), true) == taking.end()) return 0;
    Edit e(*score_, direction > 0 ? "Transpose Up" : "Transpose Down", placeLocked());
    e.rows.beginPatch(uint32_t(st_.markBegin), uint32_t(st_.markEnd + 1 - st_.markBegin));
    for (int r = st_.markBegin; r <= st_.markEnd; ++r) {
        for (int c = 0; c < scoreChannels; ++c) {
            if (!taking[size_t(c)]) continue;
            uint8_t& n = score_->cell(uint32_t(r), c).note;
            // Empty cells and values from 110 up are not shifted.
            if (n == 0 || n >= 110) continue;
            // Notes wrap around instead of stopping: up from noteEditorMax gives 1 and down from 1
            // gives noteEditorMax. A note therefore never becomes 0, which would empty it.
            if (direction > 0) n = n + 1 > noteEditorMax ? 1 : uint8_t(n + 1);
            else n = n - 1 == 0 ? noteEditorMax : uint8_t(n - 1);
        }
    }
    e.rows.endPatch();
    return changeRedraw | finishEditLocked(e);
}

EditorChanges ScoreEditor::colourBlock() {
    LockHolder lock(chip_.chipLock);
    // The number of cues picks the next palette entry below, so the limit must be tested before
    // that read.
    if (!blockInScoreLocked() || int(st_.cueList.size()) >= maxCues) return 0;
    const int b = st_.markBegin, e = st_.markEnd;
    // Refuses a block whose first or last row lies strictly inside an existing cue, or that equals
    // one. Against a cue on rows 10 to 20, a block from 15 to 30 is refused, while one from 20 to
    // 30 only shares the edge row and is accepted.
    for (const CueEntry& c : st_.cueList)
        if ((c.begin < b && b < c.end) || (c.begin < e && e < c.end) || (c.begin == b && c.end == e)) return 0;
    Edit edit(*score_, "Colour Block", placeLocked());
    edit.step.changesScore = false;  // display only
    auto cues = std::make_unique<CueEdit>();
    // The old list and row colours are saved before either is changed, so the step holds what was
    // there. The end is inclusive, so rows 4 to 7 save four colours.
    cues->before = st_.cueList;
    cues->firstRow = b;
    cues->coloursBefore.assign(st_.rowColours.begin() + b, st_.rowColours.begin() + e + 1);
    const uint32_t colour = cuePalette[st_.cueList.size()];
    st_.cueList.push_back({b, e, colour});
    for (int r = b; r <= e; ++r) st_.rowColours[size_t(r)] = colour;
    // Moves the new cue from the back to its place in row order. With cues 0 to 7 and 32 to 39, a
    // new 16 to 23 swaps past the second, as 16 <= 39, and stops after the first, as 16 > 7.
    for (size_t i = st_.cueList.size() - 1; i > 0 && st_.cueList[i].begin <= st_.cueList[i - 1].end; --i)
        std::swap(st_.cueList[i], st_.cueList[i - 1]);
    // Copied only after the sorting, so the step keeps the list in its final order.
    cues->after = st_.cueList;
    cues->colourAfter = colour;
    edit.step.cues = std::move(cues);
    return changeRedraw | finishEditLocked(edit);
}

EditorChanges ScoreEditor::clearCues() {
    // With the list empty, the next colourBlock begins again at the palette's first colour.
    st_.cueList.clear();
    std::fill(st_.rowColours.begin(), st_.rowColours.end(), defaultRowColour);
    return changeRedraw;
}

// ---------------------------------------------------------------- instruments

EditorChanges ScoreEditor::makeCurrent(int n) {
    // Selecting, stepping, picking and following all pass through this test, so the current
    // instrument stays within 1 to 254 and an unchanged number causes no refresh.
    if (!validInstrument(n) || n == st_.currentInstrument) return 0;
    st_.currentInstrument = n;
    return changeInstrument;
}

EditorChanges ScoreEditor::selectInstrument(int n) { return makeCurrent(n); }

EditorChanges ScoreEditor::instrumentUp() {
    return st_.currentInstrument < highestInstrument ? makeCurrent(st_.currentInstrument + 1) : 0;
}

EditorChanges ScoreEditor::instrumentDown() {
    return st_.currentInstrument > lowestInstrument ? makeCurrent(st_.currentInstrument - 1) : 0;
}

EditorChanges ScoreEditor::storeInstrumentName(const std::string& text) {
    endGesture();
    LockHolder lock(chip_.chipLock);
    const int n = st_.currentInstrument;
    Edit e(*score_, "Instrument Name", placeLocked());
    // A name belongs to the instrument bank, so the step is marked as leaving the score unchanged.
    e.step.changesScore = false;
    e.step.instrument = std::make_unique<InstrumentEdit>();
    e.step.instrument->instrument = n;
    e.step.instrument->before = instrumentStateLocked(n, -1);
    // Longer text is cut to the limit; shorter or empty text goes in whole. The write sits between
    // the two snapshots, which is how the step gets both the old and the new name.
    bank_->instrumentNames[size_t(n)] = text.substr(0, maxInstrumentNameLength);
    e.step.instrument->after = instrumentStateLocked(n, -1);
    (void)finishEditLocked(e);
    return changeInstrument | changeFocusScore;
}

std::string ScoreEditor::instrumentName() const {
    LockHolder lock(chip_.chipLock);
    return bank_->instrumentNames[size_t(st_.currentInstrument)];
}

EditorChanges ScoreEditor::pickInstrument() {
    LockHolder lock(chip_.chipLock);
    const int channel = channelOfColumn(st_.cursorColumn);
    // From the End line the search starts on the last row.
    for (int r = std::min(st_.cursorRow, lengthLocked() - 1); r >= 0; --r) {
        // Cells with 0 or 255 are passed over. If rows 10 and 9 hold 0 and row 8 holds 5, picking
        // from row 10 makes 5 current.
        const int n = score_->cell(uint32_t(r), channel).instrument;
        if (validInstrument(n)) return makeCurrent(n);
    }
    return 0;
}

// ---------------------------------------------------------------- toggles and parameters

EditorChanges ScoreEditor::toggleEditMode() {
    st_.editMode = !st_.editMode;
    return changePanel | changeRedraw;
}

EditorChanges ScoreEditor::toggleScoreFollow() {
    st_.scoreFollow = !st_.scoreFollow;
    // Off again: the scroll bar goes back to the cursor row the player may have left it away from.
    return changePanel | (st_.scoreFollow ? EditorChanges{0} : EditorChanges{changeCursorRow});
}

EditorChanges ScoreEditor::toggleInstrumentFollow() {
    const bool on = !follow_.instrumentFollow.load();
    // Writes from an earlier spell of following are not adopted now.
    if (on) takenInstrumentWrites_ = follow_.instrumentWrites.load(std::memory_order_acquire);
    // Switched on only after the count was taken, so a write that lands in between still counts as
    // new.
    follow_.instrumentFollow.store(on);
    return changePanel;
}

EditorChanges ScoreEditor::takeFollowedInstrument() {
    // The counter, not the instrument number, tells that something was written. It is read before
    // the number, and several writes between two calls count as one, with the number read last
    // being used.
    const uint32_t writes = follow_.instrumentWrites.load(std::memory_order_acquire);
    if (writes == takenInstrumentWrites_) return 0;
    // Marked as taken even when following is off, so these writes are not adopted at a later call.
    takenInstrumentWrites_ = writes;
    if (!follow_.instrumentFollow.load()) return 0;
    return makeCurrent(follow_.currentInstrument.load(std::memory_order_relaxed));
}

void ScoreEditor::setFastForward(bool on) {
    LockHolder lock(chip_.chipLock);
    player_->setHold(on);
}

EditorChanges ScoreEditor::toggleMute(int channel) {
    if (channel < 0 || channel > 2) return 0;
    chip_.setChannelMuted(channel, !chip_.channelMuted(channel));
    return changeChannelHeader;
}

EditorChanges ScoreEditor::soloChannel(int channel) {
    if (channel < 0 || channel > 2) return 0;
    bool soloed = true;
    // Stays true only if this channel sounds and the two others are muted, that is, if it is
    // already the solo.
    for (int c = 0; c < scoreChannels; ++c) soloed = soloed && chip_.channelMuted(c) == (c != channel);
    // An existing solo is undone by opening all three channels; otherwise the other two are muted
    // and this one is opened. Mutes set before the solo are not brought back.
    for (int c = 0; c < scoreChannels; ++c) chip_.setChannelMuted(c, !soloed && c != channel);
    return changeChannelHeader;
}

EditorChanges ScoreEditor::toggleGermanKeyboard() { return setGermanKeyboard(!st_.germanKeyboard); }

EditorChanges ScoreEditor::setGermanKeyboard(bool on) {
    st_.germanKeyboard = on;
    return changePanel;
}

EditorChanges ScoreEditor::toggleStepMode() {
    st_.stepMode = !st_.stepMode;
    // Leaving step mode stops the player; entering it does not touch a running score.
    if (!st_.stepMode) {
        LockHolder lock(chip_.chipLock);
        playerLockHeld();
        player_->stopScore();
    }
    return changePanel;
}

EditorChanges ScoreEditor::setCopyInstrumentMode(bool on) {
    st_.copyInstrumentMode = on;
    return changePanel;
}

EditorChanges ScoreEditor::changeBarSize(int delta) {
    LockHolder lock(chip_.chipLock);
    // Computed as int so that a negative delta cannot wrap the unsigned size: 2 with a delta of -4
    // gives -2 and is clamped to 1.
    const uint32_t v = uint32_t(std::clamp(int(score_->barSize) + delta, 1, 128));
    if (v == score_->barSize) return 0;
    Edit e(*score_, "Bar Size", placeLocked());
    // settingsLocked() is read here for the before state, so this line must come ahead of the
    // change; the after state is filled in once the new value is set. The other settings commands
    // keep the same order.
    e.step.settings = std::make_unique<SettingsEdit>(SettingsEdit{settingsLocked(), {}});
    score_->barSize = v;
    e.step.settings->after = settingsLocked();
    markChanged();
    return changePanel | changeRedraw | finishEditLocked(e);
}

EditorChanges ScoreEditor::changeKeyJump(int delta) {
    // 0 is allowed and makes entries leave the cursor on its row.
    const int v = std::clamp(st_.keyJump + delta, 0, 64);
    if (v == st_.keyJump) return 0;
    st_.keyJump = v;
    return changePanel;
}

EditorChanges ScoreEditor::changeRowHighlight(int delta) {
    LockHolder lock(chip_.chipLock);
    // 0 is a legal value and switches the highlights off, as rowHighlightText shows.
    const uint32_t v = uint32_t(std::clamp(int(score_->rowHighlight) + delta, 0, 16));
    if (v == score_->rowHighlight) return 0;
    Edit e(*score_, "Row Highlights", placeLocked());
    e.step.settings = std::make_unique<SettingsEdit>(SettingsEdit{settingsLocked(), {}});
    score_->rowHighlight = v;
    e.step.settings->after = settingsLocked();
    markChanged();
    return changePanel | changeRedraw | finishEditLocked(e);
}

EditorChanges ScoreEditor::changeOctave(int delta) {
    // enteredNote adds 12 for each octave, so the limit of 6 shifts a key note by 72 at most.
    const int v = std::clamp(st_.entryOctave + delta, 0, 6);
    if (v == st_.entryOctave) return 0;
    st_.entryOctave = v;
    return changePanel;
}

EditorChanges ScoreEditor::changeSoundSpeed(int delta) {
    LockHolder lock(chip_.chipLock);
    const uint32_t v = uint32_t(std::clamp(int(score_->soundSpeed) + delta, 1, 6));
    if (v == score_->soundSpeed) return 0;
    Edit e(*score_, "Sound Speed", placeLocked());
    e.step.settings = std::make_unique<SettingsEdit>(SettingsEdit{settingsLocked(), {}});
    // The free function is given the chip along with the score, so this setting goes through it
    // and is not written as a bare field.
    ym::setSoundSpeed(*score_, chip_, v);
    e.step.settings->after = settingsLocked();
    markChanged();
    return changePanel | finishEditLocked(e);
}

EditorChanges ScoreEditor::changeTempo(int delta) {
    LockHolder lock(chip_.chipLock);
    // Clamped as int before it is narrowed, so a step below 0 gives 0 and not a large tempo.
    const uint16_t v = uint16_t(std::clamp(int(score_->scoreTempo) + delta, 0, 255));
    if (v == score_->scoreTempo) return 0;
    Edit e(*score_, "Score Tempo", placeLocked());
    e.step.settings = std::make_unique<SettingsEdit>(SettingsEdit{settingsLocked(), {}});
    ym::setScoreTempo(*score_, v);
    e.step.settings->after = settingsLocked();
    markChanged();
    return changePanel | finishEditLocked(e);
}

EditorChanges ScoreEditor::setTitles(const std::string& song, const std::string& composer,
                                     const std::string& converter) {
    LockHolder lock(chip_.chipLock);
    const std::array<bool, 3> changed{song != score_->songName, composer != score_->composerName,
                                      converter != score_->converterName};
    const auto count = std::count(changed.begin(), changed.end(), true);
    if (count == 0) return 0;
    // The one title a box's key changed; -1 when it was more (no box's key).
    const int title = count == 1 ? int(std::find(changed.begin(), changed.end(), true) - changed.begin()) : -1;
    syncHistoryLocked();
    Edit e(*score_, "Titles", placeLocked());
    e.step.settings = std::make_unique<SettingsEdit>(SettingsEdit{settingsLocked(), {}});
    // Merges a run of typing into one step. Typing "a" and then "ab" into an empty box takes back
    // the step to "a" and reuses its before state, leaving one step from empty to "ab". Another
    // box, or a waiting redo, starts a new step.
    if (st_.textEditing && title >= 0 && title == typingTitle_ && history_.canUndo() && !history_.canRedo()) {
        // The same box typing on: its step grows from the titles its typing began at.
        e.step.settings->before = history_.takeLast().settings->before;
    }
    score_->songName = song;
    score_->composerName = composer;
    score_->converterName = converter;
    e.step.settings->after = settingsLocked();
    markChanged();
    // Typed back to where it began, the step changes nothing and goes.
    const bool kept = e.step.settings->before != e.step.settings->after;
    const EditorChanges changes = changeTitles | finishEditLocked(e);
    // Remembers the box so that its next key can join this step. After a change outside text
    // editing, a change of several titles or a step that came to nothing, -1 makes the next change
    // start afresh.
    typingTitle_ = st_.textEditing && kept ? title : -1;
    return changes;
}

// ---------------------------------------------------------------- panel texts

std::string ScoreEditor::editModeText() const { return onOff(st_.editMode); }
std::string ScoreEditor::scoreFollowText() const { return onOff(st_.scoreFollow); }
std::string ScoreEditor::instrumentFollowText() const { return onOff(instrumentFollow()); }

std::string ScoreEditor::blockText() const {
    switch (st_.markState) {
    case MarkState::Begun: return ":  Begin Set  ";
    case MarkState::Complete: return ":  Mark Set   ";
    default: return ":  OFF          ";
    }
}

std::string ScoreEditor::barSizeText() const {
    LockHolder lock(chip_.chipLock);
    const uint32_t n = score_->barSize;
    // Pads to three digits to keep the field's width: 4 shows as 004, 16 as 016 and 128 as it is.
    return (n < 10 ? ":  00" : n < 100 ? ":  0" : ":  ") + std::to_string(n);
}

std::string ScoreEditor::keyJumpText() const {
    // Two digits are enough, as changeKeyJump stops at 64.
    return (st_.keyJump < 10 ? ":  0" : ":  ") + std::to_string(st_.keyJump);
}

std::string ScoreEditor::rowHighlightText() const {
    LockHolder lock(chip_.chipLock);
    const uint32_t n = score_->rowHighlight;
    return n == 0 ? ":  OFF  " : ":  " + std::to_string(n) + "    ";
}

std::string ScoreEditor::octaveText() const { return ":  " + std::to_string(st_.entryOctave); }

// Texts taken from the score hold chipLock while they read it; those built from st_ alone need no
// lock.
std::string ScoreEditor::soundSpeedText() const {
    LockHolder lock(chip_.chipLock);
    return "x  " + std::to_string(score_->soundSpeed);
}

std::string ScoreEditor::tempoText() const {
    LockHolder lock(chip_.chipLock);
    return ":  " + std::to_string(score_->scoreTempo) + "     ";
}

}  // namespace ym
