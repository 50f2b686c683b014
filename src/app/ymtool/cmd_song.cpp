// ymtool commands for register-stream songs: info, render, registers, convert.
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include "app/ymtool/commands.h"
#include "audio/wavfile.h"
#include "engine/chip.h"
#include "songs/song.h"

namespace ymtool {

namespace {

// The chip as the program starts it: noise table, tone table, reset.
std::unique_ptr<ym::Chip> startChip(uint32_t seed) {
    auto chip = std::make_unique<ym::Chip>();
    chip->makeNoiseTable(seed);
    chip->makeFreqList();
    chip->resetChip();
    return chip;
}

// Loads the song with nothing playing, as the program's load menu does.
int loadSong(const std::string& path, ym::Song& song, ym::Chip& chip) {
    chip.playState.store(ym::PlayState::Stopped);
    ym::Status st = ym::loadYmFile(song, chip, path);
    if (!st) return fail(st.message);
    return 0;
}

// Play: reset, seek to frame 0, playState Playing.
void startPlaying(ym::Song& song, ym::Chip& chip) {
    chip.resetChip();
    song.songPosition.store(0);
    ym::updatePlayerRegisters(song, chip);
    chip.playState.store(ym::PlayState::Playing);
}

bool framesOption(const Args& a, const ym::Song& song, uint32_t& frames) {
    frames = song.frameCount;
    if (!a.has("--frames")) return true;
    unsigned long long v = 0;
    if (!parseNumber(a.get("--frames"), 0xFFFFFFFFull, v)) return false;
    frames = uint32_t(v);
    return true;
}

bool needOutput(const Args& a) { return a.has("-o") && !a.get("-o").empty(); }

std::string durationText(uint32_t frames) {
    const uint32_t seconds = frames / ym::frameRate;
    const uint32_t hundredths = (frames % ym::frameRate) * (100 / ym::frameRate);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%u:%02u.%02u (%u.%02u s)", seconds / 60, seconds % 60, hundredths, seconds,
                  hundredths);
    return buf;
}

}  // namespace

int songInfo(const Args& a) {
    auto chip = startChip(2149);
    ym::Song song;
    if (int rc = loadSong(a.positional[0], song, *chip)) return rc;
    std::string kind = song.formatLabel == ym::ymtFormatLabel ? ".ymt (ABE!)" : ym::latin1ToUtf8(song.formatLabel);
    if (song.lhaPacked) kind += ", LHA-packed";
    std::printf("kind: %s\n", kind.c_str());
    std::printf("frames: %u\n", song.frameCount);
    if (song.loopFrame < song.frameCount)
        std::printf("loop frame: %u\n", song.loopFrame);
    else
        std::printf("loop frame: %u (at or past the end: the song restarts at frame 0)\n", song.loopFrame);
    std::printf("clock: %u Hz\n", song.songClock);
    std::printf("duration: %s\n", durationText(song.frameCount).c_str());
    std::printf("song name: %s\n", ym::latin1ToUtf8(song.songName).c_str());
    std::printf("composer: %s\n", ym::latin1ToUtf8(song.composerName).c_str());
    std::printf("converter: %s\n", ym::latin1ToUtf8(song.converterName).c_str());
    return 0;
}

int songRender(const Args& a) {
    if (!needOutput(a)) return fail("render needs -o OUT.wav");
    const std::string out = a.get("-o");
    unsigned long long v = 0;
    uint32_t seed = 2149;
    if (a.has("--seed")) {
        if (!parseNumber(a.get("--seed"), 0xFFFFFFFFull, v)) return fail("--seed must be a number 0..4294967295");
        seed = uint32_t(v);
    }
    int rateIndex = 0;
    if (a.has("--rate")) {
        rateIndex = -1;
        if (parseNumber(a.get("--rate"), 1000000, v))
            for (size_t i = 0; i < ym::rateTable.size(); ++i)
                if (ym::rateTable[i].rate == v) rateIndex = int(i);
        if (rateIndex < 0)
            return fail("--rate must be one of 44100, 48000, 88200, 96000, 132300, 192000");
    }
    int oversample = 3;
    if (a.has("--oversample")) {
        if (!parseNumber(a.get("--oversample"), 3, v)) return fail("--oversample must be 0, 1, 2 or 3");
        oversample = int(v);
    }

    auto chip = startChip(seed);
    chip->outputRateIndex = rateIndex;
    chip->oversamplingIndex = oversample;
    chip->applyOutputSettings();
    ym::Song song;
    if (int rc = loadSong(a.positional[0], song, *chip)) return rc;
    uint32_t frames = 0;
    if (!framesOption(a, song, frames)) return fail("--frames must be a number");

    ym::WavWriter wav;
    ym::Status st = wav.open(out, chip->outputRate, true);
    if (!st) return fail(st.message);
    startPlaying(song, *chip);
    std::vector<int16_t> buffer(ym::maxSamplesPerFrame);
    const bool progress = isatty(2) && frames >= 50 * 60;
    for (uint32_t f = 0; f < frames; ++f) {
        const uint32_t n = chip->renderFrame(buffer.data());
        advanceStreamFrame(song, *chip);
        st = wav.append(buffer.data(), n);
        if (!st) {
            wav.abandon();
            return fail(st.message);
        }
        if (progress && (f % 500 == 0 || f + 1 == frames))
            std::fprintf(stderr, "\rrendering: %u / %u frames (%u%%)", f + 1, frames,
                         uint32_t(uint64_t(f + 1) * 100 / frames));
    }
    if (progress) std::fputc('\n', stderr);
    st = wav.finish();
    if (!st) return fail(st.message);
    return 0;
}

int songRegisters(const Args& a) {
    auto chip = startChip(2149);
    ym::Song song;
    if (int rc = loadSong(a.positional[0], song, *chip)) return rc;
    uint32_t frames = 0;
    if (!framesOption(a, song, frames)) return fail("--frames must be a number");
    startPlaying(song, *chip);
    // Song registers change only between frames (advanceStreamFrame), never
    // inside a render, so the frames need not be rendered to list them.
    for (uint32_t f = 0; f < frames; ++f) {
        const std::array<uint8_t, 16> r = chip->registers();
        char line[80];
        int n = std::snprintf(line, sizeof line, "%u", f);
        for (uint8_t x : r) n += std::snprintf(line + n, sizeof line - size_t(n), " %02x", x);
        line[n++] = '\n';
        if (std::fwrite(line, 1, size_t(n), stdout) != size_t(n)) return fail("cannot write the output");
        advanceStreamFrame(song, *chip);
    }
    if (std::fflush(stdout) != 0) return fail("cannot write the output");
    return 0;
}

int songConvert(const Args& a) {
    if (!needOutput(a)) return fail("convert needs -o OUT.ymt");
    auto chip = startChip(2149);
    ym::Song song;
    if (int rc = loadSong(a.positional[0], song, *chip)) return rc;
    // A clock that is none of the three modes leaves the chip's mode in force.
    ym::Status st = ym::saveYmt(song, chip->clockMode, a.get("-o"));
    if (!st) return fail(st.message);
    return 0;
}

}  // namespace ymtool
