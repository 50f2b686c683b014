// The playlist advance. The window thread decides and reads the next entry
// ahead, while the current one plays (and again whenever the list, the
// current entry or the mode changes); at the entry's end the audio thread
// only swaps it in, within the locked render of that frame, so the next
// frame is already the new entry's and nothing waits on the window.
//
// When nothing was prepared in time (the window thread was busy at the very
// start of an entry, or an entry ended twice between two of its ticks), the
// audio thread stops and waits for the window side instead, at most
// advanceWaitLimitMs_, rendering silence if no answer comes.
#include <chrono>

#include "studio/advance_takeover.h"
#include "studio/studio.h"

namespace ym {

using Lock = LockHolder;

std::unique_ptr<PreparedAdvance> Studio::decideAdvance() {
    auto a = std::make_unique<PreparedAdvance>();
    a->playlistRevision = playlist_.revision();
    const int count = playlist_.count();
    if (count == 0) {
        // The list was emptied while the entry played: nothing to go on with.
        a->step = PreparedAdvance::Step::Stop;
        a->listEnds = true;
        return a;
    }
    int index = playlist_.currentIndex() + 1;
    a->step = PreparedAdvance::Step::Next;
    switch (playlist_.playMode()) {
    case PlayMode::Repeat: a->step = PreparedAdvance::Step::Stop; return a;
    case PlayMode::Random: index = pickRandomEntry(); break;
    case PlayMode::Normal:
        if (index > count - 1) {
            index = 0;
            a->step = PreparedAdvance::Step::FirstEntryAndEnd;
            a->listEnds = true;
        }
        break;
    }
    const PlaylistEntry& entry = playlist_.entry(index);
    a->entry = prepareEntry(index, entry.name, entry.repeatCount, scoreDefaults(), files_);
    return a;
}

void Studio::keepAdvancePrepared() {
    if (!prepareAdvance_) return;
    if (playlist_.empty()) {
        // No entry can end inside a playlist now; an advance kept from the
        // list as it was goes.
        std::unique_ptr<PreparedAdvance> outdated;
        Lock lock(live_.chip().chipLock);
        if (prepared_ && !prepared_->applied) outdated.swap(prepared_);
        return;
    }
    {
        Lock lock(live_.chip().chipLock);
        if (prepared_ && !prepared_->applied && prepared_->playlistRevision == playlist_.revision()) return;
    }
    std::unique_ptr<PreparedAdvance> fresh = decideAdvance();
    {
        Lock lock(live_.chip().chipLock);
        // An advance applied meanwhile is finished by the next tick; this one
        // was decided from the list as it stood before it and waits for that.
        if (prepared_ && prepared_->applied) return;
        prepared_.swap(fresh);
    }
    // `fresh` now holds the outdated advance: freed here, outside the lock.
}

void Studio::applyAdvanceLocked(PreparedAdvance& a) {
    a.applied = true;
    playback_.songChanged.store(true);
    if (a.step != PreparedAdvance::Step::Stop) {
        if (a.entry.kind == EntryKind::Score && holdsUnsavedWork(score_)) {
            // The tracker's unsaved score or bank is never replaced behind the user's back.
            a.refusedUnsavedScore = true;
            a.listEnds = true;
        } else {
            installEntryLocked(a.entry);
            if (a.step == PreparedAdvance::Step::FirstEntryAndEnd) live_.stopLocked();
            else playback_.setPlayState(PlayState::Playing);
        }
    }
    live_.restartPassCountLocked();
    if (a.listEnds) playback_.advanceRequest.store(AdvanceRequest::StopPlaying);  // the window shows Stop
}

void Studio::finishAdvance(PreparedAdvance& a, Prompt& prompt) {
    entryServiced_.store(true);
    if (a.step == PreparedAdvance::Step::Stop) return;
    // The list may have changed since the advance was decided (the window
    // had no tick in between): the entry's place is then only kept when it
    // still exists.
    if (a.entry.index < playlist_.count()) playlist_.setCurrentIndex(a.entry.index);
    if (!a.refusedUnsavedScore) finishEntry(a.entry, prompt);
}

bool Studio::finishAppliedAdvance(Prompt& prompt) {
    std::unique_ptr<PreparedAdvance> done;
    {
        Lock lock(live_.chip().chipLock);
        if (prepared_ && prepared_->applied) done = std::move(prepared_);
    }
    if (!done) return false;
    finishAdvance(*done, prompt);
    return true;
}

bool Studio::serviceAdvance(Prompt& prompt) {
    bool acted = finishAppliedAdvance(prompt);
    if (advancePending()) {
        // Late: the audio thread found nothing prepared and waits for us.
        std::unique_ptr<PreparedAdvance> late = decideAdvance();
        HeldMessages held;  // a message box must not keep the audio thread waiting
        {
            Lock lock(live_.chip().chipLock);
            applyAdvanceLocked(*late);
        }
        finishAdvance(*late, held);
        if (late->listEnds) {
            stop();  // also closes a running export before another frame is rendered
            playback_.advanceRequest.store(AdvanceRequest::StopPlaying);
        }
        answerAdvance();
        held.replayTo(prompt);
        acted = true;
    }
    keepAdvancePrepared();
    return acted;
}

void Studio::noteEntryEndLocked() {
    if (playback_.advanceRequest.load() != AdvanceRequest::NextEntry) return;
    playback_.advanceRequest.store(AdvanceRequest::None);
    // The song has already gone back to its loop frame: it plays on while repeats are left.
    if (--repeatsLeft_ >= 0) return;
    playback_.setPlayState(PlayState::Stopped);
    repeatsLeft_ = repeatReload_;
    output_->exportAwaitsThisFrame();  // the window side may stop the export on this end
    if (prepared_ && !prepared_->applied) {
        applyAdvanceLocked(*prepared_);
        if (prepared_->listEnds) output_->endExportAfterThisFrame();
        return;
    }
    playback_.songChanged.store(true);
    std::lock_guard<std::mutex> g(advanceLock_);
    advanceWaiting_ = true;
    advanceTimedOut_ = false;
}

bool Studio::advancePending() const {
    std::lock_guard<std::mutex> g(advanceLock_);
    return advanceWaiting_;
}

void Studio::answerAdvance() {
    {
        std::lock_guard<std::mutex> g(advanceLock_);
        advanceWaiting_ = false;
        advanceTimedOut_ = false;
    }
    advanceWake_.notify_all();
}

bool Studio::awaitAdvanceAnswer() {
    std::unique_lock<std::mutex> g(advanceLock_);
    if (!advanceWaiting_) return true;
    if (advanceTimedOut_ || waitsInterrupted_) return false;
    advanceWake_.wait_for(g, std::chrono::milliseconds(advanceWaitLimitMs_),
                          [this] { return !advanceWaiting_ || waitsInterrupted_; });
    if (!advanceWaiting_) return true;
    if (!waitsInterrupted_) advanceTimedOut_ = true;
    return false;
}

void Studio::interruptWaits() {
    {
        std::lock_guard<std::mutex> g(advanceLock_);
        waitsInterrupted_ = true;
    }
    advanceWake_.notify_all();
}

void Studio::resumeWaits() {
    std::lock_guard<std::mutex> g(advanceLock_);
    waitsInterrupted_ = false;
}

}  // namespace ym
