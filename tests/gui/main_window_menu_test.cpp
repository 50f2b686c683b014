// The main window's menu: items and shortcuts, check marks that follow the
// studio and the settings, and the file commands with their dialogs and
// message boxes answered by the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/player/clock_buffer_panel.h"
#include "gui/widgets/controls.h"
#include "gui/player/main_window.h"
#include "gui/player/song_info_window.h"
#include "gui/player/transport_panel.h"
#include "gui/widget_test_kit.h"
#include "songs/song_fixtures.h"
#include "studio/studio.h"
#include "support/file_bytes.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"
#include "support/waveout_fake.h"

namespace ym::gui {
namespace {

// Answers the file dialogs from a list and remembers what was asked.
class ScriptedChooser final : public FileChooser {
public:
    QString openFile(QWidget*, const FileRequest& request) override { return answer(request); }
    QString saveFile(QWidget*, const FileRequest& request) override { return answer(request); }
    std::vector<QString> answers;
    std::vector<FileRequest> requests;

private:
    QString answer(const FileRequest& request) {
        requests.push_back(request);
        if (answers.empty()) return {};
        QString a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

const char* const demoSong = YM_SOURCE_DIR "/data/Songs/Demo.ymt";

class MainMenuTest : public testing::Test {
protected:
    void SetUp() override {
        studio.startWithSettings(settings);
        window = std::make_unique<MainWindow>(studio);
        window->setPrompt(prompt);
        window->setFileChooser(chooser);
        window->attachSettings(settings);
    }
    void TearDown() override {
        window.reset();
        studio.stopAudio();
    }
    const MainMenu& menu() const { return window->menu(); }
    static std::string path(const ymtest::TempDir& dir, const char* name) { return dir.file(name); }

    FakeWaveOut device;
    Settings settings;
    Studio studio{device};
    ScriptedPrompt prompt{true};
    ScriptedChooser chooser;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainMenuTest, MenusHoldTheirItemsAndShortcuts) {
    struct Item {
        const char* menu;
        const char* item;
        const char* shortcut;
    };
    const std::vector<Item> items = {
        {"&File", "&Load YM-file", "Alt+L"},          {"&File", "Load &Tracker Score", "F12"},
        {"&File", "Load Playlist", ""},               {"&File", "&Save YM-file", "Alt+S"},
        {"&File", "Save Playlist", ""},               {"&File", "Exit", "Ctrl+Q"},
        {"&Option", "Sound Tracker", "Ctrl+T"},       {"&Option", "&Edit YM Score", "Ctrl+E"},
        {"&Option", "PlayList", "Ctrl+P"},            {"&Option", "Associate File With The Program", ""},
        {"&Option", "Disable Start Up Splash Screen", ""}, {"&Option", "Play YM Effects (SID, Digidrums)", ""},
        {"Run", "Play", "F1"},                        {"Run", "Pause", "F2"},
        {"Run", "Stop", "F3"},                        {"SoundCard", "Device", ""},
        {"SoundCard", "Cpu Allocations", ""},         {"SoundCard", "Output Rate", ""},
        {"SoundCard", "Oversampling", ""},            {"Export Wav files", "Start Exporting To Wav", ""},
        {"Export Wav files", "Export Rate", ""},      {"Export Wav files", "One Shot", ""},
        {"Export Wav files", "Export channels", ""},
        {"&Help", "&About", "Alt+A"},
    };
    for (const Item& want : items) {
        const QAction* found = nullptr;
        for (QAction* top : window->menuBar()->actions()) {
            if (top->text() != QString::fromLatin1(want.menu)) continue;
            for (QAction* a : top->menu()->actions())
                if (a->text() == QString::fromLatin1(want.item)) found = a;
        }
        ASSERT_NE(found, nullptr) << want.menu << " / " << want.item;
        EXPECT_EQ(found->shortcut().toString(), QString::fromLatin1(want.shortcut)) << want.item;
    }
    const std::vector<QString> rates = {"44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz", "132300 Hz", "192000 Hz"};
    for (size_t k = 0; k < rates.size(); ++k) EXPECT_EQ(menu().outputRates[k]->text(), rates[k]);
    EXPECT_EQ(menu().oversampling[3]->text(), QStringLiteral("Over Sampling X8"));
    EXPECT_EQ(menu().exportRates[3]->text(), QStringLiteral("96000 Hz"));
    // The tracker window comes later: its item is present, not yet usable.
    EXPECT_FALSE(menu().soundTracker->isEnabled());
    EXPECT_TRUE(menu().playlist->isEnabled());
    EXPECT_TRUE(menu().associate->isEnabled());
}

TEST_F(MainMenuTest, DeviceEntriesFollowTheUsableDevices) {
    EXPECT_EQ(menu().devices[0]->text(), QStringLiteral("Fake device"));
    EXPECT_TRUE(menu().devices[0]->isChecked());
    EXPECT_FALSE(menu().devices[1]->isVisible());

    FakeWaveOut none;
    none.devices.clear();
    Studio silent(none);
    silent.startWithSettings(settings);
    MainWindow w(silent);
    EXPECT_EQ(w.menu().devices[0]->text(), QStringLiteral("Device nr. 1"));
    EXPECT_FALSE(w.menu().devices[0]->isEnabled());
    for (size_t k = 1; k < 8; ++k) EXPECT_FALSE(w.menu().devices[k]->isVisible());
    silent.stopAudio();
}

TEST_F(MainMenuTest, RateChoiceLimitsOversamplingAndRaisesThreeBuffers) {
    EXPECT_TRUE(menu().outputRates[0]->isChecked());
    EXPECT_TRUE(menu().oversampling[3]->isChecked());

    menu().outputRates[5]->trigger();  // 192000 Hz allows no oversampling
    EXPECT_TRUE(menu().outputRates[5]->isChecked());
    EXPECT_TRUE(menu().oversampling[0]->isChecked());
    for (size_t j = 1; j < 4; ++j) EXPECT_FALSE(menu().oversampling[j]->isEnabled()) << j;
    menu().outputRates[0]->trigger();  // the lowered choice is not restored
    EXPECT_TRUE(menu().oversampling[0]->isChecked());
    EXPECT_TRUE(menu().oversampling[3]->isEnabled());
    menu().oversampling[2]->trigger();
    EXPECT_EQ(studio.chip().oversamplingIndex, 2);

    window->clockBufferPanel()->bufferSlider()->setValue(3);
    menu().outputRates[2]->trigger();  // 88200 Hz needs four buffers
    EXPECT_EQ(studio.output().bufferCount(), 4);
    EXPECT_EQ(window->clockBufferPanel()->bufferSlider()->value(), 4);
    EXPECT_EQ(window->clockBufferPanel()->bufferText(), QStringLiteral("Buffer : 004"));
}

TEST_F(MainMenuTest, CpuAllocationsCheckOnlyTheirOwnValues) {
    struct Case {
        int sleepMs;
        int checked;  // -1: none
    };
    for (const Case c : {Case{20, 0}, Case{15, 1}, Case{10, 2}, Case{12, -1}}) {
        studio.setPumpSleepMs(c.sleepMs);
        window->refreshMenus();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(menu().cpuAllocations[size_t(i)]->isChecked(), i == c.checked) << c.sleepMs;
    }
    menu().cpuAllocations[1]->trigger();
    EXPECT_EQ(studio.output().pumpSleepMs(), 15);
    EXPECT_EQ(settings.cpuAllocations, 15);
}

TEST_F(MainMenuTest, OptionsAndExportChoicesKeepTheirCheckMarks) {
    EXPECT_FALSE(menu().disableSplash->isChecked());
    menu().disableSplash->trigger();
    EXPECT_EQ(settings.splashDisabled, 1);
    EXPECT_TRUE(menu().disableSplash->isChecked());
    menu().disableSplash->trigger();
    EXPECT_EQ(settings.splashDisabled, 0);

    menu().exportRates[3]->trigger();
    EXPECT_EQ(studio.output().exportRateIndex(), 3);
    EXPECT_TRUE(menu().exportRates[3]->isChecked());
    menu().oneShot->trigger();
    EXPECT_TRUE(menu().oneShot->isChecked());
    EXPECT_TRUE(studio.output().oneShot());
}

// The YM effects item switches the studio's effects and the setting saved
// at the end; Export channels with nothing loaded says so.
TEST_F(MainMenuTest, SongEffectsItemAndExportChannels) {
    EXPECT_TRUE(menu().songEffects->isCheckable());
    EXPECT_TRUE(menu().songEffects->isChecked());
    menu().songEffects->trigger();
    EXPECT_FALSE(studio.songEffects());
    EXPECT_FALSE(menu().songEffects->isChecked());
    EXPECT_EQ(settings.songEffects, 0);
    menu().songEffects->trigger();
    EXPECT_TRUE(studio.songEffects());
    EXPECT_EQ(settings.songEffects, 1);

    prompt.messages.clear();
    menu().exportChannels->trigger();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0], "No file was loaded");
}

TEST_F(MainMenuTest, AssociationCheckMarkChangesOnlyWhenTheFilesWereWritten) {
    ymtest::TempDir dir;
    AssociationPaths paths;
    paths.dataHome = dir.file("data");
    paths.configHome = dir.file("config");
    window->setAssociationPaths(paths);
    menu().associate->trigger();
    EXPECT_EQ(settings.associateOption, 1);
    EXPECT_TRUE(menu().associate->isChecked());
    EXPECT_TRUE(std::filesystem::exists(paths.desktopFile()));
    menu().associate->trigger();
    EXPECT_EQ(settings.associateOption, 0);
    EXPECT_FALSE(menu().associate->isChecked());
    EXPECT_FALSE(std::filesystem::exists(paths.desktopFile()));

    // A data folder that is a file: told, and the option stays off.
    paths.dataHome = dir.write("not-a-folder", {'x'});
    window->setAssociationPaths(paths);
    menu().associate->trigger();
    EXPECT_EQ(settings.associateOption, 0);
    EXPECT_FALSE(menu().associate->isChecked());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.captions.back(), "Associate File With The Program");
}

TEST_F(MainMenuTest, ExportWithoutASongSaysSo) {
    menu().startExport->trigger();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.captions.back(), "No Music");
    EXPECT_FALSE(studio.output().exporting());
}

TEST_F(MainMenuTest, LoadYmFileLoadsRemembersTheFolderAndKeepsTheSongOnFailure) {
    ymtest::TempDir dir;
    // A name that does not exist.
    chooser.answers = {QString::fromStdString(path(dir, "missing.ym"))};
    menu().loadSong->trigger();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.captions.back(), "Load File");
    EXPECT_EQ(prompt.messages.back(), "file was not found" + std::string(19, ' '));

    chooser.answers = {QString::fromLatin1(demoSong)};
    menu().loadSong->trigger();
    EXPECT_EQ(prompt.messages.size(), 1u);
    const uint32_t frames = studio.song().frameCount;
    EXPECT_GT(frames, 0u);
    EXPECT_EQ(settings.ymFilesDir, std::string(YM_SOURCE_DIR "/data/Songs/"));

    // A file that is no song: told, and the demo stays.
    const std::string junk = dir.write("junk.ym", {'n', 'o', ' ', 's', 'o', 'n', 'g'});
    chooser.answers = {QString::fromStdString(junk)};
    menu().loadSong->trigger();
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_NE(prompt.messages.back().find("junk.ym"), std::string::npos);
    EXPECT_EQ(studio.song().frameCount, frames);
    // A song cut short loads, and says so.
    songtest::YmHeader header;
    header.interleaved = false;
    header.endMarker = false;
    std::vector<uint8_t> cut = songtest::ym56(header, songtest::busyFrames(20));
    cut.resize(cut.size() - 16 * 5);  // five frames short
    chooser.answers = {QString::fromStdString(dir.write("cut.ym", cut))};
    menu().loadSong->trigger();
    ASSERT_EQ(prompt.messages.size(), 3u);
    EXPECT_EQ(prompt.captions.back(), "Warning");
    EXPECT_NE(prompt.messages.back().find("15 of 20 frames"), std::string::npos) << prompt.messages.back();
    EXPECT_EQ(studio.song().frameCount, 20u);
    chooser.answers = {QString::fromLatin1(demoSong)};
    menu().loadSong->trigger();
    // Each dialog starts in the folder of the file chosen before it.
    EXPECT_EQ(chooser.requests.back().folder, QString::fromStdString(dir.path() + "/"));
}

// Saving a song at another player rate with effects says what the .ymt loses.
namespace {

// Three frames at 100 Hz with a SID voice on B.
std::vector<uint8_t> sidSongAt100Hz(const char* magic) {
    songtest::YmHeader h;
    h.magic = magic;
    h.rate = 100;
    songtest::Frame f{};
    f[1] = 2 << 4;  // a SID voice on B
    f[6] = 1 << 5;
    f[9] = 12;
    f[14] = 50;
    return songtest::ym56(h, {f, f, f});
}

}  // namespace

TEST_F(MainMenuTest, SaveYmFileWarnsAboutRateAndEffects) {
    ymtest::TempDir dir;
    const std::string source = dir.write("fx.ym", sidSongAt100Hz("YM6!"));
    ASSERT_TRUE(studio.loadSong(source).ok);
    chooser.answers = {QString::fromStdString(dir.file("fx.ymt"))};
    prompt.messages.clear();
    menu().saveSong->trigger();
    ASSERT_TRUE(std::filesystem::exists(dir.file("fx.ymt")));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0],
              "The song plays at 100 Hz; a .ymt holds 50 Hz frames, so the saved song plays its frames at 50 Hz.\n"
              "Its effects (SID on B) cannot be stored in a .ymt and were dropped.");
    // The demo song loses nothing: no warning.
    ASSERT_TRUE(studio.loadSong(demoSong).ok);
    chooser.answers = {QString::fromStdString(dir.file("demo.ymt"))};
    prompt.messages.clear();
    menu().saveSong->trigger();
    EXPECT_TRUE(prompt.messages.empty());
}

// A .psg typed by hand is a PSG: the warning names what a PSG loses (a rate
// above 255 Hz, the effects, a clock other than the ZX Spectrum's), not a
// .ymt's losses; a 50 Hz Spectrum song without effects loses nothing.
TEST_F(MainMenuTest, SaveYmFileAsPsgWarnsAboutWhatAPsgLoses) {
    ymtest::TempDir dir;
    songtest::YmHeader fast;
    fast.magic = "YM6!";
    fast.rate = 300;
    songtest::Frame sid{};
    sid[1] = 2 << 4;  // a SID voice on B
    sid[6] = 1 << 5;
    sid[9] = 12;
    sid[14] = 50;
    songtest::YmHeader spectrum;
    spectrum.magic = "YM6!";
    spectrum.clock = 1773400;
    const struct {
        const char* name;
        std::vector<uint8_t> song;
        const char* warning;  // "": none
    } cases[] = {
        {"fast.ym", songtest::ym56(fast, {sid, sid, sid}),
         "The song plays at 300 Hz; a PSG header holds up to 255 Hz, so it names 50 Hz.\n"
         "The song uses effects (SID on B) that a PSG cannot store; they are dropped.\n"
         "The song is for a 2000000 Hz chip; a PSG holds no clock and players take the ZX Spectrum's 1773400 Hz."},
        {"spectrum.ym", songtest::ym56(spectrum, std::vector<songtest::Frame>(20, {0x1c, 1, 0, 0, 0, 0, 0, 0x3e, 12, 0, 0, 0, 0, 255})),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(studio.loadSong(dir.write(c.name, c.song)).ok);
        const std::string out = dir.file(std::string(c.name) + ".psg");
        chooser.answers = {QString::fromStdString(out)};
        prompt.messages.clear();
        menu().saveSong->trigger();
        const std::vector<uint8_t> written = ymtest::readBytes(out);
        ASSERT_GT(written.size(), 16u);
        EXPECT_EQ(std::string(written.begin(), written.begin() + 4), "PSG\x1A");
        if (c.warning[0] == 0) {
            EXPECT_TRUE(prompt.messages.empty()) << prompt.messages[0];
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0], c.warning);
        }
    }
}

// Saved as .ym, the same song is a YM6! that keeps its rate and effects:
// nothing to warn about.
TEST_F(MainMenuTest, SaveYmFileAsYm6KeepsRateAndEffects) {
    ymtest::TempDir dir;
    ASSERT_TRUE(studio.loadSong(dir.write("fx.ym", sidSongAt100Hz("YM5!"))).ok);
    chooser.answers = {QString::fromStdString(dir.file("fx6.ym"))};
    prompt.messages.clear();
    menu().saveSong->trigger();
    EXPECT_TRUE(chooser.requests.back().filters.contains(QStringLiteral("(*.ym *.YM)"))) << chooser.requests.back().filters.toStdString();
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front();
    Studio reread(device);
    ASSERT_TRUE(reread.loadSong(dir.file("fx6.ym")).ok);
    EXPECT_EQ(reread.song().formatLabel, "YM6!");
    EXPECT_EQ(reread.song().playerRate, 100u);
    EXPECT_EQ(reread.song().effectsSummary, "SID on B");
}

TEST_F(MainMenuTest, SaveYmFileAsksBeforeOverwriting) {
    ymtest::TempDir dir;
    ASSERT_TRUE(studio.loadSong(demoSong).ok);
    const std::string target = path(dir, "copy.ymt");
    chooser.answers = {QString::fromStdString(target)};
    menu().saveSong->trigger();
    EXPECT_EQ(chooser.requests.back().fileName, QStringLiteral("Demo"));
    ASSERT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(settings.ymFilesDir, dir.path() + "/");

    std::filesystem::resize_file(target, 10);
    prompt.answers = {false};
    chooser.answers = {QString::fromStdString(target)};
    menu().saveSong->trigger();
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(prompt.questions.back(), "Overwrite old file copy.ymt" + std::string(18, ' '));
    EXPECT_EQ(std::filesystem::file_size(target), 10u);  // No keeps the old file

    chooser.answers = {QString::fromStdString(target)};
    menu().saveSong->trigger();  // Yes
    EXPECT_GT(std::filesystem::file_size(target), 10u);
    Studio reread(device);
    ASSERT_TRUE(reread.loadSong(target).ok);
    EXPECT_EQ(reread.song().frameCount, studio.song().frameCount);

    // Not over the file the song came from (here through a link to it).
    const std::string source = dir.write("source.ym", ymtest::readBytes(demoSong));
    ASSERT_TRUE(studio.loadSong(source).ok);
    std::filesystem::create_symlink(source, dir.file("link.ym"));
    chooser.answers = {QString::fromStdString(dir.file("link.ym"))};
    menu().saveSong->trigger();
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_NE(prompt.messages.back().find("is the input file"), std::string::npos) << prompt.messages.back();
    EXPECT_EQ(ymtest::readBytes(source), ymtest::readBytes(demoSong));
}

TEST_F(MainMenuTest, LoadTrackerScoreMakesTheScoreWhatPlays) {
    chooser.answers = {QString::fromLatin1(YM_SOURCE_DIR "/data/Tracker Score/Startup.sco")};
    menu().loadTrackerScore->trigger();
    EXPECT_TRUE(studio.playback().trackerMode());
    EXPECT_GT(studio.score().scoreLength, 0u);
    EXPECT_EQ(chooser.requests.back().filters.left(15), QStringLiteral("New Atari Score"));

    // Cancelling the dialog changes nothing.
    const uint32_t length = studio.score().scoreLength;
    menu().loadTrackerScore->trigger();
    EXPECT_EQ(studio.score().scoreLength, length);
}

TEST_F(MainMenuTest, FunctionKeysRunPlayPauseAndStop) {
    ASSERT_TRUE(studio.loadSong(demoSong).ok);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    struct Step {
        Qt::Key key;
        PlayState state;
        GlyphButton* button;
    };
    for (const Step& s : {Step{Qt::Key_F1, PlayState::Playing, window->transportPanel()->playButton()},
                          Step{Qt::Key_F2, PlayState::Paused, window->transportPanel()->pauseButton()},
                          Step{Qt::Key_F1, PlayState::Playing, window->transportPanel()->playButton()},
                          Step{Qt::Key_F3, PlayState::Stopped, window->transportPanel()->stopButton()}}) {
        QTest::keyClick(window.get(), s.key);
        EXPECT_EQ(studio.snapshot().playState, s.state) << s.key;
        EXPECT_TRUE(s.button->isChecked()) << s.key;
    }
}

TEST_F(MainMenuTest, EditYmScoreShowsTheSongInformationThatFollowsTheSong) {
    SongInfoWindow info(studio, window.get());
    window->attachSongInfo(&info);
    ASSERT_TRUE(studio.loadSong(demoSong).ok);
    studio.setSongTexts("Caf\xE9", " ", " ");  // Windows-1252 bytes
    window->onTimerTick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("YM Studio   Caf\u00E9"));
    EXPECT_EQ(info.textEdit(SongInfoWindow::Text::Name)->text(), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(info.positionSlider()->maximum(), int(studio.song().frameCount));

    EXPECT_FALSE(info.isVisible());
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(info.isVisible());

    // Its slider moves the song while nothing plays, and the tick brings the texts.
    info.positionSlider()->setValue(250);
    EXPECT_EQ(studio.song().songPosition.load(), 250u);
    EXPECT_EQ(window->transportPanel()->positionSlider()->value(), 250);
    window->onTimerTick();
    EXPECT_EQ(info.positionText(), QStringLiteral("00:05:00"));

    // A trim there changes the main slider's range too.
    testkit::click(info.button(SongInfoWindow::Button::CutEnd));
    EXPECT_EQ(studio.song().frameCount, 250u);
    EXPECT_EQ(window->transportPanel()->positionSlider()->maximum(), 250);
}

TEST_F(MainMenuTest, LoadYmFileOffersAndLoadsVtxAndPsgSongs) {
    chooser.answers = {QStringLiteral(YM_SOURCE_DIR "/tests/songs/fixtures/ym_cab.vtx")};
    menu().loadSong->trigger();
    const QString filters = chooser.requests.back().filters;
    for (const char* pattern : {"*.vtx", "*.VTX", "*.psg", "*.PSG"})
        EXPECT_TRUE(filters.contains(QLatin1String(pattern))) << pattern;
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages[0];
    EXPECT_EQ(studio.song().formatLabel, "VTX");
    EXPECT_EQ(studio.song().frameCount, 24u);
}

}  // namespace
}  // namespace ym::gui
