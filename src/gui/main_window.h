// The main window: the register test bench (a control per chip register,
// writing the chip when no song plays), its register displays, meters,
// oscilloscope, title, clock and buffer panels, and the 20 ms timer that
// shows the chip's state.
//
// Thin by design: it lays controls out, draws, and turns clicks into studio
// operations. Everything runs on the window thread.
#pragma once

#include <QButtonGroup>
#include <QImage>
#include <QPen>
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <vector>

#include "gui/file_chooser.h"
#include "gui/message_box_prompt.h"
#include "studio/association.h"
#include "studio/settings.h"
#include "studio/studio.h"

class QAction;
class QActionGroup;
class QMenu;
class QSlider;

namespace ym::gui {

class GlyphButton;
class MeterBar;
class DrawnPanel;
class SongInfoWindow;
class AboutWindow;
class PlaylistWindow;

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
    QAction* play = nullptr;
    QAction* pause = nullptr;
    QAction* stop = nullptr;
    std::array<QAction*, 8> devices{};
    std::array<QAction*, 3> cpuAllocations{};  // Low, Medium, High
    std::array<QAction*, 6> outputRates{};
    std::array<QAction*, 4> oversampling{};
    QAction* startExport = nullptr;
    std::array<QAction*, 4> exportRates{};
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
    // The design caption; a song's title follows it after three spaces.
    static inline const QString fixedTitle = QStringLiteral("YM Studio");

    explicit MainWindow(Studio& studio, QWidget* parent = nullptr);
    ~MainWindow() override;

    // One tick of the display timer; public so tests can step it.
    void onTimerTick();

    // Where questions, messages and file dialogs go (tests answer them).
    void setPrompt(Prompt& prompt) { prompt_ = &prompt; }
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
    // After the splash took the start-up score away: stopped, the bare
    // caption, position 0 and empty song texts.
    void showStartupUndone();
    // Check marks, captions and enabled states of the menu from the studio.
    void refreshMenus();
    const MainMenu& menu() const { return menu_; }
    // Where "Associate File With The Program" writes (tests use a folder of their own).
    void setAssociationPaths(const AssociationPaths& paths) { associationPaths_ = paths; }

    // The controls and displays, for tests. Channels are 0..2 (A, B, C).
    GlyphButton* toneButton(int channel) const { return toneButtons_[size_t(channel)]; }
    GlyphButton* noiseButton(int channel) const { return noiseButtons_[size_t(channel)]; }
    GlyphButton* envelopeModeButton(int channel) const { return envelopeModeButtons_[size_t(channel)]; }
    GlyphButton* envelopeRestartButton() const { return envelopeRestartButton_; }
    GlyphButton* clockButton(int mode) const { return clockButtons_[size_t(mode)]; }
    QSlider* volumeSlider(int channel) const { return volumeSliders_[size_t(channel)]; }
    QSlider* periodSlider(int channel) const { return periodSliders_[size_t(channel)]; }
    QSlider* noiseSlider() const { return noiseSlider_; }
    QSlider* envelopeShapeSlider() const { return envelopeShapeSlider_; }
    QSlider* envelopePeriodSlider() const { return envelopePeriodSlider_; }
    QSlider* bufferSlider() const { return bufferSlider_; }
    // Meters 0..2 are the channel volumes, 3 their sum.
    MeterBar* meter(int index) const { return meters_[size_t(index)]; }
    QString volumeText(int channel) const { return valueTexts_[size_t(channel)].left; }
    QString periodText(int channel) const { return valueTexts_[size_t(channel)].right; }
    QString noiseText() const { return valueTexts_[noisePanel].left; }
    QString envelopeShapeText() const { return valueTexts_[envelopePanel].left; }
    QString envelopePeriodText() const { return valueTexts_[envelopePanel].right; }
    QString clockLabel() const;
    QString bufferText() const;
    QString formatText() const { return formatText_; }
    const QImage& scopeImage() const { return scopeImage_; }
    const QImage& titleImage() const { return titleImage_; }
    bool titleEffectActive() const { return titleEffectActive_; }

    // Transport and time panel.
    GlyphButton* previousButton() const { return previousButton_; }
    GlyphButton* stopButton() const { return stopButton_; }
    GlyphButton* nextButton() const { return nextButton_; }
    GlyphButton* playButton() const { return playButton_; }
    GlyphButton* pauseButton() const { return pauseButton_; }
    QSlider* positionSlider() const { return positionSlider_; }
    GlyphButton* remainingButton() const { return remainingButton_; }
    // The bare texts; the panel draws them framed by spaces.
    QString positionText() const { return positionText_; }
    QString lengthText() const { return lengthText_; }
    // As drawn on the time panel.
    QString framedPositionText() const { return framedTime(positionText_); }
    QString framedLengthText() const { return framedTime(lengthText_); }

private:
    // The five register panels: channels A, B, C, noise, envelope.
    static constexpr size_t noisePanel = 3;
    static constexpr size_t envelopePanel = 4;
    struct ValueTexts {
        QString left;   // volume, noise period or envelope shape
        QString right;  // tone or envelope period
        int leftValue = -1, rightValue = -1;  // the numbers the texts show
    };

    void buildTestBench(QWidget* client);
    void buildRegisterPanels(QWidget* client);
    void buildDisplays(QWidget* client);
    void buildTransport(QWidget* client);
    void buildMenus();

    // Menu commands.
    void loadSongFile();
    void loadTrackerScoreFile();
    void saveSongFile();
    void chooseOutputRate(int k);
    void chooseOversampling(int j);
    void chooseDevice(int k);
    void chooseCpuAllocation(int ms);
    void startExportCommand();
    void chooseExportRate(int k);
    void toggleSplash();
    void toggleAssociationCommand();
    void runMenuTransport(GlyphButton* button);
    void showBufferCount();
    void showExportError();

    // Transport.
    void onPlayClicked();
    void onPauseClicked();
    void onStopClicked();
    void onPreviousClicked();
    void onNextClicked();
    void onPositionChanged(int position);
    void onRemainingToggled();
    void setSliderPosition(int position);
    void showTransport();
    QString framedTime(const QString& text) const;

    bool songPlaying();
    uint8_t chipRegister(int reg);
    void setValueText(size_t panel, bool right, int value, int width);

    // Register writes from the controls.
    void onMixerToggle(int bit);
    void onEnvelopeModeToggle(int channel);
    void onEnvelopeRestart();
    void onVolumeChanged(int channel, int position);
    void onPeriodChanged(int channel, int position);
    void onNoiseChanged(int position);
    void onEnvelopeShapeChanged(int position);
    void onEnvelopePeriodChanged(int position);
    void onClockButton(int mode);
    void onBufferChanged(int position);

    // Parts of the tick.
    void showRegisters(const std::array<uint8_t, 16>& r);
    void drawScope();
    void drawTitle();
    void showClockMode(int mode);
    void showSongTitle();
    void showSongInfo(bool songChanged);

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
    MainMenu menu_;
    AssociationPaths associationPaths_ = associationPathsFromEnvironment();
    bool tellingExportError_ = false;
    QTimer timer_;
    ChipSnapshot snapshot_;
    int clockMode_ = 0;

    std::array<GlyphButton*, 3> toneButtons_{};
    std::array<GlyphButton*, 3> noiseButtons_{};
    std::array<GlyphButton*, 3> envelopeModeButtons_{};
    GlyphButton* envelopeRestartButton_ = nullptr;
    std::array<GlyphButton*, 3> clockButtons_{};
    QButtonGroup clockGroup_;

    std::array<DrawnPanel*, 5> registerPanels_{};
    std::array<ValueTexts, 5> valueTexts_{};
    std::array<QSlider*, 3> volumeSliders_{};
    std::array<QSlider*, 3> periodSliders_{};
    QSlider* noiseSlider_ = nullptr;
    QSlider* envelopeShapeSlider_ = nullptr;
    QSlider* envelopePeriodSlider_ = nullptr;
    std::array<MeterBar*, 4> meters_{};

    GlyphButton* previousButton_ = nullptr;
    GlyphButton* stopButton_ = nullptr;
    GlyphButton* nextButton_ = nullptr;
    GlyphButton* playButton_ = nullptr;
    GlyphButton* pauseButton_ = nullptr;
    QButtonGroup transportGroup_;
    QSlider* positionSlider_ = nullptr;
    DrawnPanel* timePanel_ = nullptr;
    GlyphButton* remainingButton_ = nullptr;
    bool showRemaining_ = false;
    QString positionText_;
    QString lengthText_;
    // What the song texts were built from, so a tick rebuilds them only on a change.
    struct ShownTime {
        uint32_t frames = ~0u, at = ~0u;
        bool remaining = false;
        bool operator==(const ShownTime&) const = default;
    } shownTime_;

    DrawnPanel* clockPanel_ = nullptr;
    DrawnPanel* formatPanel_ = nullptr;
    QString formatText_ = QStringLiteral("YM:---");
    DrawnPanel* bufferPanel_ = nullptr;
    QSlider* bufferSlider_ = nullptr;

    // Oscilloscope: three traces, newest first, drawn into one reused image.
    static constexpr int traceLength = 401;
    static constexpr int tracePoints = 393;
    DrawnPanel* scopePanel_ = nullptr;
    QImage scopeImage_;
    QPen gridPen_;
    std::array<QPen, 3> tracePens_;  // newest first
    std::array<std::array<int16_t, traceLength>, 3> scopeTraces_{};
    std::vector<int16_t> scopeSamples_;

    // Title panel: the captured title lettering laid over rings that follow
    // the channel volumes.
    struct TitlePixel {
        int x, y;
        QRgb colour;  // 0x00RRGGBB
    };
    DrawnPanel* titlePanel_ = nullptr;
    QImage titleImage_;
    std::vector<TitlePixel> titlePixels_;
    bool titleEffectActive_ = false;
    bool titleShowsRings_ = false;
};

}  // namespace ym::gui
