// YM6! and PSG images of a register-stream song.
#include "songs/song_write.h"

#include <algorithm>

#include "common/fileio.h"

namespace ym {

namespace {

// A song text as a dump's zero-terminated field: the reader's " " for a
// missing text is written as nothing; a zero byte would end it early.
void putText(std::vector<uint8_t>& v, const std::string& text) {
    if (text != " ")
        for (char c : text) {
            if (c == 0) break;
            v.push_back(uint8_t(c));
        }
    v.push_back(0);
}

// The effect codes of R1 (first slot) and R3 (second slot) in YM6! terms:
// bits 6-7 the kind (0 SID, 1 digidrum, 2 Sinus-SID, 3 Sync-Buzzer), bits
// 4-5 the channel, bits 0-3 the tone period's high part.
void toYm6Effects(EffectEncoding encoding, std::array<uint8_t, 16>& r) {
    switch (encoding) {
        case EffectEncoding::Ym6: break;
        case EffectEncoding::Ym5:
            r[regToneAHi] &= 0x3F;  // a YM5! first slot is always a SID voice
            // and its second a digidrum; the kind only where a channel is named
            // (ST-Sound plays a frame otherwise when the kind bits are set alone).
            r[regToneBHi] = uint8_t((r[regToneBHi] & 0x3F) | (r[regToneBHi] & 0x30 ? 0x40 : 0));
            break;
        case EffectEncoding::None:
            r[regToneAHi] &= 0x0F;
            r[regToneBHi] &= 0x0F;
            break;
    }
}

}  // namespace

std::vector<DumpFrame> songDumpFrames(const Song& song) {
    std::vector<DumpFrame> frames;
    frames.reserve(song.frameCount);
    const std::vector<uint8_t>& st = song.registerStream;
    const size_t size = std::min<size_t>(st.size(), song.streamLength ? song.streamLength : st.size());
    std::array<uint8_t, 16> current{};
    uint16_t present = 0;
    size_t pos = 0;
    size_t unheard = 0;
    for (uint32_t f = 0; f < song.frameCount; ++f) {
        DumpFrame frame;
        if (pos + 2 <= size) {
            const unsigned mask = le16(&st[pos]);
            pos += 2;
            for (int r = 0; r < 16 && pos < size; ++r)
                if (mask & (1u << r)) current[size_t(r)] = st[pos++];
            frame.shapeWritten = (mask & (1u << regEnvShape)) != 0;
            present = uint16_t(present | mask);
        }
        // The file's shape writes that playback leaves out, as the file had them.
        while (unheard < song.unheardShapes.size() && song.unheardShapes[unheard].frame < f) ++unheard;
        if (!frame.shapeWritten && unheard < song.unheardShapes.size() && song.unheardShapes[unheard].frame == f) {
            current[regEnvShape] = song.unheardShapes[unheard].shape;
            frame.shapeWritten = true;
            present = uint16_t(present | (1u << regEnvShape));
        }
        frame.present = present;
        frame.registers = current;
        frames.push_back(frame);
    }
    return frames;
}

std::vector<uint8_t> buildYm6Image(const Song& song, uint32_t clock) {
    const std::vector<DumpFrame> frames = songDumpFrames(song);
    const uint32_t n = uint32_t(frames.size());
    std::vector<uint8_t> image;
    for (char c : std::string("YM6!LeOnArD!")) image.push_back(uint8_t(c));
    putBe32(image, n);
    // Interleaved; the samples are kept as the volume values they play as (4-bit).
    putBe32(image, song.digidrums.empty() ? 1u : 1u | 4u);
    putBe16(image, uint16_t(std::min<size_t>(song.digidrums.size(), 0xFFFF)));
    putBe32(image, clock);
    putBe16(image, uint16_t(song.playerRate ? song.playerRate : 50));
    putBe32(image, song.loopFrame);
    putBe16(image, 0);  // no extra data
    for (size_t i = 0; i < song.digidrums.size() && i < 0xFFFF; ++i) {
        putBe32(image, uint32_t(song.digidrums[i].size()));
        image.insert(image.end(), song.digidrums[i].begin(), song.digidrums[i].end());
    }
    putText(image, song.songName);
    putText(image, song.composerName);
    putText(image, song.converterName);
    const size_t data = image.size();
    image.resize(data + size_t(n) * 16);
    for (uint32_t f = 0; f < n; ++f) {
        std::array<uint8_t, 16> r = frames[f].registers;
        toYm6Effects(song.effectEncoding, r);
        // A dump's "not set" is 255 (a YM2!/YM3! song has no R14/R15).
        for (int k = 0; k < 16; ++k)
            if (!(frames[f].present & (1u << k))) r[size_t(k)] = 255;
        if (!frames[f].shapeWritten) r[regEnvShape] = 255;
        for (size_t k = 0; k < 16; ++k) image[data + k * n + f] = r[k];
    }
    for (char c : std::string("End!")) image.push_back(uint8_t(c));
    return image;
}

Status saveYm6(const Song& song, uint32_t clock, const std::string& path) {
    if (!song.loaded || song.frameCount == 0) return Status::failure(path + ": no song loaded to save");
    return writeFileAtomic(path, buildYm6Image(song, clock));
}

std::vector<uint8_t> buildPsgImage(const Song& song) {
    std::vector<uint8_t> image = {'P', 'S', 'G', 0x1A, 0x10,
                                  uint8_t(song.playerRate > 0 && song.playerRate < 256 ? song.playerRate : 50)};
    image.resize(16, 0);
    const std::vector<DumpFrame> frames = songDumpFrames(song);
    std::array<int, 16> last;
    last.fill(-1);
    uint32_t empty = 0;  // frames without writes not yet put out
    auto flushEmpty = [&] {
        while (empty >= 4) {
            const uint32_t runs = std::min<uint32_t>(empty / 4, 255);
            image.push_back(0xFE);
            image.push_back(uint8_t(runs));
            empty -= runs * 4;
        }
        for (; empty > 0; --empty) image.push_back(0xFF);
    };
    for (const DumpFrame& frame : frames) {
        std::vector<uint8_t> writes;
        for (int r = 0; r < 16; ++r) {
            const uint8_t v = frame.registers[size_t(r)];
            if (!(frame.present & (1u << r))) continue;
            if (r == regEnvShape ? !frame.shapeWritten : v == last[size_t(r)]) continue;
            last[size_t(r)] = v;
            writes.push_back(uint8_t(r));
            writes.push_back(v);
        }
        if (writes.empty()) {
            ++empty;
            continue;
        }
        flushEmpty();
        image.push_back(0xFF);
        image.insert(image.end(), writes.begin(), writes.end());
    }
    flushEmpty();
    image.push_back(0xFD);
    return image;
}

Status savePsg(const Song& song, const std::string& path) {
    if (!song.loaded || song.frameCount == 0) return Status::failure(path + ": no song loaded to save");
    return writeFileAtomic(path, buildPsgImage(song));
}

std::vector<std::string> psgLosses(const std::string& subject, uint32_t playerRate, const std::string& effects,
                                   uint32_t clock) {
    std::vector<std::string> lost;
    if (playerRate > 255)
        lost.push_back(subject + " plays at " + std::to_string(playerRate) +
                       " Hz; a PSG header holds up to 255 Hz, so it names 50 Hz");
    if (!effects.empty()) lost.push_back(subject + " uses effects (" + effects + ") that a PSG cannot store; they are dropped");
    const uint32_t spectrum = clockModes[2].clock;
    if (clock != spectrum)
        lost.push_back(subject + " is for a " + std::to_string(clock) +
                       " Hz chip; a PSG holds no clock and players take the ZX Spectrum's " + std::to_string(spectrum) + " Hz");
    return lost;
}

}  // namespace ym
