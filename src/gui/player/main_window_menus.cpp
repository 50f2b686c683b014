// The main window's menu: files, options, the Run commands, the sound card
// and export choices. Each item maps onto one studio operation; check marks
// and enabled states are read back from the studio.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <algorithm>
#include <string>

#include "common/paths.h"
#include "desktop/association.h"
#include "editing/file_commands.h"
#include "gui/player/about_window.h"
#include "gui/player/chip_texts.h"
#include "gui/player/clock_buffer_panel.h"
#include "gui/player/export_ending_dialog.h"
#include "gui/player/main_window.h"
#include "gui/player/playlist_window.h"
#include "gui/player/song_info_window.h"
#include "gui/player/transport_panel.h"
#include "gui/tracker/help_windows.h"
#include "songs/song_write.h"

namespace ym::gui {

namespace {

// The folder is made absolute first, so a relative name still gives a full path. It is then turned
// into native bytes and passed through asRememberedFolder, the form in which the settings keep
// folders.
std::string folderOfFile(const QString& path) { return asRememberedFolder(qtToNative(QFileInfo(path).absolutePath())); }

// The menu owns the new action. An "&" in the text marks the key that picks the item while its
// menu is open; an empty key sequence leaves the action without a shortcut.
QAction* addItem(QMenu* menu, const char* text, const QKeySequence& shortcut = {}) {
    QAction* a = menu->addAction(QString::fromLatin1(text));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    return a;
}

}  // namespace

// Builds each action once, keeps the ones needed later in menu_ and ties them to their commands.
// No check mark is set here: refreshMenus does that, and it runs whenever one of these menus is
// about to open. It reads settings_, so attachSettings has to have run before the user can reach a
// menu or a shortcut.
void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    menu_.loadSong = addItem(file, "&Load YM-file", QKeySequence(Qt::ALT | Qt::Key_L));
    menu_.loadTrackerScore = addItem(file, "Load &Tracker Score", QKeySequence(Qt::Key_F12));
    menu_.loadPlaylist = addItem(file, "Load Playlist");
    menu_.saveSong = addItem(file, "&Save YM-file", QKeySequence(Qt::ALT | Qt::Key_S));
    menu_.savePlaylist = addItem(file, "Save Playlist");
    menu_.exit = addItem(file, "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(menu_.loadSong, &QAction::triggered, this, [this] { loadSongFile(); });
    connect(menu_.loadTrackerScore, &QAction::triggered, this, [this] { loadTrackerScoreFile(); });
    connect(menu_.saveSong, &QAction::triggered, this, [this] { saveSongFile(); });
    connect(menu_.exit, &QAction::triggered, this, [this] { close(); });

    QMenu* option = bar->addMenu(QStringLiteral("&Option"));
    menu_.soundTracker = addItem(option, "Sound Tracker", QKeySequence(Qt::CTRL | Qt::Key_T));
    menu_.editSong = addItem(option, "&Edit YM Score", QKeySequence(Qt::CTRL | Qt::Key_E));
    menu_.playlist = addItem(option, "PlayList", QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_.associate = addItem(option, "Associate File With The Program");
    menu_.disableSplash = addItem(option, "Disable Start Up Splash Screen");
    menu_.songEffects = addItem(option, "Play YM Effects (SID, Digidrums)");
    // These three belong to no group, so Qt flips the mark on the click itself, before triggered
    // arrives. Their handlers end in refreshMenus, which sets the mark again from the stored
    // state.
    menu_.associate->setCheckable(true);
    menu_.disableSplash->setCheckable(true);
    menu_.songEffects->setCheckable(true);
    // The setting is taken from what the studio reports after the change, not from what was asked
    // for, so the two cannot drift apart. It is stored as 1 or 0.
    connect(menu_.songEffects, &QAction::triggered, this, [this] {
        studio_.setSongEffects(!studio_.songEffects());
        settings_->songEffects = studio_.songEffects() ? 1 : 0;
        refreshMenus();
    });
    // Without an attached window the item does nothing. raise() matters when the window is already
    // open behind another, where show() alone would change nothing.
    connect(menu_.editSong, &QAction::triggered, this, [this] {
        if (!songInfoWindow_) return;
        songInfoWindow_->setEnabled(true);
        songInfoWindow_->show();
        songInfoWindow_->raise();
    });
    connect(menu_.disableSplash, &QAction::triggered, this, [this] { toggleSplash(); });
    connect(menu_.associate, &QAction::triggered, this, [this] { toggleAssociationCommand(); });

    QMenu* run = bar->addMenu(QStringLiteral("Run"));
    menu_.play = addItem(run, "Play", QKeySequence(Qt::Key_F1));
    menu_.pause = addItem(run, "Pause", QKeySequence(Qt::Key_F2));
    menu_.stop = addItem(run, "Stop", QKeySequence(Qt::Key_F3));
    // As a click: the button goes down, then its operation runs.
    connect(menu_.play, &QAction::triggered, this, [this] { transport_->press(TransportPanel::Button::Play); });
    connect(menu_.pause, &QAction::triggered, this, [this] { transport_->press(TransportPanel::Button::Pause); });
    connect(menu_.stop, &QAction::triggered, this, [this] { transport_->press(TransportPanel::Button::Stop); });

    QMenu* soundCard = bar->addMenu(QStringLiteral("SoundCard"));
    QMenu* device = soundCard->addMenu(QStringLiteral("Device"));
    auto* deviceGroup = new QActionGroup(this);
    // One action per slot, made before the devices are known: slot 0 reads "Device nr. 1" until
    // refreshMenus puts in a real name. The captured k is the index that selectDevice gets, so the
    // slots must keep the order of the offered devices.
    for (int k = 0; k < int(menu_.devices.size()); ++k) {
        QAction* a = device->addAction(QStringLiteral("Device nr. %1").arg(k + 1));
        a->setCheckable(true);
        deviceGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, k] { chooseDevice(k); });
        menu_.devices[size_t(k)] = a;
    }
    QMenu* cpu = soundCard->addMenu(QStringLiteral("Cpu Allocations"));
    // A value from the settings file other than the three checks none.
    auto* cpuGroup = new QActionGroup(this);
    // With this policy a click on the checked item unchecks it. The handler's refreshMenus puts
    // the mark back, so choosing the current value again leaves the menu as it was. The other
    // groups with this policy below rely on the same.
    cpuGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (size_t i = 0; i < cpuAllocations.size(); ++i) {
        // The action's place in menu_.cpuAllocations is its row in the cpuAllocations table;
        // refreshMenus compares the two by that index.
        QAction* a = addItem(cpu, cpuAllocations[i].name);
        a->setCheckable(true);
        cpuGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, ms = cpuAllocations[i].sleepMs] { chooseCpuAllocation(ms); });
        menu_.cpuAllocations[i] = a;
    }
    QMenu* rates = soundCard->addMenu(QStringLiteral("Output Rate"));
    auto* rateGroup = new QActionGroup(this);
    rateGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // k stands for the same rate in rateTable, rateMenuTexts and menu_.outputRates, and it is also
    // what the studio gets. A rate added to one has to be added to all, at the same place.
    for (int k = 0; k < int(rateTable.size()); ++k) {
        QAction* a = addItem(rates, rateMenuTexts[size_t(k)]);
        a->setCheckable(true);
        rateGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, k] { chooseOutputRate(k); });
        menu_.outputRates[size_t(k)] = a;
    }
    QMenu* oversampling = soundCard->addMenu(QStringLiteral("Oversampling"));
    auto* oversamplingGroup = new QActionGroup(this);
    oversamplingGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The studio gets the position in this list, not the factor in the name: "Over Sampling X4"
    // passes 2 and "Over Sampling X8" passes 3.
    const std::array<const char*, 4> oversamplingNames = {"Over Sampling X0", "Over Sampling X2", "Over Sampling X4",
                                                          "Over Sampling X8"};
    for (int j = 0; j < 4; ++j) {
        QAction* a = addItem(oversampling, oversamplingNames[size_t(j)]);
        a->setCheckable(true);
        oversamplingGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, j] { chooseOversampling(j); });
        menu_.oversampling[size_t(j)] = a;
    }
    // Stereo placement, its separation and the chip: each a radio group.
    QMenu* stereo = soundCard->addMenu(QStringLiteral("Stereo"));
    auto* stereoGroup = new QActionGroup(this);
    for (size_t i = 0; i < stereoModeNames.size(); ++i) {
        QAction* a = addItem(stereo, stereoModeNames[i].second);
        a->setCheckable(true);
        stereoGroup->addAction(a);
        // Only the placement is fixed in the item. The separation is read when the item is
        // clicked, so a separation chosen in the meantime is kept.
        connect(a, &QAction::triggered, this, [this, mode = stereoModeNames[i].first] {
            chooseStereo({mode, studio_.stereo().separation});
        });
        menu_.stereoModes[i] = a;
    }
    QMenu* separation = soundCard->addMenu(QStringLiteral("Stereo Separation"));
    auto* separationGroup = new QActionGroup(this);
    // A value from the settings file other than the steps checks none.
    separationGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (size_t i = 0; i < separationSteps.size(); ++i) {
        // arg() replaces only the numbered marker; the lone percent sign stays, so a step of 50
        // would read "50 %".
        QAction* a = separation->addAction(QStringLiteral("%1 %").arg(separationSteps[i]));
        a->setCheckable(true);
        separationGroup->addAction(a);
        // The mirror of the stereo items: the percentage is fixed here and the mode is read at the
        // click.
        connect(a, &QAction::triggered, this, [this, percent = separationSteps[i]] {
            chooseStereo({studio_.stereo().mode, percent});
        });
        menu_.separations[i] = a;
    }
    QMenu* chipMenu = soundCard->addMenu(QStringLiteral("Chip"));
    auto* chipGroup = new QActionGroup(this);
    for (size_t i = 0; i < chipChoiceNames.size(); ++i) {
        QAction* a = addItem(chipMenu, chipChoiceNames[i].label);
        a->setCheckable(true);
        chipGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, choice = chipChoiceNames[i].choice] { chooseChip(choice); });
        menu_.chips[i] = a;
    }

    QMenu* exportMenu = bar->addMenu(QStringLiteral("Export Wav files"));
    menu_.startExport = addItem(exportMenu, "Start Exporting To Wav");
    connect(menu_.startExport, &QAction::triggered, this, [this] { startExportCommand(); });
    QMenu* exportRate = exportMenu->addMenu(QStringLiteral("Export Rate"));
    auto* exportGroup = new QActionGroup(this);
    exportGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The first four captions of the output rate menu serve here as well, and k is passed on as
    // the export rate's index.
    for (int k = 0; k < 4; ++k) {
        QAction* a = addItem(exportRate, rateMenuTexts[size_t(k)]);
        a->setCheckable(true);
        exportGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, k] { chooseExportRate(k); });
        menu_.exportRates[size_t(k)] = a;
    }
    // The file format beside the rate; loops and fade for the export and "Export channels".
    QMenu* exportFormat = exportMenu->addMenu(QStringLiteral("Export Format"));
    auto* formatGroup = new QActionGroup(this);
    for (size_t k = 0; k < audioFormats.size(); ++k) {
        QAction* a = addItem(exportFormat, audioFormats[k].name);
        a->setCheckable(true);
        formatGroup->addAction(a);
        // A copy of the value, so the handler does not depend on the loop's index, which is gone
        // when the item is clicked.
        const AudioFormat format = audioFormats[k].format;
        connect(a, &QAction::triggered, this, [this, format] {
            studio_.setExportFormat(format);
            refreshMenus();
        });
        menu_.exportFormats[k] = a;
    }
    menu_.exportEnding = addItem(exportMenu, "Loops and Fade...");
    connect(menu_.exportEnding, &QAction::triggered, this, [this] {
        // exec() returns only when the dialog is closed. The studio's ending changes on Accepted
        // alone; any other way of closing leaves the old loops and fade.
        ExportEndingDialog dialog(this, studio_.exportEnding());
        if (dialog.exec() == QDialog::Accepted) studio_.setExportEnding(dialog.ending());
    });
    menu_.oneShot = addItem(exportMenu, "One Shot");
    menu_.exportChannels = addItem(exportMenu, "Export channels");
    connect(menu_.exportChannels, &QAction::triggered, this, [this] { exportChannelsCommand(); });
    menu_.oneShot->setCheckable(true);
    connect(menu_.oneShot, &QAction::triggered, this, [this] {
        studio_.toggleOneShot();
        refreshMenus();
    });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    menu_.about = addItem(help, "&About", QKeySequence(Qt::ALT | Qt::Key_A));
    // This action is not kept in menu_, since it has no mark or enabled state to refresh.
    connect(help->addAction(QStringLiteral("Keys")), &QAction::triggered, this, [this] { showKeysWindow(this); });

    // The pointer is looked at when the item is clicked, not when the menu is built, so the window
    // may be attached later. Until then the item does nothing. The playlist items below work the
    // same way.
    connect(menu_.about, &QAction::triggered, this, [this] {
        if (aboutWindow_) aboutWindow_->open();
    });
    connect(menu_.loadPlaylist, &QAction::triggered, this, [this] {
        if (!playlistWindow_) return;
        playlistWindow_->loadPlaylistCommand();
        showCommandResult();
    });
    connect(menu_.savePlaylist, &QAction::triggered, this, [this] {
        if (playlistWindow_) playlistWindow_->savePlaylistCommand();
    });
    connect(menu_.playlist, &QAction::triggered, this, [this] {
        if (!playlistWindow_) return;
        playlistWindow_->setEnabled(true);
        playlistWindow_->show();
        playlistWindow_->raise();
    });
    // Enabled once a tracker window is attached.
    menu_.soundTracker->setEnabled(trackerWindow_ != nullptr);
    connect(menu_.soundTracker, &QAction::triggered, this, [this] { openTracker(); });

    // Check marks follow the studio, also after changes made elsewhere.
    for (QMenu* m : {file, option, run, soundCard, device, cpu, rates, oversampling, stereo, separation, chipMenu, exportMenu,
                     exportRate, exportFormat, help})
        connect(m, &QMenu::aboutToShow, this, [this] { refreshMenus(); });
}

void MainWindow::attachAbout(AboutWindow* window) { aboutWindow_ = window; }

// attachSettings has to come first, because the settings are handed on to the window at the end.
// Attach a window once: a second call would connect entryLoaded again and run its handler twice
// per double click.
void MainWindow::attachPlaylist(PlaylistWindow* window) {
    playlistWindow_ = window;
    // A null window detaches the playlist; the menu items that need it then return without doing
    // anything.
    if (!window) return;
    // A double click loaded an entry: title, lengths and the song's texts follow.
    connect(window, &PlaylistWindow::entryLoaded, this, [this] {
        showSongTitle();
        showSongInfo(showStudioNow(), true);
    });
    window->attachSettings(*settings_);
}

// Puts the display back to its resting state: Stop down, the fixed title, the slider at its start
// and the song texts read afresh from the studio.
void MainWindow::showStartupUndone() {
    transport_->showPressed(TransportPanel::Button::Stop);
    setWindowTitle(fixedTitle);
    transport_->rewindSlider();
    showSongInfo(showStudioNow(), true);
}

// Only the address is kept, so the settings must outlive this window's use of them. The refresh
// that follows touches every stored action, which means buildMenus has to run before this.
void MainWindow::attachSettings(Settings& settings) {
    settings_ = &settings;
    refreshMenus();
}

// Brings every mark, caption and enabled state in line with the studio and the settings, and
// changes neither of them. setChecked does not emit triggered, so no command runs from here and
// handlers can end with this call without looping.
void MainWindow::refreshMenus() {
    const AudioOutput& out = studio_.output();
    const Chip& chip = studio_.chip();

    // Without a usable device the first entry keeps its caption, disabled.
    const std::span<const std::string> offered = out.offeredDevices();
    // The smaller of the devices offered and the slots in the menu. Devices beyond the last slot
    // get no item, and k < devices below keeps the index inside the offered list.
    const int devices = std::min(int(offered.size()), int(menu_.devices.size()));
    for (int k = 0; k < int(menu_.devices.size()); ++k) {
        QAction* a = menu_.devices[size_t(k)];
        if (k < devices) {
            a->setText(QString::fromLocal8Bit(offered[size_t(k)].c_str()));
            a->setVisible(true);
            a->setEnabled(true);
        } else {
            a->setText(QStringLiteral("Device nr. %1").arg(k + 1));
            a->setVisible(k == 0);
            a->setEnabled(false);
        }
        // The test against devices comes first so that an unused slot is never marked, even if the
        // selected index happens to equal its number.
        a->setChecked(k < devices && k == out.selectedDeviceIndex());
    }

    const int sleep = out.pumpSleepMs();
    for (size_t i = 0; i < cpuAllocations.size(); ++i)
        menu_.cpuAllocations[i]->setChecked(sleep == cpuAllocations[i].sleepMs);

    // An index outside its table checks no item.
    for (int k = 0; k < int(menu_.outputRates.size()); ++k) {
        menu_.outputRates[size_t(k)]->setEnabled(out.menus().rateEnabled[size_t(k)]);
        menu_.outputRates[size_t(k)]->setChecked(k == chip.outputRateIndex);
    }
    for (int j = 0; j < int(menu_.oversampling.size()); ++j) {
        menu_.oversampling[size_t(j)]->setEnabled(out.menus().oversamplingEnabled[size_t(j)]);
        menu_.oversampling[size_t(j)]->setChecked(j == chip.oversamplingIndex);
    }
    // The stereo items stay as they are while an export writes its file.
    const StereoSetup placement = studio_.stereo();
    for (size_t i = 0; i < stereoModeNames.size(); ++i) {
        QAction* a = menu_.stereoModes[i];
        a->setEnabled(out.menus().stereoEnabled);
        a->setChecked(stereoModeNames[i].first == placement.mode);
        // The device took no stereo: the chosen placement plays mono, and says so.
        const bool refused = a->isChecked() && studio_.stereoRefused();
        // The caption is built anew from the table each time, never added to the old one. So the
        // note does not pile up over several refreshes, and it goes away once another item is
        // chosen or stereo is accepted.
        a->setText(QString::fromLatin1(stereoModeNames[i].second) + (refused ? QStringLiteral(" (device plays mono)") : QString()));
    }
    for (size_t i = 0; i < separationSteps.size(); ++i) {
        // With the mode set to mono the steps are greyed, but the chosen one keeps its mark and is
        // still there when stereo comes back.
        menu_.separations[i]->setEnabled(out.menus().stereoEnabled && placement.mode != StereoMode::mono);
        menu_.separations[i]->setChecked(separationSteps[i] == placement.separation);
    }
    for (size_t i = 0; i < chipChoiceNames.size(); ++i) menu_.chips[i]->setChecked(chipChoiceNames[i].choice == studio_.chipChoice());
    for (int k = 0; k < int(menu_.exportRates.size()); ++k) {
        // One flag governs the export rates, the formats and the loops and fade item: they are all
        // closed or all open together.
        menu_.exportRates[size_t(k)]->setEnabled(out.menus().exportRatesEnabled);
        menu_.exportRates[size_t(k)]->setChecked(k == out.exportRateIndex());
    }
    for (size_t k = 0; k < audioFormats.size(); ++k) {
        menu_.exportFormats[k]->setEnabled(out.menus().exportRatesEnabled);
        menu_.exportFormats[k]->setChecked(audioFormats[k].format == studio_.exportFormat());
    }
    menu_.exportEnding->setEnabled(out.menus().exportRatesEnabled);
    menu_.oneShot->setChecked(out.oneShot());
    // Only the value 1 counts as on for these two settings; any other number shows no mark, which
    // matches how toggleSplash reads its setting.
    menu_.associate->setChecked(settings_->associateOption == 1);
    menu_.disableSplash->setChecked(settings_->splashDisabled == 1);
    menu_.songEffects->setChecked(studio_.songEffects());
}

// ---- files ----

void MainWindow::loadSongFile() {
    FileRequest request;
    request.caption = QStringLiteral("Load YM-file");
    request.folder = nativeToQt(settings_->ymFilesDir);
    request.filters = QStringLiteral("YM songs (*.ymt *.YMT *.ym *.YM);;VTX and PSG songs (*.vtx *.VTX *.psg *.PSG);;Register dumps (*.bin *.BIN);;All files (*)");
    request.defaultSuffix = QStringLiteral("ymt");
    const QString chosen = chooser_->openFile(this, request);
    // An empty name means nothing was chosen. Returning here leaves both the song and the
    // remembered folder alone.
    if (chosen.isEmpty()) return;
    // A name can come back for a file that is not there. This is told before the folder is
    // remembered, so a mistyped path does not become the next starting folder.
    if (!QFileInfo::exists(chosen)) {
        prompt_->tell("Load File", "file was not found" + std::string(19, ' '), MessageIcon::Information);
        return;
    }
    // Remembered before the load is tried: a broken file still brings the dialog back to its
    // folder next time. saveSongFile uses the same setting.
    settings_->ymFilesDir = folderOfFile(chosen);
    // A failed load keeps the song that was there and says why.
    if (Status st = studio_.loadSong(qtToNative(chosen)); !st)
        prompt_->tell(errorCaption, st.message, MessageIcon::Error);
    else if (const std::string warning = studio_.songInfo().loadWarning; !warning.empty())
        prompt_->tell(warningCaption, warning, MessageIcon::Warning);  // a file cut short plays its missing part as silence
    // Reached after a good load, a load with a warning and a failed one alike; only a cancelled
    // dialog or a missing file skips it.
    showCommandResult();
}

void MainWindow::loadTrackerScoreFile() {
    TrackerFiles files = studio_.trackerFileCommands(*prompt_);
    // Asked before the file dialog opens, so a refusal ends the command without the user having
    // picked a file for nothing.
    if (!confirmLoadScore(files)) return;
    const QString chosen = chooser_->openFile(this, loadScoreRequest(files.state));
    if (chosen.isEmpty()) return;
    // The score becomes what plays only when it loaded (the loader told why not).
    (void)studio_.loadScore(qtToNative(chosen), *prompt_);
    showCommandResult();
}

// Runs in a fixed order: choose the name, ask about an existing file, write, and only then tell
// what the format could not hold. A failed write ends before that last step, so nobody is told of
// losses in a file that was not saved.
void MainWindow::saveSongFile() {
    FileRequest request;
    request.caption = QStringLiteral("Save YM-file");
    request.folder = nativeToQt(settings_->ymFilesDir);
    request.fileName = nativeToQt(studio_.songInfo().fileName);
    // The extension decides what is written: .ym a YM6! for other players, else a .ymt.
    request.filters = QStringLiteral("YM Studio songs (*.ymt *.YMT);;YM6 songs for other players (*.ym *.YM)");
    request.defaultSuffix = QStringLiteral("ymt");
    const QString chosen = chooser_->saveFile(this, request);
    if (chosen.isEmpty()) return;
    // A refusal leaves before anything is written or remembered. A new name is not asked about.
    if (QFileInfo::exists(chosen) &&
        !prompt_->ask(confirmCaption, "Overwrite old file " + qtToNative(QFileInfo(chosen).fileName()) + std::string(18, ' ')))
        return;
    settings_->ymFilesDir = folderOfFile(chosen);
    if (Status st = studio_.saveSong(qtToNative(chosen)); !st) {
        prompt_->tell(errorCaption, st.message, MessageIcon::Error);
        return;
    }
    // What a .ymt or a PSG cannot hold is said once the file is written (a YM6! holds it all).
    const QString kind = QFileInfo(chosen).suffix().toLower();
    // The suffix is what follows the last dot, in lower case, so "tune.v2.YM" counts as "ym". A
    // name with another suffix, or with none, falls through to the .ymt notes at the end.
    if (kind == QLatin1String("ym")) return;
    const SongInfo info = studio_.songInfo();
    std::string lost;
    // The dialog's filters do not list PSG, so this branch serves a chosen name that itself ends
    // in .psg.
    if (kind == QLatin1String("psg")) {
        // Each loss becomes a sentence on a line of its own. The line break goes before every one
        // but the first: two losses A and B give "A.", a break, then "B.".
        for (const std::string& s : psgLosses("The song", info.playerRate, info.timerEffects ? info.effects : "", info.songClock))
            lost += (lost.empty() ? "" : "\n") + s + ".";
        if (!lost.empty()) prompt_->tell("Save YM-file", lost, MessageIcon::Warning);
        return;
    }
    // A 60 Hz song gets this sentence; a song that already runs at frameRate does not.
    if (info.playerRate != frameRate)
        lost = "The song plays at " + std::to_string(info.playerRate) + " Hz; a .ymt holds 50 Hz frames, so the saved song "
               "plays its frames at 50 Hz.";
    // The line break is added only when the sentence about the rate stands before this one. A song
    // at the usual rate without timer effects leaves the text empty, and no box appears.
    if (info.timerEffects)
        lost += std::string(lost.empty() ? "" : "\n") + "Its effects (" + info.effects + ") cannot be stored in a .ymt and were dropped.";
    if (!lost.empty()) prompt_->tell("Save YM-file", lost, MessageIcon::Warning);
}

// ---- options and transport ----

void MainWindow::toggleSplash() {
    // Any value but 1 counts as off and turns into 1, so an odd number from the settings file is
    // put right by the first click.
    settings_->splashDisabled = settings_->splashDisabled == 1 ? 0 : 1;
    refreshMenus();
}

void MainWindow::toggleAssociationCommand() {
    // The option and its check mark change only when the files were written
    // (or taken away); otherwise the user is told why and nothing changed.
    const std::string program = qtToNative(QCoreApplication::applicationFilePath());
    if (Status st = toggleAssociation(*settings_, associationPaths_, program); !st)
        prompt_->tell("Associate File With The Program", st.message, MessageIcon::Warning);
    // Needed after a failure too: the click has already flipped the item's mark, and this sets it
    // back to the unchanged option.
    refreshMenus();
}

// ---- sound card ----

void MainWindow::chooseOutputRate(int k) {
    // The audio thread is stopped and restarted: no tick in between.
    const bool ticking = timer_.isActive();
    timer_.stop();
    studio_.setOutputRate(k);
    showBufferCount();  // 88200 Hz needs at least four buffers
    // Started again only if it was running before, so a window whose ticks were off stays that
    // way. start() without an argument keeps the timer's interval.
    if (ticking) timer_.start();
    refreshMenus();
}

void MainWindow::chooseOversampling(int j) {
    studio_.setOversampling(j);
    refreshMenus();
}

// k is the item's slot, which refreshMenus fills with the offered device of the same index. The
// ticks are held off around the switch, as for a new rate.
void MainWindow::chooseDevice(int k) {
    const bool ticking = timer_.isActive();
    timer_.stop();
    studio_.selectDevice(k);
    if (ticking) timer_.start();
    refreshMenus();
}

void MainWindow::chooseStereo(StereoSetup setup) {
    // The output path is rebuilt, as for a rate: no tick in between.
    const bool ticking = timer_.isActive();
    timer_.stop();
    studio_.setStereo(setup);
    // Stores the setup that the studio reports after the change rather than the one asked for.
    settings_->stereo = studio_.stereo();
    if (ticking) timer_.start();
    refreshMenus();
    // Comes last because the box runs its own event loop: by then the ticks go on and the menu
    // already shows the new state.
    tellIfStereoRefused();
}

void MainWindow::tellIfStereoRefused() {
    // Quiet when stereo was accepted. The same state adds the note to the item's caption in
    // refreshMenus, so it stays visible after this box is closed.
    if (studio_.stereoRefused())
        prompt_->tell("SoundCard", "The audio device does not play stereo: the sound stays mono.", MessageIcon::Information);
}

void MainWindow::chooseChip(ChipChoice choice) {
    studio_.setChipChoice(choice);
    // Read back from the studio, as for stereo, so that the settings hold the choice in force.
    settings_->chipChoice = studio_.chipChoice();
    refreshMenus();
}

void MainWindow::chooseCpuAllocation(int ms) {
    // The studio is left alone when it already uses this value. The setting below is written in
    // any case, since the file may have held something else.
    if (studio_.output().pumpSleepMs() != ms) studio_.setPumpSleepMs(ms);
    settings_->setCpuAllocations(ms);
    refreshMenus();
}

// Shows the studio's count at this moment and does not follow it. The commands that may change the
// count, such as a new rate or an export, have to call this afterwards.
void MainWindow::showBufferCount() { clockBuffer_->showBufferCount(studio_.output().bufferCount()); }

// ---- export ----

void MainWindow::startExportCommand() {
    // startExport is given the prompt and may open a box, whose event loop would let ticks through
    // while the export is being set up. The timer is therefore off until it returns.
    const bool ticking = timer_.isActive();
    timer_.stop();
    const bool started = studio_.startExport(*prompt_);
    if (ticking) timer_.start();
    if (started) transport_->showPressed(TransportPanel::Button::Play);  // the export plays what it records
    showBufferCount();
    // The display and the menus are refreshed whether or not the export started; only the Play
    // button depends on that.
    showCommandResult();
    refreshMenus();
}

void MainWindow::exportChannelsCommand() {
    // Events are handled inside the render: the program's end waits for it.
    longJobRunning_ = true;
    // Clears the flag on every way out, early returns and exceptions included. It is declared
    // before the dialog and so destroyed after it: the flag still stands while the dialog is taken
    // down.
    struct JobEnd {
        bool& running;
        ~JobEnd() { running = false; }
    } jobEnd{longJobRunning_};
    std::vector<std::string> written;
    // The render runs here, on the window thread, for seconds on a long
    // song: a progress dialog keeps the windows drawn and offers Cancel.
    QProgressDialog progressDialog(QStringLiteral("Exporting channels A, B and C..."), QStringLiteral("Cancel"), 0,
                                   1000, this);
    progressDialog.setWindowTitle(QStringLiteral("Export channels"));
    // Blocks input to this window while events are handled inside the render, so its menus cannot
    // start another command on the studio halfway through.
    progressDialog.setWindowModality(Qt::WindowModal);
    progressDialog.setMinimumDuration(500);
    // The render calls back with the work done and the whole amount, and goes on for as long as
    // the answer is true.
    const Status st = studio_.exportChannels(written, [this, &progressDialog](uint64_t done, uint64_t all) {
        if (all != 0) {
            // Progress counts in thousandths: 3 of 4 gives 750. It stops at 999 because reaching
            // the maximum of 1000 would make the dialog reset and close itself while the render is
            // still finishing.
            progressDialog.setValue(int(std::min<uint64_t>(999, done * 1000 / all)));
        } else if (progressDialog.maximum() != 0) {
            // A range from 0 to 0 turns the bar into a busy indicator. The test on maximum() makes
            // this happen once, and show() brings the dialog up without waiting for the minimum
            // duration.
            progressDialog.setMaximum(0);  // a score: its length is found by playing it
            progressDialog.show();
        }
        // Lets the dialog redraw and the click on Cancel arrive. Other events are handled here as
        // well, so code of this window can run in the middle of the render.
        QCoreApplication::processEvents();
        return !progressDialog.wasCanceled() && !endingUnasked_;
    });
    // Closes the progress dialog before a result box appears.
    progressDialog.reset();
    // Ending: a box now would hold the program up with nobody to close it.
    if (endingUnasked_) return;
    if (!st) {
        prompt_->tell("Export channels", st.message, MessageIcon::Error);
        return;
    }
    // The heading, then one line for each name that the render added to the list.
    std::string text = "Written:";
    for (const std::string& f : written) text += "\n" + f;
    prompt_->tell("Export channels", text, MessageIcon::Information);
}

void MainWindow::chooseExportRate(int k) {
    studio_.setExportRate(k);
    refreshMenus();
}

void MainWindow::showExportError() {
    // The box runs its own event loop: ticks go on meanwhile, but only one box.
    if (tellingExportError_) return;
    // Raised before the poll, because the box opens inside it: a tick that arrives while the box
    // is up then returns at the test above.
    tellingExportError_ = true;
    // Only an error that was told needs the display brought up to date; the usual quiet poll costs
    // no refresh.
    if (studio_.pollExportError(*prompt_)) {
        showBufferCount();
        refreshMenus();
    }
    tellingExportError_ = false;
}

}  // namespace ym::gui
