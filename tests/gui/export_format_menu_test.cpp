// The main window's export format and "Loops and Fade": the choice checked
// in the menu, the export written in it with the song's titles, the
// dialog's values typed in with real keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "audio/encoded_file.h"
#include "common/paths.h"
#include "gui/player/export_ending_dialog.h"
#include "gui/player/main_window.h"
#include "studio/studio.h"
#include "support/scripted_prompt.h"
#include "support/waveout_fake.h"

namespace ym::gui {
namespace {

// Drives the real main window over a Studio that plays into a fake wave-out device, so menu
// commands run as they would for a user while no sound card is needed. A test triggers menu
// actions and reads the result back from the studio, the check marks, the exported file or the
// messages the scripted prompt recorded. The studio is started with the settings before the window
// is built on it, and the window is destroyed before the audio stops.
const char* const demoSong = YM_SOURCE_DIR "/data/Songs/Demo.ymt";

class ExportFormatMenuTest : public testing::Test {
protected:
    void SetUp() override {
        studio.startWithSettings(settings);
        window = std::make_unique<MainWindow>(studio);
        window->setPrompt(prompt);
        window->attachSettings(settings);
    }
    void TearDown() override {
        window.reset();
        studio.stopAudio();
    }
    const MainMenu& menu() const { return window->menu(); }
    FakeWaveOut device;
    Settings settings;
    Studio studio{device};
    ScriptedPrompt prompt{true};
    std::unique_ptr<MainWindow> window;
};

TEST_F(ExportFormatMenuTest, TheChosenFormatIsCheckedAndTheExportIsWrittenInIt) {
    ASSERT_EQ(menu().exportFormats.size(), audioFormats.size());
    EXPECT_TRUE(menu().exportFormats[0]->isChecked());  // WAV, as always
    menu().exportFormats[1]->trigger();
    EXPECT_EQ(studio.exportFormat(), AudioFormat::flac);
    EXPECT_TRUE(menu().exportFormats[1]->isChecked());
    EXPECT_FALSE(menu().exportFormats[0]->isChecked());

    ASSERT_TRUE(studio.loadSong(demoSong).ok);
    menu().startExport->trigger();
    ASSERT_TRUE(studio.output().exporting());
    const std::string path = studio.output().exportPath();
    EXPECT_EQ(path, programDir() + "/Exported Wav files/Demo.flac");
    EXPECT_FALSE(menu().exportFormats[2]->isEnabled());  // not while it runs
    device.playNext(8);
    QTest::qWait(100);
    menu().stop->trigger();
    EXPECT_FALSE(studio.output().exporting());
    AudioFileFacts facts;
    ASSERT_TRUE(readAudioFileFacts(path, facts).ok);
    // rfind with position 0 can match only at the start, so this is a prefix test: text after
    // "FLAC" is allowed.
    EXPECT_EQ(facts.formatName.rfind("FLAC", 0), 0u) << facts.formatName;
    EXPECT_EQ(facts.tags.title, studio.songInfo().name);
    // The export lands in the program's own folder, not in a temporary one, so the test has to
    // remove it itself.
    std::filesystem::remove(path);

    // Opus at a 44100 Hz export rate: refused with the reason.
    window->refreshMenus();  // as the menu does when it opens
    EXPECT_TRUE(menu().exportFormats[3]->isEnabled());
    menu().exportRates[0]->trigger();
    menu().exportFormats[3]->trigger();
    // Cleared after the rate and format choices, so the single message counted below can only come
    // from the refused export.
    prompt.messages.clear();
    ASSERT_EQ(studio.exportFormat(), AudioFormat::opus);
    menu().startExport->trigger();
    EXPECT_FALSE(studio.output().exporting());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_NE(prompt.messages[0].find("Ogg Opus takes 48000 Hz only, not 44100 Hz"), std::string::npos);
}

TEST_F(ExportFormatMenuTest, LoopsAndFadeAreTypedIntoTheirDialog) {
    bool typed = false;
    // Queued before the dialog opens, because the trigger below does not return until the modal
    // dialog closes; the timer fires inside the dialog's own event loop. The flag proves that the
    // typing took place.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<ExportEndingDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Selecting the old value first makes the typed digits replace it.
        dialog->loopsBox->selectAll();
        QTest::keyClicks(dialog->loopsBox, "3");
        dialog->fadeBox->setFocus();
        dialog->fadeBox->selectAll();
        QTest::keyClicks(dialog->fadeBox, "2.5");
        QTest::keyClick(dialog, Qt::Key_Return);
        typed = true;
    });
    menu().exportEnding->trigger();
    EXPECT_TRUE(typed);
    // The fade is stored in fiftieths of a second: 2.5 s x 50 = 125.
    EXPECT_EQ(studio.exportEnding(), (LoopsAndFade{3, 125}));
}

}  // namespace
}  // namespace ym::gui
