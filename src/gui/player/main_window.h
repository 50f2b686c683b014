// The main window: the menu, and a client area split into regions, each a
// widget of its own file:
//   ClockBufferPanel  clock mode and output buffers (top left)
//   TransportPanel    previous, stop, next, play, pause, position, times
//   the format panel  "YM:" and the loaded song's format (owned here)
//   TitleRings        the title with rings that follow the channel volumes
//   ScopeView         the oscilloscope
//   RegisterBench     a control per chip register, its values and meters
// The 20 ms timer takes one snapshot of the studio per tick and hands it to
// each of them, and to the song information and playlist windows. The
// window itself owns the menu (main_window_menus.cpp) and little else; its
// widgets turn clicks into studio operations. Everything runs on the window
// thread.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <array>

#include "desktop/association.h"
#include "desktop/settings.h"
#include "gui/widgets/file_chooser.h"
#include "gui/widgets/message_box_prompt.h"
#include "studio/studio.h"

class QAction;

namespace ym::gui {

class AboutWindow;
class ClockBufferPanel;
class DrawnPanel;
class PlaylistWindow;
class RegisterBench;
class ScopeView;
class SongInfoWindow;
class TitleRings;
class TrackerWindow;
class TransportPanel;

// The menu's items, for the window and its tests.
struct MainMenu {
    QAction* loadSong = nullptr;
    QAction* loadTrackerScore = nullptr;
    QAction* loadPlaylist = nullptr;
    QAction* saveSong = nullptr;
    QAction* savePlaylist = nullptr;
    QAction* exit = nullptr;
    QAction* soundTracker = nullptr;
    QAction* editSong = nullptr;
    QAction* playlist = nullptr;
    QAction* associate = nullptr;
    QAction* disableSplash = nullptr;
    QAction* songEffects = nullptr;
    QAction* exportChannels = nullptr;
    QAction* play = nullptr;
    QAction* pause = nullptr;
    QAction* stop = nullptr;
    std::array<QAction*, 8> devices{};
    std::array<QAction*, ym::cpuAllocations.size()> cpuAllocations{};  // in the order of ym::cpuAllocations
    std::array<QAction*, 6> outputRates{};
    std::array<QAction*, 4> oversampling{};
    std::array<QAction*, ym::stereoModeNames.size()> stereoModes{};  // in the order of ym::stereoModeNames
    std::array<QAction*, ym::separationSteps.size()> separations{};  // in the order of ym::separationSteps
    std::array<QAction*, ym::chipChoiceNames.size()> chips{};        // in the order of ym::chipChoiceNames
    QAction* startExport = nullptr;
    std::array<QAction*, 4> exportRates{};
    std::array<QAction*, ym::audioFormats.size()> exportFormats{};  // in the order of ym::audioFormats
    QAction* exportEnding = nullptr;
    QAction* oneShot = nullptr;
    QAction* about = nullptr;
};

class MainWindow : public QMainWindow {
public:
    // Client area of the fixed-size window (outer 524 x 310 with border,
    // caption and menu bar).
    static constexpr int clientWidth = 518;
    static constexpr int clientHeight = 266;
    static constexpr int timerIntervalMs = 20;
    // The window's own caption; a song's title follows it after three spaces.
    static inline const QString fixedTitle = QStringLiteral("YM Studio");

    explicit MainWindow(Studio& studio, QWidget* parent = nullptr);
    ~MainWindow() override;

    // One tick of the display timer; public so tests can step it.
    void onTimerTick();

    // Where questions, messages and file dialogs go (tests answer them).
    void setPrompt(Prompt& prompt);
    // Says so when the device took no stereo and the sound stays mono (after
    // a stereo choice, and at start when the settings ask for stereo).
    void tellIfStereoRefused();
    void setFileChooser(FileChooser& chooser) { chooser_ = &chooser; }
    // The settings the menus show and change: check marks, remembered
    // folders, options. Kept by reference until the window goes.
    void attachSettings(Settings& settings);
    // The song information window ("&Edit YM Score"), owned by the caller;
    // the tick keeps its slider, texts and markers with the song.
    void attachSongInfo(SongInfoWindow* window);
    // The playlist window ("PlayList", Load/Save Playlist), owned by the caller.
    void attachPlaylist(PlaylistWindow* window);
    // The about window ("&About"), owned by the caller.
    void attachAbout(AboutWindow* window);
    // The tracker window ("Sound Tracker"), owned by the caller; the tick
    // hands it the snapshot while it is shown.
    void attachTracker(TrackerWindow* window);
    // "Sound Tracker": the tracker shown, this window disabled until it closes.
    void openTracker();
    // After the splash took the start-up score away: stopped, the bare
    // caption, position 0 and empty song texts.
    void showStartupUndone();
    // Check marks, captions and enabled states of the menu from the studio.
    void refreshMenus();
    const MainMenu& menu() const { return menu_; }
    // Where "Associate File With The Program" writes (tests use a folder of their own).
    void setAssociationPaths(const AssociationPaths& paths) { associationPaths_ = paths; }

    // The program ends with nobody to ask (SIGTERM, SIGINT, SIGHUP): closing
    // asks no question from now on, and a long job (Export channels) stops
    // at its next step, leaving no files and telling nothing.
    void endWithoutAsking() { endingUnasked_ = true; }
    // While a long job runs on the window thread it keeps the windows drawn
    // by handling events itself; the windows are closed once it has returned.
    bool longJobRunning() const { return longJobRunning_; }

    // The regions, for tests.
    ClockBufferPanel* clockBufferPanel() const { return clockBuffer_; }
    TransportPanel* transportPanel() const { return transport_; }
    TitleRings* titleRings() const { return titleRings_; }
    ScopeView* scopeView() const { return scope_; }
    RegisterBench* registerBench() const { return registerBench_; }
    QString formatText() const { return formatText_; }

protected:
    // While the tracker is shown this window ignores close requests.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void trackerClosed();

    // After a command (a transport button, a load, a trim): one snapshot,
    // shown on the transport and the register bench, so the next click
    // builds on what the command left.
    void showCommandResult();
    ChipSnapshot showStudioNow();
    void showSongTitle();
    void showSongFormat();
    void showSongInfo(const ChipSnapshot& snapshot, bool songChanged);

    // Menu commands.
    void loadSongFile();
    void loadTrackerScoreFile();
    void saveSongFile();
    void chooseOutputRate(int k);
    void chooseOversampling(int j);
    void chooseDevice(int k);
    void chooseCpuAllocation(int ms);
    void chooseStereo(StereoSetup setup);
    void chooseChip(ChipChoice choice);
    void startExportCommand();
    void exportChannelsCommand();
    void chooseExportRate(int k);
    void toggleSplash();
    void toggleAssociationCommand();
    void showBufferCount();
    void showExportError();

    Studio& studio_;
    MessageBoxPrompt messageBoxes_{this};
    DialogFileChooser dialogs_;
    Prompt* prompt_ = &messageBoxes_;
    FileChooser* chooser_ = &dialogs_;
    Settings ownSettings_;  // until the program attaches its own
    Settings* settings_ = &ownSettings_;
    SongInfoWindow* songInfoWindow_ = nullptr;
    AboutWindow* aboutWindow_ = nullptr;
    PlaylistWindow* playlistWindow_ = nullptr;
    TrackerWindow* trackerWindow_ = nullptr;
    MainMenu menu_;
    AssociationPaths associationPaths_ = associationPathsFromEnvironment();
    bool tellingExportError_ = false;
    bool endingUnasked_ = false;
    bool longJobRunning_ = false;
    QTimer timer_;
    bool ticking_ = false;  // inside a tick, which shows everything once at its end

    ClockBufferPanel* clockBuffer_ = nullptr;
    TransportPanel* transport_ = nullptr;
    DrawnPanel* formatPanel_ = nullptr;
    QString formatText_ = QStringLiteral("YM:---");
    TitleRings* titleRings_ = nullptr;
    ScopeView* scope_ = nullptr;
    RegisterBench* registerBench_ = nullptr;
};

}  // namespace ym::gui
