// What the tests set or read inside a studio that no window may: the shared
// playback words as the audio thread would raise them, the parts, and the
// studio as the audio output's frame source.
#pragma once

#include "studio/studio.h"

namespace ym {

struct StudioProbe {
    static PlaybackSignals& playback(Studio& s) { return s.playback_; }
    // The parts themselves, for tests that set what no operation sets (a
    // probe as the chip's tick client, a flag as an edit leaves it).
    static Chip& chip(Studio& s) { return s.live_.chip(); }
    static ScorePlayer& player(Studio& s) YM_NO_THREAD_SAFETY_ANALYSIS { return s.player_; }
    static Score& score(Studio& s) YM_NO_THREAD_SAFETY_ANALYSIS { return s.score_; }
    static Song& song(Studio& s) YM_NO_THREAD_SAFETY_ANALYSIS { return s.song_; }
    static InstrumentBank& bank(Studio& s) YM_NO_THREAD_SAFETY_ANALYSIS { return s.bank_; }
    // The Playback the studio plays live.
    static Playback& live(Studio& s) { return s.live_; }
    // The score editor's state as no key could leave it (a stale cursor or mark).
    static ScoreEditorState& editorState(Studio& s) { return s.editor_->st_; }
    static FrameSource& frameSource(Studio& s) { return s; }
    // The output path, for tests that pump it themselves.
    static AudioOutput& output(Studio& s) { return *s.output_; }
};

}  // namespace ym
