#include "tracker/score_file.h"

#include <algorithm>
#include <cstring>

#include "common/fileio.h"

namespace ym {

namespace {

constexpr char scoSignature[] = "2149Roz";  // bytes 1..7, after the length byte 8
constexpr uint8_t scoVersionWritten = '2';

// Stream tokens of the ".sco" layout.
constexpr uint8_t tokenGap = 0xFB;      // one byte: 1..255 rows (0 only for an event on row 0)
constexpr uint8_t tokenLongGap = 0xFC;  // two bytes, high first
constexpr uint8_t tokenEnd = 0xFF;
constexpr uint8_t tokenInstrument = 0xB7;
constexpr uint8_t firstNonNoteToken = 0x98;  // notes are 1..151, plus stop and release

// Effect token of each effect code 1..10 (index = code), and whether it
// carries param1 as well as param2.
struct EffectToken {
    uint8_t token;
    bool bothParams;
};
constexpr EffectToken effectTokens[effectCount] = {
    {0, false},    {0xAC, false}, {0xAA, false}, {0xAB, true}, {0xBC, true}, {0xF9, true},
    {0xBD, true},  {0xBE, true},  {0xBF, true},  {0xC0, true}, {0xC1, true},
};

int effectForToken(uint8_t token) {
    for (int e = 1; e < effectCount; ++e)
        if (effectTokens[e].token == token) return e;
    return 0;
}

bool isNoteToken(uint8_t b) { return (b >= 1 && b < firstNonNoteToken) || b == noteStop || b == noteRelease; }

std::string hex2(unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string{"0x"} + digits[(v >> 4) & 15] + digits[v & 15];
}

const char* channelName(int ch) { return ch == 0 ? "A" : ch == 1 ? "B" : "C"; }

// Bounds-checked reading of the image; every failure names the file and offset.
class Reader {
public:
    Reader(std::span<const uint8_t> d, const std::string& name) : data(d), fileName(name) {}
    bool has(size_t n) const { return pos <= data.size() && data.size() - pos >= n; }
    uint8_t byte() { return data[pos++]; }
    Status truncated(const std::string& what) const {
        return Status::failure(fileName + ": the file ends inside " + what + " (offset " + std::to_string(pos) + ")");
    }
    std::span<const uint8_t> data;
    const std::string& fileName;
    size_t pos = 0;
};

Status readShortString(Reader& in, std::string& out, const char* what) {
    if (!in.has(1)) return in.truncated(what);
    size_t n = in.byte();
    if (!in.has(n)) return in.truncated(what);
    out.assign(reinterpret_cast<const char*>(in.data.data() + in.pos), n);
    in.pos += n;
    return Status::success();
}

Status rowTooFar(const std::string& fileName, int ch, size_t offset) {
    return Status::failure(fileName + ": channel " + channelName(ch) + " passes row " +
                           std::to_string(maxScoreRows - 1) + " (offset " + std::to_string(offset) + ")");
}

// One channel's stream of the ".sco" layout; returns the row of its end token.
Status readScoStream(Reader& in, ScoreContent& score, int ch, uint32_t& endRow) {
    uint32_t row = 0;
    uint8_t instrument = 0;
    for (;;) {
        if (!in.has(1)) return in.truncated(std::string("the stream of channel ") + channelName(ch));
        const size_t at = in.pos;
        const uint8_t t = in.byte();
        if (t == tokenEnd) break;
        if (t == tokenGap || t == tokenLongGap) {
            const size_t n = t == tokenGap ? 1 : 2;
            if (!in.has(n)) return in.truncated("a gap token");
            uint32_t gap = in.byte();
            if (n == 2) gap = (gap << 8) | in.byte();
            row += gap;
            // The end token may sit on row 40960 (a full-length score), events may not.
            if (row > maxScoreRows) return rowTooFar(in.fileName, ch, at);
            continue;
        }
        if (row >= maxScoreRows) return rowTooFar(in.fileName, ch, at);
        ScoreCell& cell = score.cell(row, ch);
        if (isNoteToken(t)) {
            cell.note = t;
            if (t != noteRelease) cell.instrument = instrument;
        } else if (t == tokenInstrument) {
            if (!in.has(1)) return in.truncated("an instrument token");
            instrument = in.byte();
            cell.instrument = instrument;
        } else if (int e = effectForToken(t)) {
            const size_t n = effectTokens[e].bothParams ? 2 : 1;
            if (!in.has(n)) return in.truncated("an effect token");
            cell.effect = uint8_t(e);
            cell.param1 = n == 2 ? in.byte() : 0;
            cell.param2 = in.byte();
        } else {
            return Status::failure(in.fileName + ": unknown token " + hex2(t) + " in the stream of channel " +
                                   channelName(ch) + " (offset " + std::to_string(at) + ")");
        }
    }
    endRow = row;
    return Status::success();
}

Status parseSco(Reader& in, ParsedScore& out) {
    ScoreContent& s = out.content;
    out.format = ScoreFormat::sco;
    const uint8_t v = in.data[8];
    out.version = v == '2' ? 2 : v == '1' ? 1 : 0;
    in.pos = 9;
    if (Status st = readShortString(in, s.songName, "the song name"); !st) return st;
    if (Status st = readShortString(in, s.composerName, "the composer name"); !st) return st;
    if (Status st = readShortString(in, s.converterName, "the converter name"); !st) return st;

    // Settings words: only the low byte of each 16-bit half is taken.
    const size_t settingsBytes = out.version == 0 ? 4 : 8;
    if (!in.has(settingsBytes + 12)) return in.truncated("the settings");
    const uint8_t* w = in.data.data() + in.pos;
    if (w[0] == 0) return Status::failure(in.fileName + ": sound speed 0 (offset " + std::to_string(in.pos) + ")");
    s.soundSpeed = w[0];
    s.rowHighlight = w[2];
    if (out.version != 0) {
        s.barSize = w[4];
        s.scoreTempo = w[6];
    }
    in.pos += settingsBytes + 12;  // the stream lengths are not needed

    for (int ch = 0; ch < scoreChannels; ++ch) {
        uint32_t endRow = 0;
        if (Status st = readScoStream(in, s, ch, endRow); !st) return st;
        endRow = std::max<uint32_t>(endRow, 1);
        if (ch == 0 || endRow > s.scoreLength) s.scoreLength = endRow;
    }

    // Names: flag count, flags, then one record per flagged instrument.
    if (!in.has(1)) return in.truncated("the instrument flags");
    const size_t k = in.byte();
    if (!in.has(k)) return in.truncated("the instrument flags");
    std::array<bool, instrumentSlots> flagged{};
    for (size_t i = 1; i < k && i <= size_t(instrumentCount); ++i) flagged[i] = in.data[in.pos + i] == 1;
    in.pos += k;
    for (int i = 1; i <= instrumentCount; ++i) {
        if (!flagged[size_t(i)]) continue;
        if (!in.has(1)) return in.truncated("the instrument names");
        const size_t m = in.byte();
        const size_t chars = m == 0 ? 0 : m - 1;
        if (!in.has(chars)) return in.truncated("the instrument names");
        std::string name(reinterpret_cast<const char*>(in.data.data() + in.pos), std::min<size_t>(chars, maxInstrumentNameLength));
        in.pos += chars;
        out.names[size_t(i)] = std::move(name);
    }
    return Status::success();
}

Status parseMco(Reader& in, ParsedScore& out) {
    ScoreContent& s = out.content;
    out.format = ScoreFormat::mco;
    if (!in.has(16)) return in.truncated("the header");
    for (int ch = 0; ch < scoreChannels; ++ch) {
        const uint32_t offset = be32(in.data.data() + 4 + 4 * ch);
        if (offset >= in.data.size())
            return Status::failure(in.fileName + ": the stream of channel " + channelName(ch) + " starts past the end (offset " +
                                   std::to_string(offset) + ")");
        in.pos = offset;
        uint32_t row = 0, pendingGap = 0;
        uint8_t instrument = 0;
        for (;;) {
            if (!in.has(1)) return in.truncated(std::string("the stream of channel ") + channelName(ch));
            const size_t at = in.pos;
            const uint8_t t = in.byte();
            if (t == tokenEnd) {
                if (ch == 0) s.scoreLength = row + pendingGap;
                break;
            }
            const bool known = t < 0x98 || t == 0xFE || t == tokenInstrument || t == 0xAA || t == 0xAC || t == 0xAB ||
                               t == 0x98 || t == 0xBC;
            if (!known)
                return Status::failure(in.fileName + ": unknown token " + hex2(t) + " in the stream of channel " +
                                       channelName(ch) + " (offset " + std::to_string(at) + ")");
            const size_t n = (t == 0xAB || t == 0x98 || t == 0xBC) ? 2 : 1;
            if (!in.has(n)) return in.truncated("a token");
            if (t < 0x98 || t == 0xFE) {
                row += pendingGap;
                if (row >= maxScoreRows) return rowTooFar(in.fileName, ch, at);
                ScoreCell& cell = s.cell(row, ch);
                cell.note = t == 0xFE ? 0 : t;
                cell.instrument = instrument;
                pendingGap = in.byte();
            } else if (t == tokenInstrument) {
                instrument = in.byte();
                s.cell(row, ch).instrument = instrument;
            } else if (t == 0xAA || t == 0xAC) {
                ScoreCell& cell = s.cell(row, ch);
                cell.effect = t == 0xAA ? effectVolume : effectTempo;
                cell.param1 = 0;
                cell.param2 = in.byte();
            } else if (t == 0xAB || t == 0x98 || t == 0xBC) {
                ScoreCell& cell = s.cell(row, ch);
                const uint8_t a = in.byte(), b = in.byte();
                cell.effect = t == 0xAB ? effectPortaUp : effectPortaDown;
                // Channel A's old portamento speeds were five times slower.
                cell.param1 = (t == 0xAB && ch == 0) ? uint8_t(a * 5) : a;
                cell.param2 = b;
            }
            if (ch == 0) {
                if (row + pendingGap > maxScoreRows) return rowTooFar(in.fileName, ch, at);
                s.scoreLength = row + pendingGap;
            }
        }
    }
    // A stream ending on a note with gap 0 on row 0 would leave no row at all.
    s.scoreLength = std::max<uint32_t>(s.scoreLength, 1);

    for (uint32_t r = 0; r < s.scoreLength && !out.activeTempo; ++r)
        for (int ch = 0; ch < scoreChannels; ++ch)
            if (s.cell(r, ch).effect == effectTempo) {
                out.activeTempo = s.cell(r, ch).param2;
                break;
            }
    return Status::success();
}

void putShortString(std::vector<uint8_t>& out, const std::string& text) {
    const size_t n = std::min<size_t>(text.size(), maxInstrumentNameLength);
    out.push_back(uint8_t(n));
    out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
}

// Notes a stream can carry; anything else in memory is saved as no note.
bool isSavableNote(uint8_t n) { return n == noteNone || isNoteToken(n); }

uint32_t savedRowCount(const ScoreContent& content) { return std::clamp<uint32_t>(content.scoreLength, 1, maxScoreRows); }

// A played row's cell as the file holds it; `last` is the instrument the
// channel carries so far (a repeat of it is not written).
ScoreCell savedCell(ScoreCell c, uint8_t& last) {
    // A stale end marker (the score was made longer since) is not an end.
    if (c.note == noteEnd || !isSavableNote(c.note)) c.note = noteNone;
    if (c.note == noteNone) c.instrument = 0;
    if (c.effect == effectNone) c.param1 = c.param2 = 0;
    if (c.instrument == last) c.instrument = 0;
    else if (c.instrument != 0) last = c.instrument;
    return c;
}

}  // namespace

const std::string oldScoreFormatWarning =
    std::string(82, ' ') + "Old Score format  \r\n"
    "\r\n"
    " the score may sound wrong, CHECK the score FX Portamento \" U/D \" and Instrument Vibrato\r\n"
    " the Higher the note is, the faster the Portamento has to be and the value of the data in the vibrato list "
    "should be increases" + std::string(12, ' ') + "\r\n"
    " and the lower the note is the slower the Portamento has to be and the value of the data in the vibrato list "
    "should be decreases" + std::string(10, ' ') + "\r\n"
    " the old note value is A3-B3 include transpose";

bool looksLikeScore(std::span<const uint8_t> data) {
    if (data.size() >= 4 && std::memcmp(data.data(), "FIZZ", 4) == 0) return true;
    return data.size() >= 9 && std::memcmp(data.data() + 1, scoSignature, 7) == 0;
}

Status parseScoreImage(std::span<const uint8_t> data, const std::string& fileName, ParsedScore& out) {
    if (data.size() >= scoreFileSizeLimit)
        return Status::failure(fileName + ": the file is too large for a score (" + std::to_string(data.size()) + " bytes)");
    if (!looksLikeScore(data)) return Status::failure(fileName + ": not a score file (no \"2149Roz\" or \"FIZZ\" signature)");
    // As every load starts: rows cleared, titles emptied.
    clearScoreContent(out.content);
    out.content.songName.clear();
    out.content.composerName.clear();
    out.content.converterName.clear();
    Reader in(data, fileName);
    if (std::memcmp(data.data(), "FIZZ", 4) == 0) return parseMco(in, out);
    return parseSco(in, out);
}

std::vector<uint8_t> buildScoreImage(const ScoreContent& content, const InstrumentBank& bank) {
    const uint32_t length = savedRowCount(content);
    std::array<std::vector<uint8_t>, scoreChannels> streams;
    for (int ch = 0; ch < scoreChannels; ++ch) {
        std::vector<uint8_t>& st = streams[size_t(ch)];
        st.reserve(64);
        uint8_t last = 0;
        uint32_t previous = 0;
        for (uint32_t r = 0; r <= length; ++r) {
            const bool end = r == length;
            const ScoreCell c = end ? ScoreCell{} : savedCell(content.cell(r, ch), last);
            if (!end && c.note == noteNone && c.instrument == 0 && c.effect == effectNone) continue;
            const uint32_t gap = r - previous;
            previous = r;
            if (gap < 256) {
                st.push_back(tokenGap);
                st.push_back(uint8_t(gap));
            } else {
                st.push_back(tokenLongGap);
                st.push_back(uint8_t(gap >> 8));
                st.push_back(uint8_t(gap));
            }
            if (end) {
                st.push_back(tokenEnd);
                break;
            }
            if (c.note != noteNone) st.push_back(c.note);
            if (c.instrument != 0) {
                st.push_back(tokenInstrument);
                st.push_back(c.instrument);
            }
            if (c.effect >= effectTempo && c.effect < effectCount) {
                const EffectToken& e = effectTokens[c.effect];
                st.push_back(e.token);
                if (e.bothParams) st.push_back(c.param1);
                st.push_back(c.param2);
            }
        }
    }

    std::vector<uint8_t> out;
    size_t total = 9 + 3 * 33 + 8 + 12 + 1 + 255 + 254 * 33;
    for (const auto& st : streams) total += st.size();
    out.reserve(total);
    out.push_back(8);
    out.insert(out.end(), scoSignature, scoSignature + 7);
    out.push_back(scoVersionWritten);
    putShortString(out, content.songName);
    putShortString(out, content.composerName);
    putShortString(out, content.converterName);
    putLe32(out, (content.soundSpeed & 0xFFFF) | ((content.rowHighlight & 0xFFFF) << 16));
    putLe32(out, (content.barSize & 0xFFFF) | (uint32_t(content.scoreTempo) << 16));
    for (const auto& st : streams) putLe32(out, uint32_t(st.size()));
    for (const auto& st : streams) out.insert(out.end(), st.begin(), st.end());

    int highest = 0;
    std::array<uint8_t, instrumentSlots> flags{};
    for (int i = 1; i <= instrumentCount; ++i) {
        const std::string& name = bank.instrumentNames[size_t(i)];
        if (name.empty()) continue;
        highest = i;
        if (name.size() != size_t(maxInstrumentNameLength)) flags[size_t(i)] = 1;
    }
    const int k = highest + 1;
    out.push_back(uint8_t(k));
    out.insert(out.end(), flags.begin(), flags.begin() + k);
    for (int i = 1; i <= instrumentCount; ++i) {
        if (!flags[size_t(i)]) continue;
        const std::string& name = bank.instrumentNames[size_t(i)];
        const size_t n = std::min<size_t>(name.size(), maxInstrumentNameLength);
        out.push_back(uint8_t(n + 1));
        out.insert(out.end(), name.begin(), name.begin() + std::ptrdiff_t(n));
    }
    return out;
}

void normaliseScoreRows(ScoreContent& content) {
    const uint32_t length = savedRowCount(content);
    for (int ch = 0; ch < scoreChannels; ++ch) {
        uint8_t last = 0;
        for (uint32_t r = 0; r < length; ++r) content.cell(r, ch) = savedCell(content.cell(r, ch), last);
    }
    // A full-length score has no row to hold the marker; the streams end there all the same.
    if (length < maxScoreRows)
        for (ScoreCell& c : content.row(length).cell) c.note = noteEnd;

    // Give every note its channel's instrument again.
    const uint32_t refillEnd = std::min<uint32_t>(length, maxScoreRows - 1);
    for (int ch = 0; ch < scoreChannels; ++ch) {
        uint8_t current = 0;
        for (uint32_t r = 0; r <= refillEnd; ++r) {
            ScoreCell& c = content.cell(r, ch);
            if (c.note == noteNone) continue;
            if (c.instrument != 0) current = c.instrument;
            else if (c.note != noteRelease) c.instrument = current;
        }
    }
}

}  // namespace ym
