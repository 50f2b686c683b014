// The register stream at run time: applying frames, the seek, installing a
// loaded song, and writing .ymt files. While the audio thread runs, the caller
// holds the chip lock around each of these (see chip.h).
#include "songs/song.h"

#include "common/fileio.h"
#include "engine/chip.h"
#include "engine/playback_signals.h"

namespace ym {

namespace {

// A muted channel's volume register gets 0 (one channel alone is what a stem holds).
bool mutedVolume(const Chip& chip, int r) {
    return r >= regVolA && r <= regVolC && chip.channelMuted(r - regVolA);
}

// Applies the delta frame at streamPosition.
void applyFrame(Song& song, Chip& chip) YM_REQUIRES(chip.chipLock) {
    const std::vector<uint8_t>& st = song.registerStream;
    uint32_t pos = song.streamPosition;
    // A loaded stream always holds every frame the position can reach; the
    // check only keeps a stale position from reading past it.
    if (uint64_t(pos) + 2 > st.size()) return;
    const unsigned mask = le16(&st[pos]);
    pos += 2;
    for (int r = 0; r < 16 && pos < st.size(); ++r) {
        if (!(mask & (1u << r))) continue;
        song.streamRegisters[size_t(r)] = st[pos];
        chip.selectRegister(r);
        chip.writeSelected(mutedVolume(chip, r) ? 0 : st[pos]);
        ++pos;
    }
    song.streamPosition = pos;
    applyEffects(song, chip);
}

// The seek's body: rebuilds the registers for frame songPosition.
void seek(Song& song, Chip& chip) YM_REQUIRES(chip.chipLock) {
    int value[16];
    for (int& v : value) v = -1;
    const std::vector<uint8_t>& st = song.registerStream;
    const uint64_t size = st.size();
    uint64_t pos = 0;
    const uint32_t target = song.songPosition.load();
    for (uint64_t f = 0; f <= target && pos + 2 <= size; ++f) {
        const unsigned mask = le16(&st[size_t(pos)]);
        pos += 2;
        for (int r = 0; r < 16 && pos < size; ++r)
            if (mask & (1u << r)) value[r] = st[size_t(pos++)];
    }
    song.streamPosition = uint32_t(pos);
    // Every register is rewritten, R13 too (restarting the envelope); one that
    // no frame set reads 255.
    for (int r = 0; r < 16; ++r) {
        song.streamRegisters[size_t(r)] = value[r];
        chip.selectRegister(r);
        chip.writeSelected(mutedVolume(chip, r) ? 0 : uint8_t(value[r] < 0 ? 255 : value[r]));
    }
    // Frames after this one follow at the song's player rate from here.
    song.framesSinceBase = 0;
    ++song.seeks;
    chip.setFrameCountdown(uint32_t(frameTick(song, 1)));
    rebuildEffects(song, chip);
}

}  // namespace

bool advanceStreamFrame(Song& song, Chip& chip, PlaybackSignals& playback) {
    // One step, the end-of-song rebuild included, is one locked section for
    // the caller: a load can then never meet a half-applied frame or a
    // rebuild that restarts playback behind its back.
    if (playback.playState() != PlayState::Playing || song.frameCount == 0) return false;
    applyFrame(song, chip);
    uint32_t position = song.songPosition.load() + 1;
    const bool songEnded = position >= song.frameCount;
    if (songEnded) position = loopTarget(song);
    song.songPosition.store(position);
    if (!songEnded) {
        ++song.framesSinceBase;
        return false;
    }
    ++song.wraps;
    if (playback.playlistCount.load() > 0) playback.advanceRequest.store(AdvanceRequest::NextEntry);
    playback.setPlayState(PlayState::Stopped);
    chip.resetChip();
    seek(song, chip);
    playback.setPlayState(PlayState::Playing);
    return true;
}

uint32_t SongFrameClock::frameTick() {
    advanceStreamFrame(song_, chip_, playback_);
    // Paused or stopped, the frames wait: the next one comes one frame later.
    const uint32_t j = song_.framesSinceBase;
    return uint32_t(ym::frameTick(song_, uint64_t(j) + 1) - ym::frameTick(song_, j));
}

void updatePlayerRegisters(Song& song, Chip& chip, const PlaybackSignals& playback) {
    // The caller tests this in the same locked section as the seek: the pump's
    // end-of-song rebuild runs with playState Stopped for a moment, and a seek
    // that saw that moment must not run once playback has gone on.
    if (playback.playState() == PlayState::Playing) return;
    seek(song, chip);
}

void installSong(Song& song, Song& fresh, Chip& chip, PlaybackSignals& playback) {
    // The whole install is one locked section for the caller, so a song end
    // being handled by the pump finishes first and cannot restart playback of
    // the old stream.
    const PlayState previousState = playback.playState();
    {
        playback.setPlayState(PlayState::Stopped);  // the pump applies no frames while the stream changes
        song.registerStream.swap(fresh.registerStream);
        song.streamLength = fresh.streamLength;
        song.frameCount = fresh.frameCount;
        song.loopFrame = fresh.loopFrame;
        song.frameRateByte = fresh.frameRateByte;
        song.songName.swap(fresh.songName);
        song.composerName.swap(fresh.composerName);
        song.converterName.swap(fresh.converterName);
        song.songTitle.swap(fresh.songTitle);
        song.formatLabel.swap(fresh.formatLabel);
        song.songFileName.swap(fresh.songFileName);
        song.registersPerFrame = fresh.registersPerFrame;
        song.songClock = fresh.songClock;
        song.clockMode = fresh.clockMode;
        song.clockFromHeader = fresh.clockFromHeader;
        song.lhaPacked = fresh.lhaPacked;
        song.loadWarning.swap(fresh.loadWarning);
        song.playerRate = fresh.playerRate;
        song.effectEncoding = fresh.effectEncoding;
        song.playerDrums = fresh.playerDrums;
        song.effectsSummary.swap(fresh.effectsSummary);
        song.chipHint = fresh.chipHint;
        song.stereoHint = fresh.stereoHint;
        song.headerFields.swap(fresh.headerFields);
        song.unheardShapes.swap(fresh.unheardShapes);
        song.sampleMusic.swap(fresh.sampleMusic);
        // The chip's timer waves may point into the old samples: stopped
        // before they go (resetChip below stops them too).
        chip.stopTimerWaves();
        song.effects = EffectRun{};
        song.digidrums.swap(fresh.digidrums);
        song.loaded = true;
        song.streamPosition = 0;
        song.songPosition.store(0);
        // Sample-wave players belong to playlists and scores; a plain song load silences them.
        if (playback.playlistCount.load() == 0)
            chip.stopWaves();
    }
    playback.setTrackerMode(false);
    if (song.clockFromHeader) {
        chip.setChipClockFromSong(song.songClock);
        chip.makeFreqList();
    } else {
        chip.selectClockMode(song.clockMode);  // rebuilds the tone table
    }
    chip.resetChip();  // stopped here, see above
    updatePlayerRegisters(song, chip, playback);
    if (previousState == PlayState::Stopped) chip.resetChip();  // silent until play is pressed
    playback.songChanged.store(true);
    playback.setPlayState(previousState);
}

void copySongForRender(const Song& from, Song& to) {
    to.registerStream = from.registerStream;
    to.streamLength = from.streamLength;
    to.frameCount = from.frameCount;
    to.loopFrame = from.loopFrame;
    to.frameRateByte = from.frameRateByte;
    to.songName = from.songName;
    to.composerName = from.composerName;
    to.converterName = from.converterName;
    to.songTitle = from.songTitle;
    to.formatLabel = from.formatLabel;
    to.songFileName = from.songFileName;
    to.registersPerFrame = from.registersPerFrame;
    to.loaded = from.loaded;
    to.songClock = from.songClock;
    to.clockMode = from.clockMode;
    to.clockFromHeader = from.clockFromHeader;
    to.lhaPacked = from.lhaPacked;
    to.playerRate = from.playerRate;
    to.effectEncoding = from.effectEncoding;
    to.digidrums = from.digidrums;
    to.playerDrums = from.playerDrums;
    to.effectsSummary = from.effectsSummary;
    to.chipHint = from.chipHint;
    to.stereoHint = from.stereoHint;
    to.headerFields = from.headerFields;
    to.unheardShapes = from.unheardShapes;
    to.sampleMusic = from.sampleMusic;
}

void rebuildSongTitle(Song& song) {
    auto present = [](const std::string& t) { return !t.empty() && t != " "; };
    song.songTitle = present(song.songName) ? song.songName : song.songFileName;
    if (present(song.composerName)) song.songTitle += " / " + song.composerName;
    if (present(song.converterName)) song.songTitle += " / " + song.converterName;
}

namespace {

// A text as the file holds it: an empty one is written as " ".
const std::string& ymtText(const std::string& text) {
    static const std::string blank = " ";
    return text.empty() ? blank : text;
}

}  // namespace

uint32_t ymtStreamLength(const Song& song) {
    // Frames 0..N, each measured by its mask.
    const std::vector<uint8_t>& st = song.registerStream;
    size_t pos = 0;
    for (uint64_t f = 0; f <= song.frameCount && pos + 2 <= st.size(); ++f) {
        const unsigned mask = le16(&st[pos]);
        const size_t end = pos + 2 + size_t(__builtin_popcount(mask));
        if (end > st.size()) break;
        pos = end;
    }
    return uint32_t(pos);
}

std::vector<uint8_t> buildYmtImage(const Song& song, int clockMode) {
    const uint32_t length = ymtStreamLength(song);
    std::vector<uint8_t> image = {'A', 'B', 'E', '!'};
    image.push_back(uint8_t(clockMode));
    image.push_back(song.frameRateByte);
    putLe32(image, song.frameCount);
    putLe32(image, length);
    putLe32(image, song.loopFrame);
    image.resize(50, 0);
    for (const std::string* t : {&song.songName, &song.composerName, &song.converterName}) {
        // A zero byte would end the text early when read back; the text ends there.
        for (char c : ymtText(*t)) {
            if (c == 0) break;
            image.push_back(uint8_t(c));
        }
        image.push_back(0);
    }
    image.insert(image.end(), song.registerStream.begin(), song.registerStream.begin() + std::ptrdiff_t(length));
    return image;
}

void matchSavedYmt(Song& song) {
    for (std::string* t : {&song.songName, &song.composerName, &song.converterName}) *t = ymtText(*t);
    song.streamLength = ymtStreamLength(song);
}

Status saveYmt(Song& song, int clockMode, const std::string& path) {
    if (!song.loaded || song.frameCount == 0) return Status::failure(path + ": no song loaded to save");
    if (clockMode < 0 || clockMode > 2) clockMode = 0;
    const std::vector<uint8_t> image = buildYmtImage(song, clockMode);
    // The song shows what the file holds, whether or not the write succeeds.
    matchSavedYmt(song);
    return writeFileAtomic(path, image);
}

std::string latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const uint8_t c = uint8_t(ch);
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string songTextFromCodes(const std::u32string& codes) {
    std::string out;
    for (char32_t c : codes) {
        const uint8_t b = uint8_t(c & 0xFF);
        if (b == 0) break;
        out += char(b);
    }
    return out;
}

}  // namespace ym
