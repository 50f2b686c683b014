// The tracker's file commands without a window: saving and loading scores,
// instruments and banks, with their questions and messages. A window (or
// ymtool, or a test) picks the file names and answers through the Prompt.
//
// Every failure is told through the prompt (and returned); a failed load
// leaves the previous score or instrument as it was, a failed save leaves the
// previous file as it was.
#pragma once

#include <string>

#include "common/prompt.h"
#include "common/status.h"
#include "tracker/instrument.h"
#include "tracker/score.h"

namespace ym {

class Chip;

struct TrackerFolders {
    std::string trackerScoreDir;
    std::string instrumentBankDir;
    std::string instrumentDir;
};

struct TrackerFileState {
    TrackerFolders folders;
    // The score last loaded or saved: file name without folder and extension.
    std::string lastScoreName;
    bool autoLoadInstrumentBank = false;  // "Auto Load Instrument bank"
    int saveAllMode = 0;                  // 1 while "Save All" saves the bank without asking
    int currentInstrument = 1;            // 1..254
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
};

// Message box captions by kind.
inline constexpr const char* warningCaption = "Warning";
inline constexpr const char* informationCaption = "Information";
inline constexpr const char* confirmCaption = "Confirm";
inline constexpr const char* errorCaption = "Error";

// "dir/name" (just name when dir is empty).
std::string joinPath(const std::string& dir, const std::string& name);

// ---- scores ----

// Writes the score (version 2) to path, then offers the bank of the same name
// in instrumentBankDir ("Overwrite old SoundBank ..." / "Save SoundBank with
// same name ..."; saved at once with saveAllMode).
Status main_Save_Score(TrackerFiles& t, const std::string& path);
// "Save Score As" after the dialog: the overwrite question, trackerScoreDir, main_Save_Score.
Status saveScoreAs(TrackerFiles& t, const std::string& path);
// Where "Save All" saves without a dialog; empty when it needs one.
std::string saveAllPath(const TrackerFileState& state);
// "Save All" with a known name (saveAllMode 1).
Status saveAll(TrackerFiles& t);

// "Load Score" before its dialog: false when the user keeps the changed score.
bool confirmLoadScore(TrackerFiles& t);
// "Load Score" after its dialog: extension rule, "file was not found", folder,
// load_tracker_score. The caller then prepares the player (ini_score).
Status loadScoreCommand(TrackerFiles& t, const std::string& path);
// Reads a ".sco" or ".mco" file and runs the common end: Atari ST clock,
// play range, lastScoreName, the matching bank (auto-load or ask).
Status load_tracker_score(TrackerFiles& t, const std::string& path);

// ---- instruments ----

// "Save Instrument" after the dialog, for instrument `currentInstrument`.
Status save_Instruments_main(TrackerFiles& t, const std::string& path);
// "Load Instrument" before its dialog: false when the user keeps the instrument.
bool confirmLoadInstrument(TrackerFiles& t);
// "Load Instrument" after the dialog, into instrument `currentInstrument`.
Status Load_Main_Instrument(TrackerFiles& t, const std::string& path);

// ---- banks ----

// Writes the bank file.
Status Save_instruments_block(TrackerFiles& t, const std::string& path);
// "Save Instrument Bank" after the dialog: overwrite question, instrumentBankDir, save.
Status saveInstrumentBankAs(TrackerFiles& t, const std::string& path);
// Reads a bank file into the bank (currentInstrument becomes 1).
Status Load_Main_instruments_bank(TrackerFiles& t, const std::string& path);
// "Clear All Instruments" question of "Load Instrument Bank" and "New Instrument Bank".
bool confirmClearAllInstruments(TrackerFiles& t);
// "Load Instrument Bank" after the question and the dialog.
Status loadInstrumentBankCommand(TrackerFiles& t, const std::string& path);
// "New Instrument Bank": the question, then Clear_Main_instrument_Bank.
void newInstrumentBank(TrackerFiles& t);

// Folder of the bank that goes with a score outside the program (the command
// line): the score's own folder when the bank of the same name is there, else
// the "Instruments Bank" folder beside the score's folder when it is there,
// else the score's folder.
std::string matchingBankFolder(const std::string& scorePath);

}  // namespace ym
