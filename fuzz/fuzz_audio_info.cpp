// Audio file facts (ymtool info FILE.wav, .flac, ...): any bytes are read
// through our in-memory file for libsndfile, and what is told is sane.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/encoded_file.h"

// libvorbis leaks what it set up for a broken Ogg Vorbis header; that is
// the codec's own, nothing of ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    ym::AudioFileFacts facts;
    if (!ym::readAudioFileFacts(bytes, "input", facts).ok) return 0;
    if (facts.formatName.empty()) std::abort();
    return 0;
}
