// libFuzzer target: any bytes through the MIX1 reader (block table, texts, the sample buffer),
// then the song it accepted played a few frames by the sample player and on
// the chip, and both sought to its middle.
#include <cstddef>
#include <cstdint>

#include "fuzz_sample_play.h"

// The reader is only ever given files with its signature.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzsong::fuzzSampleReader(data, size, 'M');
}
