// The audio output path: device list and selection, the ring of frame
// buffers, the audio thread with its frame pump, the rate and oversampling
// operations that rebuild the path, and WAV export.
//
// Module audio (depends on engine, common; SDL2 only in waveout_sdl.cpp).
// Threads: every operation here runs on the window thread except
// pumpAudio, which only the audio thread calls. Operations that rebuild the
// path stop the audio thread first (and wait for it); while it runs, only it
// touches the headers and ringIndex. Values the window thread reads while
// the thread runs are atomics. The frames come from a FrameSource, which
// takes the chip lock itself; nothing here takes it.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "audio/encoded_file.h"
#include "audio/fade_out.h"
#include "audio/waveout.h"
#include "audio/wavfile.h"
#include "engine/chip.h"
#include "common/output_limits.h"
#include "common/prompt.h"
#include "common/status.h"
#include "common/zeroed.h"

namespace ym {

class Chip;
class AudioOutput;
class PlaybackSignals;

inline constexpr int maxDeviceSlots = 16;  // devices considered
inline constexpr int deviceMenuSize = 8;   // devices offered

// What the pump plays: renders the next frame and moves the song or score on.
// Called on the audio thread (and by programs that render without one).
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Renders one frame (the chip's samplesPerFrame samples, outputChannels()
    // values each) into out and returns the number of samples.
    virtual uint32_t renderNextFrame(int16_t* out) = 0;
    // The frame was handed to the device as the `frameNumber`-th frame of
    // this output path's life (counting from 0 over all rebuilds); `count`
    // samples of the chip's outputChannels() values each.
    virtual void frameHandedOver(const int16_t* samples, uint32_t count, uint64_t frameNumber) {}
    // The audio thread is being stopped: a render that waits for the window
    // side must return at once, until resumeWaits() (called once the thread
    // has ended).
    virtual void interruptWaits() {}
    virtual void resumeWaits() {}
};

// The audio thread: pumps, then sleeps pumpSleepMs, until terminated.
class SoundThread {
public:
    explicit SoundThread(AudioOutput& out) : out_(out) {}
    ~SoundThread() { stop(); }
    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    void start();
    // Tells the thread to terminate and waits until it has left pumpAudio and ended.
    void stop();
    bool running() const { return thread_.joinable(); }
    // Whether the last start could raise the thread's priority (for diagnostics).
    bool priorityRaised() const { return priorityRaised_.load(); }

private:
    void threadLoop();
    AudioOutput& out_;
    std::thread thread_;
    std::mutex sleepLock_;
    std::condition_variable wake_;
    bool terminated_ = false;  // under sleepLock_
    std::atomic<bool> priorityRaised_{false};
};

// "Cpu Allocations": how long the audio thread sleeps between pump calls
// (setPumpSleepMs), as the menu offers it.
struct CpuAllocation {
    const char* name;
    int sleepMs;
};
inline constexpr std::array<CpuAllocation, 3> cpuAllocations = {{{"Low", 20}, {"Medium", 15}, {"High", 10}}};

// Menu state the window mirrors (enabled flags; check marks follow the indices).
struct OutputMenus {
    std::array<bool, 6> rateEnabled{true, true, true, true, true, true};
    std::array<bool, 4> oversamplingEnabled{true, true, true, true};
    bool exportRatesEnabled = true;
    bool stereoEnabled = true;  // off while an export runs: its file keeps one format
};

class AudioOutput {
public:
    AudioOutput(Chip& chip, PlaybackSignals& playback, FrameSource& source, WaveOut& device);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // ---- devices ----
    void enumerateDevices();
    // Names of the usable devices in the system's order; empty when there is none.
    std::span<const std::string> usableDevices() const { return {deviceNames_.data(), size_t(deviceCount_)}; }
    // The ones the Device menu offers: the first deviceMenuSize usable devices.
    std::span<const std::string> offeredDevices() const {
        return usableDevices().first(size_t(std::min(deviceCount_, deviceMenuSize)));
    }
    // Place among the usable devices of the one the output opens (0 when there is none).
    int selectedDeviceIndex() const { return selectedDevice_; }
    // The name of the device the output opens; nothing without a usable device.
    std::optional<std::string> selectedDeviceName() const;
    // "Device nr. k+1": selects usable device k (0..deviceCount-1) and probes it.
    void selectDevice(int k);
    // The device chosen by name (from the settings at start, or a command
    // line): the last offered device whose name is exactly `name`, else the
    // first. Only selects: the caller probes and rebuilds the path next.
    // True when a device of that name was found.
    bool selectDeviceByName(const std::string& name);
    // The device chosen by its place among all usable devices (0-based, as a
    // device list shows them). Only selects; false, and nothing changes, when
    // there is no such device.
    bool selectDeviceAt(int k);
    void openDevice();
    void closeDevice();
    // No usable device, or the last open failed (any thread).
    bool deviceError() const { return waveError_.load() != 0; }
    // Opens each rate of the rate table once on the usable device `index`
    // and returns which were refused (closes the device again).
    std::array<bool, 6> probeRates(int index);
    // probeRates for the selected device, kept as the rates it refuses
    // (the audio thread stopped; the menus and the path stay as they are).
    const std::array<bool, 6>& probeSelectedDevice();
    const std::array<bool, 6>& rateUnsupported() const { return rateUnsupported_; }
    // Rate probe for the selected device and restart of the output path.
    void probeAndRestartOutput();

    // ---- ring ----
    void initOutputRing();
    // The buffer slider: takes effect at the audio thread's next pump call
    // when it runs, at once otherwise. Clamped to 3..127.
    void setBufferCount(int count);
    int bufferCount() const { return bufferCount_.load(); }
    // Buffers handed to the device and not yet played (any thread).
    int queuedBuffers() const;

    // ---- "Cpu Allocations": one of cpuAllocations (other values from the settings file: 1..1000) ----
    void setPumpSleepMs(int ms);
    int pumpSleepMs() const { return pumpSleepMs_.load(); }

    // ---- rates ----
    // Applies chip.outputRateIndex / oversamplingIndex and rebuilds the path:
    // close, ring, open, new audio thread.
    void rebuildOutputPath();
    // Output-rate entry k; nothing when k is already the rate.
    void selectOutputRate(int k);
    // Whether oversampling entry j may be chosen at the current rate (the
    // caller changes the chip under its lock).
    bool oversamplingAllowed(int j) const;
    void unlockRates();
    // What the rate, oversampling and export-rate menus may offer now.
    const OutputMenus& menus() const { return menus_; }

    // ---- stereo ----
    // The placement asked for; rebuilds the path (ignored while an export
    // runs). A device that refuses two channels is opened mono instead, and
    // stereoRefused() says so until the next choice or device.
    void setStereo(StereoSetup setup);
    // Only records the placement (the settings at start): the caller rebuilds the path next.
    void wantStereo(StereoSetup setup);
    StereoSetup stereo() const { return wantedStereo_; }
    bool stereoRefused() const { return stereoRefused_; }

    // ---- audio thread ----
    void startAudioThread();
    void stopAudioThread();
    bool audioThreadRunning() const { return soundThread_ && soundThread_->running(); }
    // The frame pump; audio thread only (tests call it directly without a thread).
    void pumpAudio();
    // Frames rendered and frames handed to the device over this output
    // path's life (any thread).
    uint64_t renderedFrames() const { return framesRendered_.load(); }
    uint64_t handedOverFrames() const { return framesHandedOver_.load(); }
    // CPU time (user + system, microseconds) of the audio threads that have ended.
    uint64_t audioThreadCpuMicros() const { return audioThreadCpuMicros_.load(); }

    // ---- WAV export ----
    // "Start Exporting To Wav": export named after `exportBaseName` into
    // programDir/"Exported Wav files", at the export rate, then `pressPlay`
    // (the transport's Play). Problems are told through `prompt`; true when
    // an export started.
    // The file is written in `format` (its extension replaces the name's)
    // with `tags`; with loops or a fade in `ending` it ends by itself after
    // them (see exportLoopsEndWithThisFrame).
    bool startExport(const std::string& exportBaseName, Prompt& prompt,
                           const std::function<void()>& pressPlay = {}, AudioFormat format = AudioFormat::wav,
                           const AudioTags& tags = {}, LoopsAndFade ending = {});
    // Starts an export into `path` at the current rate (no rate switch).
    Status startExportToPath(const std::string& path);
    // Finishes the export: true sizes in the header, file closed, rate
    // restored. A failure to finish is reported by pollExportError.
    void finishExport();
    // Audio thread, from inside the render of a frame: the playlist ended
    // with this frame, so the export takes it and nothing after it (the
    // window side finishes the file when it sees the end).
    void endExportAfterThisFrame() { exportEndsAfterFrame_.store(true); }
    // Audio thread, from inside the render of a frame: an end was raised
    // with this frame (an entry's, a one-shot export's), and the window side
    // may stop the export on seeing it before the pump has written the
    // frame; finishExport then waits for it.
    void exportAwaitsThisFrame() { exportAwaitsFrame_.store(true); }
    // An export started by startExport holds its file back until the frame
    // its Play starts: frames the pump renders between the two (the piece
    // still stopped) stay out. Audio thread, from inside the render of the
    // first frame after that Play: the file begins with this frame.
    bool exportWaitsForPlay() const { return exportWaitsForPlay_.load(); }
    void exportBeginsWithThisFrame() { exportWaitsForPlay_.store(false); }
    // Audio thread, from inside the render of a frame: the export's loops
    // end with this frame; the fade follows on the file's copy of the next
    // frames, then the export takes no more and asks the window to stop.
    void exportLoopsEndWithThisFrame() { exportLoopsEnded_.store(true); }
    // Window side: after the audio thread hit a write error, finishes the
    // export (rate restore, menus) and tells the user. True when it did.
    bool pollExportError(Prompt& prompt);
    void setExportRate(int k);
    int exportRateIndex() const { return exportRateIndex_; }
    void toggleOneShot();
    bool oneShot() const;
    bool exporting() const;
    std::string exportPath() const;

private:
    friend class SoundThread;
    friend struct OutputProbe;
    // Every slot has room for a stereo frame, whatever the path plays now.
    int16_t* slot(int i) { return sampleBuffer_.get() + size_t(i) * slotSamples_ * maxOutputChannels; }
    void applyRingLength(int count);
    void appendToExport(const int16_t* samples, uint32_t count);
    void releaseAwaitedFrame();
    Status beginExport(const std::string& path, int rateIndex, bool waitForPlay, AudioFormat format = AudioFormat::wav,
                       const AudioTags& tags = {}, LoopsAndFade ending = {});
    void finishExportFile();

    Chip& chip_;
    PlaybackSignals& playback_;  // the export's flags, and whether a score is loaded (export names)
    FrameSource& source_;
    WaveOut& device_;

    // The usable devices: the system's id and the name of each, deviceCount_ of them.
    std::array<int, maxDeviceSlots> deviceIds_{};
    std::array<std::string, maxDeviceSlots> deviceNames_;
    int deviceCount_ = 0;
    int selectedDevice_ = 0;
    std::atomic<int> waveError_{0};
    std::array<bool, 6> rateUnsupported_{};
    StereoSetup wantedStereo_{};
    bool stereoRefused_ = false;  // the device took no stereo: the path plays mono
    OutputMenus menus_;

    std::atomic<uint64_t> framesRendered_{0};
    std::atomic<uint64_t> framesHandedOver_{0};
    std::atomic<uint64_t> audioThreadCpuMicros_{0};

    ZeroedPtr<int16_t[]> sampleBuffer_;  // ringSlots slots of the largest frame
    std::array<WaveHeader, ringSlots> waveHeaders_;
    int ringIndex_ = 1;                  // the slot handed over next (audio thread while it runs)
    uint32_t slotSamples_ = 882;         // samplesPerFrame the ring is packed by
    std::atomic<int> bufferCount_{defaultBufferCount};
    std::atomic<int> requestedBufferCount_{0};  // 0 = no change pending
    std::atomic<int> pumpSleepMs_{10};
    std::unique_ptr<SoundThread> soundThread_;
    // Set while the audio thread is being stopped: the pump leaves after the
    // pass in hand even when the device keeps returning buffers (a render
    // slower than real time would otherwise keep it inside for good).
    std::atomic<bool> pumpLeave_{false};

    // Export: the append (audio thread) and the close (window thread) are
    // exclusive under exportLock_.
    mutable std::mutex exportLock_;
    AudioFileWriter wavFile_;
    LoopsAndFade exportEnding_;                      // set before the export's frames come
    std::atomic<bool> exportLoopsEnded_{false};      // see exportLoopsEndWithThisFrame
    uint32_t exportFadedFrames_ = 0;                 // under exportLock_: frames of the fade written, 0 before it
    std::unique_ptr<FadeOut> exportFade_;            // under exportLock_
    std::vector<int16_t> exportScratch_;             // under exportLock_: the faded copy of a frame
    std::string exportError_;          // under exportLock_
    std::atomic<int> exportFailed_{0};  // set by the audio thread on a write error
    std::atomic<bool> exportEndsAfterFrame_{false};  // see endExportAfterThisFrame
    std::atomic<bool> exportAwaitsFrame_{false};     // see exportAwaitsThisFrame; cleared under exportLock_
    std::atomic<bool> exportWaitsForPlay_{false};    // see exportWaitsForPlay
    std::condition_variable exportFrameTaken_;       // with exportLock_: exportAwaitsFrame_ went false
    bool exportHeld_ = false;                        // under exportLock_: frames no longer appended
    int exportRateIndex_ = 0;
    int savedOutputRateIndex_ = 0;
    int exportRunRate_ = 0;      // rate index the running export writes at
    bool exportActive_ = false;  // started and not yet closed (window thread)

};

}  // namespace ym
