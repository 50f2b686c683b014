// Songs that are not register streams: MIX1 (slices of one 8-bit sample
// buffer played one after another) and YMT1/YMT2 (YM-Tracker modules, voices
// of sampled instruments set line by line). Their reader fills the Song with
// a silent register stream of the piece's length, so the position, the loop
// and the pass count work as for any song, and hangs the samples on it;
// SamplePlayer renders them.
//
// Module songs. SamplePlayer touches nothing shared: its owner keeps it where
// it keeps the song (the studio's playback: under the chip lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"

namespace ym {

struct Song;

// Longest piece the sample readers accept, in 50 Hz frames (four hours):
// repeat counts could otherwise make a few bytes of header play for weeks.
inline constexpr uint32_t maxSampleMusicFrames = 50u * 60u * 60u * 4u;
// Most voices a YM-Tracker module may mix.
inline constexpr int maxTrackerVoices = 32;

struct MixBlock {
    uint32_t start = 0;    // byte offset into the sample buffer
    uint32_t length = 0;   // bytes, at least 1
    uint32_t passes = 1;   // times played in a row (a repeat count of 0 plays once)
    uint32_t rate = 0;     // replay frequency, Hz, at least 1
};

struct TrackerInstrument {
    uint32_t offset = 0;      // into SampleMusic::samples
    uint32_t size = 0;        // bytes
    uint32_t loopLength = 0;  // bytes from the end a looping voice goes back by (<= size)
};

struct TrackerLine {
    uint8_t note = 0xFF;   // instrument started on this line; 0xFF: none
    uint8_t volume = 0;    // bits 0..5 volume, bit 6 loop
    uint16_t rate = 0;     // sample frequency, Hz; 0 stops the voice
};

struct SampleMusic {
    enum class Kind : uint8_t { Mix, Tracker };
    Kind kind = Kind::Mix;
    // Signed 8-bit samples: MIX1's buffer, or the instruments one after another.
    std::vector<int8_t> samples;
    std::vector<MixBlock> blocks;
    std::vector<TrackerInstrument> instruments;
    std::vector<TrackerLine> lines;  // line by line, `voices` entries each
    uint32_t voices = 0;
    uint32_t lineCount = 0;
    uint32_t loopLine = 0;           // where the lines go on after the last (0 when the header's is past the end)
    uint32_t rateShift = 0;          // YMT2: the frequencies are multiplied by 2^rateShift
};

// "MIX1" and "YMT1"/"YMT2" at 0.
bool looksLikeSampleMusic(const uint8_t* data, size_t size);
// Reads a MIX1 or YMT1/YMT2 image (unpacked) into `out`.
Status parseSampleMusic(const uint8_t* data, size_t size, const std::string& name, Song& out);

// Renders a SampleMusic piece. Integer arithmetic only; render allocates nothing.
// A MIX1 piece falls silent after its last block (its song's return to frame
// 0 seeks it again); a tracker module goes on at its loop line by itself, the
// voices sounding on, as its own player does.
class SamplePlayer {
public:
    // The piece played from song frame `frame` (the song's player rate: a
    // tracker line each; a module's voices as they sound there), at `outputRate` with `samplesPerFrame` samples a
    // 50 Hz frame. `music` must outlive the player's use of it.
    void seek(const SampleMusic* music, uint32_t frame, uint32_t playerRate, uint32_t outputRate,
              uint32_t samplesPerFrame);
    // Silence until the next seek.
    void stop() { music_ = nullptr; }
    // `count` samples, each written `channels` times (one value per output channel).
    void render(int16_t* out, uint32_t count, uint32_t channels);

private:
    struct Voice {
        bool running = false, loop = false;
        uint32_t instrument = 0;
        uint64_t position = 0, step = 0;  // 16.16 fixed point, in instrument bytes
        int32_t gain = 0;                 // output = sample * gain / 256
    };
    int32_t mixSample();
    int32_t trackerSample();
    void startLine(uint32_t line);
    // `samples` output samples further through the voice's instrument (it stops or loops at the end).
    void advance(Voice& v, uint64_t samples);
    void enterMixPass();

    const SampleMusic* music_ = nullptr;
    uint32_t outputRate_ = 44100;
    // MIX1: the block playing, the passes it has left, the position in it.
    uint32_t block_ = 0, passesLeft_ = 0;
    uint64_t mixPosition_ = 0, mixStep_ = 0, mixEnd_ = 0;
    // YMT: the line in force, the samples rendered since the seek, where the next line starts.
    uint32_t line_ = 0, linesSinceSeek_ = 0;
    uint64_t samplesSinceSeek_ = 0, nextLineAt_ = 0;
    uint64_t lineSamplesNumerator_ = 0;  // samplesPerFrame x 50: a line lasts this / playerRate samples
    uint32_t playerRate_ = 50;
    Voice voices_[maxTrackerVoices];
};

}  // namespace ym
