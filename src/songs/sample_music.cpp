// The MIX1 and YMT1/YMT2 readers and the sample player.
//
// MIX1: "MIX1", "LeOnArD!", then big-endian attributes (bit 0: signed
// samples), sample buffer size, block count; a block is start, length (32 bit),
// repeat count, replay frequency (16 bit); three zero-terminated texts; the
// buffer. YMT1/YMT2: "YMTn", "LeOnArD!", voices, line rate (16 bit), lines,
// loop line (32 bit), instruments (16 bit), attributes (32 bit; bit 0: lines
// interleaved, YMT2: bits 28..31 a frequency shift); three texts; each
// instrument's size (16 bit; YMT2 then loop length and flags, 16 bit each) and
// its unsigned bytes; then 4 bytes a voice a line: note, volume, frequency
// (big-endian). Interleaved lines keep each of those bytes' columns over all
// lines one after another.
#include "songs/sample_music.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/fileio.h"
#include "songs/song.h"

namespace ym {

namespace {

// The 12 bytes are the 4-byte format name and the 8 of the check string. parseSampleMusic tests
// this before either parser starts its Reader at offset 12.
bool hasCheckString(const uint8_t* data, size_t size) { return size >= 12 && std::memcmp(data + 4, "LeOnArD!", 8) == 0; }

// Bounds-checked reading from the start of the image on.
class Reader {
public:
    Reader(const uint8_t* data, size_t size, size_t pos) : p_(data), size_(size), pos_(pos) {}
    size_t pos() const { return pos_; }
    // Cannot wrap below zero as long as the Reader starts at or before the end of the data: each
    // method that moves pos_ first checks that the bytes are there.
    size_t left() const { return size_ - pos_; }
    // A read that fails leaves both the value and the position as they were, so the caller can
    // still report how many bytes are left.
    bool u16(uint32_t& v) {
        if (left() < 2) return false;
        v = be16(p_ + pos_);
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (left() < 4) return false;
        v = be32(p_ + pos_);
        pos_ += 4;
        return true;
    }
    // Takes the bytes up to the next zero as they stand, without converting them, and steps over
    // the zero. An empty text still uses up one byte; without a zero in the rest of the data the
    // call fails.
    bool text(std::string& out) {
        const void* z = std::memchr(p_ + pos_, 0, left());
        if (!z) return false;
        const size_t end = size_t(static_cast<const uint8_t*>(z) - p_);
        out.assign(reinterpret_cast<const char*>(p_ + pos_), end - pos_);
        pos_ = end + 1;
        return true;
    }
    // Hands out a pointer into the image, not a copy, so it is valid only as long as the image.
    // Null means that too few bytes are left, and the position then stays put. Asking for 0 bytes
    // succeeds, which is how an empty instrument gets through parseTracker.
    const uint8_t* take(size_t n) {
        if (left() < n) return nullptr;
        const uint8_t* at = p_ + pos_;
        pos_ += n;
        return at;
    }

private:
    const uint8_t* p_;
    size_t size_;
    size_t pos_;
};

// The silent register stream of `frames` frames and the end frame: the
// first frame sets R0..R12 to quiet (tones and noise off, volumes 0; a
// register no frame sets would read 255: full volume under the envelope),
// every later mask is empty, so the meters read 0.
void silentStream(Song& s, uint32_t frames) {
    // Two mask bytes for each frame and for the end frame, plus the 13 values of the first frame:
    // 1 frame gives 2 x 2 + 13 = 17 bytes. The zero fill supplies the empty masks and the zero
    // registers.
    s.registerStream.assign((size_t(frames) + 1) * 2 + 13, 0);
    s.registerStream[0] = 0xFF;
    s.registerStream[1] = 0x1F;  // R0..R12
    // The values start after the 2-byte mask, so this is R7, whose set bits switch tones and noise
    // off.
    s.registerStream[2 + 7] = 0x3F;
    s.streamLength = uint32_t(s.registerStream.size());
    s.frameCount = frames;
    s.registersPerFrame = 16;
}

// Reads the file strictly in its own order: header, block table, texts, sample buffer. The checks
// on each block are what let SamplePlayer index the samples and divide by lengths without testing
// again. The texts go straight into the Song, so a later failure leaves them set; the samples are
// attached only at the end.
Status parseMix(const uint8_t* data, size_t size, const std::string& name, Song& s) {
    Reader r(data, size, 12);
    uint32_t attributes = 0, bufferSize = 0, blockCount = 0;
    if (!r.u32(attributes) || !r.u32(bufferSize) || !r.u32(blockCount))
        return Status::failure(name + ": MIX1 header is truncated");
    if (blockCount == 0) return Status::failure(name + ": MIX1 song has no blocks");
    // A table entry is 4 + 4 + 2 + 2 = 12 bytes. With the whole table known to be present, the
    // reads in the loop below cannot fail and their results are not tested; it also ties the
    // resize to the file's real size.
    if (uint64_t(blockCount) * 12 > r.left())
        return Status::failure(name + ": MIX1 block table (" + std::to_string(blockCount) +
                               " blocks) runs past the end of the file");
    auto music = std::make_shared<SampleMusic>();
    music->kind = SampleMusic::Kind::Mix;
    music->blocks.resize(blockCount);
    // Duration in 50 Hz frames, 16 fractional bits: each block's passes x length x 50 / rate.
    uint64_t duration = 0;
    for (uint32_t i = 0; i < blockCount; ++i) {
        MixBlock& b = music->blocks[i];
        uint32_t repeats = 0;
        r.u32(b.start);
        r.u32(b.length);
        r.u16(repeats);
        r.u16(b.rate);
        b.passes = std::max<uint32_t>(repeats, 1);
        const std::string which = "MIX1 block " + std::to_string(i + 1);
        if (b.length == 0) return Status::failure(name + ": " + which + " is empty");
        if (b.rate == 0) return Status::failure(name + ": " + which + " has a replay frequency of 0 Hz");
        // Added in 64 bits, because a start near 2^32 plus the length would wrap in 32 and pass
        // the test.
        if (uint64_t(b.start) + b.length > bufferSize)
            return Status::failure(name + ": " + which + " (bytes " + std::to_string(b.start) + " to " +
                                   std::to_string(uint64_t(b.start) + b.length) + ") runs past the sample buffer (" +
                                   std::to_string(bufferSize) + " bytes)");
        const uint64_t span = uint64_t(b.passes) * b.length * frameRate;  // < 2^16 x 2^32 x 2^6
        // The whole frames go into the upper bits and the remainder is scaled into the 16
        // fractional ones. One pass of 1000 bytes at 8000 Hz: span 50000, 6 frames with 2000 left,
        // and 2000 x 65536 / 8000 = 16384, so 6.25 frames.
        duration += (span / b.rate) << 16 | ((span % b.rate) << 16) / b.rate;
        if ((duration >> 16) >= maxSampleMusicFrames)
            return Status::failure(name + ": MIX1 song plays for more than " +
                                   std::to_string(maxSampleMusicFrames / (frameRate * 3600)) + " hours");
    }
    if (!r.text(s.songName) || !r.text(s.composerName) || !r.text(s.converterName))
        return Status::failure(name + ": MIX1 song texts are cut off (file truncated)");
    if (r.left() < bufferSize)
        return Status::failure(name + ": MIX1 sample buffer is cut short (" + std::to_string(r.left()) + " of " +
                               std::to_string(bufferSize) + " bytes)");
    const uint8_t* buffer = r.take(bufferSize);
    // Flipping the top bit turns unsigned samples into signed ones: 0x00 becomes -128, 0x80
    // becomes 0, 0xFF becomes 127. Samples that are signed already pass unchanged.
    const uint8_t flip = (attributes & 1) ? 0 : 0x80;
    music->samples.resize(bufferSize);
    for (uint32_t i = 0; i < bufferSize; ++i) music->samples[i] = int8_t(buffer[i] ^ flip);

    // Rounded up, so that the last partial frame is still played: 6.25 frames become 7. The
    // minimum of 1 keeps a very short piece from having no frames.
    silentStream(s, std::max<uint32_t>(uint32_t((duration + 0xFFFF) >> 16), 1));
    s.loopFrame = 0;
    s.playerRate = frameRate;
    s.formatLabel = "MIX1";
    s.headerFields = {{"samples", (attributes & 1) ? "signed" : "unsigned"},
                      {"sample bytes", std::to_string(bufferSize)},
                      {"blocks", std::to_string(blockCount)}};
    s.sampleMusic = std::move(music);
    return Status::success();
}

// Turns the module into tables the player can index directly: instruments in one sample array,
// lines in row order whatever their order in the file. One tracker line becomes one song frame,
// with the line rate as the player rate, so song positions are line numbers.
Status parseTracker(const uint8_t* data, size_t size, const std::string& name, Song& s) {
    const bool ymt2 = data[3] == '2';
    const std::string kind = ymt2 ? "YMT2" : "YMT1";
    Reader r(data, size, 12);
    uint32_t voices = 0, rate = 0, lines = 0, loop = 0, instruments = 0, attributes = 0;
    if (!r.u16(voices) || !r.u16(rate) || !r.u32(lines) || !r.u32(loop) || !r.u16(instruments) || !r.u32(attributes))
        return Status::failure(name + ": " + kind + " header is truncated");
    if (voices == 0) return Status::failure(name + ": " + kind + " module has no voices");
    if (voices > uint32_t(maxTrackerVoices))
        return Status::failure(name + ": " + kind + " module has too many voices (" + std::to_string(voices) +
                               "; at most " + std::to_string(maxTrackerVoices) + ")");
    if (rate < minPlayerRate || rate > maxPlayerRate)
        return Status::failure(name + ": line rate " + std::to_string(rate) + " Hz in the header cannot be played (" +
                               std::to_string(minPlayerRate) + " to " + std::to_string(maxPlayerRate) + " Hz)");
    if (lines == 0) return Status::failure(name + ": song has no frames");
    if (uint64_t(lines) * frameRate / rate > maxSampleMusicFrames)
        return Status::failure(name + ": " + kind + " module plays for more than " +
                               std::to_string(maxSampleMusicFrames / (frameRate * 3600)) + " hours");
    if (!r.text(s.songName) || !r.text(s.composerName) || !r.text(s.converterName))
        return Status::failure(name + ": " + kind + " song texts are cut off (file truncated)");
    auto music = std::make_shared<SampleMusic>();
    music->kind = SampleMusic::Kind::Tracker;
    music->voices = voices;
    music->lineCount = lines;
    // A loop line past the end falls back to 0, since the player uses this value as a row index
    // without checking it.
    music->loopLine = loop < lines ? loop : 0;
    // At most 15, so the shift by 16 + rateShift in startLine keeps a 16-bit frequency within 64
    // bits.
    music->rateShift = ymt2 ? (attributes >> 28) & 15 : 0;
    music->instruments.resize(instruments);
    for (uint32_t i = 0; i < instruments; ++i) {
        TrackerInstrument& in = music->instruments[i];
        uint32_t loopLength = 0, flags = 0;
        bool ok = r.u16(in.size);
        // The && chain stops at the first read that fails, and a short header then ends in the
        // same error as missing sample bytes.
        if (ymt2) ok = ok && r.u16(loopLength) && r.u16(flags);
        const uint8_t* bytes = ok ? r.take(in.size) : nullptr;
        if (!bytes)
            return Status::failure(name + ": " + kind + " instrument " + std::to_string(i + 1) +
                                   " runs past the end of the file");
        in.offset = uint32_t(music->samples.size());
        // YMT1 stores no loop length, so its looping voices repeat the whole instrument. The cap
        // at the instrument's size keeps the subtraction of the loop length in advance from going
        // below zero.
        in.loopLength = ymt2 ? std::min(loopLength, in.size) : in.size;
        for (uint32_t k = 0; k < in.size; ++k) music->samples.push_back(int8_t(bytes[k] ^ 0x80));
    }
    const uint64_t lineBytes = uint64_t(lines) * voices * 4;
    // When the table is longer than the rest of the file, this asks for one byte more than is
    // left, so take fails for certain. The 64-bit size is thereby never cut down by the cast to
    // size_t.
    const uint8_t* table = r.take(size_t(std::min<uint64_t>(lineBytes, r.left() + 1)));
    if (!table)
        return Status::failure(name + ": " + kind + " lines are cut short (" + std::to_string(r.left()) + " of " +
                               std::to_string(lineBytes) + " bytes)");
    const bool interleaved = (attributes & 1) != 0;
    music->lines.resize(size_t(lines) * voices);
    for (uint32_t l = 0; l < lines; ++l) {
        for (uint32_t v = 0; v < voices; ++v) {
            uint8_t b[4];
            for (uint32_t k = 0; k < 4; ++k) {
                const uint64_t column = uint64_t(v) * 4 + k;
                b[k] = table[interleaved ? column * lines + l : uint64_t(l) * voices * 4 + column];
            }
            TrackerLine& t = music->lines[size_t(l) * voices + v];
            t.note = b[0];
            t.volume = b[1];
            t.rate = uint16_t(b[2] << 8 | b[3]);
            // Only entries that really start an instrument are checked: startLine ignores the note
            // when the rate is 0, and 0xFF starts nothing. This lets startLine use the note as an
            // index directly.
            if (t.rate != 0 && t.note != 0xFF && t.note >= instruments)
                return Status::failure(name + ": " + kind + " line " + std::to_string(l) + ", voice " +
                                       std::to_string(v + 1) + " plays instrument " + std::to_string(t.note + 1) +
                                       " of " + std::to_string(instruments));
        }
    }

    silentStream(s, lines);
    s.loopFrame = loop;
    s.playerRate = rate;
    s.formatLabel = kind;
    s.headerFields = {{"voices", std::to_string(voices)},
                      {"instruments", std::to_string(instruments)},
                      {"lines", interleaved ? "interleaved" : "line by line"}};
    if (ymt2) s.headerFields.emplace_back("frequency shift", std::to_string(music->rateShift));
    s.sampleMusic = std::move(music);
    return Status::success();
}

}  // namespace

bool looksLikeSampleMusic(const uint8_t* data, size_t size) {
    if (size < 4) return false;
    return std::memcmp(data, "MIX1", 4) == 0 || std::memcmp(data, "YMT1", 4) == 0 || std::memcmp(data, "YMT2", 4) == 0;
}

// The order of the tests matters: the first guarantees the 4 bytes that kind is made from, the
// second the 12 bytes the parsers skip.
Status parseSampleMusic(const uint8_t* data, size_t size, const std::string& name, Song& out) {
    if (!looksLikeSampleMusic(data, size)) return Status::failure(name + ": not a MIX1 or YMT file");
    const std::string kind(reinterpret_cast<const char*>(data), 4);
    if (!hasCheckString(data, size))
        return Status::failure(name + ": " + kind + " file lacks the \"LeOnArD!\" check string");
    return kind == "MIX1" ? parseMix(data, size, name, out) : parseTracker(data, size, name, out);
}

// ---------------------------------------------------------------- the player

void SamplePlayer::seek(const SampleMusic* music, uint32_t frame, uint32_t playerRate, uint32_t outputRate,
                        uint32_t samplesPerFrame) {
    // A null piece is accepted and makes render write silence. Otherwise the player's state is
    // rebuilt from nothing, so a seek does not depend on what was playing before.
    music_ = music;
    // A zero rate is replaced here because both rates are divisors further on.
    outputRate_ = outputRate ? outputRate : 44100;
    playerRate_ = playerRate ? playerRate : frameRate;
    samplesSinceSeek_ = 0;
    if (!music_) return;
    if (music_->kind == SampleMusic::Kind::Tracker) {
        for (Voice& v : voices_) v = Voice{};
        lineSamplesNumerator_ = uint64_t(samplesPerFrame) * frameRate;
        // A frame past the last line lands on the loop line, not on the line that many turns of
        // the loop would reach.
        line_ = frame < music_->lineCount ? frame : music_->loopLine;
        // The voices as playing from the first line would have them at this
        // one: the lines before it walked a whole line at a time.
        for (uint32_t l = 0; l < line_; ++l) {
            startLine(l);
            const uint64_t samples = (uint64_t(l) + 1) * lineSamplesNumerator_ / playerRate_ -
                                     uint64_t(l) * lineSamplesNumerator_ / playerRate_;
            for (uint32_t i = 0; i < music_->voices; ++i) advance(voices_[i], samples);
        }
        linesSinceSeek_ = 0;
        // Line ends are counted from the seek, not from the start of the song, in step with
        // samplesSinceSeek_ being 0 here.
        nextLineAt_ = lineSamplesNumerator_ / playerRate_;
        startLine(line_);
        return;
    }
    // MIX1: the blocks' samples up to the frame's first output sample, whole
    // blocks at a time (a block's passes are one run of passes x length).
    uint64_t target = uint64_t(frame) * samplesPerFrame;
    // The fraction of a byte carried over from the block before, as mixSample keeps it; it is
    // below 65536 and so always less than a block's run.
    uint64_t position = 0;
    block_ = 0;
    for (; block_ < music_->blocks.size(); ++block_) {
        const MixBlock& b = music_->blocks[block_];
        // Has to be the same formula as in enterMixPass, or a seek would land elsewhere than
        // playing through does.
        const uint64_t step = std::max<uint64_t>((uint64_t(b.rate) << 16) / outputRate_, 1);
        const uint64_t run = uint64_t(b.passes) * (uint64_t(b.length) << 16);
        // Rounded up: the output samples that begin inside this block. A 3-byte block stepped 2
        // bytes at a time gives 2 samples, at bytes 0 and 2.
        const uint64_t samples = (run - position + step - 1) / step;
        if (target < samples) {
            const uint64_t reached = position + target * step;
            // Must come before the next two lines: it sets mixEnd_, which they divide by, and
            // resets passesLeft_. With 3 passes of 1000 bytes and byte 2500 reached, 2 passes are
            // done, 1 is left and the position is byte 500.
            enterMixPass();
            passesLeft_ = b.passes - uint32_t(reached / mixEnd_);
            mixPosition_ = reached % mixEnd_;
            return;
        }
        target -= samples;
        // The overshoot past the block's end, cut to its fraction just as mixSample does when it
        // changes blocks.
        position = (position + samples * step - run) & 0xFFFF;
    }
}

// Loads the step, pass length and pass count of block_. It leaves mixPosition_ alone, because
// mixSample carries a fraction into the next block and seek sets its own position afterwards.
void SamplePlayer::enterMixPass() {
    if (block_ >= music_->blocks.size()) return;
    const MixBlock& b = music_->blocks[block_];
    // At least 1, since a step rounded down to 0 would hold the position on one byte forever.
    mixStep_ = std::max<uint64_t>((uint64_t(b.rate) << 16) / outputRate_, 1);
    mixEnd_ = uint64_t(b.length) << 16;
    passesLeft_ = b.passes;
}

// Returns the byte under the current position and then moves on, without interpolating. The factor
// 256 widens 8 bits to 16: -128 gives -32768, 127 gives 32512.
int32_t SamplePlayer::mixSample() {
    const std::vector<MixBlock>& blocks = music_->blocks;
    if (block_ >= blocks.size()) return 0;  // the last block has played: silence until the song starts again
    const int32_t value = int32_t(music_->samples[blocks[block_].start + uint32_t(mixPosition_ >> 16)]) * 256;
    mixPosition_ += mixStep_;
    // A pass shorter than one step ends several passes at once.
    while (mixPosition_ >= mixEnd_) {
        mixPosition_ -= mixEnd_;
        if (--passesLeft_ == 0) {
            ++block_;
            mixPosition_ &= 0xFFFF;  // the next block starts at its first byte, the fraction kept
            if (block_ >= blocks.size()) break;
            enterMixPass();
        }
    }
    return value;
}

// Applies one row to the voices. Volume, loop flag and frequency are set on every entry with a
// frequency, but only a note moves the position, so an entry with note 0xFF bends or fades what is
// already sounding.
void SamplePlayer::startLine(uint32_t line) {
    const TrackerLine* row = &music_->lines[size_t(line) * music_->voices];
    for (uint32_t i = 0; i < music_->voices; ++i) {
        const TrackerLine& l = row[i];
        Voice& v = voices_[i];
        if (l.rate == 0) {
            // The voice stays off until a later line starts an instrument; a frequency alone does
            // not set it running again.
            v.running = false;
            continue;
        }
        // Dividing by the voice count leaves room for all voices at once. With 4 voices at volume
        // 63 the gain is 16128, a sample of 127 gives 8001, and four of them make 32004, still
        // within 16 bits.
        v.gain = int32_t((l.volume & 63) * 1024 / music_->voices);
        v.loop = (l.volume & 0x40) != 0;
        v.step = std::max<uint64_t>((uint64_t(l.rate) << (16 + music_->rateShift)) / outputRate_, 1);
        if (l.note != 0xFF) {
            v.instrument = l.note;
            v.position = 0;
            // An empty instrument never runs, so trackerSample has no byte to look for in it.
            v.running = music_->instruments[l.note].size > 0;
        }
    }
}

int32_t SamplePlayer::trackerSample() {
    if (samplesSinceSeek_ >= nextLineAt_) {
        ++linesSinceSeek_;
        line_ = line_ + 1 < music_->lineCount ? line_ + 1 : music_->loopLine;
        // Worked out from the number of lines since the seek, not by adding a rounded length each
        // time, so rounding errors do not pile up over a long module.
        nextLineAt_ = (uint64_t(linesSinceSeek_) + 1) * lineSamplesNumerator_ / playerRate_;
        startLine(line_);
    }
    ++samplesSinceSeek_;
    int32_t sum = 0;
    for (uint32_t i = 0; i < music_->voices; ++i) {
        Voice& v = voices_[i];
        if (!v.running) continue;
        const TrackerInstrument& in = music_->instruments[v.instrument];
        // A running voice is always positioned before its instrument's end: startLine begins at 0
        // with a size above 0, and advance either wraps the position or stops the voice.
        sum += int32_t(music_->samples[in.offset + uint32_t(v.position >> 16)]) * v.gain / 256;
        advance(v, 1);
    }
    return sum;
}

// One call over many samples ends in the same state as that many calls over one, which is why seek
// can walk whole lines while trackerSample goes sample by sample.
void SamplePlayer::advance(Voice& v, uint64_t samples) {
    if (!v.running) return;
    const TrackerInstrument& in = music_->instruments[v.instrument];
    v.position += v.step * samples;
    const uint64_t end = uint64_t(in.size) << 16;
    if (v.position < end) return;
    // A looping voice goes back by the loop length as often as it passed the end.
    const uint64_t back = uint64_t(in.loopLength) << 16;
    // With size 1000 and loop length 200, a position of 1250 becomes 800 + 250 % 200 = 850. A loop
    // length of 0 would make the remainder a division by zero, so such a voice stops instead.
    if (v.loop && back > 0)
        v.position = end - back + (v.position - end) % back;
    else
        v.running = false;
}

// Writes count x channels values to out, zeros included when no piece is set, so the buffer is
// always filled. Calls continue where the last one ended, and how the output is split into calls
// does not change the sound.
void SamplePlayer::render(int16_t* out, uint32_t count, uint32_t channels) {
    for (uint32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (music_) value = music_->kind == SampleMusic::Kind::Mix ? mixSample() : trackerSample();
        const int16_t sample = int16_t(std::clamp(value, -32768, 32767));
        for (uint32_t c = 0; c < channels; ++c) *out++ = sample;
    }
}

}  // namespace ym
