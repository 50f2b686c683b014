// Bank (.bnk) and instrument (.ins/.sns) readers. The first byte picks the
// reader; banks that read must write and read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "tracker/bank_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    if (data[0] < 2) {
        ym::ParsedInstrumentFile parsed;
        if (ym::parseInstrumentImage(rest, data[0] == 1, "fuzz.ins", parsed)) {
            const auto& r = parsed.records.back();
            ym::ParsedInstrumentFile back;
            if (!ym::parseInstrumentImage(ym::buildInstrumentImage(r.record, r.name, data[0] == 1 ? &r.wave : nullptr),
                                          data[0] == 1, "again", back))
                std::abort();
        }
        return 0;
    }
    static auto bank = std::make_unique<ym::InstrumentBank>();
    static auto again = std::make_unique<ym::InstrumentBank>();
    ym::BankReadInfo info;
    if (!ym::parseBankImage(rest, "fuzz.bnk", *bank, info)) return 0;
    const std::vector<uint8_t> image = ym::buildBankImage(*bank);
    if (!ym::parseBankImage(image, "again.bnk", *again, info) || !info.problem.empty()) std::abort();
    // A name of exactly 32 characters counts for the flag count without being
    // stored, so the first rewrite may shrink; from then on the image is fixed.
    const std::vector<uint8_t> second = ym::buildBankImage(*again);
    if (!ym::parseBankImage(second, "third.bnk", *bank, info) || ym::buildBankImage(*bank) != second) std::abort();
    return 0;
}
