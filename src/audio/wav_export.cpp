// WAV export: the file is written by the pump as it hands buffers to the
// device, so it holds exactly what was played.
#include <filesystem>
#include <system_error>

#include "audio/output.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "engine/chip.h"
#include "engine/playback_signals.h"

namespace ym {

namespace {
const char* exportFolderName = "Exported Wav files";

std::string withWavExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + ".wav";
    return name.substr(0, dot) + ".wav";
}
}  // namespace

void AudioOutput::setExportRate(int k) {
    if (k >= 0 && k <= 3 && menus_.exportRatesEnabled) exportRateIndex_ = k;
}

std::string AudioOutput::exportPath() const {
    std::lock_guard<std::mutex> g(exportLock_);
    return wavFile_.path();
}

void AudioOutput::appendToExport(const int16_t* samples, uint32_t count) {
    std::lock_guard<std::mutex> g(exportLock_);
    if (!playback_.wavExporting.load() || !wavFile_.isOpen() || exportHeld_) return;
    Status st = wavFile_.append(samples, count);
    if (exportEndsAfterFrame_.exchange(false)) exportHeld_ = true;
    if (st) return;
    // Stop here and keep what was written playable: the header gets the
    // sizes of the frames that reached the file. The window side is told.
    playback_.wavExporting.store(false);
    (void)wavFile_.finish();  // the append's failure is the one told
    exportError_ = st.message;
    exportFailed_.store(1);
}

void AudioOutput::releaseAwaitedFrame() {
    {
        std::lock_guard<std::mutex> g(exportLock_);
        exportAwaitsFrame_.store(false);
    }
    exportFrameTaken_.notify_all();
}

void AudioOutput::toggleOneShot() { playback_.oneShot.store(!playback_.oneShot.load()); }
bool AudioOutput::oneShot() const { return playback_.oneShot.load(); }
bool AudioOutput::exporting() const { return playback_.wavExporting.load(); }

Status AudioOutput::beginExport(const std::string& path, int rateIndex) {
    {
        std::lock_guard<std::mutex> g(exportLock_);
        // Written in place (no temporary): after a crash the file keeps the
        // samples, with the placeholder sizes.
        // As many channels as the path plays (a device that refused stereo gives a mono file).
        Status st = wavFile_.open(path, rateTable[size_t(rateIndex)].rate, false, uint16_t(chip_.outputChannels()));
        if (!st) return st;
        exportHeld_ = false;
        exportEndsAfterFrame_.store(false);
    }
    menus_.exportRatesEnabled = false;
    menus_.stereoEnabled = false;
    menus_.rateEnabled.fill(false);
    savedOutputRateIndex_ = chip_.outputRateIndex;
    exportRunRate_ = rateIndex;
    exportActive_ = true;
    exportFailed_.store(0);
    if (rateIndex != savedOutputRateIndex_) {
        // The flag is set before the new thread starts, so the file begins
        // with the first buffer handed to the reopened device.
        stopAudioThread();
        playback_.wavExporting.store(true);
        chip_.outputRateIndex = rateIndex;
        rebuildOutputPath();
    } else {
        std::lock_guard<std::mutex> g(exportLock_);
        playback_.wavExporting.store(true);
    }
    return Status::success();
}

Status AudioOutput::startExportToPath(const std::string& path) {
    if (exportActive_) return Status::failure(path + ": an export is already running");
    return beginExport(path, chip_.outputRateIndex);
}

bool AudioOutput::startExport(const std::string& exportBaseName, Prompt& prompt,
                                    const std::function<void()>& pressPlay) {
    if (exportActive_) return false;
    const std::string folder = programDir() + "/" + exportFolderName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        prompt.tell("Export Wav files", folder + ": " + ec.message(), MessageIcon::Error);
        return false;
    }
    const std::string name = fileNameOnly(exportBaseName);
    if (name.empty()) {
        prompt.tell("No Music",
                    playback_.trackerMode() ? "No Score was loaded or the Score was missing a name"
                                            : std::string("No file was loaded") + std::string(19, ' '),
                    MessageIcon::Information);
        return false;
    }
    // An existing file of the same name is replaced, as the user asked for this export.
    Status st = beginExport(folder + "/" + withWavExtension(name), exportRateIndex_);
    if (!st) {
        prompt.tell("Export Wav files", st.message, MessageIcon::Error);
        return false;
    }
    if (pressPlay) pressPlay();
    return true;
}

void AudioOutput::finishExportFile() {
    // Exclusive with the pump's append: no pass writes after this.
    std::unique_lock<std::mutex> g(exportLock_);
    // The frame an end was raised with belongs to the file, also when the
    // window side saw that end before the pump got to write the frame. The
    // pump is past its render then and waits for nobody: this wait is short.
    if (audioThreadRunning()) exportFrameTaken_.wait(g, [this] { return !exportAwaitsFrame_.load(); });
    playback_.wavExporting.store(false);
    if (wavFile_.isOpen()) {
        Status st = wavFile_.finish();
        if (!st) {
            exportError_ = st.message;
            exportFailed_.store(1);
        }
    }
}

void AudioOutput::finishExport() {
    if (!exportActive_) return;
    exportActive_ = false;
    finishExportFile();
    menus_.exportRatesEnabled = true;
    menus_.stereoEnabled = true;
    unlockRates();
    if (savedOutputRateIndex_ != exportRunRate_) {
        stopAudioThread();
        chip_.outputRateIndex = savedOutputRateIndex_;
        rebuildOutputPath();
    }
}

bool AudioOutput::pollExportError(Prompt& prompt) {
    if (!exportFailed_.load()) return false;
    finishExport();  // rate and menus back, when the pump stopped the export
    std::string text;
    {
        std::lock_guard<std::mutex> g(exportLock_);
        text = exportError_;
        exportError_.clear();
        exportFailed_.store(0);
    }
    prompt.tell("Export Wav files", text, MessageIcon::Error);
    return true;
}

}  // namespace ym
