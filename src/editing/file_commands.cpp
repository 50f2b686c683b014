/*
 * Moves scores, instruments and sound banks between disk and the live tracker state, asking and
 * reporting through a Prompt. A save builds the whole file image in memory and writes it in one
 * call; the score and bank changed flags are cleared only once that write has succeeded. A load
 * reads and parses into private objects first and then puts the result in place under the chip
 * lock, which the audio thread also works with. Score loading is split into prepare, install and
 * finish, so that disk work and messages stay outside the lock. A score and its bank are tied
 * together by base name: saving or loading the score leads on to the ".bnk" of that name in the
 * bank folder.
 */
#include "editing/file_commands.h"


#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "common/fileio.h"
#include "common/paths.h"
#include "common/safe_write.h"
#include "editing/score_editor.h"
#include "engine/chip.h"
#include "tracker/bank_file.h"
#include "tracker/score_file.h"

namespace ym {

namespace {

const std::string overwriteFileText = "Overwrite old file ";
const std::string scoreChangedText = "Score was change continue load      ";
const std::string fileNotFoundText = "file was not found          ";
const std::string overwriteBankText = "Overwrite old SoundBank ";
const std::string saveBankText = "Save SoundBank with same name ";
const std::string loadMatchingBankText = "Load matching SoundBank           ";
const std::string clearInstrumentText = "Clear Instrument            ";
const std::string clearAllInstrumentsText = "Clear All Instruments           ";
const std::string oldAtariFormatCaption = "Old Atari Format";

// The error_code overload keeps a failed lookup from throwing. A missing path, a folder and a path
// that cannot be examined all count as no file.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// A bare name gets no folder put in front of it, so it stays relative to the current directory.
std::string withExtension(const std::string& path, const std::string& ext) {
    if (path.find('/') == std::string::npos) return baseNameNoExtension(path) + ext;
    return joinPath(folderOf(path), baseNameNoExtension(path) + ext);
}

// Looks at the file name alone, so a dot in a folder name does not count as an extension. A single
// dot anywhere in the name does: "tune.v2" has one and gets no default added.
bool hasExtension(const std::string& path) { return fileNameOnly(path).find('.') != std::string::npos; }

// The extension as written ("" when none), for the exact comparisons.
std::string extensionExact(const std::string& path) {
    // The last dot decides and the case is kept: "a.b.sns" gives ".sns", and "a.SNS" gives ".SNS".
    const std::string name = fileNameOnly(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Returns the status it was given, so a caller can report a failure and return it in one
// expression. Success passes through without a message.
Status told(Prompt& prompt, Status st) {
    if (!st) prompt.tell(errorCaption, st.message, MessageIcon::Error);
    return st;
}

}  // namespace

// ---- scores ----

Status saveScore(TrackerFiles& t, const std::string& path) {
    // A score truncated to no rows has nothing a file could hold (the format
    // always has a first row): refused, the live score left as it is.
    if (t.score.scoreLength < 1) {
        // Every way out of this function turns the mode off. Left on, it would let the next
        // ordinary save write the bank without its question.
        t.state.saveAllMode = SaveAllMode::Off;
        return told(t.prompt, Status::failure(path + ": the score has no rows; nothing was saved"));
    }
    t.state.lastScoreName = baseNameNoExtension(path);

    // In one locked step: the playlist advance may put a score and bank in
    // place from the audio thread. The score then holds the rows as the file
    // has them; the file is written after.
    std::vector<uint8_t> image;
    {
        // The image and the row clean-up must see the same score, so both happen under one hold of
        // the lock.
        LockHolder lock(t.chip.chipLock);
        image = buildScoreImage(t.score, t.bank);
        // Only the ScoreContent part is copied, cleaned and put back; what the score holds besides
        // it is not carried through the copy.
        auto copy = std::make_unique<ScoreContent>(t.score);
        normaliseScoreRows(*copy);
        installScoreContent(t.score, std::move(*copy));
    }

    // A failed write returns before scoreChanged is cleared, so the score still counts as unsaved
    // work, and the bank is not touched either.
    if (Status st = writeFileAtomic(path, image); !st) {
        t.state.saveAllMode = SaveAllMode::Off;
        return told(t.prompt, st);
    }
    t.score.scoreChanged = false;

    // The bank goes to the bank folder, not beside the score: "songs/lead.sco" with the bank
    // folder "banks" leads to "banks/lead.bnk".
    const std::string bankPath = joinPath(t.state.folders.instrumentBankDir, baseNameNoExtension(path) + ".bnk");
    // A bank that cannot be written (protected, its folder gone) is said
    // before any question about it.
    if (Status st = checkOutputPath(bankPath); !st) {
        t.state.saveAllMode = SaveAllMode::Off;
        return told(t.prompt, st);
    }
    bool save = true;
    // Save All has set the mode and skips the question; an ordinary save asks, with a text that
    // depends on whether the bank file exists already.
    if (t.state.saveAllMode == SaveAllMode::Off) {
        const std::string question = fileExists(bankPath) ? overwriteBankText + quoted(bankPath) + std::string(17, ' ')
                                                          : saveBankText + bankPath + std::string(17, ' ');
        save = t.prompt.ask(confirmCaption, question);
    }
    // Turned off before the bank is written, so a failing bank save cannot leave it on. Declining
    // the bank is no failure, as the score itself has been saved.
    t.state.saveAllMode = SaveAllMode::Off;
    return save ? saveInstrumentBank(t, bankPath) : Status::success();
}

// Declining the overwrite question returns success and leaves the folder, the mode and the file as
// they were.
Status saveScoreAs(TrackerFiles& t, const std::string& path) {
    if (t.score.scoreLength < 1) return saveScore(t, path);  // refused there, with the message
    const std::string target = hasExtension(path) ? path : path + ".sco";
    if (Status st = checkOutputPath(target); !st) return told(t.prompt, st);  // no question it could not honour
    if (fileExists(target) && !t.prompt.ask(confirmCaption, overwriteFileText + quoted(target) + std::string(17, ' ')))
        return Status::success();
    t.state.saveAllMode = SaveAllMode::Off;
    // Stored before saving because saveAllPath later joins this folder with the name that
    // saveScore remembers.
    t.state.folders.trackerScoreDir = rememberedFolderOf(target);
    return saveScore(t, target);
}

// The extension is fixed, so a score loaded from "lead.mco" is saved by Save All as "lead.sco" in
// the same folder.
std::string saveAllPath(const TrackerFileState& state) {
    if (state.lastScoreName.empty()) return {};
    return joinPath(state.folders.trackerScoreDir, state.lastScoreName + ".sco");
}

Status saveAll(TrackerFiles& t) {
    const std::string path = saveAllPath(t.state);
    if (path.empty()) return Status::failure("no score name yet: use Save Score As");
    // Set for this one save only; saveScore turns it off again whatever the outcome.
    t.state.saveAllMode = SaveAllMode::SaveBankWithoutAsking;
    return saveScore(t, path);
}

bool confirmLoadScore(TrackerFiles& t) {
    // Changed instruments go too when the score brings its bank.
    return !holdsUnsavedWork(t.score) || t.prompt.ask(confirmCaption, scoreChangedText);
}

Status loadScoreCommand(TrackerFiles& t, const std::string& chosen) {
    // Any other extension becomes ".sco"; a ".SCO" name is kept as it is, as
    // file names differ by case here.
    const std::string ext = extensionLower(chosen);
    // The existence test below uses the changed name: choosing "lead.txt" looks for "lead.sco".
    const std::string path = ext == "mco" || ext == "sco" ? chosen : withExtension(chosen, ".sco");
    if (!fileExists(path)) {
        t.prompt.tell(informationCaption, fileNotFoundText, MessageIcon::Information);
        return Status::failure(path + ": file was not found");
    }
    // Reached only for a file that exists, so a mistyped name does not move the remembered folder.
    t.state.folders.trackerScoreDir = rememberedFolderOf(path);
    return loadTrackerScore(t, path);
}

// Defaulted here and not in the header, which only declares ParsedScore: destroying a unique_ptr
// needs the complete type.
PreparedScore::PreparedScore() = default;
PreparedScore::~PreparedScore() = default;
PreparedScore::PreparedScore(PreparedScore&&) noexcept = default;
PreparedScore& PreparedScore::operator=(PreparedScore&&) noexcept = default;

namespace {

// Used by both the preparing and the interactive load, so the two look for the same bank file.
std::string matchingBankPath(const TrackerFileState& state, const std::string& scorePath) {
    return joinPath(state.folders.instrumentBankDir, baseNameNoExtension(scorePath) + ".bnk");
}

// Reads a bank file into `out`; problems with single records are told through `prompt`.
Status readBankFile(const std::string& path, InstrumentBank& out, Prompt& prompt) {
    std::vector<uint8_t> data;
    if (Status st = readWholeFile(path, data, bankFileSizeLimit); !st) return st;
    BankReadInfo info;
    if (Status st = parseBankImage(data, path, out, info); !st) return st;
    // A bad single record is only a warning and the read still succeeds. The failures above are
    // returned untold, since each caller reports them in its own way.
    if (!info.problem.empty()) prompt.tell(warningCaption, info.problem, MessageIcon::Warning);
    return Status::success();
}

}  // namespace

// Notices are collected in out.messages and shown later by whoever replays them. The failure that
// is returned is not among them, so the caller has to tell it.
Status prepareTrackerScore(const std::string& path, const ScoreDefaults& defaults, const TrackerFileState& state,
                           bool withBank, PreparedScore& out) {
    out.path = path;
    std::vector<uint8_t> data;
    if (Status st = readWholeFile(path, data, scoreFileSizeLimit - 1); !st) return st;

    // The size is tested first so that memcmp cannot read past a shorter file. Data with this
    // start gets no old-format notice from the version test below.
    const bool oldLayout = data.size() >= 4 && std::memcmp(data.data(), "FIZZ", 4) == 0;
    if (looksLikeScore(data) && !oldLayout && data[8] != '2')
        out.messages.tell(warningCaption, oldScoreFormatWarning, MessageIcon::Warning);

    // Settings a file may leave alone keep their values.
    out.parsed = std::make_unique<ParsedScore>();
    out.parsed->content.scoreTempo = defaults.scoreTempo;
    out.parsed->content.soundSpeed = defaults.soundSpeed;
    out.parsed->content.rowHighlight = defaults.rowHighlight;
    if (Status st = parseScoreImage(data, path, *out.parsed); !st) {
        // Keeps the rule that a non-null `parsed` is a completely parsed score;
        // installPreparedScore dereferences it without a test.
        out.parsed.reset();
        return st;
    }
    // Names are cut here, so the install only swaps them in.
    for (auto& name : out.parsed->names)
        if (name && name->size() > size_t(maxInstrumentNameLength)) name->resize(size_t(maxInstrumentNameLength));

    const std::string bankPath = matchingBankPath(state, path);
    if (withBank && fileExists(bankPath)) {
        // The bank is read into its own object and handed over only when the read succeeded. A
        // null out.bank therefore tells the install to leave the live bank alone.
        auto bank = std::make_unique<InstrumentBank>();
        if (Status st = readBankFile(bankPath, *bank, out.messages); !st)
            out.messages.tell(errorCaption, st.message, MessageIcon::Error);  // the score still loads
        else
            out.bank = std::move(bank);
    }
    return Status::success();
}

// Needs prepared.parsed to be set. The content goes in first because the tick interval and the
// play range below are derived from the newly installed values.
void installPreparedScore(Score& score, InstrumentBank& bank, Chip& chip, PreparedScore& prepared) {
    ParsedScore& parsed = *prepared.parsed;
    // Swaps, not copies, where memory is involved: the old titles and names
    // stay in `prepared`, so an install on the audio thread frees nothing.
    installScoreContent(score, std::move(parsed.content));
    score.scoreChanged = false;
    // Instrument numbers start at 1. A name the file did not give is null here, and the live name
    // then stays.
    for (int i = 1; i <= instrumentCount; ++i)
        if (parsed.names[size_t(i)]) bank.instrumentNames[size_t(i)].swap(*parsed.names[size_t(i)]);
    // Reads the speed that installScoreContent has just put in place. For the other format the
    // chip's tick interval is left as it is.
    if (parsed.format == ScoreFormat::sco) chip.setTrackerTickInterval(trackerTickIntervalFor(score.soundSpeed));
    if (parsed.activeTempo) score.activeTempo = *parsed.activeTempo;
    // Comes after the score's own names, so where a bank was read its names replace those from the
    // score file.
    if (prepared.bank) {
        bank.instrumentRecords = prepared.bank->instrumentRecords;
        bank.synthWaves = prepared.bank->synthWaves;
        bank.instrumentNames.swap(prepared.bank->instrumentNames);
        score.bankChanged = false;
    }
    // Common end: scores always play at the Atari ST clock, over the whole score.
    chip.selectClockMode(0);
    score.playFromRow = 0;
    // The length belongs to the new content, so this must follow the install.
    score.playToRow = score.scoreLength;
    score.playRow = 0;
}

// Can run after the install: that empties parsed->content but leaves the format readable. The
// messages come last and belong outside the chip lock, as a prompt may wait for the user.
void finishScoreLoad(TrackerFileState& state, int& currentInstrument, PreparedScore& prepared, Prompt& prompt) {
    state.trackerCaption =
        prepared.parsed && prepared.parsed->format == ScoreFormat::mco ? oldAtariFormatCaption : std::string();
    state.lastScoreName = baseNameNoExtension(prepared.path);
    if (prepared.bank) currentInstrument = 1;
    prepared.messages.replayTo(prompt);
}

Status loadTrackerScore(TrackerFiles& t, const std::string& path) {
    ScoreDefaults defaults;
    {
        // Held just long enough to copy three settings; reading and parsing the file then run
        // without stopping the player.
        LockHolder lock(t.chip.chipLock);
        defaults = {t.score.scoreTempo, t.score.soundSpeed, t.score.rowHighlight};
    }
    PreparedScore prepared;
    // The bank is left out here because the user may first have to be asked about it, which
    // happens at the end.
    if (Status st = prepareTrackerScore(path, defaults, t.state, false, prepared); !st) {
        // The held notices come before the error, in the order in which they arose.
        prepared.messages.replayTo(t.prompt);
        return told(t.prompt, st);
    }
    {
        // One locked step: the player never sees the new rows with the old
        // tempo, clock or play range.
        LockHolder lock(t.chip.chipLock);
        installPreparedScore(t.score, t.bank, t.chip, prepared);
        if (t.editor) {
            t.editor->chipLockHeld();
            t.editor->resetForNewScoreLocked();
        }
    }
    finishScoreLoad(t.state, t.currentInstrument, prepared, t.prompt);
    const std::string bankPath = matchingBankPath(t.state, path);
    // With auto-load on, the question is skipped. Declining it keeps the present bank beside the
    // new score.
    if (fileExists(bankPath) && (t.state.autoLoadInstrumentBank || t.prompt.ask(confirmCaption, loadMatchingBankText)))
        (void)loadInstrumentBank(t, bankPath);  // its failure is told; the score stays loaded
    return Status::success();
}

// ---- instruments ----

Status saveInstrument(TrackerFiles& t, const std::string& chosen) {
    const int n = t.currentInstrument;
    // A number outside 1..instrumentCount, or a type other than standard and synth, has nothing to
    // save and counts as success without a message.
    if (n < 1 || n > instrumentCount) return Status::success();
    const InstrumentRecord& rec = t.bank.record(n);
    if (rec.instType != instTypeStandard && rec.instType != instTypeSynth) return Status::success();
    const bool synth = rec.instType == instTypeSynth;
    // A synth instrument gets ".sns" whatever was chosen, so "lead.ins" becomes "lead.sns":
    // loadInstrument picks the layout by extension. A standard one keeps an extension that was
    // typed.
    const std::string path = synth ? withExtension(chosen, ".sns") : (hasExtension(chosen) ? chosen : chosen + ".ins");
    if (Status st = checkOutputPath(path); !st) return told(t.prompt, st);
    if (fileExists(path) && !t.prompt.ask(confirmCaption, overwriteFileText + quoted(path) + std::string(18, ' ')))
        return Status::success();
    t.state.folders.instrumentDir = rememberedFolderOf(path);
    const std::vector<uint8_t> image =
        buildInstrumentImage(rec, t.bank.instrumentNames[size_t(n)], synth ? &t.bank.synthWave(rec.waveNumber) : nullptr);
    return told(t.prompt, writeFileAtomic(path, image));
}

bool confirmLoadInstrument(TrackerFiles& t) {
    const int n = t.currentInstrument;
    if (n < 1 || n > instrumentCount) return false;
    // An instrument without a name can still hold settings, so both the name and the record are
    // looked at before the question is left out.
    const bool inUse = !t.bank.instrumentNames[size_t(n)].empty() || t.bank.record(n).anyNonZero(127);
    return !inUse || t.prompt.ask(confirmCaption, clearInstrumentText);
}

Status loadInstrument(TrackerFiles& t, const std::string& path) {
    const int n = t.currentInstrument;
    if (n < 1 || n > instrumentCount) return Status::success();
    if (!fileExists(path)) {
        t.prompt.tell(informationCaption, fileNotFoundText, MessageIcon::Information);
        return Status::failure(path + ": file was not found");
    }
    t.state.folders.instrumentDir = rememberedFolderOf(path);
    const std::string ext = extensionExact(path);
    // The comparison is exact: ".INS" is not taken, and such a file ends the command with nothing
    // loaded and no message.
    if (ext != ".ins" && ext != ".sns") return Status::success();
    const bool synth = ext == ".sns";

    std::vector<uint8_t> data;
    if (Status st = readWholeFile(path, data, instrumentFileSizeLimit); !st) return told(t.prompt, st);
    ParsedInstrumentFile parsed;
    if (Status st = parseInstrumentImage(data, synth, path, parsed); !st) return told(t.prompt, st);

    // Work on a copy; the live bank changes only when every record found a place.
    auto work = std::make_unique<InstrumentBank>(t.bank);
    InstrumentRecord& current = work->record(n);
    // The old synth wave goes unless another synth instrument still plays that slot.
    if (current.instType == instTypeSynth && current.waveNumber < synthWaveSlots) {
        bool shared = false;
        // Slots count from 0 and instruments from 1, so instrument n sits at n - 1 and is left out
        // of the search.
        for (int s = 0; s < instrumentSlots; ++s)
            if (s != n - 1 && work->instrumentRecords[size_t(s)].instType == instTypeSynth &&
                work->instrumentRecords[size_t(s)].waveNumber == current.waveNumber)
                shared = true;
        // An all-zero wave marks a free slot for the search below, so clearing the old wave lets
        // the new one take its place.
        if (!shared) work->synthWaves[current.waveNumber].fill(0);
    }
    // Each record is written to the same instrument, so with several records the last one stays.
    for (const InstrumentFileRecord& r : parsed.records) {
        current = r.record;
        work->instrumentNames[size_t(n)] = r.name;
        // Only a synth instrument with pulse width 0 plays a stored wave; the others need no slot.
        if (!synth || current.pulseWidth != 0) continue;
        int slot = 0;
        while (slot < synthWaveSlots && work->synthWaves[size_t(slot)] != WaveSteps{}) ++slot;
        // Returning here drops the working copy, so the live bank keeps its old instrument and
        // waves.
        if (slot == synthWaveSlots)
            return told(t.prompt, Status::failure(path + ": no free synth wave slot for the instrument's wave; nothing was loaded"));
        work->synthWaves[size_t(slot)] = r.wave;
        current.waveNumber = uint8_t(slot);
    }
    {
        LockHolder lock(t.chip.chipLock);
        installBank(t.bank, *work);
    }
    t.score.bankChanged = true;  // the bank now differs from its file
    if (!parsed.problem.empty()) t.prompt.tell(warningCaption, parsed.problem, MessageIcon::Warning);
    return Status::success();
}

// ---- banks ----

Status saveInstrumentBank(TrackerFiles& t, const std::string& path) {
    const Status st = told(t.prompt, writeFileAtomic(path, buildBankImage(t.bank)));
    // After a failed write the bank still counts as changed.
    if (st) t.score.bankChanged = false;
    return st;
}

Status saveInstrumentBankAs(TrackerFiles& t, const std::string& chosen) {
    const std::string path = hasExtension(chosen) ? chosen : chosen + ".bnk";
    if (Status st = checkOutputPath(path); !st) return told(t.prompt, st);
    if (fileExists(path) && !t.prompt.ask(confirmCaption, overwriteFileText + quoted(path) + std::string(18, ' ')))
        return Status::success();
    t.state.folders.instrumentBankDir = rememberedFolderOf(path);
    return saveInstrumentBank(t, path);
}

Status loadInstrumentBank(TrackerFiles& t, const std::string& path) {
    auto loaded = std::make_unique<InstrumentBank>();
    // Record problems are held back until the new bank is in place and the lock released. When the
    // read fails there are none to lose, as readBankFile tells them only on success.
    HeldMessages problems;
    if (Status st = readBankFile(path, *loaded, problems); !st) return told(t.prompt, st);
    {
        LockHolder lock(t.chip.chipLock);
        installBank(t.bank, *loaded);
    }
    t.score.bankChanged = false;
    t.currentInstrument = 1;
    problems.replayTo(t.prompt);
    return Status::success();
}

bool confirmClearAllInstruments(TrackerFiles& t) { return t.prompt.ask(confirmCaption, clearAllInstrumentsText); }

Status loadInstrumentBankCommand(TrackerFiles& t, const std::string& path) {
    t.state.folders.instrumentBankDir = rememberedFolderOf(path);
    return loadInstrumentBank(t, path);
}

void newInstrumentBank(TrackerFiles& t) {
    // Asked before the lock is taken, so the player does not wait on an open question.
    if (!confirmClearAllInstruments(t)) return;
    LockHolder lock(t.chip.chipLock);
    clearMainInstrumentBank(t.bank);
    t.score.bankChanged = false;
}

// For a score in "/m/Scores" named "a.sco" the places tried are "/m/Scores/a.bnk" and then
// "/m/Instruments Bank/a.bnk". The second folder is chosen only when it holds that bank file, not
// for merely existing. Lookup errors count as not found.
std::string matchingBankFolder(const std::string& scorePath) {
    namespace fs = std::filesystem;
    const std::string own = folderOf(scorePath);
    const std::string name = baseNameNoExtension(scorePath) + ".bnk";
    std::error_code ec;
    if (fs::is_regular_file(fs::path(own) / name, ec)) return own;
    const fs::path sibling = fs::path(own).parent_path() / "Instruments Bank";
    if (fs::is_regular_file(sibling / name, ec)) return sibling.string();
    return own;
}

}  // namespace ym
