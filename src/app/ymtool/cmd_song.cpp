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

// Loads the song with nothing playing, as the program's load menu does.
int loadSong(ym::Studio& studio, const std::string& path) {
    if (ym::Status st = studio.loadSong(path); !st) return fail(st.message);
    if (const std::string& w = studio.song().loadWarning; !w.empty()) std::fprintf(stderr, "ymtool: warning: %s\n", w.c_str());
    return 0;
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
    OfflineStudio studio;
    if (int rc = loadSong(*studio, a.positional[0])) return rc;
    const ym::Song& song = studio->song();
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
    if (int rc = checkOutput(a, out)) return rc;
    uint32_t seed = ym::defaultNoiseSeed;
    if (int rc = seedOption(a, seed)) return rc;
    int rateIndex = 0, oversample = 3;
    if (int rc = formatOptions(a, rateIndex, oversample)) return rc;

    OfflineStudio studio(seed);
    studio->setRenderFormat(rateIndex, oversample);
    if (int rc = loadSong(*studio, a.positional[0])) return rc;
    uint32_t frames = 0;
    if (!framesOption(a, studio->song(), frames)) return fail("--frames must be a number");

    ym::WavWriter wav;
    ym::Status st = wav.open(out, studio->chip().outputRate(), true);
    if (!st) return fail(st.message);
    studio->play();
    std::vector<int16_t> buffer(ym::maxSamplesPerFrame);
    const bool progress = isatty(2) && frames >= 50 * 60;
    for (uint32_t f = 0; f < frames; ++f) {
        const uint32_t n = studio->renderNextFrame(buffer.data());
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
    OfflineStudio studio;
    if (int rc = loadSong(*studio, a.positional[0])) return rc;
    uint32_t frames = 0;
    if (!framesOption(a, studio->song(), frames)) return fail("--frames must be a number");
    studio->play();
    // Song registers change only between frames (advanceStreamFrame), never
    // inside a render, so the frames need not be rendered to list them.
    for (uint32_t f = 0; f < frames; ++f) {
        const std::array<uint8_t, 16> r = studio->snapshot().registers;
        char line[80];
        int n = std::snprintf(line, sizeof line, "%u", f);
        for (uint8_t x : r) n += std::snprintf(line + n, sizeof line - size_t(n), " %02x", x);
        line[n++] = '\n';
        if (std::fwrite(line, 1, size_t(n), stdout) != size_t(n)) return fail("cannot write the output");
        studio->advanceSongFrame();
    }
    if (std::fflush(stdout) != 0) return fail("cannot write the output");
    return 0;
}

int songConvert(const Args& a) {
    if (!needOutput(a)) return fail("convert needs -o OUT.ymt");
    if (int rc = checkOutput(a, a.get("-o"))) return rc;
    OfflineStudio studio;
    if (int rc = loadSong(*studio, a.positional[0])) return rc;
    // A clock that is none of the three modes leaves the chip's mode in force.
    ym::Status st = studio->saveSong(a.get("-o"));
    if (!st) return fail(st.message);
    return 0;
}

}  // namespace ymtool
