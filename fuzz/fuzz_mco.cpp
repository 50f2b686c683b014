// Old score reader (.mco layout): inputs start with "FIZZ" so every run
// reaches the stream parser; a successful read must save as a readable score.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tracker/score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto parsed = std::make_unique<ym::ParsedScore>();
    static auto again = std::make_unique<ym::ParsedScore>();
    static const ym::InstrumentBank names;
    std::vector<uint8_t> image = {'F', 'I', 'Z', 'Z'};
    image.insert(image.end(), data, data + size);
    if (!ym::parseScoreImage(image, "fuzz.mco", *parsed)) return 0;
    if (!ym::parseScoreImage(ym::buildScoreImage(parsed->content, names), "again.sco", *again)) std::abort();
    if (again->content.scoreLength != parsed->content.scoreLength) std::abort();
    return 0;
}
