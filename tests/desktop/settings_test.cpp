// The settings file: defaults, the values that are mended on reading, the
// writer's spellings, and that lines which are not ours survive a save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "common/profile_file.h"
#include "desktop/settings.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

using ymtest::readText;
using ymtest::writeText;

// What a first run writes: every key, in order, with the writer's spellings
// and the defaults.
const std::string defaultFile =
    "[AudioSettings]\n"
    "SampleRate=0\n"
    "OverSamples=3\n"
    "Export rate=0\n"
    "Buffers=4\n"
    "Device Name=\n"
    "Cpu Allocations=10\n"
    "Main Window X Position=-9999\n"
    "Main Window Y Position=-9999\n"
    "\n"
    "[Tracker Init]\n"
    "Score Windows Dim=2\n"
    "Instruments Windows Dim=2\n"
    "German keyboard=0\n"
    "View Score as=0\n"
    "Score Layout=0\n"
    "Auto load Instrument bank=1\n"
    "Fullscreen on-off=0\n"
    "Tracker Window X Position=-9999\n"
    "Tracker Window y Position=-9999\n"
    "\n"
    "[Options]\n"
    "Associate file with the program=0\n"
    "program first time=0\n"
    "\n"
    "[Directorys]\n"
    "Ym Files=\n"
    "PlayList=\n"
    "Tracker=\n"
    "Instruments Bank=\n"
    "Instrument=\n"
    "Sample=\n"
    "\n"
    "[YM Studio]\n"
    "Song effects=1\n"
    "Stereo=Mono\n"
    "Stereo separation=100\n"
    "Chip=YM2149\n";

TEST(Settings, FirstStartGivesTheDefaultsAndWritesEveryKey) {
    ymtest::TempDir tmp;
    const std::string path = tmp.file("YM2149.INI");
    // Starts as a failure so that the check below proves loadSettings sets it: a file that does
    // not exist yet counts as success, not as a problem.
    Status problem = Status::failure("not set");
    const Settings s = loadSettings(path, &problem);
    EXPECT_TRUE(problem.ok) << problem.message;
    EXPECT_EQ(s, Settings{});
    // The sleep time has no key of its own in the file; it is derived from Cpu Allocations, which
    // is 10 by default.
    EXPECT_EQ(s.pumpSleepMs, 10);
    ASSERT_TRUE(saveSettings(path, s).ok);
    // Compared as one whole text, so a change in the order of keys, a spelling or a blank line
    // fails here too.
    EXPECT_EQ(readText(path), defaultFile);
    EXPECT_EQ(loadSettings(path), s);
}

// Our own section beside the 25 keys: the effects switch, read as on or off.
TEST(Settings, SongEffectsLiveInASectionOfTheirOwn) {
    ymtest::TempDir tmp;
    const std::string path = tmp.file("YM2149.INI");
    // Any number but 0 means on, so 7 is stored as 1. Text that is no number also ends as 1, which
    // is the default.
    for (const auto& [text, value] : {std::pair{"0", 0}, std::pair{"1", 1}, std::pair{"7", 1}, std::pair{"x", 1}}) {
        writeText(path, std::string("[YM Studio]\nSong effects=") + text + "\n");
        EXPECT_EQ(loadSettings(path).songEffects, value) << text;
    }
    Settings s;
    s.songEffects = 0;
    ASSERT_TRUE(saveSettings(path, s).ok);
    // The file still holds the loop's last text, Song effects=x, so this save has to replace that
    // line directly below its section header.
    EXPECT_NE(readText(path).find("[YM Studio]\nSong effects=0\n"), std::string::npos);
    EXPECT_EQ(loadSettings(path).songEffects, 0);
}

// The stereo placement and the chip, in our own section: every value the
// menus offer comes back as it was saved.
TEST(Settings, StereoAndChipRoundTrip) {
    ymtest::TempDir tmp;
    const std::string path = tmp.file("YM2149.INI");
    // All combinations go through the same file, so each save must overwrite the values of the one
    // before. The separations are both ends of the range and one value between.
    for (const auto& [mode, name] : stereoModeNames)
        for (const ChipChoiceName& chip : chipChoiceNames)
            for (int separation : {0, 25, 100}) {
                Settings s;
                s.stereo = {mode, separation};
                s.chipChoice = chip.choice;
                ASSERT_TRUE(saveSettings(path, s).ok);
                const std::string text = readText(path);
                // The line breaks on both sides make this match a whole line, so a name that is
                // only the start of a longer value would not pass.
                EXPECT_NE(text.find(std::string("\nStereo=") + name + "\n"), std::string::npos) << text;
                EXPECT_NE(text.find(std::string("\nChip=") + chip.label + "\n"), std::string::npos) << text;
                // Comparing the whole struct also shows that saving these fields disturbs no
                // other.
                EXPECT_EQ(loadSettings(path), s) << name << " " << chip.label << " " << separation;
            }
}

// A damaged or hand-edited value gives that field's default, the others stay.
TEST(Settings, BadStereoOrChipValuesFallBackToTheDefaults) {
    ymtest::TempDir tmp;
    const std::string path = tmp.file("YM2149.INI");
    struct Case {
        const char* section;
        StereoSetup stereo;
        ChipChoice chip;
    };
    // Names match in any case, and "ay" is accepted as well as the full AY-3-8910. Each value is
    // judged alone: ABD falls back to mono while its separation of 50 stays. A separation outside
    // 0 to 100 gives the default and not the nearest limit, which is why -1 becomes 100 and not 0.
    const Case cases[] = {
        {"Stereo=ACB\nStereo separation=50\nChip=Auto\n", {StereoMode::acb, 50}, ChipChoice::automatic},
        {"Stereo=acb\nStereo separation=0\nChip=ay\n", {StereoMode::acb, 0}, ChipChoice::ay38910},
        {"Stereo=ABD\nStereo separation=50\nChip=AY-3-8910\n", {StereoMode::mono, 50}, ChipChoice::ay38910},
        {"Stereo=ABC\nStereo separation=101\nChip=SID\n", {StereoMode::abc, 100}, ChipChoice::ym2149},
        {"Stereo=\nStereo separation=-1\nChip=\n", {StereoMode::mono, 100}, ChipChoice::ym2149},
        {"Stereo=CBA\nStereo separation=x\nChip=2149\n", {StereoMode::cba, 100}, ChipChoice::ym2149},
    };
    for (const Case& c : cases) {
        // Song effects is set to 0, the opposite of its default, so that a bad neighbour resetting
        // the whole section would be noticed below.
        writeText(path, std::string("[YM Studio]\nSong effects=0\n") + c.section);
        const Settings s = loadSettings(path);
        EXPECT_EQ(s.stereo, c.stereo) << c.section;
        EXPECT_EQ(s.chipChoice, c.chip) << c.section;
        EXPECT_EQ(s.songEffects, 0) << c.section;
    }
}

TEST(Settings, EveryKeyIsReadIntoItsField) {
    ymtest::TempDir tmp;
    const std::string path = tmp.file("YM2149.INI");
    // Reader's spellings where they differ, and names in other cases.
    writeText(path,
              "[AUDIOSETTINGS]\nsamplerate=2\nOverSamples=1\nExport Rate=3\nBuffers=20\nDevice Name= Speakers \n"
              "Cpu Allocations=15\nMain Window X Position=-10\nMain Window Y Position=30\n"
              "[Tracker Init]\nScore Windows Dim=0\nInstruments Windows Dim=3\nGerman keyboard=1\nView Score as=1\n"
              "Score Layout=1\nAuto load Instrument bank=0\nFullscreen on-off=1\nTracker Window X Position=40\n"
              "Tracker Window Y Position=50\n"
              "[options]\nAssociate file with the program=1\nprogram first time=1\n"
              "[Directorys]\nYm Files=/a/\nPlayList=/b/\nTracker=/c/\nInstruments Bank=/d/\nInstrument=/e/\nSample=C:\\x\\\n");
    // Each value in the file differs from its default, so a key that is not read shows up as a
    // difference. The file has no [YM Studio] section, and the fields kept there are expected at
    // their defaults.
    Settings want;
    want.outputRateIndex = 2;
    want.oversamplingIndex = 1;
    want.exportRateIndex = 3;
    want.bufferCount = 20;
    // The blanks around the name in the file are trimmed.
    want.deviceName = "Speakers";
    want.cpuAllocations = 15;
    // Not in the file: it follows from Cpu Allocations=15.
    want.pumpSleepMs = 15;
    want.mainWindowX = -10;
    want.mainWindowY = 30;
    want.scoreDim = 0;
    want.instrumentDim = 3;
    want.germanKeyboard = 1;
    want.viewScoreAs = 1;
    want.scoreLayout = 1;
    want.autoLoadInstrumentBank = 0;
    want.fullScreen = 1;
    want.trackerWindowX = 40;
    want.trackerWindowY = 50;
    want.associateOption = 1;
    // The key "program first time" fills this field; 1 in the file means the splash is disabled.
    want.splashDisabled = 1;
    want.ymFilesDir = "/a/";
    want.playlistDir = "/b/";
    want.trackerScoreDir = "/c/";
    want.instrumentBankDir = "/d/";
    want.instrumentDir = "/e/";
    // The sample folder is taken as it stands, backslashes included, without the slash handling
    // the other folders get.
    want.sampleDir = "C:\\x\\";
    EXPECT_EQ(loadSettings(path), want);
}

// One audio key changed from a file of defaults: what the program uses, and
// what it writes back at the end.
TEST(Settings, AudioValuesMendedOnReading) {
    // Out-of-range values are mended in different ways. Buffers are clamped, so 200 gives 127 and
    // 1 gives 3, while "many" gives the default 4. A bad OverSamples gives 0, not its default 3.
    // SampleRate 6 and 10 reset only the rate, but 11 puts the other audio keys back too: the
    // OverSamples=1 and Buffers=50 beside it come out as 3 and 4. Leading digits are enough for a
    // number, so 5Hz reads as 5.
    const struct {
        const char* lines;  // the [AudioSettings] keys given
        // cpuWritten is the value kept and saved as the user gave it; sleepMs is what the program
        // uses, never below 1. For -7 the file keeps -7 and the sleep is 1.
        int32_t rate, oversampling, exportRate, buffers, cpuWritten, sleepMs;
    } cases[] = {
        {"Buffers=200", 0, 3, 0, 127, 10, 10},
        {"Buffers=1", 0, 3, 0, 3, 10, 10},
        {"Buffers=-5", 0, 3, 0, 3, 10, 10},
        {"Buffers=many", 0, 3, 0, 4, 10, 10},
        {"Cpu Allocations=12", 0, 3, 0, 4, 12, 12},
        {"Cpu Allocations=0", 0, 3, 0, 4, 0, 1},
        {"Cpu Allocations=-7", 0, 3, 0, 4, -7, 1},
        {"SampleRate=5", 5, 3, 0, 4, 10, 10},
        {"SampleRate=11\nOverSamples=1\nBuffers=50", 0, 3, 0, 4, 10, 10},
        {"SampleRate=10\nOverSamples=1\nBuffers=50", 0, 1, 0, 50, 10, 10},
        {"SampleRate=6", 0, 3, 0, 4, 10, 10},
        {"SampleRate=-1", 0, 3, 0, 4, 10, 10},
        {"SampleRate=5Hz", 5, 3, 0, 4, 10, 10},
        {"OverSamples=4", 0, 0, 0, 4, 10, 10},
        {"OverSamples=-1", 0, 0, 0, 4, 10, 10},
        {"Export Rate=4", 0, 3, 0, 4, 10, 10},
        {"Export Rate=-2", 0, 3, 0, 4, 10, 10},
        {"Export rate=2", 0, 3, 2, 4, 10, 10},
    };
    for (const auto& c : cases) {
        // Adds the case's input lines to any failure message, since the checks below do not name
        // the case themselves.
        SCOPED_TRACE(c.lines);
        ymtest::TempDir tmp;
        const std::string path = tmp.file("YM2149.INI");
        writeText(path, std::string("[AudioSettings]\n") + c.lines + "\n");
        const Settings s = loadSettings(path);
        EXPECT_EQ(s.outputRateIndex, c.rate);
        EXPECT_EQ(s.oversamplingIndex, c.oversampling);
        EXPECT_EQ(s.exportRateIndex, c.exportRate);
        EXPECT_EQ(s.bufferCount, c.buffers);
        EXPECT_EQ(s.cpuAllocations, c.cpuWritten);
        EXPECT_EQ(s.pumpSleepMs, c.sleepMs);
        ASSERT_TRUE(std::filesystem::exists(path)) << "reading never deletes the file";

        // Saving writes the mended values back, so a file with Buffers=200 holds 127 from here on.
        ASSERT_TRUE(saveSettings(path, s).ok);
        // The raw strings are read through ProfileFile because loadSettings would mend a wrong
        // value again and hide a fault in the writer.
        const ProfileFile written = [&] {
            ProfileFile p;
            // An ASSERT cannot stand here: it returns without a value, and this lambda returns the
            // profile.
            EXPECT_TRUE(ProfileFile::load(path, p).ok);
            return p;
        }();
        EXPECT_EQ(written.findString("AudioSettings", "SampleRate"), std::to_string(c.rate));
        EXPECT_EQ(written.findString("AudioSettings", "OverSamples"), std::to_string(c.oversampling));
        EXPECT_EQ(written.findString("AudioSettings", "Export rate"), std::to_string(c.exportRate));
        EXPECT_EQ(written.findString("AudioSettings", "Buffers"), std::to_string(c.buffers));
        EXPECT_EQ(written.findString("AudioSettings", "Cpu Allocations"), std::to_string(c.cpuWritten));
    }
}

// The buffer slider cannot hold anything outside 3..127, so neither can the file.
TEST(Settings, BuffersWrittenWithinTheSliderRange) {
    ymtest::TempDir tmp;
    const std::string path = tmp.file("YM2149.INI");
    // The field is set directly, past the clamping done on reading, so these results come from the
    // writer's own limit: 500 is written as 127 and 0 as 3.
    for (const auto& [set, written] : {std::pair{500, "127"}, std::pair{0, "3"}, std::pair{64, "64"}}) {
        Settings s;
        s.bufferCount = set;
        ASSERT_TRUE(saveSettings(path, s).ok);
        ProfileFile p;
        ASSERT_TRUE(ProfileFile::load(path, p).ok);
        EXPECT_EQ(p.findString("AudioSettings", "Buffers"), written);
    }
}

// The setter must keep both fields in step: the choice is stored unchanged, and the sleep time is
// the same number raised to at least 1, so -3 gives a sleep of 1.
TEST(Settings, CpuAllocationsChoice) {
    Settings s;
    s.setCpuAllocations(20);
    EXPECT_EQ(s.cpuAllocations, 20);
    EXPECT_EQ(s.pumpSleepMs, 20);
    s.setCpuAllocations(-3);
    EXPECT_EQ(s.cpuAllocations, -3);
    EXPECT_EQ(s.pumpSleepMs, 1);
}

// The two keys whose spellings differ only in case are one key each: read in
// the reader's spelling, rewritten in place in the writer's, never doubled.
// Lines that are not ours stay where they were, byte for byte.
// The five remembered folders come in either form (older files end some
// with the separator and some without) and go out in one: ending in one "/".
// "Sample" is used by nothing and stays as it was read.
TEST(Settings, RememberedFoldersReadInEitherFormAndWrittenInOne) {
    ymtest::TempDir tmp;
    const std::string path = tmp.file("YM2149.INI");
    // Covers a path with no separator, with one and with two, a path with a blank in it, and an
    // empty one.
    writeText(path,
              "[Directorys]\nYm Files=/songs\nPlayList=/lists/\nTracker=/home/u/Tracker Score\n"
              "Instruments Bank=/banks//\nInstrument=\nSample=/samples\n");
    Settings s = loadSettings(path);
    EXPECT_EQ(s.ymFilesDir, "/songs/");
    EXPECT_EQ(s.playlistDir, "/lists/");
    EXPECT_EQ(s.trackerScoreDir, "/home/u/Tracker Score/");
    EXPECT_EQ(s.instrumentBankDir, "/banks/");
    // Adding a separator to an empty path would turn "not set" into "/", the root folder.
    EXPECT_EQ(s.instrumentDir, "") << "not set stays not set";
    EXPECT_EQ(s.sampleDir, "/samples");

    s.trackerScoreDir = "/elsewhere/Scores";  // as a folder without its separator would come back
    ASSERT_TRUE(saveSettings(path, s).ok);
    const std::string text = readText(path);
    // The tracker folder was changed after loading, so its closing slash can only come from the
    // save. Matching from line break to line break keeps Instrument apart from Instruments Bank.
    for (const char* line : {"\nYm Files=/songs/\n", "\nTracker=/elsewhere/Scores/\n", "\nInstruments Bank=/banks/\n",
                             "\nInstrument=\n", "\nSample=/samples\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
}

TEST(Settings, SaveRewritesInPlaceAndKeepsOtherLines) {
    ymtest::TempDir tmp;
    const std::string path = tmp.file("YM2149.INI");
    // The lines end in CR LF, two keys use another case than the writer's, and a key, a section
    // and a line of stray bytes are unknown to the program.
    writeText(path,
              "; written by hand\r\n"
              "[AudioSettings]\r\n"
              "Export Rate=2\r\n"
              "Volume=11\r\n"
              "\r\n"
              "[My Own]\r\n"
              "anything = at all\r\n"
              "[Tracker Init]\r\n"
              "TRACKER WINDOW Y POSITION=77\r\n"
              "garbage \x01\xff line\r\n");
    Settings s = loadSettings(path);
    EXPECT_EQ(s.exportRateIndex, 2);
    // Key names are matched without regard to case.
    EXPECT_EQ(s.trackerWindowY, 77);
    s.deviceName = "Headphones";
    ASSERT_TRUE(saveSettings(path, s).ok);
    // Known keys keep their place and only change spelling. Missing keys go to the end of their
    // own section, before the blank line that closes it, or after the garbage line where there is
    // none. Missing sections follow at the end of the file, each after a blank line. Added lines
    // take the file's CR LF endings.
    EXPECT_EQ(readText(path),
              "; written by hand\r\n"
              "[AudioSettings]\r\n"
              "Export rate=2\r\n"
              "Volume=11\r\n"
              "SampleRate=0\r\n"
              "OverSamples=3\r\n"
              "Buffers=4\r\n"
              "Device Name=Headphones\r\n"
              "Cpu Allocations=10\r\n"
              "Main Window X Position=-9999\r\n"
              "Main Window Y Position=-9999\r\n"
              "\r\n"
              "[My Own]\r\n"
              "anything = at all\r\n"
              "[Tracker Init]\r\n"
              "Tracker Window y Position=77\r\n"
              "garbage \x01\xff line\r\n"
              "Score Windows Dim=2\r\n"
              "Instruments Windows Dim=2\r\n"
              "German keyboard=0\r\n"
              "View Score as=0\r\n"
              "Score Layout=0\r\n"
              "Auto load Instrument bank=1\r\n"
              "Fullscreen on-off=0\r\n"
              "Tracker Window X Position=-9999\r\n"
              "\r\n"
              "[Options]\r\n"
              "Associate file with the program=0\r\n"
              "program first time=0\r\n"
              "\r\n"
              "[Directorys]\r\n"
              "Ym Files=\r\n"
              "PlayList=\r\n"
              "Tracker=\r\n"
              "Instruments Bank=\r\n"
              "Instrument=\r\n"
              "Sample=\r\n"
              "\r\n"
              "[YM Studio]\r\n"
              "Song effects=1\r\n"
              "Stereo=Mono\r\n"
              "Stereo separation=100\r\n"
              "Chip=YM2149\r\n");
    EXPECT_EQ(loadSettings(path), s);
}

TEST(Settings, DeviceNameComparedByItsFirst32Bytes) {
    Settings s;
    // Longer than the limit: 40 bytes are cut to 32 for the comparison, while a shorter name
    // passes unchanged.
    s.deviceName = std::string(40, 'd');
    EXPECT_EQ(deviceNameToMatch(s), std::string(32, 'd'));
    s.deviceName = "Short";
    EXPECT_EQ(deviceNameToMatch(s), "Short");
}

TEST(Settings, UnreadableFileGivesDefaultsAndIsLeftAlone) {
    ymtest::TempDir tmp;
    const std::string path = tmp.file("YM2149.INI");
    // A directory under the file's name cannot be read or written as a file, whatever rights the
    // user running the test has.
    std::filesystem::create_directory(path);
    Status problem;
    EXPECT_EQ(loadSettings(path, &problem), Settings{});
    EXPECT_FALSE(problem.ok);
    // rfind with position 0 finds only a match at the very start, so the message must begin with
    // the path. The save's message below need only contain it.
    EXPECT_EQ(problem.message.rfind(path, 0), 0u) << problem.message;
    const Status st = saveSettings(path, Settings{});
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.message.find(path), std::string::npos) << st.message;
    // The failed save must not have removed or replaced what was in its way.
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// The path comes from the environment, which the test reads but does not set, so without a value
// there is nothing to compare and it is skipped.
TEST(Settings, FileLivesInTheProgramFolder) {
    const char* home = std::getenv("YMSTUDIO_HOME");
    if (!home || !*home) GTEST_SKIP() << "YMSTUDIO_HOME is not set";
    EXPECT_EQ(settingsFilePath(), std::string(home) + "/YM2149.INI");
}

}  // namespace

// The MIDI port and the key-position switch: written once used, then kept
// (also when set back, so the file says so), and read back as they were.
TEST(Settings, MidiInputAndKeysByPositionLiveInOurSection) {
    ymtest::TempDir tmp;
    const std::string path = tmp.file("YM2149.INI");
    // With both fields at their defaults and neither key in the file, the save leaves them out.
    // That is why the text of a first run does not have them.
    ASSERT_TRUE(saveSettings(path, Settings{}).ok);
    EXPECT_EQ(readText(path).find("MIDI Input"), std::string::npos);
    Settings s;
    s.midiInput = "JACK:keyboard:out";
    s.noteKeysByPosition = 1;
    ASSERT_TRUE(saveSettings(path, s).ok);
    // The section is already there from the first save, so the two new keys are added behind its
    // existing ones.
    EXPECT_NE(readText(path).find("[YM Studio]\nSong effects=1\nStereo=Mono\nStereo separation=100\nChip=YM2149\n"
                                  "MIDI Input=JACK:keyboard:out\nNote keys by position=1\n"),
              std::string::npos);
    EXPECT_EQ(loadSettings(path), s);
    // Back at the defaults, the keys must still be written: skipping them now would leave the old
    // port in the file, and the next load would bring it back.
    s.midiInput.clear();
    s.noteKeysByPosition = 0;
    ASSERT_TRUE(saveSettings(path, s).ok);
    EXPECT_NE(readText(path).find("MIDI Input=\nNote keys by position=0\n"), std::string::npos);
    EXPECT_EQ(loadSettings(path), s);
    // Like the effects switch, any number but 0 is read as on and stored as 1.
    writeText(path, "[YM Studio]\nNote keys by position=5\n");
    EXPECT_EQ(loadSettings(path).noteKeysByPosition, 1);
}

}  // namespace ym
