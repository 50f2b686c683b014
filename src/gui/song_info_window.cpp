#include "gui/song_info_window.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "gui/controls.h"
#include "gui/drawn_panel.h"
#include "gui/palette.h"
#include "gui/text_codec.h"
#include "studio/time_text.h"

namespace ym::gui {

// Layout, client coordinates (inside a panel: relative to the panel), as the
// design names the controls:
//   Panel1 "Song Name"       (12,16) 89x21   Edit1 (108,16) 393x21
//   Panel2 "Composer"        (12,40) 89x21   Edit2 (108,40) 393x21
//   Panel3 "Converter Name"  (13,65) 89x21   Edit3 (108,64) 393x21
//   DrawnPanel1  (13,93) 489x41   TrackBar1 (8,8) 473x17, thumb 13; loop and end markers
//   DrawnPanel3  (14,140) 105x17  SpeedButton3 (3,3) loop here, SpeedButton12 (14,3) loop - 1,
//                                SpeedButton13 (25,3) loop + 1, SpeedButton11 (93,3) cut start;
//                                loop time (43,2)
//   Panel6      (222,140) 89x17  position time
//   DrawnPanel2  (392,140) 110x17 SpeedButton9 (3,3) length - 1, SpeedButton2 (15,3) length + 11,
//                                SpeedButton10 (98,3) cut end; length time (35,2)

namespace {

constexpr int buttonSize = 11;
constexpr int sliderWidth = 473;
// Markers start this far right of the panel's edge: the slider's offset and
// half its thumb, so a marker stands under the thumb at the same frame.
constexpr int markerOrigin = 15;
constexpr int markerTop = 15, markerBottom = 38;

// The window's grey face, drawn in code: fine raised ridges.
class Face : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(192, 192, 192));
        for (int y = 0; y < height(); y += 4) {
            p.setPen(QColor(208, 208, 208));
            p.drawLine(0, y, width(), y);
            p.setPen(QColor(172, 172, 172));
            p.drawLine(0, y + 1, width(), y + 1);
        }
    }
};

void drawTextAt(QPainter& p, int x, int y, const QString& text) {
    // Written over what was there: an opaque black cell.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::black);
    p.setPen(textColour());
    const QFontMetrics fm(p.font());
    p.drawText(QRect(x, y, fm.horizontalAdvance(text), fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
    p.setBackgroundMode(Qt::TransparentMode);
}

}  // namespace

SongInfoWindow::SongInfoWindow(Studio& studio, QWidget* parent) : QWidget(parent), studio_(studio) {
    setWindowTitle(caption);
    // A tool window with only a close box.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(smallFont());
    setFixedSize(clientWidth, clientHeight);
    auto* face = new Face(this);
    face->setGeometry(0, 0, clientWidth, clientHeight);

    buildTexts();
    buildPositionPanels();
    loadTexts();
    const ChipSnapshot snapshot = studio_.snapshot();
    setPositionRange(int(snapshot.frameCount));
    updateDisplay(snapshot);
}

void SongInfoWindow::buildTexts() {
    struct Row {
        const char* label;
        QRect labelAt;
        int editY;
    };
    const std::array<Row, 3> rows = {{
        {"Song Name", QRect(12, 16, 89, 21), 16},
        {"Composer", QRect(12, 40, 89, 21), 40},
        {"Converter Name", QRect(13, 65, 89, 21), 64},
    }};
    // The narrow face: "Converter Name" must fit its 89 pixels.
    const QFont labelFont = condensedFont();
    for (size_t i = 0; i < rows.size(); ++i) {
        DrawnPanel* label = makePanel(this, rows[i].labelAt, DrawnPanel::Bevel::Raised, QString::fromLatin1(rows[i].label));
        label->setFont(labelFont);
        auto* edit = new QLineEdit(this);
        edit->setGeometry(108, rows[i].editY, 393, 21);
        edit->setFont(smallFont());
        // Reached by a click only, never by Tab.
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setMaxLength(int(textBytes));
        edit->setStyleSheet(QStringLiteral(
            "QLineEdit { background: black; color: rgb(0,255,0); border: 1px solid rgb(0,85,0);"
            " selection-background-color: rgb(0,130,0); selection-color: black; padding: 0 2px; }"));
        edit->installEventFilter(this);
        edits_[i] = edit;
    }
}

void SongInfoWindow::buildPositionPanels() {
    markerPanel_ = makePanel(this, QRect(13, 93, 489, 41), DrawnPanel::Bevel::Raised);
    markerPanel_->setPaintHandler([this](QPainter& p) { drawMarkers(p); });
    slider_ = makeTrackBar(Qt::Horizontal, 0, 0, markerPanel_);
    slider_->setGeometry(8, 8, sliderWidth, 17);
    slider_->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { background: rgb(0,85,0); height: 5px; }"
        "QSlider::handle:horizontal { background: rgb(0,255,0); width: 13px; margin: -5px 0; }"));
    connect(slider_, &QSlider::valueChanged, this, [this](int v) { onSliderChanged(v); });

    positionPanel_ = makePanel(this, QRect(222, 140, 89, 17), DrawnPanel::Bevel::Raised);

    loopPanel_ = makePanel(this, QRect(14, 140, 105, 17), DrawnPanel::Bevel::Raised);
    loopPanel_->setPaintHandler([this](QPainter& p) { drawTextAt(p, 43, 2, loopText_); });
    endPanel_ = makePanel(this, QRect(392, 140, 110, 17), DrawnPanel::Bevel::Raised);
    endPanel_->setPaintHandler([this](QPainter& p) { drawTextAt(p, 35, 2, lengthText_); });

    struct Place {
        Button which;
        PanelButton::Glyph glyph;
        DrawnPanel* panel;
        int x;
        const char* tip;
    };
    const std::array<Place, 7> places = {{
        {Button::LoopHere, PanelButton::Glyph::LoopHere, loopPanel_, 3, "Set the loop point here"},
        {Button::LoopDown, PanelButton::Glyph::Minus, loopPanel_, 14, "Loop point - 1"},
        {Button::LoopUp, PanelButton::Glyph::Plus, loopPanel_, 25, "Loop point + 1"},
        {Button::CutStart, PanelButton::Glyph::CutStart, loopPanel_, 93, "Cut the start here"},
        {Button::LengthDown, PanelButton::Glyph::Minus, endPanel_, 3, "Length - 1"},
        {Button::LengthUp, PanelButton::Glyph::Plus, endPanel_, 15, "Length + 11"},
        {Button::CutEnd, PanelButton::Glyph::CutEnd, endPanel_, 98, "Cut the end here"},
    }};
    for (const Place& place : places) {
        auto* b = new PanelButton(place.glyph, place.panel);
        b->setGeometry(place.x, 3, buttonSize, buttonSize);
        b->setToolTip(QString::fromLatin1(place.tip));
        const Button which = place.which;
        connect(b, &QAbstractButton::clicked, this, [this, which] { onTrimClicked(which); });
        buttons_[size_t(which)] = b;
    }
}

void SongInfoWindow::setPositionRange(int maximum) {
    const QSignalBlocker block(slider_);
    slider_->setMaximum(std::max(maximum, 0));
    markerPanel_->update();
}

void SongInfoWindow::setPosition(int position) {
    const QSignalBlocker block(slider_);
    slider_->setValue(position);
}

void SongInfoWindow::showPositionText(const QString& text) {
    if (text == positionText_) return;
    positionText_ = text;
    positionPanel_->setCaption(text);
}

void SongInfoWindow::showLengthText(const QString& text) {
    if (text == lengthText_) return;
    lengthText_ = text;
    endPanel_->update();
}

void SongInfoWindow::updateDisplay(const ChipSnapshot& snapshot) {
    scoreLoaded_ = snapshot.trackerMode;
    showSongMarks();
}

void SongInfoWindow::showSongMarks() {
    const Song& song = studio_.song();
    loopFrame_ = song.loopFrame;
    endFrame_ = song.frameCount;
    loopText_ = QString::fromStdString(frameTimeText(song.loopFrame));
    // A score's length is the score's; the main window's tick sends it.
    if (!scoreLoaded_) lengthText_ = QString::fromStdString(frameTimeText(song.frameCount));
    loopPanel_->update();
    endPanel_->update();
    markerPanel_->update();
}

void SongInfoWindow::loadTexts() {
    const Song& song = studio_.song();
    const std::array<const std::string*, 3> texts = {&song.songName, &song.composerName, &song.converterName};
    for (size_t i = 0; i < edits_.size(); ++i) {
        const QString text = fromWindows1252(*texts[i]);
        // Unchanged texts stay as they are, cursor and selection included.
        if (edits_[i]->text() != text) edits_[i]->setText(text);
    }
}

int SongInfoWindow::markerX(uint32_t frame) const {
    // Scaled by 10000 and rounded twice, halves to even as the FPU rounds,
    // so the markers land on the same pixels as the design's.
    const double scale = std::nearbyint(double(sliderWidth - markerOrigin) / (double(slider_->maximum()) + 1.0) * 10000.0);
    return int(std::nearbyint(double(frame) * scale / 10000.0)) + markerOrigin;
}

void SongInfoWindow::drawMarkers(QPainter& p) {
    p.fillRect(QRect(QPoint(2, 2), QPoint(markerPanel_->width() - 3, markerBottom)), Qt::black);
    p.setPen(textColour());
    for (uint32_t v : {loopFrame_, endFrame_}) {
        const int x = markerX(v);
        p.drawLine(x, markerTop, x, markerBottom);
    }
}

bool SongInfoWindow::eventFilter(QObject* watched, QEvent* event) {
    // A held key's repeats come as release/press pairs; only the last release counts.
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat() &&
        std::find(edits_.begin(), edits_.end(), watched) != edits_.end())
        onTextKeyReleased();
    return QWidget::eventFilter(watched, event);
}

void SongInfoWindow::onTextKeyReleased() {
    const auto bytes = [this](Text which) { return toWindows1252(textEdit(which)->text(), textBytes); };
    studio_.setSongTexts(bytes(Text::Name), bytes(Text::Composer), bytes(Text::Converter));
    emit titleChanged();
}

void SongInfoWindow::onSliderChanged(int position) {
    // Only a song at rest is moved by this slider; the tick puts it back otherwise.
    if (studio_.snapshot().playState != PlayState::Stopped) return;
    emit positionChosen(position);
}

void SongInfoWindow::onTrimClicked(Button which) {
    const uint32_t position = uint32_t(std::max(slider_->value(), 0));
    bool lengthMoves = true;
    switch (which) {
    case Button::LoopHere:
        studio_.trimSong(SongTrim::LoopHere, position);
        lengthMoves = false;
        break;
    case Button::LoopDown:
        studio_.trimSong(SongTrim::LoopDown, position);
        lengthMoves = false;
        break;
    case Button::LoopUp:
        studio_.trimSong(SongTrim::LoopUp, position);
        lengthMoves = false;
        break;
    case Button::LengthDown:
        studio_.trimSong(SongTrim::LengthDown, position);
        break;
    case Button::LengthUp:
        studio_.trimSong(SongTrim::LengthUp, position);
        break;
    case Button::CutEnd:
        studio_.trimSong(SongTrim::CutEnd, position);
        break;
    case Button::CutStart:
        studio_.cutSongStart(position);
        setPosition(0);
        break;
    }
    if (lengthMoves) {
        const uint32_t frames = studio_.song().frameCount;
        setPositionRange(int(frames));
        emit lengthChanged(frames);
    }
    showSongMarks();
}

}  // namespace ym::gui
