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

std::string withExtension(const std::string& name, AudioFormat format) {
    const std::string ext = std::string(".") + audioFormatInfo(format).extension;
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + ext;
    return name.substr(0, dot) + ext;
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
    if (!playback_.wavExporting.load() || !wavFile_.isOpen() || exportHeld_ || exportWaitsForPlay_.load()) return;
    if (exportFadedFrames_ > 0 && exportFade_) {
        // The file's copy fades; the device plays the frame as rendered.
        std::copy(samples, samples + count, exportScratch_.begin());
        exportFade_->apply(exportScratch_.data(), count);
        samples = exportScratch_.data();
    }
    Status st = wavFile_.append(samples, count);
    if (exportEndsAfterFrame_.exchange(false)) exportHeld_ = true;
    if (exportFadedFrames_ > 0 && exportFadedFrames_++ == exportEnding_.fadeFrames) exportHeld_ = true;
    if (exportLoopsEnded_.exchange(false) && exportFadedFrames_ == 0) {
        if (exportEnding_.fadeFrames == 0) exportHeld_ = true;
        else exportFadedFrames_ = 1;
    }
    // An export that ends by itself asks the window side to stop, as a one-shot end does.
    if (exportHeld_ && exportEnding_.any()) playback_.advanceRequest.store(AdvanceRequest::StopPlaying);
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

Status AudioOutput::beginExport(const std::string& path, int rateIndex, bool waitForPlay, AudioFormat format,
                                const AudioTags& tags, LoopsAndFade ending) {
    {
        std::lock_guard<std::mutex> g(exportLock_);
        // Written in place (no temporary): after a crash the file keeps the
        // samples (a WAV with the placeholder sizes).
        const RateRow& row = rateTable[size_t(rateIndex)];
        Status st = wavFile_.open(path, format, row.rate, chip_.outputChannels(), tags, false);
        if (!st) return st;
        exportEnding_ = ending;
        playback_.exportEndsItself.store(ending.any());
        exportLoopsEnded_.store(false);
        exportFadedFrames_ = 0;
        exportFade_ = ending.fadeFrames ? std::make_unique<FadeOut>(ending.fadeFrames, row.samplesPerFrame, chip_.outputChannels())
                                        : nullptr;
        exportScratch_.assign(size_t(maxSamplesPerFrame) * maxOutputChannels, 0);
        exportHeld_ = false;
        exportEndsAfterFrame_.store(false);
        exportWaitsForPlay_.store(waitForPlay);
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
    return beginExport(path, chip_.outputRateIndex, false);
}

bool AudioOutput::startExport(const std::string& exportBaseName, Prompt& prompt,
                                    const std::function<void()>& pressPlay, AudioFormat format, const AudioTags& tags,
                                    LoopsAndFade ending) {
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
    Status st = beginExport(folder + "/" + withExtension(name, format), exportRateIndex_, bool(pressPlay), format, tags,
                            ending);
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
    playback_.exportEndsItself.store(false);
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
