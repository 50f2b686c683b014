// Device list and selection, the output ring, rates and oversampling.
#include "audio/output.h"

#include <algorithm>

#include "engine/chip.h"

namespace ym {

AudioOutput::AudioOutput(Chip& c, PlaybackSignals& sig, FrameSource& s, WaveOut& d)
    : chip_(c), playback_(sig), source_(s), device_(d), sampleBuffer_(makeZeroedArray<int16_t>(size_t(ringSlots) * maxSamplesPerFrame * maxOutputChannels)) {
    slotSamples_ = chip_.samplesPerFrame();
}

AudioOutput::~AudioOutput() {
    stopAudioThread();
    // The file gets its true sizes; the path is not rebuilt for a rate restore.
    finishExportFile();
    closeDevice();
}

// ---------------------------------------------------------------- devices

void AudioOutput::enumerateDevices() {
    waveError_.store(0);
    deviceIds_.fill(0);
    deviceNames_.fill({});
    deviceCount_ = 0;
    std::vector<WaveDeviceCaps> list = device_.listDevices();
    for (size_t i = 0; i < list.size() && i < size_t(maxDeviceSlots); ++i) {
        if (!deviceUsable(list[i])) continue;
        deviceIds_[size_t(deviceCount_)] = int(i);
        deviceNames_[size_t(deviceCount_)] = cutDeviceName(list[i].name);
        ++deviceCount_;
    }
    if (deviceCount_ == 0) waveError_.store(1);
    if (selectedDevice_ >= std::min(deviceCount_, deviceMenuSize)) selectedDevice_ = 0;
}

void AudioOutput::openDevice() {
    waveError_.store(0);
    // Without a usable device there is nothing to open (an unusable one
    // would sit behind deviceIds[0]).
    const bool present = selectedDevice_ >= 0 && selectedDevice_ < deviceCount_;
    const int id = present ? deviceIds_[size_t(selectedDevice_)] : 0;
    const int channels = int(chip_.outputChannels());
    bool ok = present && device_.open(id, chip_.outputRate(), channels);
    if (!ok && present && channels > 1 && device_.open(id, chip_.outputRate(), 1)) {
        // Mono rather than no sound; the path is stopped here, so the chip's
        // format may change under it.
        ok = true;
        stereoRefused_ = true;
        chip_.setStereo({StereoMode::mono, wantedStereo_.separation});
    }
    if (!ok) waveError_.store(1);
}

void AudioOutput::closeDevice() {
    device_.reset();
    device_.close();
}

std::array<bool, 6> AudioOutput::probeRates(int index) {
    std::array<bool, 6> refused{};
    for (size_t i = 0; i < rateTable.size(); ++i) {
        refused[i] = !(index >= 0 && index < deviceCount_ && device_.open(deviceIds_[size_t(index)], rateTable[i].rate));
        device_.close();
    }
    return refused;
}

const std::array<bool, 6>& AudioOutput::probeSelectedDevice() {
    rateUnsupported_ = probeRates(selectedDevice_);
    return rateUnsupported_;
}

void AudioOutput::probeAndRestartOutput() {
    stopAudioThread();
    probeSelectedDevice();
    unlockRates();
    if (rateUnsupported_[size_t(chip_.outputRateIndex)]) chip_.outputRateIndex = 0;
    rebuildOutputPath();  // takes the row's values and lowers the oversampling
}

void AudioOutput::selectDevice(int k) {
    if (k == selectedDevice_ || k < 0 || k >= std::min(deviceCount_, deviceMenuSize)) return;
    selectedDevice_ = k;
    stereoRefused_ = false;  // another device may take stereo
    probeAndRestartOutput();
}

std::optional<std::string> AudioOutput::selectedDeviceName() const {
    if (selectedDevice_ < 0 || selectedDevice_ >= deviceCount_) return std::nullopt;
    return deviceNames_[size_t(selectedDevice_)];
}

bool AudioOutput::selectDeviceByName(const std::string& name) {
    // Two devices of one model share a name; the later one wins.
    int found = -1;
    for (int k = 0; k < std::min(deviceCount_, deviceMenuSize); ++k)
        if (!name.empty() && deviceNames_[size_t(k)] == name) found = k;
    selectedDevice_ = std::max(found, 0);
    return found >= 0;
}

bool AudioOutput::selectDeviceAt(int k) {
    if (k < 0 || k >= deviceCount_) return false;
    selectedDevice_ = k;
    return true;
}

// ---------------------------------------------------------------- ring

void AudioOutput::initOutputRing() {
    ringIndex_ = 1;
    slotSamples_ = chip_.samplesPerFrame();
    for (WaveHeader& h : waveHeaders_) {
        h.data = sampleBuffer_.get();
        h.bufferLength = 0;
        // Every header looks returned, so the first pump call fills the whole ring.
        h.flags.store(waveDone, std::memory_order_relaxed);
    }
    if (int req = requestedBufferCount_.exchange(0)) applyRingLength(req);
}

void AudioOutput::applyRingLength(int count) {
    bufferCount_.store(count);
    // Queued headers beyond the new length play out; the ring goes on at slot
    // 0, whose header the device gives back after them, so frames stay in
    // the order they were rendered.
    if (ringIndex_ >= count) ringIndex_ = 0;
}

int AudioOutput::queuedBuffers() const {
    int n = 0;
    for (const WaveHeader& h : waveHeaders_) n += h.done() ? 0 : 1;
    return n;
}

void AudioOutput::setBufferCount(int count) {
    count = std::clamp(count, minBufferCount, maxBufferCount);
    if (audioThreadRunning())
        requestedBufferCount_.store(count);
    else
        applyRingLength(count);
}

void AudioOutput::setPumpSleepMs(int ms) {
    // The menu offers cpuAllocations; a settings file may hold any other
    // value, which is slept as it is (held to a sensible range).
    if (ms >= 1) pumpSleepMs_.store(std::min(ms, 1000));
}

// ---------------------------------------------------------------- rates

void AudioOutput::rebuildOutputPath() {
    stopAudioThread();
    chip_.applyOutputSettings();
    // A device that refused stereo stays mono until the choice or the device changes.
    chip_.setStereo(stereoRefused_ ? StereoSetup{StereoMode::mono, wantedStereo_.separation} : wantedStereo_);
    const int m = rateTable[size_t(chip_.outputRateIndex)].maxOversampling;
    menus_.oversamplingEnabled = {true, m >= 1, m >= 2, m >= 3};
    closeDevice();
    initOutputRing();
    openDevice();
    startAudioThread();
}

void AudioOutput::setStereo(StereoSetup setup) {
    if (exportActive_) return;
    wantStereo(setup);
    rebuildOutputPath();
}

void AudioOutput::wantStereo(StereoSetup setup) {
    setup.separation = std::clamp(setup.separation, 0, 100);
    wantedStereo_ = setup;
    stereoRefused_ = false;
}

void AudioOutput::selectOutputRate(int k) {
    if (k < 0 || k > 5 || k == chip_.outputRateIndex || !menus_.rateEnabled[size_t(k)]) return;
    stopAudioThread();
    if (k == 2 && bufferCount() == 3) applyRingLength(4);
    chip_.outputRateIndex = k;
    rebuildOutputPath();
}

bool AudioOutput::oversamplingAllowed(int j) const {
    return j >= 0 && j <= 3 && menus_.oversamplingEnabled[size_t(j)];
}

void AudioOutput::unlockRates() {
    // The rate entries stay disabled for the whole of an export (a device
    // change in between must not let the rate change under the file's
    // header); its end calls this again.
    if (exportActive_) return;
    // 44100 Hz is only ever enabled here, never disabled.
    if (!rateUnsupported_[0]) menus_.rateEnabled[0] = true;
    for (size_t i = 1; i < 6; ++i) menus_.rateEnabled[i] = !rateUnsupported_[i];
}

// ---------------------------------------------------------------- thread

void AudioOutput::startAudioThread() {
    if (audioThreadRunning()) return;
    // A render without the thread (a program that renders on its own) leaves
    // no pass behind that would ever take its frame.
    exportAwaitsFrame_.store(false);
    soundThread_ = std::make_unique<SoundThread>(*this);
    soundThread_->start();
}

void AudioOutput::stopAudioThread() {
    if (soundThread_) soundThread_->stop();
    soundThread_.reset();
    if (int req = requestedBufferCount_.exchange(0)) applyRingLength(req);
}

}  // namespace ym
