#include "gui/player/song_info_window.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "gui/widgets/controls.h"
#include "gui/widgets/drawn_panel.h"
#include "gui/widgets/palette.h"
#include "gui/widgets/text_codec.h"
#include "pictures/time_text.h"

namespace ym::gui {

namespace {

using Button = SongInfoWindow::Button;
using Text = SongInfoWindow::Text;

// ---- layout: client coordinates; controls inside a panel relative to that panel ----

// The three texts: a label and the edit beside it.
struct TextRow {
    Text role;
    const char* label;
    QRect labelPlace;
    QRect editPlace;
};
constexpr std::array<TextRow, 3> textRows = {{
    {Text::Name, "Song Name", QRect(12, 16, 89, 21), QRect(108, 16, 393, 21)},
    {Text::Composer, "Composer", QRect(12, 40, 89, 21), QRect(108, 40, 393, 21)},
    {Text::Converter, "Converter Name", QRect(13, 65, 89, 21), QRect(108, 64, 393, 21)},
}};

// The position slider (thumb 13 long) on the panel that marks the loop and the end under it.
constexpr QRect markerPanelPlace(13, 93, 489, 41);
constexpr QRect sliderPlace(8, 8, 473, 17);
// Markers start this far right of the panel's edge: the slider's offset and
// half its thumb, so a marker stands under the thumb at the same frame.
constexpr int markerOrigin = 15;
constexpr int markerTop = 15, markerBottom = 38;

// Below it: the loop panel, the position and the end panel.
enum class TrimPanel { Loop, End };
constexpr QRect loopPanelPlace(14, 140, 105, 17);
constexpr QPoint loopTextAt(43, 2);
constexpr QRect positionPanelPlace(222, 140, 89, 17);
constexpr QRect endPanelPlace(392, 140, 110, 17);
constexpr QPoint lengthTextAt(35, 2);
struct TrimButtonPlace {
    Button role;
    PanelButton::Glyph glyph;
    TrimPanel panel;
    QRect place;
    const char* tip;
};
constexpr std::array<TrimButtonPlace, 7> trimButtonPlaces = {{
    {Button::LoopHere, PanelButton::Glyph::LoopHere, TrimPanel::Loop, QRect(3, 3, 11, 11), "Set the loop point here"},
    {Button::LoopDown, PanelButton::Glyph::Minus, TrimPanel::Loop, QRect(14, 3, 11, 11), "Loop point - 1"},
    {Button::LoopUp, PanelButton::Glyph::Plus, TrimPanel::Loop, QRect(25, 3, 11, 11), "Loop point + 1"},
    {Button::CutStart, PanelButton::Glyph::CutStart, TrimPanel::Loop, QRect(93, 3, 11, 11), "Cut the start here"},
    {Button::LengthDown, PanelButton::Glyph::Minus, TrimPanel::End, QRect(3, 3, 11, 11), "Length - 1"},
    {Button::LengthUp, PanelButton::Glyph::Plus, TrimPanel::End, QRect(15, 3, 11, 11), "Length + 11"},
    {Button::CutEnd, PanelButton::Glyph::CutEnd, TrimPanel::End, QRect(98, 3, 11, 11), "Cut the end here"},
}};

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

void drawTextAt(QPainter& p, QPoint at, const QString& text) {
    // Written over what was there: an opaque black cell.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::black);
    p.setPen(textColour());
    const QFontMetrics fm(p.font());
    p.drawText(QRect(at.x(), at.y(), fm.horizontalAdvance(text), fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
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
    // The narrow face: "Converter Name" must fit its 89 pixels.
    const QFont labelFont = condensedFont();
    for (const TextRow& row : textRows) {
        DrawnPanel* label = makePanel(this, row.labelPlace, DrawnPanel::Bevel::Raised, QString::fromLatin1(row.label));
        label->setFont(labelFont);
        auto* edit = new QLineEdit(this);
        edit->setGeometry(row.editPlace);
        edit->setFont(smallFont());
        // Reached by a click only, never by Tab.
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setMaxLength(int(textBytes));
        edit->setStyleSheet(QStringLiteral(
            "QLineEdit { background: black; color: rgb(0,255,0); border: 1px solid rgb(0,85,0);"
            " selection-background-color: rgb(0,130,0); selection-color: black; padding: 0 2px; }"));
        edit->installEventFilter(this);
        edits_[size_t(row.role)] = edit;
    }
}

void SongInfoWindow::buildPositionPanels() {
    markerPanel_ = makePanel(this, markerPanelPlace, DrawnPanel::Bevel::Raised);
    markerPanel_->setPaintHandler([this](QPainter& p) { drawMarkers(p); });
    slider_ = makeTrackBar(Qt::Horizontal, 0, 0, markerPanel_);
    slider_->setGeometry(sliderPlace);
    slider_->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { background: rgb(0,85,0); height: 5px; }"
        "QSlider::handle:horizontal { background: rgb(0,255,0); width: 13px; margin: -5px 0; }"));
    connect(slider_, &QSlider::valueChanged, this, [this](int v) { onSliderChanged(v); });

    positionPanel_ = makePanel(this, positionPanelPlace, DrawnPanel::Bevel::Raised);

    loopPanel_ = makePanel(this, loopPanelPlace, DrawnPanel::Bevel::Raised);
    loopPanel_->setPaintHandler([this](QPainter& p) { drawTextAt(p, loopTextAt, loopText_); });
    endPanel_ = makePanel(this, endPanelPlace, DrawnPanel::Bevel::Raised);
    endPanel_->setPaintHandler([this](QPainter& p) { drawTextAt(p, lengthTextAt, lengthText_); });

    for (const TrimButtonPlace& place : trimButtonPlaces) {
        auto* b = new PanelButton(place.glyph, place.panel == TrimPanel::Loop ? loopPanel_ : endPanel_);
        b->setGeometry(place.place);
        b->setToolTip(QString::fromLatin1(place.tip));
        connect(b, &QAbstractButton::clicked, this, [this, which = place.role] { onTrimClicked(which); });
        buttons_[size_t(place.role)] = b;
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
    showSongMarks(snapshot);
}

void SongInfoWindow::showSongMarks(const ChipSnapshot& snapshot) {
    loopFrame_ = snapshot.loopFrame;
    endFrame_ = snapshot.frameCount;
    loopText_ = QString::fromStdString(frameTimeText(snapshot.loopFrame, snapshot.playerRate));
    // A score's length is the score's; the main window's tick sends it.
    if (!scoreLoaded_) lengthText_ = QString::fromStdString(frameTimeText(snapshot.frameCount, snapshot.playerRate));
    loopPanel_->update();
    endPanel_->update();
    markerPanel_->update();
}

void SongInfoWindow::loadTexts() {
    const SongInfo song = studio_.songInfo();
    const std::array<const std::string*, 3> texts = {&song.name, &song.composer, &song.converter};
    for (size_t i = 0; i < edits_.size(); ++i) {
        const QString text = fromWindows1252(*texts[i]);
        // Unchanged texts stay as they are, cursor and selection included.
        if (edits_[i]->text() != text) edits_[i]->setText(text);
    }
}

int SongInfoWindow::markerX(uint32_t frame) const {
    // The scale is kept to 1/10000 and both roundings take halves to even, as
    // the FPU does: every marker has one exact pixel (the tests hold a table).
    const double scale = std::nearbyint(double(sliderPlace.width() - markerOrigin) / (double(slider_->maximum()) + 1.0) * 10000.0);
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
    const ChipSnapshot after = studio_.snapshot();
    if (lengthMoves) {
        setPositionRange(int(after.frameCount));
        emit lengthChanged(after.frameCount);
    }
    showSongMarks(after);
}

}  // namespace ym::gui
