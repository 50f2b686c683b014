// ymtool's render outputs beyond WAV: the format by the output's name, the
// loops and fade of a render, and info on an audio file.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/ymtool/commands.h"
#include "common/paths.h"

namespace ymtool {

// Fills lf from --loops and --fade and returns 0, or the status of fail(). lf is cleared first, so
// an option that is not given leaves its field at the default.
int loopsOption(const Args& a, ym::LoopsAndFade& lf) {
    lf = {};
    unsigned long long v = 0;
    if (a.has("--loops")) {
        if (!parseNumber(a.get("--loops"), ym::maxRenderLoops, v) || v == 0)
            return fail("--loops must be 1.." + std::to_string(ym::maxRenderLoops));
        lf.loops = uint32_t(v);
    }
    if (a.has("--fade")) {
        // Seconds, with a fraction if wanted; rounded to 20 ms frames.
        const std::string text = a.get("--fade");
        char* end = nullptr;
        // An empty value never reaches strtod and leaves end null, so the next test must check
        // text.empty() before it reads *end. Writing !(seconds > 0) rather than seconds <= 0 also
        // turns away "nan".
        const double seconds = text.empty() ? -1 : std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !(seconds > 0) || seconds > ym::maxFadeSeconds)
            return fail("--fade must be seconds above 0, at most " + std::to_string(ym::maxFadeSeconds));
        // Half a frame rounds up: 1.25 s is 62.5 frames and gives 63. A fade of 0.005 s rounds to
        // 0, which renderFrames takes as no fade, so it is raised to one frame.
        lf.fadeFrames = uint32_t(std::lround(seconds * ym::frameRate));
        if (lf.fadeFrames == 0) lf.fadeFrames = 1;
    }
    // renderFrames neither counts passes nor starts a fade once a frame count is given, so the
    // combination is refused instead of being ignored.
    if (lf.any() && a.has("--frames")) return fail("--frames does not go with --loops or --fade");
    return 0;
}

int outputFormat(const std::string& out, uint32_t rate, ym::AudioFormat& format) {
    // Any other name is written as WAV, as it always was.
    format = ym::audioFormatOfPath(out).value_or(ym::AudioFormat::wav);
    if (std::string why = ym::audioFormatRefusal(format, rate); !why.empty())
        return fail(out + ": " + why + (format == ym::AudioFormat::opus ? " (give --rate 48000)" : " (give --rate 44100 or 48000)"));
    return 0;
}

// Uses the same lookup as outputFormat, but a name it does not know counts as no audio file here
// instead of falling back to WAV.
bool isAudioFile(const std::string& path) { return ym::audioFormatOfPath(path).has_value(); }

int audioInfo(const Args& a) {
    const std::string& path = a.positional[0];
    ym::AudioFileFacts facts;
    if (ym::Status st = ym::readAudioFileFacts(path, facts); !st) return fail(st.message);
    std::printf("kind: audio file (%s)\n", facts.formatName.c_str());
    std::printf("rate: %u Hz\n", facts.rate);
    std::printf("channels: %u\n", facts.channels);
    // Cut down, not rounded, and 0 when the rate is 0. 2756250 samples at 44100 Hz give 6250
    // hundredths, printed as 1:02.50 and 62.50 s.
    const uint64_t hundredths = facts.rate ? facts.frames * 100 / facts.rate : 0;
    std::printf("length: %llu samples, %llu:%02llu.%02llu (%llu.%02llu s)\n", static_cast<unsigned long long>(facts.frames),
                static_cast<unsigned long long>(hundredths / 6000), static_cast<unsigned long long>(hundredths / 100 % 60),
                static_cast<unsigned long long>(hundredths % 100), static_cast<unsigned long long>(hundredths / 100),
                static_cast<unsigned long long>(hundredths % 100));
    std::printf("title: %s\n", facts.tags.title.c_str());
    std::printf("artist: %s\n", facts.tags.artist.c_str());
    std::printf("comment: %s\n", facts.tags.comment.c_str());
    return 0;
}

}  // namespace ymtool
