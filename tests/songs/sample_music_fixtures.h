// Builders of MIX1 and YMT1/YMT2 images from their parts, for the tests and
// the fuzz seeds (tools/make_sample_music_seeds.cpp). Unpacked: the loader
// reads unpacked images as it reads packed ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samplefix {

using Bytes = std::vector<uint8_t>;

// Appends the high byte first and drops anything above 16 bits: 70000 goes out as 4464. Counts and
// lengths passed in are not checked.
inline void be16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
inline void be32(Bytes& b, uint32_t v) {
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}
inline void text(Bytes& b, const std::string& t) {
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
}
// Copies exactly four characters of `magic`, which must have that many. With the check string the
// head is 12 bytes.
inline Bytes head(const char* magic) {
    const std::string h = std::string(magic, 4) + "LeOnArD!";
    return Bytes(h.begin(), h.end());
}

// `start` and `length` count bytes in the buffer, `repeats` is the total number of plays, and
// `rate` is in Hz.
struct Block {
    uint32_t start, length;
    uint16_t repeats, rate;
};

struct Mix {
    uint32_t attributes = 0;  // bit 0: the buffer is signed
    std::vector<Block> blocks;
    Bytes buffer;
    std::string name = "Mix", author = "Someone", comment = "hand made";
};

// Sizes and counts come from the vectors, but block ranges are written unchecked, so tests can
// build bad ones. The block table starts at byte 24, with 12 bytes a block.
inline Bytes mixImage(const Mix& m) {
    Bytes b = head("MIX1");
    be32(b, m.attributes);
    be32(b, uint32_t(m.buffer.size()));
    be32(b, uint32_t(m.blocks.size()));
    for (const Block& k : m.blocks) {
        be32(b, k.start);
        be32(b, k.length);
        be16(b, k.repeats);
        be16(b, k.rate);
    }
    text(b, m.name);
    text(b, m.author);
    text(b, m.comment);
    b.insert(b.end(), m.buffer.begin(), m.buffer.end());
    return b;
}

struct Instrument {
    Bytes bytes;               // unsigned samples
    uint16_t loopLength = 0;   // YMT2 only
};

// `note` is an instrument index from 0, or 0xFF to keep the voice going. Bit 0x40 of `volume`
// makes the instrument loop, and a `rate` of 0 silences the voice.
struct Line {
    uint8_t note, volume;
    uint16_t rate;
};

struct Tracker {
    bool ymt2 = false;
    bool interleaved = false;
    uint32_t shift = 0;        // YMT2 frequency shift
    uint16_t voices = 1, rate = 50;
    uint32_t loop = 0;
    std::vector<Instrument> instruments;
    std::vector<Line> lines;   // line by line, `voices` a line
    std::string name = "Module", author = "Someone", comment = "hand made";
};

inline Bytes trackerImage(const Tracker& t) {
    Bytes b = head(t.ymt2 ? "YMT2" : "YMT1");
    // The guard avoids a division by zero when a test asks for no voices. Entries short of a full
    // line are not counted.
    const uint32_t lineCount = t.voices ? uint32_t(t.lines.size() / t.voices) : 0;
    be16(b, t.voices);
    be16(b, t.rate);
    be32(b, lineCount);
    be32(b, t.loop);
    be16(b, uint32_t(t.instruments.size()));
    // Bit 0 marks the interleaved table; the YMT2 shift sits in the top four bits, so 1 becomes
    // 0x10000000.
    be32(b, (t.interleaved ? 1u : 0u) | (t.ymt2 ? t.shift << 28 : 0u));
    text(b, t.name);
    text(b, t.author);
    text(b, t.comment);
    for (const Instrument& in : t.instruments) {
        be16(b, uint32_t(in.bytes.size()));
        if (t.ymt2) {
            be16(b, in.loopLength);
            be16(b, 0);
        }
        b.insert(b.end(), in.bytes.begin(), in.bytes.end());
    }
    Bytes table;
    for (const Line& l : t.lines) {
        table.push_back(l.note);
        table.push_back(l.volume);
        be16(table, l.rate);
    }
    if (t.interleaved) {
        // Each byte column over all lines, one column after another.
        const size_t columns = size_t(t.voices) * 4;
        Bytes columnWise(table.size());
        for (size_t l = 0; l < lineCount; ++l)
            for (size_t c = 0; c < columns; ++c) columnWise[c * lineCount + l] = table[l * columns + c];
        table = columnWise;
    }
    b.insert(b.end(), table.begin(), table.end());
    return b;
}

}  // namespace samplefix
