// Score reader (.sco layout): any input either fails cleanly or reads into a
// score that writes and reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "tracker/score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto parsed = std::make_unique<ym::ParsedScore>();
    static auto again = std::make_unique<ym::ParsedScore>();
    static auto names = std::make_unique<ym::InstrumentBank>();
    if (!ym::parseScoreImage(std::span<const uint8_t>(data, size), "fuzz.sco", *parsed)) return 0;
    for (int i = 1; i <= ym::instrumentCount; ++i) names->instrumentNames[size_t(i)] = parsed->names[size_t(i)].value_or("");
    const std::vector<uint8_t> image = ym::buildScoreImage(parsed->content, *names);
    if (!ym::parseScoreImage(image, "again.sco", *again)) std::abort();
    if (ym::buildScoreImage(again->content, *names) != image) std::abort();
    return 0;
}
