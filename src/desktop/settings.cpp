#include "desktop/settings.h"

#include <algorithm>
#include <array>

#include "common/paths.h"

namespace ym {

namespace {

constexpr const char* audioSection = "AudioSettings";
constexpr const char* trackerSection = "Tracker Init";
constexpr const char* optionsSection = "Options";
constexpr const char* folderSection = "Directorys";
// Keys of this program's own, kept apart from the 25 of the settings file.
constexpr const char* ownSection = "YM Studio";
constexpr const char* songEffectsKey = "Song effects";
constexpr const char* stereoKey = "Stereo";
constexpr const char* separationKey = "Stereo separation";
constexpr const char* chipKey = "Chip";
constexpr const char* midiInputKey = "MIDI Input";
constexpr const char* keysByPositionKey = "Note keys by position";

// One key of the file. Names match without regard to case, so the reader's
// spelling finds a key the writer spelt differently; both are kept as they are.
struct SettingKey {
    const char* section;
    const char* readKey;
    const char* writeKey;
    int32_t Settings::*number;      // set for integer keys
    std::string Settings::*text;    // set for string keys
    bool folder = false;            // a remembered folder: read and written in one form
};

constexpr SettingKey intKey(const char* section, const char* readKey, const char* writeKey, int32_t Settings::*field) {
    return {section, readKey, writeKey, field, nullptr};
}
constexpr SettingKey textKey(const char* section, const char* key, std::string Settings::*field) {
    return {section, key, key, nullptr, field};
}
constexpr SettingKey folderKey(const char* key, std::string Settings::*field) {
    return {folderSection, key, key, nullptr, field, true};
}

// In the order the keys are read and written.
const std::array<SettingKey, 25> settingKeys = {{
    intKey(audioSection, "SampleRate", "SampleRate", &Settings::outputRateIndex),
    intKey(audioSection, "OverSamples", "OverSamples", &Settings::oversamplingIndex),
    intKey(audioSection, "Export Rate", "Export rate", &Settings::exportRateIndex),
    intKey(audioSection, "Buffers", "Buffers", &Settings::bufferCount),
    textKey(audioSection, "Device Name", &Settings::deviceName),
    intKey(audioSection, "Cpu Allocations", "Cpu Allocations", &Settings::cpuAllocations),
    intKey(audioSection, "Main Window X Position", "Main Window X Position", &Settings::mainWindowX),
    intKey(audioSection, "Main Window Y Position", "Main Window Y Position", &Settings::mainWindowY),
    intKey(trackerSection, "Score Windows Dim", "Score Windows Dim", &Settings::scoreDim),
    intKey(trackerSection, "Instruments Windows Dim", "Instruments Windows Dim", &Settings::instrumentDim),
    intKey(trackerSection, "German keyboard", "German keyboard", &Settings::germanKeyboard),
    intKey(trackerSection, "View Score as", "View Score as", &Settings::viewScoreAs),
    intKey(trackerSection, "Score Layout", "Score Layout", &Settings::scoreLayout),
    intKey(trackerSection, "Auto load Instrument bank", "Auto load Instrument bank", &Settings::autoLoadInstrumentBank),
    intKey(trackerSection, "Fullscreen on-off", "Fullscreen on-off", &Settings::fullScreen),
    intKey(trackerSection, "Tracker Window X Position", "Tracker Window X Position", &Settings::trackerWindowX),
    intKey(trackerSection, "Tracker Window Y Position", "Tracker Window y Position", &Settings::trackerWindowY),
    intKey(optionsSection, "Associate file with the program", "Associate file with the program", &Settings::associateOption),
    intKey(optionsSection, "program first time", "program first time", &Settings::splashDisabled),
    folderKey("Ym Files", &Settings::ymFilesDir),
    folderKey("PlayList", &Settings::playlistDir),
    folderKey("Tracker", &Settings::trackerScoreDir),
    folderKey("Instruments Bank", &Settings::instrumentBankDir),
    folderKey("Instrument", &Settings::instrumentDir),
    textKey(folderSection, "Sample", &Settings::sampleDir),
}};

constexpr int32_t rateCount = 6;
constexpr int32_t oversamplingCount = 4;
constexpr int32_t exportRateCount = 4;
// A rate index above this is taken for a damaged file and resets the audio settings.
constexpr int32_t rateResetAbove = 10;

int32_t inTableOrZero(int32_t index, int32_t count) { return (index >= 0 && index < count) ? index : 0; }

int32_t heldBufferCount(int32_t count) { return std::clamp(count, minBufferCount, maxBufferCount); }

}  // namespace

void Settings::setCpuAllocations(int32_t ms) {
    cpuAllocations = ms;
    // The program's own rule: the audio thread must sleep between pump calls.
    pumpSleepMs = std::max(ms, int32_t(1));
}

std::string settingsFilePath() { return joinPath(programDir(), "YM2149.INI"); }

std::string deviceNameToMatch(const Settings& settings) { return settings.deviceName.substr(0, deviceNameMatchLength); }

Settings settingsFromProfile(const ProfileFile& profile) {
    const Settings defaults;
    Settings s;
    for (const SettingKey& key : settingKeys) {
        if (key.number)
            s.*key.number = profile.readInt(key.section, key.readKey, defaults.*key.number);
        else
            s.*key.text = profile.readString(key.section, key.readKey, defaults.*key.text);
        // A folder written with or without its trailing separator (older
        // files have both) is held in the one form the program uses.
        if (key.folder) s.*key.text = asRememberedFolder(s.*key.text);
    }
    // The program's own rule: the reset changes the values only; the file
    // stays until the end of the run rewrites it.
    if (s.outputRateIndex > rateResetAbove) {
        s.outputRateIndex = 0;
        s.oversamplingIndex = 3;
        s.bufferCount = 4;
    }
    // The program's own rule: an index outside its table (rate 6..10, negative
    // values) is never used as an index; it means the first entry.
    s.outputRateIndex = inTableOrZero(s.outputRateIndex, rateCount);
    s.oversamplingIndex = inTableOrZero(s.oversamplingIndex, oversamplingCount);
    s.exportRateIndex = inTableOrZero(s.exportRateIndex, exportRateCount);
    // The buffer slider's range: the value it leaves is the one written back.
    s.bufferCount = heldBufferCount(s.bufferCount);
    s.setCpuAllocations(s.cpuAllocations);
    s.songEffects = profile.readInt(ownSection, songEffectsKey, defaults.songEffects) != 0 ? 1 : 0;
    s.stereo.mode = stereoModeFromName(profile.readString(ownSection, stereoKey, "")).value_or(defaults.stereo.mode);
    const int32_t separation = profile.readInt(ownSection, separationKey, defaults.stereo.separation);
    s.stereo.separation = separation >= minSeparation && separation <= maxSeparation ? separation : defaults.stereo.separation;
    s.chipChoice = chipChoiceFromName(profile.readString(ownSection, chipKey, "")).value_or(defaults.chipChoice);
    s.midiInput = profile.readString(ownSection, midiInputKey, defaults.midiInput);
    s.noteKeysByPosition = profile.readInt(ownSection, keysByPositionKey, defaults.noteKeysByPosition) != 0 ? 1 : 0;
    return s;
}

void writeSettings(const Settings& settings, ProfileFile& profile) {
    for (const SettingKey& key : settingKeys) {
        if (key.number == &Settings::bufferCount)
            profile.writeInt(key.section, key.writeKey, heldBufferCount(settings.bufferCount));
        else if (key.number)
            profile.writeInt(key.section, key.writeKey, settings.*key.number);
        else
            profile.writeString(key.section, key.writeKey,
                                key.folder ? asRememberedFolder(settings.*key.text) : settings.*key.text);
    }
    profile.writeInt(ownSection, songEffectsKey, settings.songEffects != 0 ? 1 : 0);
    profile.writeString(ownSection, stereoKey, stereoModeName(settings.stereo.mode));
    profile.writeInt(ownSection, separationKey, std::clamp(settings.stereo.separation, minSeparation, maxSeparation));
    profile.writeString(ownSection, chipKey, chipChoiceLabel(settings.chipChoice));
    // The MIDI and key-position keys appear once they were used: a file of
    // a program that never touched them stays as it was.
    if (!settings.midiInput.empty() || profile.findString(ownSection, midiInputKey))
        profile.writeString(ownSection, midiInputKey, settings.midiInput);
    if (settings.noteKeysByPosition != 0 || profile.findString(ownSection, keysByPositionKey))
        profile.writeInt(ownSection, keysByPositionKey, settings.noteKeysByPosition != 0 ? 1 : 0);
}

Settings loadSettings(const std::string& path, Status* problem) {
    ProfileFile profile;
    Status st = ProfileFile::load(path, profile);
    if (problem) *problem = st;
    return settingsFromProfile(profile);
}

Status saveSettings(const std::string& path, const Settings& settings) {
    ProfileFile profile;
    if (Status st = ProfileFile::load(path, profile); !st) return st;
    writeSettings(settings, profile);
    return profile.save(path);
}

}  // namespace ym
