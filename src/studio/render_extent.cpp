/*
 * Works out a render's length from a song's loop point and player rate, tells when a score has
 * played enough passes, and converts Latin-1 titles to UTF-8 tags.
 */
#include "studio/render_extent.h"

namespace ym {

uint32_t songIntroFrames(const Song& song) { return song.loopFrame < song.frameCount ? song.loopFrame : 0; }

uint64_t songFramesOfLoops(const Song& song, uint32_t loops) {
    const uint64_t intro = songIntroFrames(song);
    const uint64_t songFrames = intro + uint64_t(loops) * (song.frameCount - intro);
    // In frames of output, rounded up as one pass is (renderFramesOfSong).
    const uint64_t rate = song.playerRate ? song.playerRate : frameRate;
    // At player rate 60 and 50 output frames a second, 901 song frames give 750.83, rounded up to
    // 751.
    return (songFrames * frameRate + rate - 1) / rate;
}

bool scorePassesPlayed(const Playback& p, uint32_t passes) {
    const ScorePlayer& player = p.player();
    return player.passEnds >= passes && player.rowsRead > player.rowsReadAtPassEnd;
}

AudioTags tagsOf(const std::string& name, const std::string& composer, const std::string& converter) {
    AudioTags t;
    t.title = latin1ToUtf8(name);
    t.artist = latin1ToUtf8(composer);
    t.comment = latin1ToUtf8(converter);
    return t;
}

}  // namespace ym
