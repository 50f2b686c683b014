// YM Studio: the desktop program. Reads the settings, checks the remembered
// folders, builds the studio on the system's audio device with the saved
// choices, shows the main window, opens and plays the file named as the
// first argument, and writes the settings when it ends (also on SIGINT,
// SIGTERM and SIGHUP, so a logout or Ctrl+C loses nothing). The tracker's
// unsaved work is offered for saving before the program closes; a signal
// leaves nobody to ask, so it goes into the recovery copy instead, which the
// next start offers back (as it does the copy a crash left behind).
//
//   ymstudio [FILE]     FILE: .ymt, .ym, .bin, .vtx, .psg (songs), .sco, .mco (scores)
//   ymstudio --version  (and --help) answered without a window or a display
//
// YMSTUDIO_READY_FILE names a file written once the main window is shown and
// the start file opened, before any start-up notice: a sign that the program
// is ready for whoever started it.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ymstudio/window_place.h"
#include "audio/waveout.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "desktop/folders.h"
#include "desktop/settings.h"
#include "desktop/startup_tune.h"
#include "gui/player/about_window.h"
#include "gui/player/main_window.h"
#include "gui/widgets/message_box_prompt.h"
#include "gui/player/playlist_window.h"
#include "gui/player/song_info_window.h"
#include "gui/tracker/tracker_window.h"
#include "studio/studio.h"
#include "studio/work_recovery.h"

namespace {

const char* usageText =
    "usage: ymstudio [FILE]\n"
    "\n"
    "  FILE        a song (.ymt, .ym, .bin) or tracker score (.sco, .mco) to open and play\n"
    "  --version   print the program's version\n"
    "  --help      this text\n"
    "\n"
    "The program folder is $YMSTUDIO_HOME, else $XDG_DATA_HOME/ymstudio (~/.local/share/ymstudio).\n";

// The noise differs from run to run, seeded from the time of day, unless
// YMSTUDIO_NOISE_SEED holds a number (tests, repeatable recordings).
uint32_t noiseSeed() {
    const char* text = std::getenv("YMSTUDIO_NOISE_SEED");
    if (text && *text >= '0' && *text <= '9') {
        char* end = nullptr;
        const unsigned long value = std::strtoul(text, &end, 10);
        if (*end == '\0' && value <= 0xFFFFFFFFul) return uint32_t(value);
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

std::atomic<bool> closeRequested{false};
extern "C" void onCloseSignal(int) { closeRequested.store(true); }

// SIGINT, SIGTERM and SIGHUP only raise the flag from the start on: one that comes
// while the settings are read or the audio device is probed is answered once
// the window is up, by the same close that writes the settings. A launcher
// may hand them on blocked; they are let through, so one already sent (and
// held) is taken now.
void catchCloseSignals() {
    struct sigaction action {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t closing;
    sigemptyset(&closing);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
        sigaddset(&closing, signal);
    }
    pthread_sigmask(SIG_UNBLOCK, &closing, nullptr);
}

// -9999 centres the window; so does a remembered place that lies on no
// screen, or one so far out that it could not be placed at all.
void placeWindow(QWidget& window, int x, int y) {
    std::vector<ymstudio::ScreenArea> screens;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        screens.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    ymstudio::ScreenArea primary{0, 0, 1024, 768};
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        primary = {g.x(), g.y(), g.width(), g.height()};
    }
    const ymstudio::WindowPosition p = ymstudio::placeMainWindow(x, y, window.width(), window.height(), screens, primary);
    window.move(p.x, p.y);
}

void warn(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before Qt looks for a display, so scripts and packagers can ask anywhere.
    if (argc == 2 && !std::strcmp(argv[1], "--version")) {
        std::puts("ymstudio " YM_VERSION);
        return 0;
    }
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(usageText, stdout);
        return 0;
    }
    catchCloseSignals();
    QApplication app(argc, argv);

    const std::string home = ym::programDir();
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    ym::Status settingsProblem;
    ym::Settings settings = ym::loadSettings(ym::settingsFilePath(), &settingsProblem);
    const ym::FolderResets resets = ym::checkFolders(settings, home);

    std::unique_ptr<ym::WaveOut> device = ym::makeSdlWaveOut();
    ym::StudioOptions options;
    options.noiseSeed = noiseSeed();
    ym::Studio studio(*device, options);
    studio.startWithSettings(settings);
    ym::WorkRecovery recovery(studio, home);

    // The windows in the program's order: main, about, song information,
    // playlist. They belong to the main window, so none of them keeps the
    // program alive once it closes.
    ym::gui::MainWindow window(studio);
    window.attachSettings(settings);
    ym::gui::AboutWindow aboutWindow(studio, &window);
    window.attachAbout(&aboutWindow);
    ym::gui::SongInfoWindow songInfoWindow(studio, &window);
    window.attachSongInfo(&songInfoWindow);
    ym::gui::PlaylistWindow playlistWindow(studio, &window);
    window.attachPlaylist(&playlistWindow);
    // The tracker is a window of its own: the main window is disabled while it shows.
    ym::gui::TrackerWindow trackerWindow(studio);
    window.attachTracker(&trackerWindow);
    placeWindow(window, settings.mainWindowX, settings.mainWindowY);
    window.show();

    // The window thread closes as the close box does once a signal raised
    // the flag, asking nothing; it looks again until the program has ended.
    QTimer signalWatch;
    QObject::connect(&signalWatch, &QTimer::timeout, [&window, &trackerWindow] {
        if (!closeRequested.load()) return;
        window.endWithoutAsking();
        // Closing from inside a long job's own event handling would leave it
        // running with no window: it stops at its next step, and the windows
        // close at the next look, once it has returned.
        if (window.longJobRunning()) return;
        // A box or dialog still open would keep the program alive; closing one
        // answers Cancel or No, which keeps everything as it was.
        for (int tries = 0; tries < 16; ++tries) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) break;
            modal->close();
        }
        trackerWindow.close();
        // A close asked for inside a question's event loop is refused; the next look retries.
        if (window.close()) QCoreApplication::exit(0);
    });
    signalWatch.start(50);
    // The recovery copy follows the tracker's unsaved work, once the copy a
    // previous run left has been offered.
    QTimer recoveryWatch;
    QObject::connect(&recoveryWatch, &QTimer::timeout, [&recovery] { recovery.tick(ym::WorkRecovery::Clock::now()); });

    // Shown once the event loop runs, over the main window.
    const std::string notice = ym::directoryNoticeText(resets);
    ym::gui::MessageBoxPrompt prompt(&window);
    const std::string startFile = argc > 1 ? argv[1] : "";  // only the first argument counts
    QTimer::singleShot(0, [&, startFile, notice, settingsProblem] {
        // The start file plays first; the notice comes last, as the windows are made.
        if (!startFile.empty()) {
            (void)studio.openStartFile(startFile, prompt);  // tells its own failures
        } else if (settings.splashDisabled == 0) {
            // The about window as a splash, with the start-up tune under it
            // when the score folder holds it. Closing the splash takes the tune
            // away again, once, and only while it is still what is loaded.
            const std::string startup = ym::startupScorePath(settings.trackerScoreDir);
            std::error_code ec;
            bool loaded = false;
            if (std::filesystem::is_regular_file(startup, ec)) loaded = studio.openStartFile(startup, prompt).ok;
            const uint64_t installed = studio.installCount();
            aboutWindow.showAsSplash([&studio, &window, loaded, installed] {
                if (!loaded || studio.installCount() != installed) return;
                if (studio.undoStartupScore()) window.showStartupUndone();
            });
        }
        // Up and running: for whoever waits on the program (tests, scripts).
        if (const char* ready = std::getenv("YMSTUDIO_READY_FILE"); ready && *ready) {
            static const char text[] = "ready\n";
            if (ym::Status st = ym::writeFileAtomic(ready, text, sizeof text - 1); !st)
                std::fprintf(stderr, "ymstudio: %s\n", st.message.c_str());
        }
        if (!settingsProblem.ok) warn(QString::fromLocal8Bit(settingsProblem.message.c_str()));
        if (!notice.empty()) warn(QString::fromLatin1(notice.c_str()));
        window.tellIfStereoRefused();
        if (const std::optional<ym::RecoveryNote> found = recovery.find()) {
            if (prompt.ask(ym::recoveryCaption, ym::recoveryOfferText(*found))) {
                if (ym::Status st = recovery.restore(prompt); !st)
                    prompt.tell(ym::errorCaption, st.message, ym::MessageIcon::Error);
            } else if (!closeRequested.load()) {
                recovery.discard();  // a box closed by a signal was no answer: the copy waits for the next start
            }
        }
        recoveryWatch.start(1000);
    });

    const int result = app.exec();

    // A running export is finished, the audio thread joined, then the settings written.
    if (studio.output().exporting()) studio.stop();
    studio.stopAudio();
    // Ended by a signal, the unsaved work is kept for the next start; a
    // clean end was asked about it, so no copy is left behind.
    if (closeRequested.load()) {
        if (ym::Status st = recovery.keepForNextStart(); !st) std::fprintf(stderr, "ymstudio: %s\n", st.message.c_str());
    } else {
        recovery.discard();
    }
    studio.storeSettings(settings);
    settings.mainWindowX = window.x();
    settings.mainWindowY = window.y();
    if (ym::Status st = ym::saveSettings(ym::settingsFilePath(), settings); !st)
        std::fprintf(stderr, "ymstudio: %s\n", st.message.c_str());
    return result;
}
