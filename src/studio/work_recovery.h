// The recovery copy of the tracker's unsaved work, so that a crash, a kill or
// a power cut costs at most a minute of it: the score and the bank as
// "Recovery.sco" and "Recovery.bnk" in the program folder, in the program's
// own formats, and "Recovery.ini" saying which score they are (its name and
// folders), what was changed and when the copy was written. Every file goes
// through the safe-write path, so a copy is whole or the previous one stays.
//
// The copy is written as soon as the work holds unsaved changes, then once a
// minute while it does (skipped when nothing changed since), and when a
// signal ends the program; it goes once nothing is unsaved (a save) and when
// the program ends cleanly. At the next start it is offered back.
//
// One program at a time keeps the copy: the first to start holds a lock on
// "Recovery.lock" (the system drops it when the process ends, however it
// ends); another one started meanwhile neither offers the copy, which is the
// first one's live work, nor writes one of its own.
//
// Module studio (no Qt). Window thread: the score and bank are copied in one
// locked step; the files are built and written outside the lock, so the
// audio thread never waits for the disk.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/prompt.h"
#include "common/profile_file.h"
#include "common/status.h"

namespace ym {

class Studio;

inline constexpr const char* recoveryScoreFileName = "Recovery.sco";
inline constexpr const char* recoveryBankFileName = "Recovery.bnk";
inline constexpr const char* recoveryNoteFileName = "Recovery.ini";
inline constexpr const char* recoveryLockFileName = "Recovery.lock";
inline constexpr std::chrono::seconds recoveryInterval{60};

// What "Recovery.ini" holds.
struct RecoveryNote {
    std::string scoreName;                // file name without folder and extension; "" when the score had none
    std::string scoreFolder, bankFolder;  // where Save All writes them
    bool scoreChanged = true, bankChanged = false;
    int64_t writtenAt = 0;                // seconds since 1970, UTC
    bool operator==(const RecoveryNote&) const = default;
};

// The note in a profile; keys that are missing or unreadable give the defaults.
RecoveryNote recoveryNoteFromProfile(const ProfileFile& profile);
void writeRecoveryNote(const RecoveryNote& note, ProfileFile& profile);

// The start-up question: when the copy was written (local time) and whose it is.
std::string recoveryOfferText(const RecoveryNote& note);
inline constexpr const char* recoveryCaption = "Recovery copy";

class WorkRecovery {
public:
    using Clock = std::chrono::steady_clock;

    // `folder`: the program folder (made when missing).
    WorkRecovery(Studio& studio, std::string folder, std::chrono::seconds interval = recoveryInterval);
    ~WorkRecovery();
    WorkRecovery(const WorkRecovery&) = delete;
    WorkRecovery& operator=(const WorkRecovery&) = delete;
    // False when another program keeps the copy: this one then does nothing.
    bool keepsTheCopy() const { return lockFd_ >= 0; }

    // The window timer's call (about once a second): writes the copy when it
    // is due, removes the one this run wrote once nothing is unsaved.
    void tick(Clock::time_point now);
    // A signal ends the program: a copy of the unsaved work now, whether or
    // not one is due. Without unsaved work the copy this run wrote goes; one
    // a previous run left (not answered yet) stays.
    Status keepForNextStart();
    // A clean end, or the offered copy turned down: every copy goes.
    void discard();

    // At the start: the copy a previous run left (its note and score are there).
    std::optional<RecoveryNote> find() const;
    // Puts that copy back as the tracker's score and bank, unsaved, named
    // and placed as when it was written. The files stay until the work is
    // saved or the program ends cleanly.
    Status restore(Prompt& prompt);

    std::string scorePath() const;
    std::string bankPath() const;
    std::string notePath() const;

private:
    Status write();
    void removeFiles();

    Studio& studio_;
    std::string folder_;
    int lockFd_ = -1;
    std::chrono::seconds interval_;
    bool written_ = false;  // this run's copy is on disk
    bool wasUnsaved_ = false;
    Clock::time_point due_{};
    // What the files hold, so an unchanged score and bank are not written again.
    std::vector<uint8_t> scoreImage_, bankImage_;
    RecoveryNote note_;
};

}  // namespace ym
