// The audio thread and its frame pump.
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "audio/output.h"
#include "engine/chip.h"
#include "engine/playback_signals.h"

namespace ym {

namespace {

// The highest priority this process may give a thread: one step below the
// top of the real-time range when allowed (as far as RLIMIT_RTPRIO lets us),
// otherwise the lowest nice value RLIMIT_NICE allows. A refusal leaves the
// thread as it is; the pump works at any priority, with less reserve.
bool raiseThreadPriority() {
    const int top = sched_get_priority_max(SCHED_FIFO);
    sched_param sp{};
    sp.sched_priority = top - 1;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0) return true;
    rlimit rl{};
    if (getrlimit(RLIMIT_RTPRIO, &rl) == 0 && rl.rlim_cur > 0) {
        sp.sched_priority = int(std::min<rlim_t>(rl.rlim_cur, rlim_t(top - 1)));
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0) return true;
    }
    if (getrlimit(RLIMIT_NICE, &rl) == 0 && rl.rlim_cur > 0) {
        // RLIMIT_NICE holds 20 - the lowest nice value allowed.
        int lowest = rl.rlim_cur == RLIM_INFINITY ? -20 : 20 - int(std::min<rlim_t>(rl.rlim_cur, 40));
        if (lowest < 0 && setpriority(PRIO_PROCESS, id_t(gettid()), lowest) == 0) return true;
    }
    return false;
}

}  // namespace

void SoundThread::start() {
    if (thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> g(sleepLock_);
        terminated_ = false;
    }
    out_.pumpLeave_.store(false);
    thread_ = std::thread([this] { threadLoop(); });
}

void SoundThread::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> g(sleepLock_);
        terminated_ = true;
    }
    out_.pumpLeave_.store(true);
    out_.source_.interruptWaits();
    wake_.notify_all();
    // join() returns after threadLoop has left pumpAudio for good, so the device
    // and the ring can go right after.
    thread_.join();
    out_.pumpLeave_.store(false);
    out_.source_.resumeWaits();
}

void SoundThread::threadLoop() {
    priorityRaised_.store(raiseThreadPriority());
    std::unique_lock<std::mutex> lock(sleepLock_);
    while (!terminated_) {
        lock.unlock();
        out_.pumpAudio();
        lock.lock();
        wake_.wait_for(lock, std::chrono::milliseconds(out_.pumpSleepMs()), [this] { return terminated_; });
    }
    rusage ru{};
    if (getrusage(RUSAGE_THREAD, &ru) == 0) {
        auto micros = [](const timeval& t) { return uint64_t(t.tv_sec) * 1000000 + uint64_t(t.tv_usec); };
        out_.audioThreadCpuMicros_.fetch_add(micros(ru.ru_utime) + micros(ru.ru_stime));
    }
}

void AudioOutput::pumpAudio() {
    if (int req = requestedBufferCount_.exchange(0)) applyRingLength(req);
    const int count = bufferCount_.load(std::memory_order_relaxed);
    // Each pass renders the frame for the slot it hands over next, so every
    // frame rendered reaches the device once, in order, also right after the
    // ring was rebuilt.
    while (waveHeaders_[size_t(ringIndex_)].done() && !pumpLeave_.load(std::memory_order_relaxed)) {
        WaveHeader& h = waveHeaders_[size_t(ringIndex_)];
        int16_t* out = slot(ringIndex_);

        const uint32_t samples = source_.renderNextFrame(out);
        // The format changes only while this thread is stopped.
        const uint32_t values = samples * chip_.outputChannels();
        framesRendered_.fetch_add(1, std::memory_order_relaxed);

        device_.unprepare(h);
        h.flags.store(0, std::memory_order_relaxed);
        h.data = out;
        h.bufferLength = values * 2;
        device_.prepare(h);
        device_.write(h);
        const uint64_t frameNumber = framesHandedOver_.fetch_add(1, std::memory_order_relaxed);

        if (playback_.wavExporting.load()) appendToExport(out, values);
        if (exportAwaitsFrame_.load()) releaseAwaitedFrame();
        source_.frameHandedOver(out, samples, frameNumber);

        if (++ringIndex_ >= count) ringIndex_ = 0;
    }
}

}  // namespace ym
