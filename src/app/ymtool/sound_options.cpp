// ymtool's sound options: --stereo MODE [--separation P], --chip ym|ay|auto
// and --clock HZ, for the renders and the register listings.
#include <string>

#include "app/ymtool/commands.h"

namespace ymtool {

// Each option is checked and copied into o only when it is present, so what o held before stands
// for the options left out. The first bad value returns fail()'s result at once, with the options
// read before it already set; 0 means all were accepted.
int soundOptions(const Args& a, SoundOptions& o) {
    if (a.has("--stereo")) {
        const std::optional<ym::StereoMode> mode = ym::stereoModeFromName(a.get("--stereo"));
        if (!mode) return fail("--stereo must be one of mono, abc, acb, bac, bca, cab, cba");
        o.stereo.mode = *mode;
    }
    if (a.has("--separation")) {
        // A separation already in o does not count as a mode: both options must be given together.
        if (!a.has("--stereo")) return fail("--separation needs --stereo MODE");
        unsigned long long v = 0;
        if (!parseNumber(a.get("--separation"), ym::maxSeparation, v))
            return fail("--separation must be a percentage 0..100");
        o.stereo.separation = int(v);
    }
    if (a.has("--chip")) {
        const std::optional<ym::ChipChoice> chip = ym::chipChoiceFromName(a.get("--chip"));
        if (!chip) return fail("--chip must be ym, ay or auto");
        o.chip = *chip;
    }
    if (a.has("--clock")) {
        unsigned long long v = 0;
        // The bounds are compared only after the text has parsed, and o.clock changes only when
        // all three tests pass.
        if (!parseNumber(a.get("--clock"), 0xFFFFFFFFull, v) || v < ym::lowestUserClock || v > ym::highestUserClock)
            return fail("--clock must be a chip clock in Hz from " + std::to_string(ym::lowestUserClock) + " to " +
                        std::to_string(ym::highestUserClock));
        o.clock = uint32_t(v);
    }
    return 0;
}

void applySoundOptions(const SoundOptions& o, ym::Playback& playback) {
    playback.setClockOverride(o.clock);
    playback.setChipChoice(o.chip);
    // No audio thread renders this Playback.
    playback.chip().setStereo(o.stereo);
}

// Here the stereo setup goes to the studio's render setting instead of directly to a chip.
void applySoundOptions(const SoundOptions& o, ym::Studio& studio) {
    studio.setClockOverride(o.clock);
    studio.setChipChoice(o.chip);
    studio.setRenderStereo(o.stereo);
}

}  // namespace ymtool
