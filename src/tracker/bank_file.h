// Instrument files (".ins", ".sns") and bank files (".bnk"): readers over a
// byte buffer and writers producing the whole image.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/status.h"
#include "tracker/instrument.h"

namespace ym {

inline constexpr size_t insRecordSize = 161;  // record, name length byte, 32 name bytes
inline constexpr size_t snsRecordSize = 177;  // the same and the 16-step wave
// Far above anything real (a full bank is under 42 KB); larger files are refused.
inline constexpr size_t instrumentFileSizeLimit = 1 << 20;
inline constexpr size_t bankFileSizeLimit = 1 << 20;

struct InstrumentFileRecord {
    InstrumentRecord record{};
    std::string name;
    WaveSteps wave{};  // ".sns" only
};

struct ParsedInstrumentFile {
    std::vector<InstrumentFileRecord> records;
    // Set when the data ends inside a record; the complete records before it
    // are kept, and this says what was left over.
    std::string problem;
};

// Reads every complete record; fails only when there is none.
Status parseInstrumentImage(std::span<const uint8_t> data, bool synth, const std::string& fileName,
                            ParsedInstrumentFile& out);
// One record: ".ins" when wave is null, ".sns" with it.
std::vector<uint8_t> buildInstrumentImage(const InstrumentRecord& record, const std::string& name, const WaveSteps* wave);

struct BankReadInfo {
    bool oldFormat = false;   // "2149Roza": no wave section
    int storedInstruments = 0;
    // Set when the data ends inside the bank; what was read before stays.
    std::string problem;
};

// Reads a bank into `out`, which is cleared first (empty names, zero records
// and waves). Fails without a usable signature; a bank cut short keeps what
// was read and says so in info.problem.
Status parseBankImage(std::span<const uint8_t> data, const std::string& fileName, InstrumentBank& out, BankReadInfo& info);
std::vector<uint8_t> buildBankImage(const InstrumentBank& bank);

// Whether an instrument goes into a bank file: a name that is neither empty nor
// exactly 32 characters, or a non-zero byte among the first 126 of its record.
bool instrumentIsStored(const InstrumentBank& bank, int n);

}  // namespace ym
