// ymtool commands for register-stream songs: info, render, registers, convert.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/ymtool/commands.h"
#include "audio/encoded_file.h"
#include "common/paths.h"
#include "engine/chip.h"
#include "songs/song.h"
#include "songs/song_write.h"

namespace ymtool {

namespace {

// Loads the song with nothing playing, as the program's load menu does, into
// a studio or a Playback.
template <class Host>
int loadSong(Host& host, const std::string& path) {
    if (ym::Status st = host.loadSong(path); !st) return fail(st.message);
    if (const std::string& w = host.song().loadWarning; !w.empty()) std::fprintf(stderr, "ymtool: warning: %s\n", w.c_str());
    return 0;
}

// Without --frames: one pass of the song in 20 ms frames of output.
bool framesOption(const Args& a, const ym::Song& song, uint32_t& frames) {
    frames = uint32_t(std::min<uint64_t>(ym::renderFramesOfSong(song), 0xFFFFFFFFu));
    if (!a.has("--frames")) return true;
    unsigned long long v = 0;
    if (!parseNumber(a.get("--frames"), 0xFFFFFFFFull, v)) return false;
    frames = uint32_t(v);
    return true;
}

bool needOutput(const Args& a) { return a.has("-o") && !a.get("-o").empty(); }

std::string durationText(uint32_t frames, uint32_t rate) {
    const uint32_t seconds = frames / rate;
    const uint32_t hundredths = uint32_t(uint64_t(frames % rate) * 100 / rate);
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
    std::printf("rate: %u Hz\n", song.playerRate);
    std::printf("duration: %s\n", durationText(song.frameCount, song.playerRate).c_str());
    std::printf("effects: %s\n", song.effectsSummary.c_str());
    std::printf("song name: %s\n", ym::latin1ToUtf8(song.songName).c_str());
    std::printf("composer: %s\n", ym::latin1ToUtf8(song.composerName).c_str());
    std::printf("converter: %s\n", ym::latin1ToUtf8(song.converterName).c_str());
    for (const auto& [label, value] : song.headerFields)
        std::printf("%s: %s\n", label.c_str(), ym::latin1ToUtf8(value).c_str());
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

    SoundOptions sound;
    if (int rc = soundOptions(a, sound)) return rc;

    ym::Playback playback(seed);
    playback.setRenderFormat(rateIndex, oversample);
    applySoundOptions(sound, playback);
    if (a.has("--no-effects")) playback.setSongEffects(false);
    applySolo(a, playback);
    if (int rc = loadSong(playback, a.positional[0])) return rc;
    uint32_t frames = 0;
    if (!framesOption(a, playback.song(), frames)) return fail("--frames must be a number");
    ym::LoopsAndFade lf;
    if (int rc = loopsOption(a, lf)) return rc;
    const ym::Chip& chip = playback.chip();
    ym::AudioFormat format{};
    if (int rc = outputFormat(out, chip.outputRate(), format)) return rc;
    // The loops, then the fade on the samples rendered after them.
    if (lf.loops) frames = uint32_t(std::min<uint64_t>(ym::songFramesOfLoops(playback.song(), lf.loops), 0xFFFFFFFFu));
    const uint32_t fadeStart = frames;
    frames += lf.fadeFrames;
    ym::FadeOut fade(lf.fadeFrames, chip.samplesPerFrame(), chip.outputChannels());

    ym::AudioFileWriter wav;
    const ym::Song& song = playback.song();
    ym::Status st = wav.open(out, format, chip.outputRate(), chip.outputChannels(),
                             ym::tagsOf(song.songName, song.composerName, song.converterName), true);
    const uint32_t channels = chip.outputChannels();
    if (!st) return fail(st.message);
    wav.reserve(uint64_t(frames) * chip.samplesPerFrame() * channels * 2);
    playback.playSong();
    std::vector<int16_t> buffer(ym::maxSamplesPerFrame * ym::maxOutputChannels);
    const bool progress = isatty(2) && frames >= 50 * 60;
    for (uint32_t f = 0; f < frames; ++f) {
        const uint32_t n = playback.renderFrame(buffer.data()) * chip.outputChannels();
        if (f >= fadeStart) fade.apply(buffer.data(), n);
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

namespace {

int printRegisters(const char* prefix, const std::array<uint8_t, 16>& r) {
    char line[96];
    int n = std::snprintf(line, sizeof line, "%s", prefix);
    for (uint8_t x : r) n += std::snprintf(line + n, sizeof line - size_t(n), " %02x", x);
    line[n++] = '\n';
    if (std::fwrite(line, 1, size_t(n), stdout) != size_t(n)) return fail("cannot write the output");
    return 0;
}

// Keeps every change of the registers within a render, with its tick.
class ChangeRecorder final : public ym::TickWatcher {
public:
    void afterTick(uint32_t tick, const std::array<uint8_t, 16>& registers) override {
        if (registers == last) return;
        last = registers;
        changes.push_back({tick, registers});
    }
    std::array<uint8_t, 16> last{};
    std::vector<std::pair<uint32_t, std::array<uint8_t, 16>>> changes;
};

}  // namespace

int songRegisters(const Args& a) {
    SoundOptions sound;
    if (int rc = soundOptions(a, sound)) return rc;
    ym::Playback playback;
    applySoundOptions(sound, playback);
    if (a.has("--no-effects")) playback.setSongEffects(false);
    if (int rc = loadSong(playback, a.positional[0])) return rc;
    const bool perTick = a.has("--per-tick");
    uint32_t frames = playback.song().frameCount;
    if (perTick) {
        if (!framesOption(a, playback.song(), frames)) return fail("--frames must be a number");
    } else if (a.has("--frames")) {
        unsigned long long v = 0;
        if (!parseNumber(a.get("--frames"), 0xFFFFFFFFull, v)) return fail("--frames must be a number");
        frames = uint32_t(v);
    }
    playback.playSong();
    if (!perTick) {
        // One line per song frame, as the frame leaves the registers; no
        // render is needed for that.
        for (uint32_t f = 0; f < frames; ++f) {
            if (int rc = printRegisters(std::to_string(f).c_str(), playback.registers())) return rc;
            playback.applySongFrame();
        }
    } else {
        // The chip's registers whenever they change inside the renders: the
        // song's frames at its player rate and the effects' writes. Frame 0
        // starts with the registers as play left them.
        ChangeRecorder recorder;
        recorder.last = playback.registers();
        if (int rc = printRegisters("0 0", recorder.last)) return rc;
        playback.watchTicks(&recorder);
        std::vector<int16_t> buffer(ym::maxSamplesPerFrame * ym::maxOutputChannels);
        for (uint32_t f = 0; f < frames; ++f) {
            playback.renderFrame(buffer.data());
            for (const auto& [tick, regs] : recorder.changes)
                if (int rc = printRegisters((std::to_string(f) + " " + std::to_string(tick)).c_str(), regs)) return rc;
            recorder.changes.clear();
        }
        playback.watchTicks(nullptr);
    }
    if (std::fflush(stdout) != 0) return fail("cannot write the output");
    return 0;
}

void applySolo(const Args& a, ym::Playback& playback) {
    if (!a.has("solo")) return;
    const int keep = a.get("solo")[0] - 'A';
    for (int c = 0; c < 3; ++c) playback.chip().setChannelMuted(c, c != keep);
}

int renderStems(const Args& a, bool tracker) {
    if (!needOutput(a)) return fail("render needs -o OUT.wav");
    const std::string out = a.get("-o");
    // OUT itself passes the plain render's checks (no folder, no name ending
    // in "/"), and must be a file name the three can be named after: a
    // device or a pipe gives none (/dev/full-A.wav would be a new file in /dev).
    if (int rc = checkOutput(a, out)) return rc;
    struct stat st {};
    if (::stat(out.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(out + ": is not a regular file; --stems names its three files after OUT, so give a file name");
    const std::string::size_type slash = out.find_last_of('/');
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string::size_type dot = out.find_last_of('.');
    // A name that starts with its only dot (".wav") is all name: its stems are .wav-A.wav ...
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    const std::string stem = hasExtension ? out.substr(0, dot) : out;
    const std::string extension = hasExtension ? out.substr(dot) : ".wav";
    Args each[3] = {a, a, a};
    for (int c = 0; c < 3; ++c) {
        each[c].options["-o"] = stem + "-" + char('A' + c) + extension;
        each[c].options["solo"] = std::string(1, char('A' + c));
        // A stem is one channel alone: mono whatever placement was asked for.
        each[c].options.erase("--stereo");
        each[c].options.erase("--separation");
        if (int rc = checkOutput(each[c], each[c].get("-o"))) return rc;
    }
    for (int c = 0; c < 3; ++c)
        if (int rc = tracker ? scoreRender(each[c]) : songRender(each[c])) return rc;
    return 0;
}

int songConvert(const Args& a) {
    if (!needOutput(a)) return fail("convert needs -o OUT.ymt");
    if (int rc = checkOutput(a, a.get("-o"))) return rc;
    OfflineStudio studio;
    if (int rc = loadSong(*studio, a.positional[0])) return rc;
    const ym::Song& song = studio->song();
    const std::string name = a.positional[0];
    const std::string kind = ym::extensionLower(a.get("-o"));
    if (song.playerDrums && (kind == "ym" || kind == "psg"))
        std::fprintf(stderr, "ymtool: warning: %s is a YM2! song whose drums were samples inside its original player; the "
                     "converted song has none\n", name.c_str());
    if (kind == "ym") {
        // A YM6! holds the rest whole: rate, clock, effects and samples.
    } else if (kind == "psg") {
        const bool effects = song.effectEncoding != ym::EffectEncoding::None && song.effectsSummary != "none";
        for (const std::string& lost : ym::psgLosses(name, song.playerRate, effects ? song.effectsSummary : "", song.songClock))
            std::fprintf(stderr, "ymtool: warning: %s\n", lost.c_str());
    } else if (song.playerRate != ym::frameRate)
        std::fprintf(stderr, "ymtool: warning: %s plays at %u Hz; a .ymt holds 50 Hz frames, so the converted song plays its "
                     "frames at 50 Hz\n", name.c_str(), song.playerRate);
    if (kind != "ym" && kind != "psg" && song.effectEncoding != ym::EffectEncoding::None && song.effectsSummary != "none")
        std::fprintf(stderr, "ymtool: warning: %s uses effects (%s) that a .ymt cannot store; they are dropped\n", name.c_str(),
                     song.effectsSummary.c_str());
    // A clock that is none of the three modes leaves the chip's mode in force.
    ym::Status st = studio->saveSong(a.get("-o"));
    if (!st) return fail(st.message);
    return 0;
}

}  // namespace ymtool
