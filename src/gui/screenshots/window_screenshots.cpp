// The windows' pictures for docs/: each window on the offscreen platform in
// a known state, grabbed as the window draws itself, so the pictures come
// out the same on every run and machine with the same fonts.
// scripts/screenshots.sh runs it.
//
//   window_screenshots OUT_DIR SONG [SCORE BANK]
//     SONG: the bundled demo song (data/Songs/Demo.ymt); SCORE, BANK: the
//     bundled start-up score and its bank
//
// Writes main-window.png (the client area), song-info-window.png,
// playlist-window.png and about-window-10/100/400.png (frames of the
// animation), and with a score tracker-window.png, tracker-window-small.png
// and tracker-window-full.png into OUT_DIR, and the normal form once more
// with the current instrument's buzzer switched on by a click on its button
// and the status line showing that button and the effect under the cursor
// (tracker-window-buzzer.png), the table panels' modes and a default
// instrument (tracker-window-default-instrument.png).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
#include <QtGlobal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/waveout.h"
#include "common/prompt.h"
#include "engine/chip.h"
#include "gui/player/about_window.h"
#include "gui/tracker/bound_controls.h"
#include "gui/widgets/controls.h"
#include "gui/widgets/drawn_panel.h"
#include "gui/tracker/editor_panel.h"
#include "gui/tracker/help_windows.h"
#include "gui/tracker/instrument_panels.h"
#include "gui/player/main_window.h"
#include "gui/player/playlist_window.h"
#include "gui/tracker/score_view.h"
#include "gui/player/song_info_window.h"
#include "gui/tracker/table_panels.h"
#include "gui/tracker/tracker_window.h"
#include "gui/player/transport_panel.h"
#include "pictures/time_text.h"
#include "studio/studio.h"

namespace {

using namespace ym;
using namespace ym::gui;

bool save(const QPixmap& picture, const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    if (picture.save(path)) return true;
    std::fprintf(stderr, "window_screenshots: cannot write %s\n", qPrintable(path));
    return false;
}

// A studio as the program has one, but with no sound device: frames are
// rendered by hand, so what the pictures show does not depend on timing.
struct QuietStudio {
    std::unique_ptr<WaveOut> device = makeNullWaveOut();
    Studio studio{*device};

    void renderFrames(int count) {
        std::vector<int16_t> frame(maxSamplesPerFrame * maxOutputChannels);
        for (int i = 0; i < count; ++i) studio.renderNextFrame(frame.data());
    }
};

// The demo song paused three and a half seconds in, so the transport, the
// sliders and the scope all have something to show.
bool mainWindow(const QString& folder, const std::string& song) {
    QuietStudio s;
    if (!s.studio.loadSong(song).ok) {
        std::fprintf(stderr, "window_screenshots: cannot load %s\n", song.c_str());
        return false;
    }
    MainWindow window(s.studio);
    window.show();
    QTest::mouseClick(window.transportPanel()->playButton(), Qt::LeftButton);
    s.renderFrames(175);
    QTest::mouseClick(window.transportPanel()->pauseButton(), Qt::LeftButton);
    window.onTimerTick();
    return save(window.centralWidget()->grab(), folder, QStringLiteral("main-window.png"));
}

// A song of 1000 frames looping at frame 40 whose texts need the window's
// code page (an e acute and a euro sign), five seconds in.
bool songInfoWindow(const QString& folder) {
    QuietStudio s;
    Song song;
    for (uint32_t f = 0; f <= 1000; ++f) {
        // Each frame sets R0 (tone A's low byte) to the frame's number.
        song.registerStream.push_back(1);
        song.registerStream.push_back(0);
        song.registerStream.push_back(uint8_t(f));
    }
    song.streamLength = uint32_t(song.registerStream.size());
    song.frameCount = 1000;
    song.loopFrame = 40;
    song.songName = "Test Tune";
    song.composerName = "Caf\xE9 \x80";  // Windows-1252
    song.converterName = " ";
    song.songFileName = "test";
    song.loaded = true;
    s.studio.installSong(song);

    SongInfoWindow window(s.studio);
    // What the main window's tick does after a song change, then the position.
    window.loadTexts();
    window.setPositionRange(int(s.studio.song().frameCount));
    window.updateDisplay(s.studio.snapshot());
    window.show();
    window.setPosition(250);
    window.showPositionText(QString::fromStdString(frameTimeText(250)));
    QApplication::processEvents();
    return save(window.grab(), folder, QStringLiteral("song-info-window.png"));
}

// Answers the add dialog with a list of made-up files.
class ListedFiles final : public FileChooser {
public:
    explicit ListedFiles(QStringList files) : files_(std::move(files)) {}
    QString openFile(QWidget*, const FileRequest&) override { return {}; }
    QString saveFile(QWidget*, const FileRequest&) override { return {}; }
    QStringList openFiles(QWidget*, const FileRequest&) override { return files_; }

private:
    QStringList files_;
};

// Six entries (one with letters outside ASCII), the demo song current with
// two repeats, Repeat Play, and the demo song's texts.
bool playlistWindow(const QString& folder, const std::string& song) {
    QuietStudio s;
    if (!s.studio.loadSong(song).ok) return false;
    AnswerYesPrompt prompt;
    ListedFiles files({QStringLiteral("/home/ym/Songs/Axel F.ymt"), QStringLiteral("/home/ym/Scores/Startup.sco"),
                       QStringLiteral("/home/ym/Songs/Demo.ymt"), QStringLiteral("/home/ym/Songs/Lotus.ym"),
                       QString::fromUtf8("/home/ym/Scores/D\xC3\xA9j\xC3\xA0 vu.sco"),
                       QStringLiteral("/home/ym/Songs/Wings of Death.bin")});
    Settings settings;
    PlaylistWindow window(s.studio);
    window.setPrompt(prompt);
    window.setFileChooser(files);
    window.attachSettings(settings);
    const auto click = [&window](PlaylistWindow::Button which) {
        QTest::mouseClick(window.button(which), Qt::LeftButton);
    };
    click(PlaylistWindow::Button::Add);
    QTest::mouseClick(window.listPanel(), Qt::LeftButton, {}, PlaylistWindow::linePoint(8));  // the demo song
    click(PlaylistWindow::Button::RepeatsUp);
    click(PlaylistWindow::Button::RepeatsUp);
    click(PlaylistWindow::Button::Repeat);
    window.showSongTexts(s.studio.snapshot());
    window.show();
    QApplication::processEvents();
    return save(window.grab(), folder, QStringLiteral("playlist-window.png"));
}

// Frames 10, 100 and 400 of the animation while the volumes swell and fall.
bool aboutWindow(const QString& folder) {
    QuietStudio s;
    AboutWindow window(s.studio);
    window.open();
    int tick = 0;
    for (int frame : {10, 100, 400}) {
        // The window shows the frame of the tick before: one more tick shows `frame`.
        while (tick <= frame) {
            s.studio.writeRegister(regVolA, uint8_t(tick / 3 % 16));
            s.studio.writeRegister(regVolB, uint8_t(15 - tick / 5 % 16));
            s.studio.writeRegister(regVolC, uint8_t(tick / 2 % 12));
            window.onTimerTick();
            ++tick;
        }
        QApplication::processEvents();
        if (!save(window.grab(), folder, QStringLiteral("about-window-%1.png").arg(frame))) return false;
    }
    return true;
}

// The table panels in their four modes, set up by the user's clicks: an
// amplitude table drawn on the grid beside a vibrato fader held in a jog,
// then a synth instrument's generated wave beside the arpeggio table; then
// a cleared slot given the default instrument.
bool tablePanelShots(TrackerWindow& window, QuietStudio& s, const QString& folder, const ScoreTimes& times) {
    InstrumentPanels* panels = window.instrumentPanels();
    TablePanels* tables = window.tablePanels();
    const auto tick = [&] {
        s.renderFrames(1);
        window.showTick(s.studio.snapshot(), QString::fromStdString(times.position), QString::fromStdString(times.length));
        QApplication::processEvents();
    };
    if (s.studio.instrumentEditor().currentRecord().buzzerOn != 0)
        QTest::mouseClick(panels->toggle(InstrumentControl::buzzerOn)->button(), Qt::LeftButton);
    QTest::mouseClick(tables->ampModeButton(AmpPanelMode::amplitude), Qt::LeftButton);
    QTest::mouseClick(tables->modModeButton(ModTableMode::vibrato), Qt::LeftButton);
    tables->ampLengthSlider()->setValue(12);  // as a groove click: through valueChanged into the editor
    PointerPanel* grid = tables->grid();
    QTest::mousePress(grid, Qt::LeftButton, {}, QPoint(3, 6));
    for (int c = 0; c < 12; ++c) QTest::mouseMove(grid, QPoint(11 * c + 5, 6 + 5 * c));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(11 * 11 + 5, 60));
    QTest::mouseMove(grid, QPoint(90, 30));
    PointerPanel* faders = tables->faders();
    QTest::mouseClick(faders, Qt::LeftButton, {}, QPoint(22 * 1 + 16, 20));
    QTest::mouseClick(faders, Qt::LeftButton, {}, QPoint(22 * 2 + 16, 60));
    QTest::mousePress(faders, Qt::LeftButton, {}, QPoint(22 * 3 + 16, 38));
    QTest::mouseMove(faders, QPoint(22 * 3 + 16, 12));
    // The longer target texts: the vibrato on the tone only, the tone bend on the wave only.
    QTest::mouseClick(tables->cycler(InstrumentControl::vibTarget)->button(), Qt::LeftButton);
    while (s.studio.instrumentEditor().currentRecord().tbendTarget != 2)
        QTest::mouseClick(tables->cycler(InstrumentControl::tbendTarget)->button(), Qt::LeftButton);
    for (int i = 0; i < 30; ++i) tick();
    if (!save(window.grab(), folder, QStringLiteral("tracker-window-amplitude-vibrato.png"))) return false;
    QTest::mouseRelease(faders, Qt::LeftButton, {}, QPoint(22 * 3 + 16, 12));
    tick();

    QTest::mouseClick(panels->typeChoice()->button(1), Qt::LeftButton);
    QTest::mouseClick(tables->ampModeButton(AmpPanelMode::wave), Qt::LeftButton);
    QTest::mouseClick(tables->generatorButton(WaveGenerator::sine), Qt::LeftButton);
    QTest::mouseClick(tables->modModeButton(ModTableMode::arpeggio), Qt::LeftButton);
    QTest::mouseClick(tables->mirrorButton(WaveMirror::x), Qt::LeftButton);
    for (int i = 0; i < 8; ++i) tick();
    QTest::mouseMove(grid, QPoint(40, 20));
    QApplication::processEvents();
    if (!save(window.grab(), folder, QStringLiteral("tracker-window-wave-arpeggio.png"))) return false;

    // A cleared slot made to sound with Ctrl+I ("Default Instrument"); its
    // cleared neighbours in the list carry the silent mark.
    window.scoreView()->setFocus();
    while (s.studio.instrumentEditor().currentRecord().anyNonZero() && s.studio.editor().state().currentInstrument < 254)
        QTest::keyClick(window.scoreView(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(window.scoreView(), Qt::Key_I, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i) tick();
    return save(window.grab(), folder, QStringLiteral("tracker-window-default-instrument.png"));
}

// Rows begin..end - 1 marked as the keys mark them.
void markRows(ScoreEditor& e, int begin, int end) {
    (void)e.scrollTo(begin);
    (void)e.markBegin();
    (void)e.scrollTo(end);
    (void)e.markEnd();
}

// The score played from the start for six seconds and shown by one tick.
ScoreTimes playSixSeconds(QuietStudio& s, TrackerWindow& window) {
    s.studio.scoreCommand(ScoreCommand::PlayFromStart);
    s.renderFrames(300);
    const ChipSnapshot snapshot = s.studio.snapshot();
    const ScoreTimes times = s.studio.scoreTimes(snapshot.playRow);
    window.showTick(snapshot, QString::fromStdString(times.position), QString::fromStdString(times.length));
    QApplication::processEvents();
    return times;
}

// The start-up score playing with the cursor following it, about six
// seconds in, with a coloured block and a marked block: in the normal form,
// the small form and full screen (the 1024 x 768 layout centred on a larger
// screen).
bool trackerWindow(const QString& folder, const std::string& score, const std::string& bank) {
    enum class Form { Normal, Small, Full };
    for (Form form : {Form::Normal, Form::Small, Form::Full}) {
        QuietStudio s;
        AnswerYesPrompt prompt;
        if (!s.studio.startScore(score, bank, prompt).ok) {
            std::fprintf(stderr, "window_screenshots: cannot load %s\n", score.c_str());
            return false;
        }
        Settings settings;
        settings.scoreLayout = form == Form::Small ? 1 : 0;
        TrackerWindow window(s.studio);
        window.setScreenSizeSource([] { return QSize(1280, 1024); });
        window.attachSettings(settings);
        if (form == Form::Full) settings.fullScreen = 1, window.attachSettings(settings);
        window.showTracker();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ScoreEditor& e = s.studio.editor();
        // A coloured block over rows 0x2A..0x2D and a marked block over rows
        // 0x36..0x39, around where the play row is when the picture is taken.
        markRows(e, 0x2A, 0x2E);
        (void)e.colourBlock();
        markRows(e, 0x36, 0x3A);
        (void)e.toggleEditMode();
        (void)e.toggleScoreFollow();
        if (form == Form::Small) QTest::mouseClick(window.menuBar(), Qt::LeftButton, {},
                                                   window.menuBar()->actionGeometry(window.menu().minimize).center());
        const ScoreTimes times = playSixSeconds(s, window);
        const char* name = form == Form::Normal ? "tracker-window.png" : form == Form::Small ? "tracker-window-small.png"
                                                                                            : "tracker-window-full.png";
        if (!save(window.grab(), folder, QString::fromLatin1(name))) return false;
        if (form != Form::Normal) continue;
        // The same instrument as a standard one with its buzzer on, switched by the user's clicks.
        InstrumentPanels* panels = window.instrumentPanels();
        QTest::mouseClick(panels->typeChoice()->button(0), Qt::LeftButton);
        if (s.studio.instrumentEditor().currentRecord().buzzerOn == 0)
            QTest::mouseClick(panels->toggle(InstrumentControl::buzzerOn)->button(), Qt::LeftButton);
        // The status line: the pointer rests on the buzzer switch, the cursor on channel A's effect.
        QTest::mouseMove(panels->toggle(InstrumentControl::buzzerOn)->button());
        QTest::keyClick(window.scoreView(), Qt::Key_Right, Qt::ControlModifier);
        s.renderFrames(5);
        const ChipSnapshot after = s.studio.snapshot();
        window.showTick(after, QString::fromStdString(times.position), QString::fromStdString(times.length));
        QApplication::processEvents();
        if (!save(window.grab(), folder, QStringLiteral("tracker-window-buzzer.png"))) return false;
        if (!tablePanelShots(window, s, folder, times)) return false;
    }
    return true;
}

// The start-up score playing without Score Follow: the playing row's marker
// beside rows 0x20..0x27 pasted at the cursor (row 0x30); then the Help
// menu's Keys and Effects windows.
bool clipboardAndHelpShots(const QString& folder, const std::string& score, const std::string& bank) {
    QuietStudio s;
    AnswerYesPrompt prompt;
    if (!s.studio.startScore(score, bank, prompt).ok) return false;
    TrackerWindow window(s.studio);
    window.setScreenSizeSource([] { return QSize(1280, 1024); });
    window.showTracker();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ScoreEditor& e = s.studio.editor();
    markRows(e, 0x20, 0x28);
    (void)e.copyBlock();
    (void)e.scrollTo(0x30);
    (void)e.pasteOver();
    (void)playSixSeconds(s, window);
    if (!save(window.grab(), folder, QStringLiteral("tracker-window-paste-play-marker.png"))) return false;
    ReferenceWindow* keys = showKeysWindow(&window);
    QApplication::processEvents();
    if (!save(keys->grab(), folder, QStringLiteral("keys-window.png"))) return false;
    ReferenceWindow* effects = showEffectsWindow(&window);
    QApplication::processEvents();
    return save(effects->grab(), folder, QStringLiteral("effects-window.png"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: window_screenshots OUT_DIR SONG [SCORE BANK]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::string song = argv[2];
    const bool ok = mainWindow(folder, song) && songInfoWindow(folder) && playlistWindow(folder, song) &&
                    aboutWindow(folder) && (argc < 5 || (trackerWindow(folder, argv[3], argv[4]) &&
                                  clipboardAndHelpShots(folder, argv[3], argv[4])));
    return ok ? 0 : 1;
}
