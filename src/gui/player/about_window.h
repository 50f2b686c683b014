// The about window ("About..."), also the start-up splash: the animated
// credits on a 640 x 480 picture, a new frame every 20 ms while the window
// is shown. A click on the picture closes the box (it shrinks, then the
// window closes); a second click while it shrinks opens it again.
//
// Thin: the pixel work is AboutAnimation's; this window captures the
// lettering once, shows each frame, reads the channel volumes from the
// studio's snapshot and maps the clicks. Everything runs on the window thread.
//
// As the splash, the window carries a clean-up for the start-up tune. It runs
// once, when that showing of the window closes (a click that shrank the box
// away, or the close box); opening the window again from the menu, or the
// program ending, never runs it.
#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "gui/player/about_animation.h"
#include "studio/studio.h"

namespace ym::gui {

class DrawnPanel;

class AboutWindow : public QWidget {
public:
    static constexpr int clientWidth = 676;
    static constexpr int clientHeight = 510;
    static constexpr int timerIntervalMs = 20;
    static inline const QString caption = QStringLiteral("About...");

    explicit AboutWindow(Studio& studio, QWidget* parent = nullptr);
    ~AboutWindow() override;

    // "&About": enables and shows the window centred on the screen and
    // starts the animation. A window already shown only comes to the front.
    void open();
    // The start-up splash: as open(), and `onClosed` runs once when the
    // window next closes. The caller decides there whether its start-up
    // tune is still the one loaded.
    void showAsSplash(std::function<void()> onClosed);
    // A clean-up still pending is dropped unrun. Done by the window itself
    // when the application is asked to quit (quitting closes every window).
    void dropSplashCleanUp() { splashCleanUp_ = nullptr; }
    bool splashCleanUpPending() const { return bool(splashCleanUp_); }

    // One tick of the 20 ms timer; public so tests can step it.
    void onTimerTick();

    // For tests and screenshots.
    DrawnPanel* picturePanel() const { return panel_; }
    const AboutAnimation& animation() const { return animation_; }
    // The frame the panel shows (the one composed by the previous tick).
    const QImage& shownFrame() const { return shown_; }
    bool timerRunning() const { return timer_.isActive(); }

    // The logo, credit blocks, picture and scroll font, lettered with this
    // program's fonts (needs a QGuiApplication).
    static AboutArt captureArt();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFrame();

    Studio& studio_;
    AboutAnimation animation_;
    DrawnPanel* panel_ = nullptr;
    QImage shown_;
    QTimer timer_;
    std::function<void()> splashCleanUp_;
};

}  // namespace ym::gui
