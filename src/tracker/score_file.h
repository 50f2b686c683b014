// Score files: the ".sco" layout (read and written) and the older ".mco"
// layout (read only). Readers work on a byte buffer and fill a new object; the
// caller installs it only when the read succeeded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/status.h"
#include "tracker/instrument.h"
#include "tracker/score.h"

namespace ym {

// Score files of this size or more are refused.
inline constexpr size_t scoreFileSizeLimit = 999997;

enum class ScoreFormat { sco, mco };

struct ParsedScore {
    // Set the settings a file may leave alone (scoreTempo of version 0 files,
    // every setting for ".mco") before parsing; rows are cleared by the reader.
    ScoreContent content;
    ScoreFormat format = ScoreFormat::sco;
    int version = 2;  // ".sco" version 0, 1 or 2
    // Names from the name records, index 1..254; unset = the file leaves that name alone.
    std::array<std::optional<std::string>, instrumentSlots> names;
    // ".mco": the tempo of the first tempo effect, when there is one.
    std::optional<uint16_t> activeTempo;
};

// Reads a ".sco" or ".mco" image (told apart by content). fileName only names
// the file in messages. A file with neither signature is refused.
Status parseScoreImage(std::span<const uint8_t> data, const std::string& fileName, ParsedScore& out);

// True when the image starts like a score of either layout.
bool looksLikeScore(std::span<const uint8_t> data);

// The ".sco" image of a score, version 2; `content` is not changed (the rows
// are written as normaliseScoreRows leaves them). Names come from `bank`.
std::vector<uint8_t> buildScoreImage(const ScoreContent& content, const InstrumentBank& bank);

// The rows as a save leaves them in memory: end markers and notes a file
// cannot carry are cleared, instrument numbers repeated on a channel and
// parameters of cells without effect are dropped, then notes get their
// channel's instrument back, and the end marker goes into row scoreLength
// (when that row exists).
void normaliseScoreRows(ScoreContent& content);

// The warning shown before a ".sco" file of version 0 or 1 is read.
extern const std::string oldScoreFormatWarning;

}  // namespace ym
