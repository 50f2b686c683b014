// A studio with its score editor at hand, and key presses as the window
// would send them.
#pragma once

#include "editing/score_key_dispatch.h"
#include "support/studio_probe.h"
#include "support/studio_rig.h"
#include "support/studio_edits.h"

namespace ym {

// Modifier sets for the key helpers.
inline constexpr int noMod = 0, shiftMod = 1, altMod = 2, ctrlMod = 4;

struct EditorRig : StudioRig {
    ScoreEditor& ed = studio->editor();
    Score& score = StudioProbe::score(*studio);
    ScorePlayer& player = StudioProbe::player(*studio);

    static KeyInput input(int key, int mods, bool autoRepeat = false) {
        return {key, (mods & shiftMod) != 0, (mods & altMod) != 0, (mods & ctrlMod) != 0, autoRepeat};
    }
    KeyOutcome down(int key, int mods = noMod, bool focused = true) {
        return scoreKeyDown(ed, input(key, mods), focused);
    }
    KeyOutcome repeat(int key, int mods = noMod, bool focused = true) {
        return scoreKeyDown(ed, input(key, mods, true), focused);
    }
    KeyOutcome up(int key, int mods = noMod) { return scoreKeyUp(ed, input(key, mods)); }

    void editOn() {
        if (!ed.state().editMode) (void)ed.toggleEditMode();
    }
    void at(int row, int column) {
        (void)ed.scrollTo(row);
        (void)ed.setCursorColumn(column);
    }
    void setLength(uint32_t n) { testEdits::setScoreLength(*studio, n); }
    // Every cell tells where it is: note = row % 100 + 1, instrument = channel + 1,
    // effect = channel + 1, parameters = row.
    void fillFixture(uint32_t rows) {
        for (uint32_t r = 0; r < rows; ++r)
            for (int c = 0; c < 3; ++c)
                score.cell(r, c) = {uint8_t(r % 100 + 1), uint8_t(c + 1), uint8_t(c + 1), uint8_t(r), uint8_t(r)};
        score.scoreChanged = false;
    }
    // Byte 15 of every row, which no command may move: row number's low byte + 1.
    void fillSpareBytes() {
        for (uint32_t r = 0; r < maxScoreRows; ++r) score.row(r).spare = uint8_t(r + 1);
    }
    bool spareBytesKept() const {
        for (uint32_t r = 0; r < maxScoreRows; ++r)
            if (score.row(r).spare != uint8_t(r + 1)) return false;
        return true;
    }
    // A mark as no key could leave it.
    void setMark(MarkState state, int begin, int end) {
        ScoreEditorState& st = StudioProbe::editorState(*studio);
        st.markState = state;
        st.markBegin = begin;
        st.markEnd = end;
    }
    void setPlayRange(uint32_t from, uint32_t to, uint32_t row) {
        score.playFromRow = from;
        score.playToRow = to;
        score.playRow = row;
    }
    void muteOnly(std::array<bool, scoreChannels> muted) {
        for (int c = 0; c < scoreChannels; ++c) studio->setChannelMuted(c, muted[size_t(c)]);
    }
    ScoreCell& cell(uint32_t row, int channel) { return score.cell(row, channel); }
    const ScoreCell& audition(int channel) const { return player.auditionRow.cell[size_t(channel)]; }
};

}  // namespace ym
