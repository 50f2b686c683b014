// ymtool commands for live audio: play, devices.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/ymtool/commands.h"
#include "audio/output.h"
#include "common/fileio.h"
#include "engine/chip.h"
#include "pictures/time_text.h"
#include "songs/song.h"
#include "studio/score_recorder.h"
#include "studio/studio.h"

namespace ymtool {

namespace {

// Exit status when the machine has no usable audio device, so scripts can
// fall back to rendering a file.
constexpr int noDeviceStatus = 3;

std::atomic<int> interrupted{0};
extern "C" void onInterrupt(int) { interrupted.store(1); }

class StderrPrompt final : public ym::Prompt {
public:
    bool ask(const std::string&, const std::string&) override { return false; }
    void tell(const std::string& caption, const std::string& text, ym::MessageIcon) override {
        std::fprintf(stderr, "\nymtool: %s: %s\n", caption.c_str(), text.c_str());
    }
};

// Loads a song or score into the studio and starts it playing; non-zero after printing why.
int loadAndStart(ym::Studio& studio, const std::string& path, const std::string& bankPath) {
    if (!isTrackerFile(path)) {
        if (ym::Status st = studio.loadSong(path); !st) return fail(st.message);
        studio.play();
        return 0;
    }
    HeldPrompt prompt;
    return prompt.report(studio.startScore(path, bankPath, prompt));
}

// How long one pass lasts: a song's frame count; a score's rendered first
// pass once known, until then its length as the tempo at the start gives it.
uint64_t passLength(ym::Studio& studio, uint64_t scoreEstimate) {
    if (!studio.playback().trackerMode()) return ym::renderFramesOfSong(studio.song());
    if (uint64_t frames = studio.firstPassFrames()) return frames;
    return scoreEstimate;
}

bool firstPassRendered(ym::Studio& studio) {
    // A score that never ends a pass counts as one pass after an hour.
    return studio.firstPassFrames() != 0 ||
           (studio.playback().trackerMode() && studio.framesSinceStart() >= ym::maxPassFrames);
}

uint64_t playPosition(ym::Studio& studio) {
    if (!studio.playback().trackerMode()) return studio.song().songPosition.load();
    return studio.framesSinceStart();
}

struct Settings {
    uint32_t seed = ym::defaultNoiseSeed;
    int rateIndex = 0;
    int oversample = 3;
    int buffers = ym::defaultBufferCount;
    int sleepMs = 10;
    uint64_t seconds = 0;  // 0: until the end of the first pass
    std::string device;
    std::string exportPath;
};

int parseSettings(const Args& a, Settings& s) {
    if (int rc = seedOption(a, s.seed)) return rc;
    if (int rc = formatOptions(a, s.rateIndex, s.oversample)) return rc;
    unsigned long long v = 0;
    if (a.has("--buffers")) {
        if (!parseNumber(a.get("--buffers"), ym::maxBufferCount, v) || v < ym::minBufferCount)
            return fail("--buffers must be 3..127");
        s.buffers = int(v);
    }
    if (a.has("--cpu")) {
        // The menu's entries, in lower case.
        const std::string wanted = a.get("--cpu");
        bool found = false;
        for (const ym::CpuAllocation& c : ym::cpuAllocations) {
            std::string name = c.name;
            for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            if (name == wanted) {
                s.sleepMs = c.sleepMs;
                found = true;
            }
        }
        if (!found) return fail("--cpu must be low, medium or high");
    }
    if (a.has("--seconds")) {
        if (!parseNumber(a.get("--seconds"), 1000000, v) || v == 0) return fail("--seconds must be 1..1000000");
        s.seconds = v;
    }
    s.device = a.get("--device");
    s.exportPath = a.get("--export");
    if (a.has("--export") && s.exportPath.empty()) return fail("--export needs a file name");
    return 0;
}

// --device N (1-based, as listed by `devices`) or the device's name (chosen as
// the window chooses the saved device: the last of that name among the first eight).
int chooseDevice(ym::Studio& studio, const std::string& wanted) {
    if (wanted.empty()) return 0;
    unsigned long long n = 0;
    if (parseNumber(wanted, 1000, n)) {
        if (!studio.chooseAudioDevice(int(n) - 1)) return fail("--device: no device number " + wanted);
        return 0;
    }
    if (studio.chooseAudioDevice(wanted)) return 0;
    return fail("--device: no usable device named \"" + wanted + "\"");
}

int noDevice(const ym::WaveOut& device) {
    std::string driver = device.driverName();
    std::fprintf(stderr, "ymtool: no usable audio device%s (Audio Device Error)\n",
                 driver.empty() ? "" : (" (driver " + driver + ")").c_str());
    return noDeviceStatus;
}

}  // namespace

int play(const Args& a) {
    // Ctrl+C and SIGTERM end playback cleanly (an export is finished).
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    struct sigaction oldInt {}, oldTerm {};
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);
    struct RestoreSignals {
        struct sigaction *i, *t;
        ~RestoreSignals() {
            sigaction(SIGINT, i, nullptr);
            sigaction(SIGTERM, t, nullptr);
        }
    } restore{&oldInt, &oldTerm};

    Settings s;
    if (int rc = parseSettings(a, s)) return rc;
    SoundOptions sound;
    if (int rc = soundOptions(a, sound)) return rc;
    if (!s.exportPath.empty())
        if (int rc = checkOutput(a, s.exportPath)) return rc;
    const std::string& file = a.positional[0];
    const std::string ext = ym::extensionLower(file);
    if (isTrackerFile(file) && ext != "sco" && ext != "mco")
        return fail(file + ": only songs and scores (.sco, .mco) can be played");
    if (isTrackerFile(file) && sound.clock != 0) return fail("--clock is for songs: a score plays at the Atari ST clock");

    auto device = ym::makeSdlWaveOut();
    ym::Studio studio(*device, ym::StudioOptions{s.seed});
    const ym::AudioOutput& out = studio.output();
    if (studio.listAudioDevices().empty()) return noDevice(*device);
    if (int rc = chooseDevice(studio, s.device)) return rc;
    if (studio.probeChosenDevice()[size_t(s.rateIndex)])
        return fail("device \"" + out.selectedDeviceName().value_or("") + "\" refuses " +
                    std::to_string(ym::rateTable[size_t(s.rateIndex)].rate) + " Hz");
    // As the rate menu does: 88200 Hz never runs on 3 buffers.
    studio.setBufferCount(s.rateIndex == 2 && s.buffers == 3 ? 4 : s.buffers);
    studio.setPumpSleepMs(s.sleepMs);

    if (a.has("--no-effects")) studio.setSongEffects(false);
    studio.setClockOverride(sound.clock);
    studio.setChipChoice(sound.chip);
    studio.wantStereo(sound.stereo);
    studio.setRenderStereo(sound.stereo);  // an --export opens with the channels asked for
    // Load and play as the program does.
    if (int rc = loadAndStart(studio, file, a.get("--bank"))) return rc;
    const ym::Score& score = studio.score();
    const uint64_t scoreEstimate = uint64_t(score.scoreLength) * (uint32_t(score.scoreTempo) + 1);
    studio.setRenderFormat(s.rateIndex, s.oversample);

    if (!s.exportPath.empty()) {
        ym::Status st = studio.exportToPath(s.exportPath);
        if (!st) return fail(st.message);
    }

    if (!studio.startOutput()) {  // ring, device, audio thread
        studio.stopOutput();
        return fail("cannot open \"" + out.selectedDeviceName().value_or("") + "\" (Audio Device Error)");
    }
    if (studio.stereoRefused()) {
        const std::string refused = "device \"" + out.selectedDeviceName().value_or("") + "\" does not play stereo";
        // The export's header was written for two channels: it cannot take what now plays.
        if (!s.exportPath.empty()) {
            studio.stopOutput();
            return fail(refused + "; play it with --stereo mono to export what it plays");
        }
        std::fprintf(stderr, "ymtool: %s: the sound stays mono\n", refused.c_str());
    }

    StderrPrompt prompt;
    const bool display = isatty(2);
    auto lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    int status = 0;
    while (!interrupted.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (studio.pollExportError(prompt)) status = 1;
        // Stop once the device has played the first pass (or the seconds asked for).
        const uint64_t length = passLength(studio, scoreEstimate);
        const uint64_t target = s.seconds ? s.seconds * ym::frameRate : length;
        if ((s.seconds || firstPassRendered(studio)) && studio.framesPlayed() >= target) break;
        auto now = std::chrono::steady_clock::now();
        if (display && now - lastShown >= std::chrono::milliseconds(100)) {
            lastShown = now;
            std::fprintf(stderr, "\r%s / %s ", ym::frameTimeText(uint32_t(playPosition(studio))).c_str(),
                         ym::frameTimeText(uint32_t(length)).c_str());
        }
    }
    if (display) std::fputc('\n', stderr);
    studio.stopAudio();
    studio.finishExport();
    if (studio.pollExportError(prompt)) status = 1;
    studio.stopOutput();
    return status;
}

int devices(const Args&) {
    auto device = ym::makeSdlWaveOut();
    ym::Studio studio(*device);
    const std::span<const std::string> names = studio.listAudioDevices();
    if (names.empty()) return noDevice(*device);
    std::printf("driver: %s\n", device->driverName().c_str());
    for (size_t k = 0; k < names.size(); ++k) {
        std::array<bool, 6> refused = studio.probeAudioRates(int(k));
        std::printf("%zu: %s\n   rates:", k + 1, names[k].c_str());
        for (size_t i = 0; i < refused.size(); ++i)
            if (!refused[i]) std::printf(" %u", ym::rateTable[i].rate);
        std::printf("\n");
    }
    return 0;
}

}  // namespace ymtool
