#include "tracker/score.h"

#include <algorithm>

#include "engine/chip.h"

namespace ym {

// Every field of an empty row is 0, so zeroed memory is an empty score.
ScoreContent::ScoreContent() : scoreRows(makeZeroed<ScoreRowArray>()) {}

ScoreContent::ScoreContent(const ScoreContent& other)
    : scoreRows(makeZeroed<ScoreRowArray>()),
      scoreLength(other.scoreLength),
      scoreTempo(other.scoreTempo),
      soundSpeed(other.soundSpeed),
      rowHighlight(other.rowHighlight),
      barSize(other.barSize),
      songName(other.songName),
      composerName(other.composerName),
      converterName(other.converterName) {
    *scoreRows = *other.scoreRows;
}

ScoreContent& ScoreContent::operator=(const ScoreContent& other) {
    if (this != &other) {
        ScoreContent copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void clearScoreContent(ScoreContent& content) {
    content.scoreRows->fill(ScoreRow{});
    content.barSize = 16;
}

void clearTrackerScore(Score& score) {
    clearScoreContent(score);
    score.scoreChanged = false;
}

void installScoreContent(Score& score, ScoreContent&& loaded) {
    // Copy into the rows in place: the player indexes the one row array of
    // the program and never has to learn about a new one.
    *score.scoreRows = *loaded.scoreRows;
    score.scoreLength = std::clamp<uint32_t>(loaded.scoreLength, 1, maxScoreRows);
    score.scoreTempo = loaded.scoreTempo;
    score.soundSpeed = loaded.soundSpeed;
    score.rowHighlight = loaded.rowHighlight;
    score.barSize = loaded.barSize;
    // Swapped: the old titles go back with `loaded`, so an install frees
    // nothing under the lock.
    score.songName.swap(loaded.songName);
    score.composerName.swap(loaded.composerName);
    score.converterName.swap(loaded.converterName);
    keepPlayRangeInScore(score);
}

void keepPlayRangeInScore(Score& score) {
    const uint32_t length = score.scoreLength;
    const uint32_t to = std::min(score.playToRow.load(), length);
    score.playToRow.store(to);
    if (score.playFromRow.load() >= to) score.playFromRow.store(0);
    // A row past the new end would be read once more (stale rows beyond the
    // score) before the range wraps: go on from the range's start instead.
    if (score.playRow.load() >= to) score.playRow.store(score.playFromRow.load());
}

void writeScoreCell(Score& score, uint32_t row, int channel, const ScoreCell& value) {
    if (row >= maxScoreRows || channel < 0 || channel >= scoreChannels) return;
    score.cell(row, channel) = value;
    score.scoreChanged = true;
}

void writeScoreRow(Score& score, uint32_t row, const ScoreRow& value) {
    if (row >= maxScoreRows) return;
    score.row(row) = value;
    score.scoreChanged = true;
}

void setScoreLength(Score& score, uint32_t length) {
    score.scoreLength = std::clamp<uint32_t>(length, 1, maxScoreRows);
    keepPlayRangeInScore(score);
    score.scoreChanged = true;
}

void setScoreTempo(Score& score, uint16_t tempo) {
    score.scoreTempo = std::min<uint16_t>(tempo, 255);
    score.activeTempo = score.scoreTempo;
    score.scoreChanged = true;
}

void setSoundSpeed(Score& score, Chip& chip, uint32_t speed) {
    score.soundSpeed = std::clamp<uint32_t>(speed, 1, 6);
    chip.setTrackerTickInterval(trackerTickIntervalFor(score.soundSpeed));
    score.scoreChanged = true;
}

std::string noteName(uint8_t note) {
    static const char* const semitones[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    static const char octaves[] = "0123456789ABCDEF";
    if (note == noteNone) return "---";
    // Past the editor's range a file may hold anything: the octave digit
    // counts on in hex while there is one (note 151 is "F#C").
    if (note <= highestNamedNote) {
        const int n = note - 1;
        return std::string(semitones[n % 12]) + octaves[n / 12];
    }
    if (note == noteStop) return "STP";
    if (note == noteRelease) return "Rel";
    if (note == noteReset) return "Rst";
    if (note == noteEnd) return "End";
    return "???";
}

}  // namespace ym
