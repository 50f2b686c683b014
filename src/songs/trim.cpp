#include "songs/trim.h"

#include <algorithm>

#include "common/fileio.h"

namespace ym {

namespace {

// Byte offset of every frame's start, and of the stream's end after the last
// whole frame.
std::vector<size_t> frameOffsets(const std::vector<uint8_t>& st) {
    std::vector<size_t> offsets;
    size_t pos = 0;
    while (pos + 2 <= st.size()) {
        const size_t end = pos + 2 + size_t(__builtin_popcount(le16(&st[pos])));
        if (end > st.size()) break;
        offsets.push_back(pos);
        pos = end;
    }
    offsets.push_back(pos);
    return offsets;
}

// A shorter song must not keep a loop point past its end (the loop button's
// own limit is frameCount).
void keepLoopInSong(Song& song) { song.loopFrame = std::min(song.loopFrame, song.frameCount); }

}  // namespace

uint32_t storedFrames(const Song& song) { return uint32_t(frameOffsets(song.registerStream).size() - 1); }

void trimSong(Song& song, SongTrim trim, uint32_t position) {
    switch (trim) {
    case SongTrim::LoopHere:
        song.loopFrame = song.songPosition.load();
        break;
    case SongTrim::LoopDown:
        if (song.loopFrame > 0) --song.loopFrame;
        break;
    case SongTrim::LoopUp:
        if (song.loopFrame < song.frameCount) ++song.loopFrame;
        break;
    case SongTrim::LengthDown:
        if (song.frameCount > 0) --song.frameCount;
        keepLoopInSong(song);
        break;
    case SongTrim::LengthUp: {
        // frameCount + 11 needs frames 0 .. frameCount + 11; empty frames
        // (no register changes) stand in for the ones never stored.
        const uint32_t wanted = song.frameCount + 11;
        const uint32_t stored = storedFrames(song);
        if (uint64_t(wanted) + 1 > stored) {
            const uint64_t add = uint64_t(wanted) + 1 - stored;
            if (song.registerStream.size() + 2 * add > maxSongFileBytes) break;
            song.registerStream.resize(frameOffsets(song.registerStream).back());  // drop a torn tail
            song.registerStream.resize(song.registerStream.size() + size_t(2 * add), 0);
            song.streamLength = uint32_t(song.registerStream.size());
        }
        song.frameCount = wanted;
        keepLoopInSong(song);
        break;
    }
    case SongTrim::CutEnd:
        song.frameCount = std::min(position, storedFrames(song) > 0 ? storedFrames(song) - 1 : 0);
        keepLoopInSong(song);
        break;
    }
}

CutStart buildCutStart(const Song& song, uint32_t cut) {
    CutStart out;
    out.cut = std::min(cut, song.frameCount);
    const std::vector<uint8_t>& st = song.registerStream;
    const std::vector<size_t> offsets = frameOffsets(st);
    const uint32_t frames = uint32_t(offsets.size() - 1);

    int value[16];
    std::fill(std::begin(value), std::end(value), -1);
    for (uint32_t f = 0; f <= out.cut && f < frames; ++f) {
        size_t pos = offsets[f];
        const unsigned mask = le16(&st[pos]);
        pos += 2;
        for (int r = 0; r < 16; ++r)
            if (mask & (1u << r)) value[r] = st[pos++];
    }
    out.loopFrame = std::max(song.loopFrame, out.cut) - out.cut;
    out.frameCount = song.frameCount - out.cut;
    if (out.frameCount == 0) {
        out.registerStream = st;  // as the text has it: nothing is rewritten
        out.unheardShapes = song.unheardShapes;
        return out;
    }
    // The new first frame sets R13 as playback has it; the unheard shapes
    // after it move with their frames.
    for (const ShapeWrite& w : song.unheardShapes)
        if (w.frame > out.cut) out.unheardShapes.push_back({w.frame - out.cut, w.shape});
    putLe16(out.registerStream, 0xFFFF);
    for (int v : value) out.registerStream.push_back(uint8_t(v < 0 ? 255 : v));
    const uint32_t first = out.cut + 1, last = std::min(out.cut + out.frameCount, frames - 1);
    if (first <= last && first < frames)
        out.registerStream.insert(out.registerStream.end(), st.begin() + std::ptrdiff_t(offsets[first]),
                                  st.begin() + std::ptrdiff_t(offsets[last + 1]));
    return out;
}

void installCutStart(Song& song, CutStart&& cut) {
    song.registerStream.swap(cut.registerStream);
    song.streamLength = uint32_t(song.registerStream.size());
    song.frameCount = cut.frameCount;
    song.loopFrame = cut.loopFrame;
    song.unheardShapes.swap(cut.unheardShapes);
    song.streamPosition = 0;
    song.songPosition.store(0);
}

}  // namespace ym
