/*
 * Keeps a copy of unsaved tracker work on disk, so that it can be offered again after a run that
 * ended without saving. A lock file gives the folder to one running instance at a time. Regular
 * ticks write the copy while there is unsaved work and remove it once there is none. The copy is a
 * score, a bank and a note; the note is written last and removed first, so its presence marks a
 * complete copy. At a later start, find reads the note, and restore hands the work back to the
 * studio with its names and changed flags.
 */
#include "studio/work_recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <charconv>
#include <ctime>
#include <filesystem>
#include <memory>

#include "common/fileio.h"
#include "common/paths.h"
#include "studio/studio.h"
#include "tracker/bank_file.h"
#include "tracker/score_file.h"

namespace ym {

namespace {

constexpr const char* section = "Recovery";

// The time is left out of the comparison; otherwise every write would look new and the files would
// be rewritten without need.
bool sameWork(const RecoveryNote& a, const RecoveryNote& b) {
    RecoveryNote c = b;
    c.writtenAt = a.writtenAt;
    return a == c;
}

}  // namespace

// Keys missing from the note fall back to a changed score and an unchanged bank, so the restored
// score still counts as unsaved.
RecoveryNote recoveryNoteFromProfile(const ProfileFile& profile) {
    RecoveryNote note;
    note.scoreName = profile.readString(section, "Score name", "");
    note.scoreFolder = profile.readString(section, "Tracker", "");
    note.bankFolder = profile.readString(section, "Instruments Bank", "");
    note.scoreChanged = profile.readInt(section, "Score changed", 1) != 0;
    note.bankChanged = profile.readInt(section, "Bank changed", 0) != 0;
    // Seconds do not fit the profile's 32-bit integers for ever.
    const std::string written = profile.readString(section, "Written", "0");
    int64_t seconds = 0;
    const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), seconds);
    // The whole text must be a number that is not negative: "12x", "-5" and a value too large for
    // 64 bits all give 0.
    note.writtenAt = error == std::errc() && end == written.data() + written.size() && seconds >= 0 ? seconds : 0;
    return note;
}

void writeRecoveryNote(const RecoveryNote& note, ProfileFile& profile) {
    profile.writeString(section, "Score name", note.scoreName);
    profile.writeString(section, "Tracker", note.scoreFolder);
    profile.writeString(section, "Instruments Bank", note.bankFolder);
    profile.writeInt(section, "Score changed", note.scoreChanged ? 1 : 0);
    profile.writeInt(section, "Bank changed", note.bankChanged ? 1 : 0);
    profile.writeString(section, "Written", std::to_string(note.writtenAt));
}

std::string recoveryOfferText(const RecoveryNote& note) {
    const std::time_t when = std::time_t(note.writtenAt);
    std::tm local{};
    // This text stays in place when the time cannot be converted.
    char stamp[64] = "an unknown time";
    if (localtime_r(&when, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d at %H:%M:%S", &local);
    std::string text = "YM Studio ended without saving the tracker's work. A recovery copy of it was written on ";
    text += stamp;
    if (!note.scoreName.empty()) text += " (score \"" + note.scoreName + "\")";
    text += ".\nOpen it? No deletes the copy.";
    return text;
}

WorkRecovery::WorkRecovery(Studio& studio, std::string folder, std::chrono::seconds interval)
    : studio_(studio), folder_(std::move(folder)), interval_(interval) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::string lock = joinPath(folder_, recoveryLockFileName);
    // Close-on-exec keeps a program started from here from inheriting the descriptor, which would
    // hold the lock after this process has gone.
    lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Does not wait: if another instance has the folder, this one goes on with lockFd_ at -1. The
    // kernel drops the lock when its holder ends, even in a crash, so a lock file left behind
    // blocks nobody.
    if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

WorkRecovery::~WorkRecovery() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::string WorkRecovery::scorePath() const { return joinPath(folder_, recoveryScoreFileName); }
std::string WorkRecovery::bankPath() const { return joinPath(folder_, recoveryBankFileName); }
std::string WorkRecovery::notePath() const { return joinPath(folder_, recoveryNoteFileName); }

void WorkRecovery::tick(Clock::time_point now) {
    if (!keepsTheCopy()) return;
    const bool unsaved = holdsUnsavedWork(studio_.score());
    if (!unsaved) {
        wasUnsaved_ = false;
        // Only a copy written by this run is removed here. One left by an earlier run stays until
        // it is discarded or overwritten.
        if (written_) removeFiles();
        return;
    }
    // The first change is kept at once, later ones once a minute.
    if (!wasUnsaved_) due_ = now;
    wasUnsaved_ = true;
    if (now < due_) return;
    due_ = now + interval_;
    (void)write();  // a failed copy is tried again a minute on; the work itself is untouched
}

// Writes without waiting for the due time, and hands a failure to the caller, where tick drops it.
Status WorkRecovery::keepForNextStart() {
    if (!keepsTheCopy()) return Status::success();
    if (holdsUnsavedWork(studio_.score())) return write();
    if (written_) removeFiles();
    return Status::success();
}

// Unlike tick, this does not ask whether this run wrote the files, so a copy from an earlier run
// goes too.
void WorkRecovery::discard() {
    if (keepsTheCopy()) removeFiles();
}

Status WorkRecovery::write() {
    auto score = std::make_unique<ScoreContent>();
    auto bank = std::make_unique<InstrumentBank>();
    // The chip lock is held only for this copy; building the images and writing the files happen
    // outside it.
    studio_.copyTrackerWork(*score, *bank);
    RecoveryNote note;
    const TrackerFileState& files = studio_.trackerFiles();
    note.scoreName = files.lastScoreName;
    note.scoreFolder = files.folders.trackerScoreDir;
    note.bankFolder = files.folders.instrumentBankDir;
    note.scoreChanged = studio_.score().scoreChanged.load();
    note.bankChanged = studio_.score().bankChanged.load();
    note.writtenAt = int64_t(std::time(nullptr));
    std::vector<uint8_t> scoreImage = buildScoreImage(*score, *bank);
    std::vector<uint8_t> bankImage = buildBankImage(*bank);
    // Nothing is written when the bytes, names and flags all match the last copy. The time in the
    // note on disk then stays that of the earlier write.
    if (written_ && scoreImage == scoreImage_ && bankImage == bankImage_ && sameWork(note, note_))
        return Status::success();
    // The note goes last: it names a copy whose two files are complete.
    if (Status st = writeFileAtomic(bankPath(), bankImage); !st) return st;
    if (Status st = writeFileAtomic(scorePath(), scoreImage); !st) return st;
    ProfileFile profile;
    writeRecoveryNote(note, profile);
    if (Status st = profile.save(notePath()); !st) return st;
    // Remembered only after all three files are written, so a failure partway cannot make the next
    // attempt pass for unchanged.
    written_ = true;
    scoreImage_ = std::move(scoreImage);
    bankImage_ = std::move(bankImage);
    note_ = note;
    return Status::success();
}

void WorkRecovery::removeFiles() {
    std::error_code ec;
    // The note first: without it no copy is offered, whatever else is left.
    for (const std::string& path : {notePath(), scorePath(), bankPath()}) std::filesystem::remove(path, ec);
    // With this false the next write cannot be skipped as unchanged, so note_ may keep its old
    // value.
    written_ = false;
    scoreImage_.clear();
    bankImage_.clear();
}

// The bank file is not required here, since restore can do without it. A note that cannot be
// loaded counts as no copy.
std::optional<RecoveryNote> WorkRecovery::find() const {
    if (!keepsTheCopy()) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(notePath(), ec) || !std::filesystem::is_regular_file(scorePath(), ec))
        return std::nullopt;
    ProfileFile profile;
    if (!ProfileFile::load(notePath(), profile)) return std::nullopt;
    return recoveryNoteFromProfile(profile);
}

// All files are read and parsed before the studio is touched, so a failure leaves the present work
// as it was. The copy itself stays on disk.
Status WorkRecovery::restore(Prompt& prompt) {
    const std::optional<RecoveryNote> note = find();
    if (!note) return Status::failure(notePath() + ": no recovery copy");
    PreparedScore prepared;
    // False here leaves out the automatic bank load that playlist entries ask for; the bank comes
    // from the copy's own file below.
    if (Status st = prepareTrackerScore(scorePath(), ScoreDefaults{}, TrackerFileState{}, false, prepared); !st)
        return st;
    std::error_code ec;
    if (std::filesystem::is_regular_file(bankPath(), ec)) {
        std::vector<uint8_t> data;
        auto bank = std::make_unique<InstrumentBank>();
        BankReadInfo info;
        if (Status st = readWholeFile(bankPath(), data, bankFileSizeLimit); !st) return st;
        if (Status st = parseBankImage(data, bankPath(), *bank, info); !st) return st;
        // A flaw that still leaves a usable bank is queued with the score's messages and does not
        // stop the restore.
        if (!info.problem.empty()) prepared.messages.tell(warningCaption, info.problem, MessageIcon::Warning);
        prepared.bank = std::move(bank);
    }
    // The score was read from the recovery folder, so its real name and folders come from the
    // note. Without them a later save would not go back to the user's own file.
    TrackerFileState names;
    names.lastScoreName = note->scoreName;
    names.folders.trackerScoreDir = note->scoreFolder;
    names.folders.instrumentBankDir = note->bankFolder;
    studio_.restoreTrackerWork(prepared, names, note->scoreChanged, note->bankChanged, prompt);
    return Status::success();
}

}  // namespace ym
