#include "gui/player/main_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QSlider>

#include "gui/player/about_window.h"
#include "gui/player/clock_buffer_panel.h"
#include "gui/widgets/controls.h"
#include "gui/widgets/drawn_panel.h"
#include "gui/widgets/palette.h"
#include "gui/player/playlist_window.h"
#include "gui/player/register_bench.h"
#include "gui/widgets/scanline_background.h"
#include "gui/player/scope_view.h"
#include "gui/player/song_info_window.h"
#include "gui/widgets/text_codec.h"
#include "gui/player/title_rings.h"
#include "gui/tracker/tracker_window.h"
#include "gui/player/transport_panel.h"

namespace ym::gui {

namespace {

// The client area by region, in client coordinates. The register bench lies
// under the oscilloscope: its toggles run above the scope, its panels and
// meters below it.
enum class Region { ClockAndBuffers, Transport, Format, Title, Scope, RegisterBench };
struct RegionPlace {
    Region role;
    QRect place;
};
constexpr std::array<RegionPlace, 6> regions = {{
    {Region::ClockAndBuffers, QRect(8, 4, 89, 53)},
    {Region::Transport, QRect(8, 63, 89, 99)},
    {Region::Format, QRect(8, 168, 89, 17)},
    {Region::Title, QRect(8, 192, 89, 67)},
    {Region::Scope, QRect(107, 25, 402, 91)},
    {Region::RegisterBench, QRect(107, 4, 400, 255)},
}};
constexpr QRect placeOf(Region region) { return regions[size_t(region)].place; }
constexpr QPoint formatTextAt(4, 2);

}  // namespace

MainWindow::MainWindow(Studio& studio, QWidget* parent) : QMainWindow(parent), studio_(studio) {
    setWindowTitle(fixedTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(smallFont());
    auto* client = new ScanLineBackground(this);
    client->setFixedSize(clientWidth, clientHeight);
    setCentralWidget(client);

    clockBuffer_ = new ClockBufferPanel(studio_, client, placeOf(Region::ClockAndBuffers));
    transport_ = new TransportPanel(studio_, *prompt_, client, placeOf(Region::Transport));
    connect(transport_, &TransportPanel::commandRan, this, [this] { showCommandResult(); });
    formatPanel_ = makePanel(client, placeOf(Region::Format));
    formatPanel_->setPaintHandler([this](QPainter& p) { drawPanelText(p, formatTextAt, formatText_); });
    titleRings_ = new TitleRings(client, placeOf(Region::Title));
    registerBench_ = new RegisterBench(studio_, client, placeOf(Region::RegisterBench));
    // Made after the bench, so the scope lies over it.
    scope_ = new ScopeView(client, placeOf(Region::Scope));

    buildMenus();
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());

    // Show the chip as it is before the first tick.
    const ChipSnapshot snapshot = studio_.snapshot();
    clockBuffer_->showClockMode(snapshot.clockMode);
    registerBench_->showRegisters(snapshot);
    transport_->showPlayback(snapshot);
    scope_->drawLatestFrame(studio_.sampleTap(), studio_.framesPlayed());
    titleRings_->drawRings(snapshot);
    refreshMenus();

    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(timerIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &MainWindow::onTimerTick);
    timer_.start();
}

MainWindow::~MainWindow() {
    timer_.stop();
    studio_.setUnsavedWorkGuard({});
}

void MainWindow::setPrompt(Prompt& prompt) {
    prompt_ = &prompt;
    transport_->setPrompt(prompt);
    if (trackerWindow_) trackerWindow_->setPrompt(prompt);
}

ChipSnapshot MainWindow::showStudioNow() {
    const ChipSnapshot snapshot = studio_.snapshot();
    transport_->showPlayback(snapshot);
    registerBench_->showRegisters(snapshot);
    return snapshot;
}

void MainWindow::showCommandResult() {
    // Inside a tick the tick shows its own snapshot, taken after the command.
    if (!ticking_) showStudioNow();
}

// ---- the timer ----

void MainWindow::onTimerTick() {
    ticking_ = true;
    // The audio thread waits for the next playlist entry: load it first.
    const bool advanced = studio_.serviceAdvance(*prompt_);
    const StudioEvents events = studio_.takeEvents();
    if (events.deviceError) setWindowTitle(QStringLiteral("Audio Device Error"));
    if (events.playbackEnded) transport_->press(TransportPanel::Button::Stop);
    // A slow tick must not queue further ticks behind it.
    timer_.stop();
    // The tick's one look at the chip; every display below is fed from it.
    const ChipSnapshot snapshot = studio_.snapshot();
    if (events.songChanged) {
        showSongTitle();
        if (!snapshot.trackerMode) {
            showSongFormat();
            clockBuffer_->showClockMode(snapshot.clockMode);
        }
    }
    transport_->showPlayback(snapshot);
    showSongInfo(snapshot, events.songChanged);
    if (playlistWindow_) {
        if (events.songChanged || events.entryEnded || advanced) {
            playlistWindow_->showCurrentEntry();
            playlistWindow_->showSongTexts(snapshot);
        }
        playlistWindow_->refreshIfChanged();
    }
    scope_->drawLatestFrame(studio_.sampleTap(), studio_.framesPlayed());
    titleRings_->drawRings(snapshot);
    registerBench_->showRegisters(snapshot);
    // The tracker's displays from the same snapshot, with the score's times.
    if (trackerWindow_ && trackerWindow_->isVisible())
        trackerWindow_->showTick(snapshot, transport_->positionText(), transport_->lengthText());
    timer_.start();
    ticking_ = false;
    showExportError();
}

void MainWindow::showSongTitle() {
    // Song texts are Windows-1252 bytes.
    setWindowTitle(fixedTitle + QStringLiteral("   ") + fromWindows1252(studio_.songInfo().title));
}

void MainWindow::showSongFormat() {
    formatText_ = QStringLiteral("YM:") + QString::fromStdString(studio_.songInfo().formatLabel);
    formatPanel_->update();
}

void MainWindow::attachSongInfo(SongInfoWindow* window) {
    songInfoWindow_ = window;
    if (!window) return;
    connect(window, &SongInfoWindow::titleChanged, this, [this] { showSongTitle(); });
    connect(window, &SongInfoWindow::lengthChanged, this, [this](uint32_t) { showCommandResult(); });
    // Moving its slider seeks, as when the user moves the main one.
    connect(window, &SongInfoWindow::positionChosen, this, [this](int position) { transport_->moveSlider(position); });
    showSongInfo(studio_.snapshot(), true);
}

void MainWindow::showSongInfo(const ChipSnapshot& snapshot, bool songChanged) {
    if (!songInfoWindow_) return;
    const QSlider* slider = transport_->positionSlider();
    if (songChanged) {
        songInfoWindow_->loadTexts();
        songInfoWindow_->setPositionRange(slider->maximum());
        songInfoWindow_->updateDisplay(snapshot);
    }
    // A score's length follows its tempo; a song's changes only with a trim.
    if (snapshot.trackerMode) {
        songInfoWindow_->setPositionRange(slider->maximum());
        songInfoWindow_->showLengthText(transport_->lengthText());
    }
    songInfoWindow_->setPosition(slider->value());
    songInfoWindow_->showPositionText(transport_->positionText());
}

// ---- the tracker window ----

void MainWindow::attachTracker(TrackerWindow* window) {
    trackerWindow_ = window;
    menu_.soundTracker->setEnabled(window != nullptr);
    studio_.setUnsavedWorkGuard({});
    if (!window) return;
    // The tracker's questions are its own, over the tracker: the main window
    // is disabled meanwhile, and a box of its would take the activation away.
    // A prompt set from outside (tests) is shared.
    if (prompt_ != &messageBoxes_) window->setPrompt(*prompt_);
    window->attachSettings(*settings_);
    // A playlist entry loaded over the tracker's unsaved work offers to save it first.
    studio_.setUnsavedWorkGuard(
        [window](Prompt& prompt) { return window->keepOrSaveWork(WorkAtStake::scoreAndBank, prompt); });
    connect(window, &TrackerWindow::closed, this, [this] { trackerClosed(); });
    // The two remaining-time toggles show the same state.
    connect(window, &TrackerWindow::remainingToggled, this, [this](bool on) {
        if (transport_->remainingButton()->isChecked() != on) transport_->setRemaining(on);
    });
    connect(transport_->remainingButton(), &QAbstractButton::clicked, window, &TrackerWindow::setRemaining);
}

void MainWindow::openTracker() {
    if (!trackerWindow_ || trackerWindow_->isVisible()) return;
    // A register song that plays or pauses is stopped first: the score would
    // otherwise start from a play row nobody prepared.
    const ChipSnapshot before = studio_.snapshot();
    if (!before.trackerMode && before.playState != PlayState::Stopped) transport_->press(TransportPanel::Button::Stop);
    for (QWidget* w : std::initializer_list<QWidget*>{aboutWindow_, songInfoWindow_, playlistWindow_}) {
        if (!w) continue;
        w->hide();
        w->setEnabled(false);
    }
    setEnabled(false);
    trackerWindow_->setRemaining(transport_->remainingButton()->isChecked());
    trackerWindow_->showTracker();
    // The envelope restarts with shape 8.
    studio_.writeRegister(13, 8);
    clockBuffer_->showClockMode(studio_.snapshot().clockMode);
    formatText_ = QStringLiteral("YM:Tracker");
    formatPanel_->update();
    showCommandResult();
}

void MainWindow::trackerClosed() {
    setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{aboutWindow_, songInfoWindow_, playlistWindow_})
        if (w) w->setEnabled(true);
    showCommandResult();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (trackerWindow_ && trackerWindow_->isVisible()) {
        event->ignore();
        return;
    }
    // Closing ends the program: the tracker's unsaved work is offered for
    // saving first. A signal that came while the question was open ends it
    // all the same (the work goes into the recovery copy).
    if (!endingUnasked_ && trackerWindow_ && !trackerWindow_->keepOrSaveWork(WorkAtStake::scoreAndBank, *prompt_) &&
        !endingUnasked_) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace ym::gui
