// ymtool commands for tracker scores: render, registers, convert to .ymt and YM6!.
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include "app/ymtool/commands.h"
#include <algorithm>

#include "audio/encoded_file.h"
#include "songs/song.h"
#include "songs/song_write.h"
#include "studio/score_recorder.h"

namespace ymtool {

namespace {

struct ScoreOptions {
    uint32_t seed = ym::defaultNoiseSeed;
    std::string bankPath;  // empty: the .bnk of the same name beside the score, when there is one
    int rateIndex = 0;
    int oversample = 3;
    SoundOptions sound;
    bool framesGiven = false;
    uint32_t frames = 0;
};

int parseScoreOptions(const Args& a, ScoreOptions& o) {
    if (int rc = seedOption(a, o.seed)) return rc;
    if (int rc = soundOptions(a, o.sound)) return rc;
    if (o.sound.clock != 0) return fail("--clock is for songs: a score plays at the Atari ST clock");
    if (int rc = formatOptions(a, o.rateIndex, o.oversample)) return rc;
    unsigned long long v = 0;
    if (a.has("--frames")) {
        if (!parseNumber(a.get("--frames"), 0xFFFFFFFFull, v)) return fail("--frames must be a number");
        o.framesGiven = true;
        o.frames = uint32_t(v);
    }
    o.bankPath = a.get("--bank");
    return 0;
}

// Loads and starts the score; what the loader told (old-format notice, a
// bank cut short) goes to stderr once the load has succeeded.
int startScore(const Args& a, const ScoreOptions& o, ym::Playback& p) {
    HeldPrompt prompt;
    if (int rc = prompt.report(p.startScoreFile(a.positional[0], o.bankPath, prompt))) return rc;
    p.setRenderFormat(o.rateIndex, o.oversample);
    applySoundOptions(o.sound, p);
    return 0;
}

// Renders frames until `frames` (when given) or the end of one pass (of
// `lf.loops` passes), then `lf.fadeFrames` more, faded to silence.
template <class PerFrame>
int renderFrames(const ScoreOptions& o, ym::Playback& p, PerFrame&& perFrame, const ym::LoopsAndFade& lf = {}) {
    const uint32_t channels = p.chip().outputChannels();
    std::vector<int16_t> buffer(ym::maxSamplesPerFrame * ym::maxOutputChannels);
    const uint32_t limit = o.framesGiven ? o.frames : ym::maxPassFrames * std::max(1u, lf.loops);
    ym::FadeOut fade(lf.fadeFrames, p.chip().samplesPerFrame(), channels);
    uint32_t fading = 0;  // frames of the fade rendered
    for (uint32_t f = 0; f < limit; ++f) {
        if (int rc = perFrame(f, buffer.data(), /*before*/ true, 0u)) return rc;
        const uint32_t n = p.renderFrame(buffer.data());
        if (fading) fade.apply(buffer.data(), n * channels);
        if (int rc = perFrame(f, buffer.data(), false, n * channels)) return rc;
        if (fading && fading++ == lf.fadeFrames) break;
        if (!o.framesGiven && !fading && p.firstPassFrames() != 0 && ym::scorePassesPlayed(p, std::max(1u, lf.loops))) {
            if (lf.fadeFrames == 0) break;
            fading = 1;
        }
    }
    return 0;
}

int printLine(uint64_t index, const std::array<uint8_t, 16>& r) {
    char line[80];
    int n = std::snprintf(line, sizeof line, "%llu", static_cast<unsigned long long>(index));
    for (uint8_t x : r) n += std::snprintf(line + n, sizeof line - size_t(n), " %02x", x);
    line[n++] = '\n';
    if (std::fwrite(line, 1, size_t(n), stdout) != size_t(n)) return fail("cannot write the output");
    return 0;
}

// Keeps the registers right after each tracker tick.
class TickRecorder : public ym::TrackerTickObserver {
public:
    void afterTrackerTick(const std::array<uint8_t, 16>& registers) override { ticks.push_back(registers); }
    std::vector<std::array<uint8_t, 16>> ticks;
};

}  // namespace

int scoreRender(const Args& a) {
    if (!a.has("-o") || a.get("-o").empty()) return fail("render needs -o OUT.wav");
    if (int rc = checkOutput(a, a.get("-o"))) return rc;
    ScoreOptions o;
    if (int rc = parseScoreOptions(a, o)) return rc;
    ym::Playback p(o.seed);
    applySolo(a, p);
    if (int rc = startScore(a, o, p)) return rc;

    ym::LoopsAndFade lf;
    if (int rc = loopsOption(a, lf)) return rc;
    ym::AudioFormat format{};
    if (int rc = outputFormat(a.get("-o"), p.chip().outputRate(), format)) return rc;
    ym::AudioFileWriter wav;
    const ym::Score& score = p.score();
    ym::Status st = wav.open(a.get("-o"), format, p.chip().outputRate(), p.chip().outputChannels(),
                             ym::tagsOf(score.songName, score.composerName, score.converterName), true);
    if (!st) return fail(st.message);
    const bool progress = isatty(2) != 0;
    int rc = renderFrames(o, p, [&](uint32_t f, const int16_t* samples, bool before, uint32_t n) {
        if (before) return 0;
        st = wav.append(samples, n);
        if (!st) return fail(st.message);
        if (progress && f % 500 == 0) std::fprintf(stderr, "\rrendering: %u frames", f + 1);
        return 0;
    }, lf);
    if (progress) std::fputc('\n', stderr);
    if (rc) {
        wav.abandon();
        return rc;
    }
    st = wav.finish();
    if (!st) return fail(st.message);
    return 0;
}

int scoreRegisters(const Args& a) {
    ScoreOptions o;
    if (int rc = parseScoreOptions(a, o)) return rc;
    ym::Playback p(o.seed);
    if (int rc = startScore(a, o, p)) return rc;

    const bool perTick = a.has("--per-tick");
    TickRecorder recorder;
    if (perTick) p.observeTrackerTicks(&recorder);
    uint64_t printed = 0;
    int rc = renderFrames(o, p, [&](uint32_t f, const int16_t*, bool before, uint32_t) {
        if (!perTick) return before ? printLine(f, p.registers()) : 0;
        if (before) return 0;
        for (const auto& r : recorder.ticks)
            if (int e = printLine(printed++, r)) return e;
        recorder.ticks.clear();
        return 0;
    });
    p.observeTrackerTicks(nullptr);
    if (rc) return rc;
    if (std::fflush(stdout) != 0) return fail("cannot write the output");
    return 0;
}

int scoreConvertToYmt(const Args& a) {
    if (!a.has("-o") || a.get("-o").empty()) return fail("convert needs -o OUT.ymt");
    if (int rc = checkOutput(a, a.get("-o"))) return rc;
    ScoreOptions o;
    if (int rc = parseScoreOptions(a, o)) return rc;
    ym::Playback p(o.seed);
    if (int rc = startScore(a, o, p)) return rc;

    ym::ScoreStreamRecorder recorder;
    int rc = renderFrames(o, p, [&](uint32_t, const int16_t*, bool before, uint32_t) {
        if (!before) p.recordScoreFrame(recorder);
        return 0;
    });
    if (rc) return rc;
    ym::Song song;
    recorder.finish(p.score(), song);
    const uint32_t frames = recorder.frames;
    ym::Status st = ym::saveYmt(song, 0, a.get("-o"));
    if (!st) return fail(st.message);
    std::fprintf(stderr, "ymtool: %u frames recorded; sub-frame modulations and synth waves are approximated at 50 Hz\n",
                 frames);
    return 0;
}

int scoreConvertToYm6(const Args& a) {
    if (int rc = checkOutput(a, a.get("-o"))) return rc;
    ScoreOptions o;
    if (int rc = parseScoreOptions(a, o)) return rc;
    ym::Playback p(o.seed);
    if (int rc = startScore(a, o, p)) return rc;

    ym::ScoreTickRecorder recorder;
    p.observeTrackerTicks(&recorder);
    int rc = renderFrames(o, p, [](uint32_t, const int16_t*, bool, uint32_t) { return 0; });
    p.observeTrackerTicks(nullptr);
    if (rc) return rc;
    if (recorder.ticks == 0) return fail(a.positional[0] + ": the score played no tracker tick; nothing to write");
    ym::Song song;
    recorder.finish(p.score(), song);
    ym::Status st = ym::saveYm6(song, song.songClock, a.get("-o"));
    if (!st) return fail(st.message);
    std::fprintf(stderr, "ymtool: %u ticks recorded at %u Hz\n", recorder.ticks, song.playerRate);
    std::string waves;
    for (int c = 0; c < 3; ++c)
        if (recorder.waveTicks[size_t(c)])
            waves += std::string(waves.empty() ? "" : ", ") + char('A' + c) + " (" +
                     std::to_string(recorder.waveTicks[size_t(c)]) + " ticks)";
    if (!waves.empty())
        std::fprintf(stderr, "ymtool: warning: a YM6! holds one register set per tick: the synth waves' volume steps "
                     "between ticks on %s are not kept; those channels are written at the wave's overall volume\n",
                     waves.c_str());
    if (recorder.intervalChanged)
        std::fprintf(stderr, "ymtool: warning: the sound speed changed while the score played; a YM6! has one player rate, "
                     "so the ticks after the change play at %u Hz too\n", song.playerRate);
    return 0;
}

// A PSG holds 50 Hz frames: each one is the registers as the 20 ms frame
// leaves them (after its last tracker tick), with R13 written wherever a
// tick in the frame restarted the envelope. What lies between is said.
int scoreConvertToPsg(const Args& a) {
    if (int rc = checkOutput(a, a.get("-o"))) return rc;
    ScoreOptions o;
    if (int rc = parseScoreOptions(a, o)) return rc;
    ym::Playback p(o.seed);
    if (int rc = startScore(a, o, p)) return rc;

    ym::ScoreStreamRecorder recorder;
    ym::ScoreTickRecorder ticks;  // only for what the frames leave out
    p.observeTrackerTicks(&ticks);
    int rc = renderFrames(o, p, [&](uint32_t, const int16_t*, bool before, uint32_t) {
        if (!before) p.recordScoreFrame(recorder);
        return 0;
    });
    p.observeTrackerTicks(nullptr);
    if (rc) return rc;
    ym::Song song;
    recorder.finish(p.score(), song);
    ym::Status st = ym::savePsg(song, a.get("-o"));
    if (!st) return fail(st.message);
    std::fprintf(stderr, "ymtool: %u frames recorded at 50 Hz\n", recorder.frames);
    if (ticks.ticks > recorder.frames)
        std::fprintf(stderr, "ymtool: warning: a PSG holds one register set per 50 Hz frame and the score ticks at %u Hz "
                     "(%u ticks in %u frames): each frame holds the registers after its last tick, the ticks before it "
                     "are not kept (R13 is written in every frame where a tick restarted the envelope)\n",
                     ticks.tickRateHz(), ticks.ticks, recorder.frames);
    std::string waves;
    for (int c = 0; c < 3; ++c)
        if (ticks.waveTicks[size_t(c)]) waves += std::string(waves.empty() ? "" : ", ") + char('A' + c);
    if (!waves.empty())
        std::fprintf(stderr, "ymtool: warning: a PSG cannot hold the synth waves' volume steps on %s; those channels are "
                     "written at the wave's overall volume\n", waves.c_str());
    if (ticks.ticks > 0)
        for (const std::string& lost : ym::psgLosses(a.positional[0], 50, "", ticks.clock))
            std::fprintf(stderr, "ymtool: warning: %s\n", lost.c_str());
    return 0;
}

}  // namespace ymtool
