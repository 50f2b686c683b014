// Rendered output of a fixed register script, checked against checksums taken
// from a reviewed build: any change to the sound of the engine shows here.
#include <gtest/gtest.h>

#include <vector>

#include "engine/chip.h"
#include "support/checksum.h"
#include "support/chip_start.h"

using namespace ym;

namespace {

// 40 frames that use tones, noise, the envelope and volume changes.
uint64_t renderScript(int rateIndex, int oversampling) {
    Chip chip;
    ymtest::startChip(chip);
    chip.outputRateIndex = rateIndex;
    chip.oversamplingIndex = oversampling;
    chip.applyOutputSettings();
    std::vector<int16_t> all, frame(maxSamplesPerFrame);
    for (int f = 0; f < 40; ++f) {
        chip.writeRegister(regToneALo, uint8_t(0x80 + 3 * f));
        chip.writeRegister(regToneBLo, uint8_t(0x40 + f));
        chip.writeRegister(regToneBHi, 1);
        chip.writeRegister(regToneCLo, 0x20);
        chip.writeRegister(regNoise, uint8_t(f % 32));
        chip.writeRegister(regMixer, f < 20 ? 0b011000 : 0b101010);
        chip.writeRegister(regVolA, uint8_t(15 - f % 16));
        chip.writeRegister(regVolB, 16);
        chip.writeRegister(regVolC, uint8_t(f % 16));
        chip.writeRegister(regEnvLo, 0x30);
        if (f % 10 == 0) chip.writeRegister(regEnvShape, uint8_t(8 + f / 10));
        uint32_t n = chip.renderFrame(frame.data());
        all.insert(all.end(), frame.begin(), frame.begin() + n);
    }
    return ymtest::fnv1a(all);
}

}  // namespace

TEST(RenderChecksum, FixedScriptAtEveryVariant) {
    struct { int rate; int over; uint64_t sum; } cases[] = {
        {0, 0, 16719664304173340126ull}, {0, 1, 1130418927915144546ull}, {0, 2, 5927635553347254619ull}, {0, 3, 16515869057778779502ull}, {1, 2, 6565973510957716090ull}, {5, 0, 6476160504248948678ull},
    };
    for (auto& c : cases)
        EXPECT_EQ(renderScript(c.rate, c.over), c.sum) << "rate row " << c.rate << " oversampling " << c.over;
}
