// The program's settings: one field per key of "YM2149.INI", read once at
// start and written once at the end. Lines of the file that are not ours stay.
#pragma once

#include <cstdint>
#include <string>

#include "common/output_limits.h"
#include "common/profile_file.h"
#include "common/status.h"
#include "engine/chip_options.h"

namespace ym {

// The values the program runs with. Fields hold what is written back at the
// end; where the value in use differs from the one to write back, both are kept.
struct Settings {
    // [AudioSettings]
    int32_t outputRateIndex = 0;     // "SampleRate": 0..5 = 44100, 48000, 88200, 96000, 132300, 192000 Hz
    int32_t oversamplingIndex = 3;   // "OverSamples": 0..3 = none, x2, x4, x8
    int32_t exportRateIndex = 0;     // "Export Rate": 0..3 = 44100, 48000, 88200, 96000 Hz
    int32_t bufferCount = 4;         // "Buffers": 3..127 frames in the output ring
    // "Device Name": as read, the saved device (only deviceNameToMatch of it
    // is compared); at the end, the name of the chosen device.
    std::string deviceName;
    int32_t cpuAllocations = 10;     // "Cpu Allocations" as read, written back unchanged
    int32_t pumpSleepMs = 10;        // the audio thread's sleep in use: cpuAllocations, at least 1
    int32_t mainWindowX = -9999;     // "Main Window X Position"; -9999 = centre
    int32_t mainWindowY = -9999;     // "Main Window Y Position"; -9999 = centre
    // [Tracker Init]
    int32_t scoreDim = 2;            // "Score Windows Dim": 0..3 = light 100%, 75%, 67.5%, 50%
    int32_t instrumentDim = 2;       // "Instruments Windows Dim": same scale
    int32_t germanKeyboard = 0;      // "German keyboard": 1 = German layout for note entry
    int32_t viewScoreAs = 0;         // "View Score as": 0 = hexadecimal line numbers, other = decimal
    int32_t scoreLayout = 0;         // "Score Layout": 0 = layout 1, other = layout 2
    int32_t autoLoadInstrumentBank = 1;  // "Auto load Instrument bank": 1 = a score brings its bank
    int32_t fullScreen = 0;          // "Fullscreen on-off"
    int32_t trackerWindowX = -9999;  // "Tracker Window X Position"; -9999 = centre
    int32_t trackerWindowY = -9999;  // "Tracker Window Y Position"; -9999 = centre
    // [Options]
    int32_t associateOption = 0;     // "Associate file with the program": 1 = file types associated
    int32_t splashDisabled = 0;      // "program first time": 1 = no splash window at start
    // [Directorys]: folders last used, each ending in "/" (asRememberedFolder); empty = not set
    std::string ymFilesDir;          // "Ym Files"
    std::string playlistDir;         // "PlayList"
    std::string trackerScoreDir;     // "Tracker"
    std::string instrumentBankDir;   // "Instruments Bank"
    std::string instrumentDir;       // "Instrument"
    std::string sampleDir;           // "Sample": kept as read, used by nothing
    // [YM Studio]: our own keys, beside the 25 above
    int32_t songEffects = 1;         // "Song effects": 0 = YM songs play their registers alone
    StereoSetup stereo{};            // "Stereo" (Mono, ABC .. CBA) and "Stereo separation" (0..100)
    ChipChoice chipChoice = ChipChoice::ym2149;  // "Chip": YM2149, AY-3-8910 or Auto
    std::string midiInput;           // "MIDI Input": the port notes come from (midi_input.h names it); empty = none
    int32_t noteKeysByPosition = 0;  // "Note keys by position": 1 = note keys by their place on the keyboard

    // A choice from the "Cpu Allocations" menu: written back and used.
    void setCpuAllocations(int32_t ms);

    bool operator==(const Settings&) const = default;
};

// How much of the saved device name is compared with the present devices.
inline constexpr size_t deviceNameMatchLength = 32;

// programDir()/YM2149.INI
std::string settingsFilePath();

// The first deviceNameMatchLength bytes of deviceName.
std::string deviceNameToMatch(const Settings& settings);

// Reads every key (a missing key, or no integer where one is expected, gives
// the field's default), then makes the values usable:
// - "SampleRate" above 10 resets rate to 0, oversampling to 3 and buffers to 4;
// - an index outside its table (rate, oversampling, export rate) becomes 0;
// - "Buffers" is held to 3..127;
// - pumpSleepMs is "Cpu Allocations", at least 1;
// - the five remembered folders end in one "/", whichever form the file has;
// - an unknown "Stereo" or "Chip" name, or a separation outside 0..100,
//   gives that field's default.
Settings settingsFromProfile(const ProfileFile& profile);
// Writes all 25 keys in order with the writer's spellings ("Buffers" held to
// 3..127, the five folders ending in one "/"), then our own section; the
// profile's other lines stay.
void writeSettings(const Settings& settings, ProfileFile& profile);

// settingsFromProfile of the file at path. No file gives the defaults and no
// problem; a file that cannot be read gives the defaults, and *problem (when
// given) says why, naming the file.
Settings loadSettings(const std::string& path, Status* problem = nullptr);
// Rewrites the file at path with the settings, keeping its other lines; a
// missing file is created. A file that exists but cannot be read is left alone
// and the failure returned, so a save never destroys what it could not read.
Status saveSettings(const std::string& path, const Settings& settings);

}  // namespace ym
