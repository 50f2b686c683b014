// The block clipboard's commands: Copy, Cut, Paste Over and Paste Mix.
#include "editing/score_clipboard.h"

#include <algorithm>

#include "editing/score_editor.h"

namespace ym {

// Copy and Cut both ask here for the channel their block begins at, so Cut empties the same
// channel it has just copied as long as the cursor stays put between the two steps.
int ScoreEditor::clipboardFirstChannel() const {
    return st_.clipboardCursorChannel ? channelOfColumn(st_.cursorColumn) : 0;
}

// Needs chipLock held. The block is checked before the clipboard is touched, so a failed copy
// leaves the earlier contents ready to paste.
bool ScoreEditor::copyBlockLocked() {
    if (!blockInScoreLocked()) return false;
    const int channels = st_.clipboardCursorChannel ? 1 : scoreChannels;
    const int first = clipboardFirstChannel();
    // markEnd is the block's last row, hence the + 1: rows 4 to 7 give 8 - 4 = 4.
    const int rows = st_.markEnd + 1 - st_.markBegin;
    clipboard_.channels = channels;
    clipboard_.rowCount = rows;
    // Resized before the raw pointer is taken, because a resize may move the cells.
    clipboard_.cells.resize(size_t(rows) * size_t(channels));
    ScoreCell* out = clipboard_.cells.data();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < channels; ++c) *out++ = score_->cell(uint32_t(st_.markBegin + r), first + c);
    return true;
}

EditorChanges ScoreEditor::copyBlock() {
    LockHolder lock(chip_.chipLock);
    return copyBlockLocked() ? EditorChanges(changePanel) : 0;
}

EditorChanges ScoreEditor::cutBlock() {
    LockHolder lock(chip_.chipLock);
    if (!copyBlockLocked()) return 0;
    Edit e(*score_, "Cut", placeLocked());
    // Flags are indexed by score channel, not clipboard channel: a one-channel cut in channel 2
    // sets only channels[2].
    std::array<bool, scoreChannels> channels{};
    for (int c = 0; c < clipboard_.channels; ++c) channels[size_t(clipboardFirstChannel() + c)] = true;
    emptyCellsLocked(e, st_.markBegin, clipboard_.rowCount, channels);
    return changeRedraw | changePanel | finishEditLocked(e);
}

EditorChanges ScoreEditor::pasteLocked(const char* name, bool mix) {
    // A cursor below a shortened score is first brought to the End line, so the row count below
    // cannot turn negative; that move is reported even when nothing is pasted.
    const EditorChanges moved = cursorIntoScoreLocked();
    const int at = st_.cursorRow;
    // Clipped at the score's end; on the End line there is nothing to paste into.
    const int rows = std::min(clipboard_.rowCount, lengthLocked() - at);
    if (clipboard_.empty() || rows <= 0) return moved;
    // A three-channel block always goes to A, B and C.
    const int first = clipboard_.channels == 1 ? channelOfColumn(st_.cursorColumn) : 0;
    Edit e(*score_, name, placeLocked());
    // A 16-row clipboard pasted at row 60 of a 64-row score patches rows 60 to 63 only.
    e.rows.beginPatch(uint32_t(at), uint32_t(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < clipboard_.channels; ++c) {
            ScoreCell& into = score_->cell(uint32_t(at + r), first + c);
            const ScoreCell& from = clipboard_.cell(r, c);
            into = mix ? mixCell(into, from) : from;
        }
    }
    e.rows.endPatch();
    return moved | changeRedraw | changePanel | finishEditLocked(e);
}

EditorChanges ScoreEditor::pasteOver() {
    LockHolder lock(chip_.chipLock);
    return pasteLocked("Paste Over", false);
}

EditorChanges ScoreEditor::pasteMix() {
    LockHolder lock(chip_.chipLock);
    return pasteLocked("Paste Mix", true);
}

EditorChanges ScoreEditor::toggleClipboardChannel() {
    st_.clipboardCursorChannel = !st_.clipboardCursorChannel;
    return changePanel;
}

}  // namespace ym
