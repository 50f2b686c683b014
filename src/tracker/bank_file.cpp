#include "tracker/bank_file.h"

#include <algorithm>
#include <cstring>

#include "common/fileio.h"

namespace ym {

namespace {

constexpr uint8_t bankSignatureNew[9] = {8, '2', '1', '4', '9', 'R', 'o', 'z', '+'};
constexpr uint8_t bankSignatureOld[9] = {8, '2', '1', '4', '9', 'R', 'o', 'z', 'a'};
// Bytes of the record that decide whether it is stored (the last two do not count).
constexpr int storedRecordBytes = 126;

std::string nameFrom(const uint8_t* p, size_t n) {
    return std::string(reinterpret_cast<const char*>(p), std::min<size_t>(n, maxInstrumentNameLength));
}

}  // namespace

Status parseInstrumentImage(std::span<const uint8_t> data, bool synth, const std::string& fileName,
                            ParsedInstrumentFile& out) {
    if (data.size() > instrumentFileSizeLimit)
        return Status::failure(fileName + ": the file is too large for an instrument file (" + std::to_string(data.size()) + " bytes)");
    const size_t size = synth ? snsRecordSize : insRecordSize;
    const size_t count = data.size() / size;
    out.records.clear();
    out.problem.clear();
    if (count == 0)
        return Status::failure(fileName + ": the file is shorter than one instrument record (" + std::to_string(data.size()) +
                               " of " + std::to_string(size) + " bytes)");
    out.records.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data.data() + i * size;
        InstrumentFileRecord& r = out.records[i];
        std::memcpy(r.record.bytes(), p, instrumentRecordSize);
        r.name = nameFrom(p + 129, p[128]);
        if (synth) std::memcpy(r.wave.data(), p + insRecordSize, waveSteps);
    }
    if (data.size() % size != 0)
        out.problem = fileName + ": the file ends inside instrument record " + std::to_string(count + 1) + "; " +
                      std::to_string(data.size() % size) + " bytes left unread";
    return Status::success();
}

std::vector<uint8_t> buildInstrumentImage(const InstrumentRecord& record, const std::string& name, const WaveSteps* wave) {
    std::vector<uint8_t> out(record.bytes(), record.bytes() + instrumentRecordSize);
    const size_t n = std::min<size_t>(name.size(), maxInstrumentNameLength);
    out.push_back(uint8_t(n));
    out.insert(out.end(), name.begin(), name.begin() + std::ptrdiff_t(n));
    out.resize(insRecordSize, 0);
    if (wave) out.insert(out.end(), wave->begin(), wave->end());
    return out;
}

bool instrumentIsStored(const InstrumentBank& bank, int n) {
    const std::string& name = bank.instrumentNames[size_t(n)];
    if (!name.empty() && name.size() != size_t(maxInstrumentNameLength)) return true;
    return bank.record(n).anyNonZero(storedRecordBytes);
}

Status parseBankImage(std::span<const uint8_t> data, const std::string& fileName, InstrumentBank& out, BankReadInfo& info) {
    clearMainInstrumentBank(out);
    info = {};
    if (data.size() > bankFileSizeLimit)
        return Status::failure(fileName + ": the file is too large for a bank (" + std::to_string(data.size()) + " bytes)");
    if (data.size() < 9 || (std::memcmp(data.data(), bankSignatureNew, 9) != 0 && std::memcmp(data.data(), bankSignatureOld, 9) != 0))
        return Status::failure(fileName + ": not an instrument bank (no \"2149Roz+\" or \"2149Roza\" signature)");
    info.oldFormat = data[8] == 'a';

    size_t pos = 9;
    auto cut = [&](const std::string& what) {
        info.problem = fileName + ": the bank ends inside " + what + " (offset " + std::to_string(pos) + "); the rest is left empty";
        return Status::success();
    };
    if (pos >= data.size()) return cut("the instrument flags");
    const size_t k = data[pos++];
    if (data.size() - pos < k) return cut("the instrument flags");
    std::vector<int> stored;
    for (size_t i = 1; i < k && i <= size_t(instrumentCount); ++i)
        if (data[pos + i] == 1) stored.push_back(int(i));
    pos += k;
    info.storedInstruments = int(stored.size());

    for (int i : stored) {
        if (pos >= data.size()) return cut("the name of instrument " + std::to_string(i));
        const size_t p = data[pos];
        if (data.size() - pos - 1 < p) return cut("the name of instrument " + std::to_string(i));
        // p bytes follow, read as a short string: its own length byte q (p
        // again in files we write), then the characters; the name is q - 1 of
        // them, never more than the p - 1 that are there.
        const size_t q = p >= 1 ? data[pos + 1] : 0;
        out.instrumentNames[size_t(i)] = q >= 1 ? nameFrom(data.data() + pos + 2, std::min(q - 1, p - 1)) : std::string();
        pos += 1 + p;
    }
    for (int i : stored) {
        if (data.size() - pos < size_t(instrumentRecordSize)) return cut("the record of instrument " + std::to_string(i));
        std::memcpy(out.record(i).bytes(), data.data() + pos, instrumentRecordSize);
        pos += instrumentRecordSize;
    }
    if (info.oldFormat) return Status::success();

    if (data.size() - pos < 4) return cut("the wave mask");
    const uint32_t mask = le32(data.data() + pos);
    pos += 4;
    for (int j = 0; j < synthWaveSlots; ++j) {
        if (!(mask & (1u << j))) continue;
        if (data.size() - pos < size_t(waveSteps)) return cut("wave slot " + std::to_string(j));
        std::memcpy(out.synthWaves[size_t(j)].data(), data.data() + pos, waveSteps);
        pos += waveSteps;
    }
    return Status::success();
}

std::vector<uint8_t> buildBankImage(const InstrumentBank& bank) {
    uint32_t mask = 0;
    for (int j = 0; j < synthWaveSlots; ++j) {
        const WaveSteps& w = bank.synthWaves[size_t(j)];
        if (std::any_of(w.begin(), w.end(), [](uint8_t b) { return b != 0; })) mask |= 1u << j;
    }
    std::array<uint8_t, instrumentSlots> flags{};
    int highest = 0;
    for (int i = 1; i <= instrumentCount; ++i) {
        const bool named = !bank.instrumentNames[size_t(i)].empty();
        const bool recorded = bank.record(i).anyNonZero(storedRecordBytes);
        if (named || recorded) highest = i;
        if (instrumentIsStored(bank, i)) flags[size_t(i)] = 1;
    }
    const int k = highest + 1;

    std::vector<uint8_t> out(bankSignatureNew, bankSignatureNew + 9);
    out.push_back(uint8_t(k));
    out.insert(out.end(), flags.begin(), flags.begin() + k);
    for (int i = 1; i <= instrumentCount; ++i) {
        if (!flags[size_t(i)]) continue;
        const std::string& name = bank.instrumentNames[size_t(i)];
        const size_t n = std::min<size_t>(name.size(), maxInstrumentNameLength);
        out.push_back(uint8_t(n + 1));
        out.push_back(uint8_t(n + 1));
        out.insert(out.end(), name.begin(), name.begin() + std::ptrdiff_t(n));
    }
    for (int i = 1; i <= instrumentCount; ++i)
        if (flags[size_t(i)]) out.insert(out.end(), bank.record(i).bytes(), bank.record(i).bytes() + instrumentRecordSize);
    putLe32(out, mask);
    for (int j = 0; j < synthWaveSlots; ++j)
        if (mask & (1u << j)) out.insert(out.end(), bank.synthWaves[size_t(j)].begin(), bank.synthWaves[size_t(j)].end());
    return out;
}

}  // namespace ym
