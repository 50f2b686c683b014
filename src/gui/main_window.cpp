#include "gui/main_window.h"

#include <QMenuBar>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "gui/chip_texts.h"
#include "gui/controls.h"
#include "gui/drawn_panel.h"
#include "gui/palette.h"
#include "gui/playlist_window.h"
#include "gui/song_info_window.h"
#include "gui/text_codec.h"
#include "studio/time_text.h"

namespace ym::gui {

// Layout, client coordinates (inside a panel: relative to the panel), as the
// design names the controls:
//   SpeedButton1/2/7  (107,4) (136,4) (165,4) 28x17  channel A tone, noise, envelope mode
//   SpeedButton3/4/8  (198,4) (227,4) (256,4)        channel B
//   SpeedButton5/6/9  (289,4) (318,4) (347,4)        channel C
//   SpeedButton10     (423,4) 84x17                  envelope restart
//   Panel24           (8,4) 89x17    clock; SpeedButton11/13/14 at (62,2) (70,2) (78,2) 8x12
//   DrawnPanel8        (8,25) 89x32   buffer; TrackBar3 at (2,13) 85x12, 3..127
//   DrawnPanel10       (8,63) 89x63   transport: SpeedButton16 (2,4) 26x22 previous,
//                     SpeedButton17 (28,4) 33x22 stop, SpeedButton20 (61,4) 26x22 next,
//                     SpeedButton15 (20,26) 26x22 play, SpeedButton18 (46,26) 26x22 pause,
//                     TrackBar1 (3,47) 83x12 position
//   DrawnPanel11       (8,133) 89x29  time: position text (4,2), length text (4,13),
//                     SpeedButton12 (78,2) 8x12 remaining-time toggle
//   Panel29           (8,168) 89x17  format
//   DrawnPanel9/7      (8,192) 89x67, inside (2,2) 85x63   title
//   DrawnPanel12/1     (107,25) 402x91, inside (2,2) 398x87  oscilloscope
//   DrawnPanel2/3/4    (114,122) (202,122) (290,122) 75x113  channels A, B, C:
//                     volume slider (10,32) 14x60 0..15, period slider (44,32) 14x60 0..4094
//   DrawnPanel5        (378,122) 39x113  noise slider (8,32) 0..31
//   DrawnPanel6        (424,122) 75x113  envelope shape (10,32) 0..15, period (44,32) 0..65535
//   Panel33           (114,242) 386x17  meters ProgressBar1..4 at (2,2) 72x13, (88,2) 74x13,
//                     (176,2) 74x13 (max 15), (264,2) 120x13 (max 47)
//   Timer1            20 ms

namespace {

constexpr int channelCount = 3;

// Decimal with leading zeros to a fixed width.
QString digits(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QChar('0')); }

// The three title lines (product, maker, years) and where they are drawn.
struct TitleLine {
    const char* text;
    int x, y;
    QRect capture;  // the area copied into the title pixels
};
const std::array<TitleLine, 3> titleLines = {{
    {"YM Studio", 14, 12, QRect(QPoint(14, 12), QPoint(77, 24))},
    {"YM Crew", 18, 26, QRect(QPoint(18, 26), QPoint(73, 38))},
    {"2025-26", 18, 40, QRect(QPoint(19, 40), QPoint(68, 52))},
}};

const QString& titleText(size_t line) {
    static const std::array<QString, 3> texts = {QString::fromLatin1(titleLines[0].text),
                                                 QString::fromLatin1(titleLines[1].text),
                                                 QString::fromLatin1(titleLines[2].text)};
    return texts[line];
}

void drawTextAt(QPainter& p, int x, int y, const QString& text) {
    // Texts are written over what was there before: opaque black cell. The
    // pen and brush are made once; every display repaints many times a second.
    static const QPen textPen(textColour());
    static const QBrush blackBrush(Qt::black);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(blackBrush);
    p.setPen(textPen);
    p.drawText(x, y + p.fontMetrics().ascent(), text);
    p.setBackgroundMode(Qt::TransparentMode);
}

// The client area's background picture, drawn in code: black with faint
// green scan lines.
class Background : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.setPen(QColor(0, 22, 0));
        for (int y = 1; y < height(); y += 3) p.drawLine(0, y, width(), y);
    }
};

}  // namespace

MainWindow::MainWindow(Studio& studio, QWidget* parent) : QMainWindow(parent), studio_(studio) {
    setWindowTitle(fixedTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(smallFont());
    auto* client = new Background(this);
    client->setFixedSize(clientWidth, clientHeight);
    setCentralWidget(client);
    buildMenus();
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());

    buildTestBench(client);
    buildRegisterPanels(client);
    buildDisplays(client);

    // Show the chip as it is before the first tick.
    snapshot_ = studio_.snapshot();
    clockMode_ = studio_.chip().clockMode();
    showClockMode(clockMode_);
    showRegisters(snapshot_.registers);
    showTransport();
    drawScope();
    drawTitle();
    refreshMenus();

    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(timerIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &MainWindow::onTimerTick);
    timer_.start();
}

MainWindow::~MainWindow() { timer_.stop(); }

void MainWindow::buildTestBench(QWidget* client) {
    using Glyph = GlyphButton::Glyph;
    // Mixer bits: tone A..C are bits 0..2, noise A..C bits 3..5.
    for (int c = 0; c < channelCount; ++c) {
        const int x = 107 + 91 * c;
        auto* tone = new GlyphButton(Glyph::Tone, client);
        auto* noise = new GlyphButton(Glyph::Noise, client);
        auto* envelope = new GlyphButton(Glyph::Envelope, client);
        tone->setGeometry(x, 4, 28, 17);
        noise->setGeometry(x + 29, 4, 28, 17);
        envelope->setGeometry(x + 58, 4, 28, 17);
        const QString name(QChar('A' + c));
        tone->setToolTip(QStringLiteral("Tone ") + name);
        noise->setToolTip(QStringLiteral("Noise ") + name);
        envelope->setToolTip(QStringLiteral("Envelope mode ") + name);
        for (GlyphButton* b : {tone, noise, envelope}) b->setCheckable(true);
        connect(tone, &QAbstractButton::clicked, this, [this, c] { onMixerToggle(c); });
        connect(noise, &QAbstractButton::clicked, this, [this, c] { onMixerToggle(c + 3); });
        connect(envelope, &QAbstractButton::clicked, this, [this, c] { onEnvelopeModeToggle(c); });
        toneButtons_[size_t(c)] = tone;
        noiseButtons_[size_t(c)] = noise;
        envelopeModeButtons_[size_t(c)] = envelope;
    }
    envelopeRestartButton_ = new GlyphButton(Glyph::Text, client);
    envelopeRestartButton_->setGlyphText(QStringLiteral("Restart Env."));
    envelopeRestartButton_->setGeometry(423, 4, 84, 17);
    connect(envelopeRestartButton_, &QAbstractButton::clicked, this, [this] { onEnvelopeRestart(); });

    clockPanel_ = makePanel(client, QRect(8, 4, 89, 17));
    clockPanel_->setPaintHandler([this](QPainter& p) { drawTextAt(p, 4, 2, clockLabel()); });
    clockGroup_.setExclusive(true);
    const std::array<int, 3> clockX = {62, 70, 78};
    const std::array<const char*, 3> clockTips = {"Atari ST", "Amstrad", "Spectrum"};
    for (int m = 0; m < 3; ++m) {
        auto* b = new GlyphButton(Glyph::Lamp, clockPanel_);
        b->setCheckable(true);
        b->setGeometry(clockX[size_t(m)], 2, 8, 12);
        b->setToolTip(QString::fromLatin1(clockTips[size_t(m)]));
        clockGroup_.addButton(b, m);
        clockButtons_[size_t(m)] = b;
        connect(b, &QAbstractButton::clicked, this, [this, m] { onClockButton(m); });
    }

    bufferPanel_ = makePanel(client, QRect(8, 25, 89, 32), DrawnPanel::Bevel::Raised);
    bufferSlider_ = makeTrackBar(Qt::Horizontal, 3, 127, bufferPanel_);
    bufferSlider_->setGeometry(2, 13, 85, 12);
    {
        const QSignalBlocker block(bufferSlider_);
        bufferSlider_->setValue(std::clamp(studio_.output().bufferCount(), 3, 127));
    }
    bufferPanel_->setPaintHandler([this](QPainter& p) { drawTextAt(p, 4, 2, bufferText()); });
    connect(bufferSlider_, &QSlider::valueChanged, this, [this](int v) { onBufferChanged(v); });
}

void MainWindow::buildRegisterPanels(QWidget* client) {
    struct Heading {
        QRect geometry;
        QString first;
        QPoint firstAt;
        QString second;
        QPoint secondAt;
    };
    const std::array<Heading, 5> headings = {{
        {QRect(114, 122, 75, 113), "Channel A", {12, 2}, "Vol.     Freq.", {12, 15}},
        {QRect(202, 122, 75, 113), "Channel B", {12, 2}, "Vol.     Freq.", {12, 15}},
        {QRect(290, 122, 75, 113), "Channel C", {12, 2}, "Vol.     Freq.", {12, 15}},
        {QRect(378, 122, 39, 113), "Noise", {6, 2}, "Freq.", {8, 15}},
        {QRect(424, 122, 75, 113), "Envlope", {18, 2}, "Wave.Speed.", {5, 15}},
    }};
    // Where each panel's value texts go: left (volume, noise, shape), right (periods).
    const std::array<QPoint, 5> leftAt = {{{14, 95}, {14, 95}, {14, 95}, {13, 95}, {14, 95}}};
    const QPoint periodAt(42, 95), envelopePeriodAt(40, 95);

    for (size_t i = 0; i < headings.size(); ++i) {
        const Heading h = headings[i];
        DrawnPanel* panel = makePanel(client, h.geometry, DrawnPanel::Bevel::Raised);
        const QPoint rightAt = i == envelopePanel ? envelopePeriodAt : periodAt;
        panel->setPaintHandler([this, h, i, left = leftAt[i], rightAt](QPainter& p) {
            drawTextAt(p, h.firstAt.x(), h.firstAt.y(), h.first);
            drawTextAt(p, h.secondAt.x(), h.secondAt.y(), h.second);
            drawTextAt(p, left.x(), left.y(), valueTexts_[i].left);
            if (!valueTexts_[i].right.isEmpty()) drawTextAt(p, rightAt.x(), rightAt.y(), valueTexts_[i].right);
        });
        registerPanels_[i] = panel;
    }

    for (int c = 0; c < channelCount; ++c) {
        DrawnPanel* panel = registerPanels_[size_t(c)];
        QSlider* volume = makeTrackBar(Qt::Vertical, 0, 15, panel);
        volume->setGeometry(10, 32, 14, 60);
        QSlider* period = makeTrackBar(Qt::Vertical, 0, 4094, panel);
        period->setGeometry(44, 32, 14, 60);
        connect(volume, &QSlider::valueChanged, this, [this, c](int v) { onVolumeChanged(c, v); });
        connect(period, &QSlider::valueChanged, this, [this, c](int v) { onPeriodChanged(c, v); });
        volumeSliders_[size_t(c)] = volume;
        periodSliders_[size_t(c)] = period;
    }
    noiseSlider_ = makeTrackBar(Qt::Vertical, 0, 31, registerPanels_[noisePanel]);
    noiseSlider_->setGeometry(8, 32, 14, 60);
    connect(noiseSlider_, &QSlider::valueChanged, this, [this](int v) { onNoiseChanged(v); });
    envelopeShapeSlider_ = makeTrackBar(Qt::Vertical, 0, 15, registerPanels_[envelopePanel]);
    envelopeShapeSlider_->setGeometry(10, 32, 14, 60);
    connect(envelopeShapeSlider_, &QSlider::valueChanged, this, [this](int v) { onEnvelopeShapeChanged(v); });
    envelopePeriodSlider_ = makeTrackBar(Qt::Vertical, 0, 65535, registerPanels_[envelopePanel]);
    envelopePeriodSlider_->setGeometry(44, 32, 14, 60);
    connect(envelopePeriodSlider_, &QSlider::valueChanged, this, [this](int v) { onEnvelopePeriodChanged(v); });

    DrawnPanel* meterPanel = makePanel(client, QRect(114, 242, 386, 17), DrawnPanel::Bevel::Lowered);
    const std::array<QRect, 4> meterPlaces = {{{2, 2, 72, 13}, {88, 2, 74, 13}, {176, 2, 74, 13}, {264, 2, 120, 13}}};
    for (size_t i = 0; i < meters_.size(); ++i) {
        meters_[i] = new MeterBar(i < 3 ? 15 : 47, meterPanel);
        meters_[i]->setGeometry(meterPlaces[i]);
    }
}

void MainWindow::buildDisplays(QWidget* client) {
    buildTransport(client);
    formatPanel_ = makePanel(client, QRect(8, 168, 89, 17));
    formatPanel_->setPaintHandler([this](QPainter& p) { drawTextAt(p, 4, 2, formatText_); });

    DrawnPanel* titleFrame = makePanel(client, QRect(8, 192, 89, 67), DrawnPanel::Bevel::Raised);
    titlePanel_ = makePanel(titleFrame, QRect(2, 2, 85, 63));
    titleImage_ = QImage(titlePanel_->size(), QImage::Format_RGB32);
    titleImage_.fill(Qt::black);
    {
        // Capture the lettering once, as the ring effect lays it over the rings.
        QPainter p(&titleImage_);
        p.setFont(titlePanel_->font());
        for (size_t i = 0; i < titleLines.size(); ++i) drawTextAt(p, titleLines[i].x, titleLines[i].y, titleText(i));
    }
    for (const TitleLine& line : titleLines)
        for (int y = line.capture.top(); y <= line.capture.bottom(); ++y)
            for (int x = line.capture.left(); x <= line.capture.right(); ++x)
                titlePixels_.push_back({x, y, titleImage_.pixel(x, y) & 0x00FFFFFFu});
    titlePanel_->setPaintHandler([this](QPainter& p) {
        if (titleShowsRings_) {
            p.drawImage(0, 0, titleImage_);
            return;
        }
        for (size_t i = 0; i < titleLines.size(); ++i) drawTextAt(p, titleLines[i].x, titleLines[i].y, titleText(i));
    });

    DrawnPanel* scopeFrame = makePanel(client, QRect(107, 25, 402, 91), DrawnPanel::Bevel::Raised);
    scopePanel_ = makePanel(scopeFrame, QRect(2, 2, 398, 87));
    scopeImage_ = QImage(scopePanel_->size(), QImage::Format_RGB32);
    scopeImage_.fill(Qt::black);
    scopeSamples_.resize(maxSamplesPerFrame);
    // Older traces fade: each colour component toward the trace colour in eighths.
    const auto faded = [](int eighths) {
        const auto part = [eighths](int trace, int back) { return (((trace - back) & 255) >> 3) * eighths; };
        return QColor(part(qRed(textRgb), 0), part(qGreen(textRgb), 0), part(qBlue(textRgb), 0));
    };
    gridPen_ = QPen(dimColour());
    tracePens_ = {QPen(textColour()), QPen(faded(4)), QPen(faded(3))};
    scopePanel_->setPaintHandler([this](QPainter& p) { p.drawImage(0, 1, scopeImage_); });
}

void MainWindow::buildTransport(QWidget* client) {
    using Glyph = GlyphButton::Glyph;
    DrawnPanel* transport = makePanel(client, QRect(8, 63, 89, 63), DrawnPanel::Bevel::Raised);
    const auto makeButton = [transport](Glyph glyph, QRect geometry, const char* tip) {
        auto* b = new GlyphButton(glyph, transport);
        b->setGeometry(geometry);
        b->setToolTip(QString::fromLatin1(tip));
        return b;
    };
    previousButton_ = makeButton(Glyph::Previous, QRect(2, 4, 26, 22), "Previous");
    stopButton_ = makeButton(Glyph::Stop, QRect(28, 4, 33, 22), "Stop");
    nextButton_ = makeButton(Glyph::Next, QRect(61, 4, 26, 22), "Next");
    playButton_ = makeButton(Glyph::Play, QRect(20, 26, 26, 22), "Play");
    pauseButton_ = makeButton(Glyph::Pause, QRect(46, 26, 26, 22), "Pause");
    // Exactly one of play, pause and stop is down; stop at start.
    transportGroup_.setExclusive(true);
    for (GlyphButton* b : {playButton_, pauseButton_, stopButton_}) {
        b->setCheckable(true);
        transportGroup_.addButton(b);
    }
    stopButton_->setChecked(true);
    connect(playButton_, &QAbstractButton::clicked, this, [this] { onPlayClicked(); });
    connect(pauseButton_, &QAbstractButton::clicked, this, [this] { onPauseClicked(); });
    connect(stopButton_, &QAbstractButton::clicked, this, [this] { onStopClicked(); });
    connect(previousButton_, &QAbstractButton::clicked, this, [this] { onPreviousClicked(); });
    connect(nextButton_, &QAbstractButton::clicked, this, [this] { onNextClicked(); });

    positionSlider_ = makeTrackBar(Qt::Horizontal, 0, 0, transport);
    positionSlider_->setGeometry(3, 47, 83, 12);
    connect(positionSlider_, &QSlider::valueChanged, this, [this](int v) { onPositionChanged(v); });

    timePanel_ = makePanel(client, QRect(8, 133, 89, 29), DrawnPanel::Bevel::Raised);
    timePanel_->setPaintHandler([this](QPainter& p) {
        drawTextAt(p, 4, 2, framedPositionText());
        drawTextAt(p, 4, 13, framedLengthText());
    });
    remainingButton_ = new GlyphButton(Glyph::Lamp, timePanel_);
    remainingButton_->setCheckable(true);
    remainingButton_->setGeometry(78, 2, 8, 12);
    remainingButton_->setToolTip(QStringLiteral("Remaining time"));
    connect(remainingButton_, &QAbstractButton::clicked, this, [this] { onRemainingToggled(); });
}

void MainWindow::onPlayClicked() {
    studio_.play(*prompt_);
    showTransport();
}

void MainWindow::onPauseClicked() {
    studio_.pause();
    showTransport();
}

void MainWindow::onStopClicked() {
    studio_.stop();
    setSliderPosition(0);
    showTransport();
}

void MainWindow::onPreviousClicked() {
    // The previous entry near an entry's start, else back to the start.
    studio_.previous(*prompt_);
    setSliderPosition(0);
    showTransport();
}

void MainWindow::onNextClicked() {
    studio_.next(*prompt_);
    setSliderPosition(0);
    showTransport();
}

void MainWindow::onPositionChanged(int position) {
    // The studio ignores it while a song plays (the slider is disabled then).
    studio_.seekFrame(uint32_t(std::max(position, 0)));
    showTransport();
}

void MainWindow::onRemainingToggled() {
    showRemaining_ = remainingButton_->isChecked();
    showTransport();
}

void MainWindow::setSliderPosition(int position) {
    const QSignalBlocker block(positionSlider_);
    positionSlider_->setValue(position);
}

QString MainWindow::framedTime(const QString& text) const {
    if (snapshot_.trackerMode) return QStringLiteral("   ") + text + QStringLiteral("   ");
    return QStringLiteral("     ") + text + QStringLiteral("   ");
}

// Slider range, enabled state and position, and the time texts, from the
// studio as it stands now.
void MainWindow::showTransport() {
    snapshot_ = studio_.snapshot();
    const bool playing = snapshot_.playState == PlayState::Playing;
    QString position, length;
    int maximum = 0, sliderAt = positionSlider_->value();
    if (snapshot_.trackerMode) {
        shownTime_ = {};
        const Score& score = studio_.score();
        maximum = int(score.scoreLength);
        if (playing) sliderAt = int(snapshot_.playRow);
        const uint32_t row = snapshot_.playState != PlayState::Stopped ? snapshot_.playRow : studio_.editor().cursorRow;
        const ScoreTimes times = scoreTimes(score, row);
        length = QString::fromStdString(times.length);
        position = QString::fromStdString(showRemaining_ ? times.remaining : times.position);
    } else {
        const uint32_t frames = snapshot_.frameCount;
        const uint32_t at = std::min(snapshot_.songPosition, frames);
        maximum = int(frames);
        sliderAt = int(at);
        const ShownTime shown{frames, at, showRemaining_};
        if (shown == shownTime_) {
            length = lengthText_;
            position = positionText_;
        } else {
            length = QString::fromStdString(frameTimeText(frames));
            position = QString::fromStdString(frameTimeText(showRemaining_ ? frames - at : at));
        }
        shownTime_ = shown;
    }
    {
        const QSignalBlocker block(positionSlider_);
        positionSlider_->setMaximum(maximum);
        positionSlider_->setValue(sliderAt);
    }
    positionSlider_->setEnabled(!(playing && !snapshot_.trackerMode));
    // The group shows the play state, also when playback started elsewhere
    // (the start file, an export).
    GlyphButton* down = playing ? playButton_ : snapshot_.playState == PlayState::Paused ? pauseButton_ : stopButton_;
    if (!down->isChecked()) down->setChecked(true);
    if (position != positionText_ || length != lengthText_) {
        positionText_ = position;
        lengthText_ = length;
        timePanel_->update();
    }
}

bool MainWindow::songPlaying() { return studio_.snapshot().playState == PlayState::Playing; }

uint8_t MainWindow::chipRegister(int reg) { return studio_.snapshot().registers[size_t(reg)]; }

void MainWindow::setValueText(size_t panel, bool right, int value, int width) {
    // The tick calls this a dozen times; the text is built only when the number changed.
    int& shown = right ? valueTexts_[panel].rightValue : valueTexts_[panel].leftValue;
    if (shown == value) return;
    shown = value;
    (right ? valueTexts_[panel].right : valueTexts_[panel].left) = digits(value, width);
    registerPanels_[panel]->update();
}

// ---- register writes: none while a song plays; the next tick shows the chip again ----

void MainWindow::onMixerToggle(int bit) {
    if (songPlaying()) return;
    studio_.writeRegister(regMixer, uint8_t(chipRegister(regMixer) ^ (1u << bit)));
}

void MainWindow::onEnvelopeModeToggle(int channel) {
    if (songPlaying()) return;
    const int reg = regVolA + channel;
    studio_.writeRegister(reg, uint8_t(chipRegister(reg) ^ 16u));
}

void MainWindow::onEnvelopeRestart() {
    if (songPlaying()) return;
    // Writing the shape again restarts the envelope.
    studio_.writeRegister(regEnvShape, chipRegister(regEnvShape));
}

void MainWindow::onVolumeChanged(int channel, int position) {
    setValueText(size_t(channel), false, position, 2);
    if (songPlaying()) return;
    const int reg = regVolA + channel;
    // The envelope-mode bit stays as it was.
    studio_.writeRegister(reg, uint8_t((chipRegister(reg) & 16u) | uint32_t(position)));
}

void MainWindow::onPeriodChanged(int channel, int position) {
    setValueText(size_t(channel), true, position, 4);
    if (songPlaying()) return;
    studio_.writeRegister(regToneALo + 2 * channel, uint8_t(position & 0xFF));
    studio_.writeRegister(regToneAHi + 2 * channel, uint8_t(position >> 8));
}

void MainWindow::onNoiseChanged(int position) {
    setValueText(noisePanel, false, position, 2);
    if (songPlaying()) return;
    studio_.writeRegister(regNoise, uint8_t(position & 31));
}

void MainWindow::onEnvelopeShapeChanged(int position) {
    if (!songPlaying()) studio_.writeRegister(regEnvShape, uint8_t(position));
    setValueText(envelopePanel, false, position, 2);
}

void MainWindow::onEnvelopePeriodChanged(int position) {
    setValueText(envelopePanel, true, position, 5);
    if (songPlaying()) return;
    studio_.writeRegister(regEnvLo, uint8_t(position & 0xFF));
    studio_.writeRegister(regEnvHi, uint8_t(position >> 8));
}

void MainWindow::onClockButton(int mode) { showClockMode(studio_.setClockMode(mode)); }

void MainWindow::showClockMode(int mode) {
    clockMode_ = mode;
    if (mode >= 0 && mode < 3) clockButtons_[size_t(mode)]->setChecked(true);
    clockPanel_->update();
}

QString MainWindow::clockLabel() const {
    if (clockMode_ < 0 || clockMode_ >= int(clockLabels.size())) return {};
    return QString::fromLatin1(clockLabels[size_t(clockMode_)]);
}

QString MainWindow::bufferText() const { return QStringLiteral("Buffer : ") + digits(bufferSlider_->value(), 3); }

void MainWindow::onBufferChanged(int position) {
    studio_.setBufferCount(position);
    bufferPanel_->update();
}

// ---- the timer ----

void MainWindow::onTimerTick() {
    // The audio thread waits for the next playlist entry: load it first.
    const bool advanced = studio_.serviceAdvance(*prompt_);
    const StudioEvents events = studio_.takeEvents();
    if (events.deviceError) setWindowTitle(QStringLiteral("Audio Device Error"));
    if (events.playbackEnded) {
        stopButton_->setChecked(true);
        onStopClicked();
    }
    // A slow tick must not queue further ticks behind it.
    timer_.stop();
    if (events.songChanged) {
        showSongTitle();
        if (!studio_.snapshot().trackerMode) {
            formatText_ = QStringLiteral("YM:") + QString::fromStdString(studio_.song().formatLabel);
            formatPanel_->update();
            showClockMode(studio_.chip().clockMode());
        }
    }
    showTransport();  // takes the snapshot
    showSongInfo(events.songChanged);
    if (playlistWindow_) {
        if (events.songChanged || events.entryEnded || advanced) {
            playlistWindow_->showCurrentEntry();
            playlistWindow_->showSongTexts();
        }
        playlistWindow_->refreshIfChanged();
    }
    drawScope();
    drawTitle();
    showRegisters(snapshot_.registers);
    timer_.start();
    showExportError();
}

void MainWindow::showSongTitle() {
    // Song texts are Windows-1252 bytes.
    setWindowTitle(fixedTitle + QStringLiteral("   ") + fromWindows1252(studio_.song().songTitle));
}

void MainWindow::attachSongInfo(SongInfoWindow* window) {
    songInfoWindow_ = window;
    if (!window) return;
    connect(window, &SongInfoWindow::titleChanged, this, [this] { showSongTitle(); });
    connect(window, &SongInfoWindow::lengthChanged, this, [this](uint32_t) { showTransport(); });
    // Moving the main slider seeks, as when the user moves it.
    connect(window, &SongInfoWindow::positionChosen, this, [this](int position) { positionSlider_->setValue(position); });
    showSongInfo(true);
}

void MainWindow::showSongInfo(bool songChanged) {
    if (!songInfoWindow_) return;
    if (songChanged) {
        songInfoWindow_->loadTexts();
        songInfoWindow_->setPositionRange(positionSlider_->maximum());
        songInfoWindow_->updateDisplay();
    }
    // A score's length follows its tempo; a song's changes only with a trim.
    if (snapshot_.trackerMode) {
        songInfoWindow_->setPositionRange(positionSlider_->maximum());
        songInfoWindow_->showLengthText(lengthText_);
    }
    songInfoWindow_->setPosition(positionSlider_->value());
    songInfoWindow_->showPositionText(positionText_);
}

void MainWindow::showRegisters(const std::array<uint8_t, 16>& r) {
    const auto setBlocked = [](QSlider* s, int v) {
        const QSignalBlocker block(s);
        s->setValue(v);
    };
    setBlocked(noiseSlider_, r[regNoise] & 31);
    setValueText(noisePanel, false, r[regNoise] & 31, 2);

    for (int c = 0; c < channelCount; ++c) {
        const int v = r[size_t(regVolA + c)];
        setBlocked(volumeSliders_[size_t(c)], v & 15);
        setValueText(size_t(c), false, v & 15, 2);
        meters_[size_t(c)]->setValue(v);
        envelopeModeButtons_[size_t(c)]->setChecked(v / 16 != 0);
    }
    meters_[3]->setValue((r[regVolA] & 15) + (r[regVolB] & 15) + (r[regVolC] & 15));

    setBlocked(envelopeShapeSlider_, r[regEnvShape] & 15);
    setValueText(envelopePanel, false, r[regEnvShape] & 15, 2);
    const int envelopePeriod = r[regEnvHi] * 256 + r[regEnvLo];
    setBlocked(envelopePeriodSlider_, envelopePeriod);
    setValueText(envelopePanel, true, envelopePeriod, 5);

    for (int c = 0; c < channelCount; ++c) {
        const int period = r[size_t(regToneAHi + 2 * c)] * 256 + r[size_t(regToneALo + 2 * c)];
        QSlider* s = periodSliders_[size_t(c)];
        if (period > s->maximum()) {
            // The slider stops at 4094 and its handler writes that back into the pair.
            s->setValue(period);
        } else {
            setBlocked(s, period);
        }
        setValueText(size_t(c), true, period & 4095, 4);
    }

    for (int c = 0; c < channelCount; ++c) {
        toneButtons_[size_t(c)]->setChecked((r[regMixer] & (1u << c)) == 0);
        noiseButtons_[size_t(c)]->setChecked((r[regMixer] & (8u << c)) == 0);
    }
}

void MainWindow::drawScope() {
    const int w = scopeImage_.width();
    const int h = scopeImage_.height() - 4;
    const int mid = h / 2 + 2;

    // Age the traces, then take the newest from the frame being heard.
    scopeTraces_[2] = scopeTraces_[1];
    scopeTraces_[1] = scopeTraces_[0];
    uint32_t spf = 0, count = 0;
    if (const std::optional<FrameStamp> latest = studio_.sampleTap().latestFrame()) {
        spf = std::min(latest->rate / 50, maxSamplesPerFrame);
        const uint64_t played = studio_.framesPlayed();
        count = studio_.sampleTap().copyEndingAtFrame(played, scopeSamples_.data(), spf);
        if (count == 0) count = studio_.sampleTap().copyLatest(scopeSamples_.data(), spf);
    }
    std::array<int16_t, traceLength>& trace = scopeTraces_[0];
    trace.fill(0);
    if (count > 0) {
        // Samples spread evenly over the frame, each index rounded to the nearest.
        for (uint32_t j = 0; j < uint32_t(tracePoints); ++j) {
            const uint32_t index = (2 * j * spf + tracePoints) / (2 * tracePoints);
            if (index < count) trace[j] = scopeSamples_[index];
        }
    }

    scopeImage_.fill(Qt::black);
    QPainter p(&scopeImage_);
    p.setPen(gridPen_);
    for (int q = 0; q <= 8; ++q) p.drawLine(0, (h / 8) * q + 2, w, (h / 8) * q + 2);
    for (int q = 0; q <= 36; ++q) p.drawLine(11 * q, 2, 11 * q, h);

    std::array<QPoint, tracePoints> points;
    for (int t = 2; t >= 0; --t) {
        for (int x = 0; x < tracePoints; ++x) points[size_t(x)] = QPoint(3 + x, mid - scopeTraces_[size_t(t)][size_t(x)] / 752);
        p.setPen(tracePens_[size_t(t)]);
        p.drawPolyline(points.data(), int(points.size()));
    }
    p.end();
    scopePanel_->update();
}

void MainWindow::drawTitle() {
    const bool stopped = snapshot_.playState == PlayState::Stopped;
    if (stopped && !titleEffectActive_) {
        if (titleShowsRings_) {
            titleShowsRings_ = false;
            titlePanel_->update();
        }
        return;
    }
    titleEffectActive_ = true;
    titleShowsRings_ = true;
    const auto component = [this](int reg) {
        const int v = snapshot_.registers[size_t(reg)];
        return v > 15 ? 255 : v * 16;
    };
    int red = component(regVolC), green = component(regVolB), blue = component(regVolA);
    if (stopped && red == 0 && green == 0 && blue == 0) titleEffectActive_ = false;

    // Rings grow from the centre and darken as they grow. Each frames the
    // rectangle from (d - i, e - k) to (d + i, e + k), right and bottom
    // edges excluded; an empty rectangle (the first, k = 0) draws nothing.
    const int width = titleImage_.width(), height = titleImage_.height();
    const int d = width / 2;
    const int step = height / d;
    const int e = height / 2;
    const auto plot = [this, width, height](int x, int y, QRgb colour) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            reinterpret_cast<QRgb*>(titleImage_.scanLine(y))[x] = colour;
    };
    int k = 0;
    for (int i = 1; i <= d; ++i) {
        const int left = d - i, right = d + i, top = e - k, bottom = e + k;
        if (right > left && bottom > top) {
            const QRgb colour = qRgb(red, green, blue);
            for (int x = left; x < right; ++x) {
                plot(x, top, colour);
                plot(x, bottom - 1, colour);
            }
            for (int y = top; y < bottom; ++y) {
                plot(left, y, colour);
                plot(right - 1, y, colour);
            }
        }
        k += step;
        red = std::max(0, red - 5);
        green = std::max(0, green - 5);
        blue = std::max(0, blue - 5);
    }
    for (const TitlePixel& px : titlePixels_)
        if (px.colour != 0) plot(px.x, px.y, px.colour | 0xFF000000u);
    titlePanel_->update();
}

}  // namespace ym::gui
