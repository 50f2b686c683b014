// The tracker's file commands without a window: saving and loading scores,
// instruments and banks, with their questions and messages. A window (or
// ymtool, or a test) picks the file names and answers through the Prompt.
//
// Every failure is told through the prompt (and returned); a failed load
// leaves the previous score or instrument as it was, a failed save leaves the
// previous file as it was.
#pragma once

#include <memory>
#include <string>

#include "common/prompt.h"
#include "common/status.h"
#include "common/thread_annotations.h"
#include "tracker/instrument.h"
#include "tracker/score.h"

namespace ym {

class Chip;
class ScoreEditor;
struct ParsedScore;

struct TrackerFolders {
    std::string trackerScoreDir;
    std::string instrumentBankDir;
    std::string instrumentDir;
};

// Whether "Save All" is running (it saves the matching bank without asking).
enum class SaveAllMode : int { Off = 0, SaveBankWithoutAsking = 1 };

struct TrackerFileState {
    TrackerFolders folders;
    // The score last loaded or saved: file name without folder and extension.
    std::string lastScoreName;
    bool autoLoadInstrumentBank = false;  // "Auto Load Instrument bank"
    SaveAllMode saveAllMode = SaveAllMode::Off;
    // Tracker window caption asked for by the last load ("Old Atari Format"
    // after an old score, empty otherwise).
    std::string trackerCaption;
};

// What the commands work on.
struct TrackerFiles {
    Score& score;
    InstrumentBank& bank;
    Chip& chip;
    Prompt& prompt;
    TrackerFileState& state;
    // The instrument the instrument commands work on (the score editor's
    // current instrument; loading a bank makes it 1).
    int& currentInstrument;
    // The score editor, reset when a score is loaded (none: no editor to reset).
    ScoreEditor* editor = nullptr;
};

// Message box captions by kind.
inline constexpr const char* warningCaption = "Warning";
inline constexpr const char* informationCaption = "Information";
inline constexpr const char* confirmCaption = "Confirm";
inline constexpr const char* errorCaption = "Error";

// ---- scores ----

// Writes the score (version 2) to path, then offers the bank of the same name
// in instrumentBankDir ("Overwrite old SoundBank ..." / "Save SoundBank with
// same name ..."; saved at once with saveAllMode).
Status saveScore(TrackerFiles& t, const std::string& path);
// "Save Score As" after the dialog: the overwrite question, trackerScoreDir, saveScore.
Status saveScoreAs(TrackerFiles& t, const std::string& path);
// Where "Save All" saves without a dialog; empty when it needs one.
std::string saveAllPath(const TrackerFileState& state);
// "Save All" with a known name (saveAllMode SaveBankWithoutAsking).
Status saveAll(TrackerFiles& t);

// "Load Score" before its dialog: false when the user keeps the changed score.
[[nodiscard]] bool confirmLoadScore(TrackerFiles& t);
// "Load Score" after its dialog: extension rule, "file was not found", folder,
// loadTrackerScore. The caller then prepares the player (iniScore).
Status loadScoreCommand(TrackerFiles& t, const std::string& path);
// Reads a ".sco" or ".mco" file and runs the common end: Atari ST clock,
// play range, lastScoreName, the matching bank (auto-load or ask).
Status loadTrackerScore(TrackerFiles& t, const std::string& path);

// A score file read and parsed, with the bank that goes with it, ready to be
// put in place in one locked step: the playlist reads its next entry while
// the current one plays, and the audio thread only swaps it in.
struct PreparedScore {
    PreparedScore();
    ~PreparedScore();
    PreparedScore(PreparedScore&&) noexcept;
    PreparedScore& operator=(PreparedScore&&) noexcept;

    std::string path;
    std::unique_ptr<ParsedScore> parsed;
    std::unique_ptr<InstrumentBank> bank;  // the matching bank, when one was read
    HeldMessages messages;                 // the old-format notice, bank problems
};
// The settings a score file may leave alone, as the live score has them.
struct ScoreDefaults {
    uint16_t scoreTempo = 4;
    uint32_t soundSpeed = 6;
    uint32_t rowHighlight = 4;
};
// Reads and parses a ".sco" or ".mco" file and, when `withBank`, the bank of
// the same name in instrumentBankDir (a bank that fails is told, the score
// still loads). Touches nothing shared; on failure nothing is prepared.
Status prepareTrackerScore(const std::string& path, const ScoreDefaults& defaults, const TrackerFileState& state,
                           bool withBank, PreparedScore& out);
// Puts a prepared score (and its bank) in place, with the common end of a
// score load: Atari ST clock, the whole score as the play range, row 0. The
// old rows, names and bank are left in `prepared` (freed by its owner later).
void installPreparedScore(Score& score, InstrumentBank& bank, Chip& chip, PreparedScore& prepared)
    YM_REQUIRES(chip.chipLock);
// The window side's end of a prepared score's install: caption, score name,
// current instrument, and what the load had to tell.
void finishScoreLoad(TrackerFileState& state, int& currentInstrument, PreparedScore& prepared, Prompt& prompt);

// ---- instruments ----

// "Save Instrument" after the dialog, for instrument `currentInstrument`.
Status saveInstrument(TrackerFiles& t, const std::string& path);
// "Load Instrument" before its dialog: false when the user keeps the instrument.
[[nodiscard]] bool confirmLoadInstrument(TrackerFiles& t);
// "Load Instrument" after the dialog, into instrument `currentInstrument`.
Status loadInstrument(TrackerFiles& t, const std::string& path);

// ---- banks ----

// Writes the bank file.
Status saveInstrumentBank(TrackerFiles& t, const std::string& path);
// "Save Instrument Bank" after the dialog: overwrite question, instrumentBankDir, save.
Status saveInstrumentBankAs(TrackerFiles& t, const std::string& path);
// Reads a bank file into the bank (currentInstrument becomes 1).
Status loadInstrumentBank(TrackerFiles& t, const std::string& path);
// "Clear All Instruments" question of "Load Instrument Bank" and "New Instrument Bank".
[[nodiscard]] bool confirmClearAllInstruments(TrackerFiles& t);
// "Load Instrument Bank" after the question and the dialog.
Status loadInstrumentBankCommand(TrackerFiles& t, const std::string& path);
// "New Instrument Bank": the question, then clearMainInstrumentBank.
void newInstrumentBank(TrackerFiles& t);

// Folder of the bank that goes with a score outside the program (the command
// line): the score's own folder when the bank of the same name is there, else
// the "Instruments Bank" folder beside the score's folder when it is there,
// else the score's folder.
std::string matchingBankFolder(const std::string& scorePath);

}  // namespace ym
