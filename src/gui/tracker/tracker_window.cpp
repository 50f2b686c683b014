#include "gui/tracker/tracker_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QValidator>

#include "gui/tracker/analyzer_view.h"
#include "gui/tracker/bound_controls.h"
#include "gui/widgets/controls.h"
#include "gui/widgets/drawn_panel.h"
#include "gui/tracker/editor_panel.h"
#include "gui/tracker/instrument_list_view.h"
#include "gui/tracker/instrument_panels.h"
#include "gui/widgets/palette.h"
#include "gui/widgets/scanline_background.h"
#include "gui/tracker/score_view.h"
#include "gui/tracker/status_line.h"
#include "gui/tracker/table_panels.h"
#include "gui/widgets/text_codec.h"
#include "gui/tracker/tracker_keys.h"
#include "gui/tracker/tracker_transport.h"

namespace ym::gui {

namespace {

// ---- the layout of the normal form, in client coordinates ----
enum class Place {
    ScoreView, ScoreScroll, InstrumentList, InstrumentScroll, Transport, EditorFunctions, Analyzer,
    InstrumentType, General, Envelope, Amplitude, Vibrato, CueList, CueHeading, CueScroll, NoiseBend, ToneBend,
};
struct RegionPlace {
    Place role;
    QRect normal;
    const char* caption;
};
constexpr std::array<RegionPlace, 17> places = {{
    {Place::ScoreView, QRect(8, 54, 369, 449), ""},
    {Place::ScoreScroll, QRect(383, 71, 10, 430), ""},
    {Place::InstrumentList, QRect(408, 54, 199, 169), "Instruments"},
    {Place::InstrumentScroll, QRect(612, 71, 10, 150), ""},
    {Place::Transport, QRect(408, 227, 199, 61), ""},
    {Place::EditorFunctions, QRect(408, 294, 199, 160), ""},
    {Place::Analyzer, QRect(408, 460, 199, 109), "Spectrum Analyzer"},
    {Place::InstrumentType, QRect(827, 31, 177, 17), ""},
    {Place::General, QRect(645, 55, 359, 153), "Instrument"},
    {Place::Envelope, QRect(645, 227, 177, 166), "Envelope"},
    {Place::Amplitude, QRect(828, 227, 177, 166), "Amplitude"},
    {Place::Vibrato, QRect(645, 411, 360, 158), "Vibrato / Arpeggio"},
    {Place::CueList, QRect(8, 590, 322, 129), ""},
    {Place::CueHeading, QRect(100, 575, 140, 15), "Cue List"},
    {Place::CueScroll, QRect(336, 590, 10, 129), ""},
    {Place::NoiseBend, QRect(352, 590, 211, 129), "Noise Bend"},
    {Place::ToneBend, QRect(568, 590, 436, 129), "Tone Bend"},
}};
constexpr QRect placeOf(Place p) { return places[size_t(p)].normal; }

// The small form: score and list at the top, transport and editor panel below the list.
constexpr int smallTop = 3;
constexpr int smallTransportY = 105;
constexpr int smallEditorY = 170;
constexpr int smallScrollY = 20;
constexpr int smallScoreScrollHeight = 308;
constexpr int smallInstrumentScrollHeight = 80;
constexpr int smallListHeight = 99;

constexpr std::array<const char*, 4> nameCaptionTexts{"Song Name", "Composer", "Converter Name", "Instrument Name"};
constexpr std::array<int, 4> nameCaptionX{43, 256, 459, 681};
constexpr std::array<int, 4> nameBoxX{8, 214, 423, 644};
constexpr std::array<int, 4> nameBoxWidth{200, 203, 215, 177};
constexpr int nameCaptionY = 16, nameBoxY = 31, nameBoxHeight = 19;
constexpr std::array<int, 3> meterX{72, 175, 280};
constexpr int meterY = 521, meterWidth = 81, meterHeight = 46;
// Names typed into a box: 31 characters; a title read from a file may hold 32.
constexpr int typedNameLength = 31;
constexpr size_t storedNameBytes = 32;

// Typing stops at 31 characters; what a file brought is shown whole.
class TypedLengthValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return input.size() <= typedNameLength ? Acceptable : Invalid;
    }
};

DrawnPanel* emptyPanel(QWidget* parent, QRect place, const char* caption) {
    auto* panel = makePanel(parent, place, DrawnPanel::Bevel::Lowered);
    if (*caption) {
        auto* title = makePanel(panel, QRect(1, 1, place.width() - 2, 16), DrawnPanel::Bevel::Raised,
                                QString::fromLatin1(caption));
        title->setColour(QColor(0, 40, 0));
    }
    return panel;
}

// Flat green-on-black scroll bars, drawn in solid colours.
const char* const scrollBarStyle =
    "QScrollBar:vertical { background: black; border: 1px solid rgb(0,90,0); margin: 10px 0 10px 0; }"
    "QScrollBar::handle:vertical { background: rgb(0,150,0); min-height: 12px; }"
    "QScrollBar::add-line:vertical { background: rgb(0,60,0); border: 1px solid rgb(0,90,0); height: 9px;"
    " subcontrol-position: bottom; subcontrol-origin: margin; }"
    "QScrollBar::sub-line:vertical { background: rgb(0,60,0); border: 1px solid rgb(0,90,0); height: 9px;"
    " subcontrol-position: top; subcontrol-origin: margin; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: black; }";

// The menu bar never takes the keyboard: Esc on an open menu would leave
// the keys with the bar (Down opens the menu again, note keys reach no
// score). Without it the closing menu hands them back to whoever had them.
class MenuBarWithoutKeyboard : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QScrollBar* makeScrollBar(QWidget* parent, QRect place, int minimum, int maximum) {
    auto* bar = new QScrollBar(Qt::Vertical, parent);
    bar->setStyleSheet(QString::fromLatin1(scrollBarStyle));
    bar->setGeometry(place);
    bar->setRange(minimum, maximum);
    // Driven by the mouse only: a focused scroll bar would move on Left and Right.
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

}  // namespace

// One of the four name boxes: centred text, Windows-1252 at the edge, the
// keys given back to the score on Enter and Esc.
class NameBox : public QLineEdit {
public:
    NameBox(TrackerWindow* window, int index, QWidget* parent) : QLineEdit(parent), window_(window), index_(index) {
        setAlignment(Qt::AlignCenter);
        setValidator(new TypedLengthValidator(this));
        setFont(smallFont());
        setStyleSheet(QStringLiteral("QLineEdit { background: black; color: rgb(0,255,0); border: 1px solid rgb(0,90,0); }"));
    }
    int index() const { return index_; }

protected:
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        window_->nameBoxFocus(this, true);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        window_->nameBoxFocus(this, false);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            window_->nameBoxDone(this, true);
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            window_->nameBoxDone(this, false);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }

private:
    TrackerWindow* window_;
    int index_;
};

TrackerWindow::TrackerWindow(Studio& studio) : QMainWindow(nullptr), studio_(studio) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(smallFont());
    screenSize_ = [this] {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->size() : QSize();
    };
    heldModifiers_ = [] { return QGuiApplication::queryKeyboardModifiers(); };
    // A held note key must not read as pressed again on a busy machine.
    (void)askForDetectableAutoRepeat();
    // The menu stays inside the window: a lone Alt must not wander off into a global one.
    menuBar()->setNativeMenuBar(false);
    auto* barStyle = new MenuBarWithoutKeyboard;
    barStyle->setParent(menuBar());
    menuBar()->setStyle(barStyle);
    // The layout sits in the middle of a black frame, which full screen fills.
    auto* frame = new QWidget(this);
    frame->setAutoFillBackground(true);
    QPalette black = frame->palette();
    black.setColor(QPalette::Window, Qt::black);
    frame->setPalette(black);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    client_ = new ScanLineBackground(frame);
    client_->setFixedSize(clientWidth, clientHeight);
    grid->addWidget(client_, 0, 0, Qt::AlignCenter);
    setCentralWidget(frame);
    buildLayout();
    buildMenus();
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());
    refreshScoreView();
    showTitles();
    showInstrumentName();
    const QPoint centre = centredPosition();
    move(centre);
    normalPosition_ = centre;
}

TrackerWindow::~TrackerWindow() {
    if (filterInstalled_) qApp->removeEventFilter(this);
}

void TrackerWindow::buildLayout() {
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromLatin1(nameCaptionTexts[size_t(i)]), client_);
        label->setStyleSheet(QStringLiteral("color: rgb(0,255,0); background: transparent;"));
        label->setFont(smallFont());
        label->move(nameCaptionX[size_t(i)], nameCaptionY - 2);
        label->adjustSize();
        nameCaptions_[size_t(i)] = label;
        auto* box = new NameBox(this, i, client_);
        box->setGeometry(nameBoxX[size_t(i)], nameBoxY, nameBoxWidth[size_t(i)], nameBoxHeight);
        nameBoxes_[size_t(i)] = box;
        if (i < 3) connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) { storeTitle(i, text); });
    }

    scoreView_ = new ScoreView(client_);
    scoreView_->setGeometry(placeOf(Place::ScoreView));
    scoreView_->onClick = [this](int x, int y) { clickScore(x, y); };
    scoreView_->onHeaderClick = [this](int channel, bool solo) {
        ScoreEditor& e = studio_.editor();
        sync(solo ? e.soloChannel(channel) : e.toggleMute(channel));
    };
    scoreView_->onWheelRows = [this](int rows) { wheelRows(rows); };
    scoreView_->onFocusChange = [this](bool) { refreshScoreView(); };
    scoreScroll_ = makeScrollBar(client_, placeOf(Place::ScoreScroll), 0, 64);
    scoreScroll_->installEventFilter(new WheelToRows([this](int rows) { wheelRows(rows); }, scoreScroll_));
    connect(scoreScroll_, &QScrollBar::valueChanged, this, [this](int row) {
        // The mouse's own modifiers: Ctrl on the scroll bar takes the play row along.
        const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
        studio_.editor().setCoarseStep(m.testFlag(Qt::ControlModifier) ? 1 : m.testFlag(Qt::AltModifier) ? 2 : 0);
        sync(studio_.editor().scrollTo(row));
    });

    instrumentList_ = new InstrumentListView(studio_, client_, placeOf(Place::InstrumentList));
    instrumentList_->onChanges = [this](EditorChanges c) { sync(c); };
    instrumentScroll_ = makeScrollBar(client_, placeOf(Place::InstrumentScroll), 1, 254);
    connect(instrumentScroll_, &QScrollBar::valueChanged, this,
            [this](int n) { sync(studio_.editor().selectInstrument(n)); });
    transport_ = new TrackerTransport(studio_, client_, placeOf(Place::Transport));
    transport_->onCommand = [this](EditorChanges c) { sync(c); };
    transport_->onRemainingToggled = [this](bool on) { emit remainingToggled(on); };
    editorPanel_ = new EditorPanel(studio_, client_, placeOf(Place::EditorFunctions));
    editorPanel_->onChanges = [this](EditorChanges c) { sync(c); };
    analyzer_ = new AnalyzerView(client_, placeOf(Place::Analyzer));
    for (int c = 0; c < 3; ++c)
        meters_[size_t(c)] = new ChannelMeter(client_, QRect(meterX[size_t(c)], meterY, meterWidth, meterHeight));
    panels_ = new InstrumentPanels(studio_, client_,
                                   {placeOf(Place::InstrumentType), placeOf(Place::General), placeOf(Place::Envelope)});
    panels_->onEdited = [this](InstrumentEditorChanges c) { showInstrumentEdit(c); };
    for (QWidget* w : panels_->panels()) instrumentPanels_.push_back(w);
    tables_ = new TablePanels(studio_, client_,
                              {placeOf(Place::Amplitude), placeOf(Place::Vibrato), placeOf(Place::NoiseBend),
                               placeOf(Place::ToneBend)});
    tables_->onEdited = [this](InstrumentEditorChanges c) { showInstrumentEdit(c); };
    for (QWidget* w : tables_->panels()) instrumentPanels_.push_back(w);
    statusLine_ = new StatusLine(client_);
    statusLine_->record = [this] { return studio_.instrumentEditor().currentRecord(); };
    for (int i = 0; i < instrumentControlCount; ++i) {
        const auto c = InstrumentControl(i);
        if (BoundControl* b = panels_->control(c)) statusLine_->watch(*b);
        else if (BoundControl* t = tables_->control(c)) statusLine_->watch(*t);
    }
    instrumentPanels_.push_back(statusLine_);
    for (const RegionPlace& r : places) {
        switch (r.role) {
        case Place::CueList: instrumentPanels_.push_back(emptyPanel(client_, r.normal, r.caption)); break;
        case Place::CueHeading: instrumentPanels_.push_back(makePanel(client_, r.normal, DrawnPanel::Bevel::None, QString::fromLatin1(r.caption))); break;
        case Place::CueScroll: instrumentPanels_.push_back(makeScrollBar(client_, r.normal, 0, 15)); break;
        default: break;
        }
    }
    // The score view lies over the meters' column only in the small form; keep it on top.
    scoreView_->raise();
}

void TrackerWindow::placeRegions() {
    const bool small = studio_.editor().state().smallView;
    // The form switch puts the current instrument on the list's middle line.
    studio_.instrumentEditor().setListLine(small ? 2 : 5);
    for (QLabel* w : nameCaptions_) w->setVisible(!small);
    for (NameBox* w : nameBoxes_) w->setVisible(!small);
    analyzer_->setVisible(!small);
    for (ChannelMeter* w : meters_) w->setVisible(!small);
    // The instrument editor stays where it is; the small form's right edge would show a sliver of it.
    for (QWidget* w : instrumentPanels_) w->setVisible(!small);
    if (!small) {
        scoreView_->setGeometry(placeOf(Place::ScoreView));
        scoreScroll_->setGeometry(placeOf(Place::ScoreScroll));
        instrumentList_->setGeometry(placeOf(Place::InstrumentList));
        instrumentScroll_->setGeometry(placeOf(Place::InstrumentScroll));
        transport_->move(placeOf(Place::Transport).topLeft());
        editorPanel_->move(placeOf(Place::EditorFunctions).topLeft());
        return;
    }
    const QRect score = placeOf(Place::ScoreView), list = placeOf(Place::InstrumentList);
    scoreView_->setGeometry(score.x(), smallTop, score.width(), ScoreView::smallHeight);
    instrumentList_->setGeometry(list.x(), smallTop, list.width(), smallListHeight);
    const QRect scoreBar = placeOf(Place::ScoreScroll), listBar = placeOf(Place::InstrumentScroll);
    scoreScroll_->setGeometry(scoreBar.x(), smallScrollY, scoreBar.width(), smallScoreScrollHeight);
    instrumentScroll_->setGeometry(listBar.x(), smallScrollY, listBar.width(), smallInstrumentScrollHeight);
    transport_->move(placeOf(Place::Transport).x(), smallTransportY);
    editorPanel_->move(placeOf(Place::EditorFunctions).x(), smallEditorY);
}

QLineEdit* TrackerWindow::songNameBox() const { return nameBoxes_[0]; }
QLineEdit* TrackerWindow::composerBox() const { return nameBoxes_[1]; }
QLineEdit* TrackerWindow::converterBox() const { return nameBoxes_[2]; }
QLineEdit* TrackerWindow::instrumentNameBox() const { return nameBoxes_[3]; }

void TrackerWindow::attachSettings(Settings& settings) {
    settings_ = &settings;
    options_.lineNumbers = settings.viewScoreAs == 0 ? ScoreLineNumbers::hex : ScoreLineNumbers::decimal;
    options_.layout = settings.scoreLayout == 0 ? ScoreViewLayout::zeros : ScoreViewLayout::dots;
    options_.scoreDim = std::clamp(settings.scoreDim, 0, 3);
    options_.instrumentDim = std::clamp(settings.instrumentDim, 0, 3);
    (void)studio_.editor().setGermanKeyboard(settings.germanKeyboard == 1);
    keys_.setByPosition(settings.noteKeysByPosition == 1);
    // The saved port when it is there; the setting stays for a later start either way.
    if (!settings.midiInput.empty()) (void)midi_.open(settings.midiInput);
    fullScreen_ = settings.fullScreen == 1;
    // A position of -9999 centres the window, and the centre is what is remembered.
    if (settings.trackerWindowX == centreMarker || settings.trackerWindowY == centreMarker) {
        const QPoint centre = centredPosition();
        settings.trackerWindowX = centre.x();
        settings.trackerWindowY = centre.y();
    }
    move(settings.trackerWindowX, settings.trackerWindowY);
    normalPosition_ = QPoint(settings.trackerWindowX, settings.trackerWindowY);
    refreshMenuChecks();
    refreshScoreView();
}

QPoint TrackerWindow::centredPosition() const {
    const QSize screenSize = screenSize_ ? screenSize_() : QSize();
    return QPoint(std::max(0, (screenSize.width() - width()) / 2), std::max(0, (screenSize.height() - height()) / 2));
}

void TrackerWindow::storeSettings() {
    Settings& s = *settings_;
    s.viewScoreAs = options_.lineNumbers == ScoreLineNumbers::hex ? 0 : 1;
    s.scoreLayout = options_.layout == ScoreViewLayout::zeros ? 0 : 1;
    s.scoreDim = options_.scoreDim;
    s.instrumentDim = options_.instrumentDim;
    s.germanKeyboard = studio_.editor().state().germanKeyboard ? 1 : 0;
    s.noteKeysByPosition = keys_.byPosition() ? 1 : 0;
    s.fullScreen = fullScreen_ ? 1 : 0;
}

// ---- showing and closing ----

void TrackerWindow::rememberPosition() {
    // Wayland lets a window neither set nor read its position: what was read is written back.
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) return;
    settings_->trackerWindowX = normalPosition_.x();
    settings_->trackerWindowY = normalPosition_.y();
}

void TrackerWindow::showTracker() {
    closing_ = false;
    // A score always plays at the Atari ST clock.
    if (studio_.snapshot().clockMode != 0) (void)studio_.setClockMode(0);
    studio_.enterTracker();
    (void)studio_.editor().setTextEditing(false);
    showTitles();
    showInstrumentName();
    editorPanel_->showValues();
    refreshMenuChecks();
    if (fullScreen_ && !switchFullScreenOn()) {
        // The screen refused: the wish is dropped and the window shows normally.
        fullScreen_ = false;
        storeSettings();
        refreshMenuChecks();
    }
    if (!fullScreenShown_) show();
    raise();
    activateWindow();
    scoreView_->setFocus(Qt::OtherFocusReason);
    sync(changeCursorRow | changeLength | changeRedraw);
}

void TrackerWindow::closeEvent(QCloseEvent* event) {
    if (!isVisible()) {
        event->accept();
        return;
    }
    // Where the window manager takes Alt+F4 for itself, the key arrives as a
    // close request with Alt held: it is "Insert Bar", and the window stays.
    if (heldModifiers_() == Qt::AltModifier) {
        event->ignore();
        menu_.insertBar->trigger();
        return;
    }
    closing_ = true;
    // The position is the normal window's, also when closing from full screen.
    if (!fullScreenShown_) normalPosition_ = pos();
    if (fullScreenShown_) switchFullScreenOff();
    taskbarHidden_ = false;
    if (studio_.editor().state().scoreFollow) (void)studio_.editor().toggleScoreFollow();
    rememberPosition();
    storeSettings();
    refreshMenuChecks();
    event->accept();
    emit closed();
}

void TrackerWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Keys played while the window was hidden are not for the score.
    (void)midi_.takeNotes();
    if (!filterInstalled_) {
        qApp->installEventFilter(this);
        filterInstalled_ = true;
    }
}

void TrackerWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (filterInstalled_) {
        qApp->removeEventFilter(this);
        filterInstalled_ = false;
    }
    // The key-ups of held notes will not come any more.
    sync(scoreKeysLost(studio_.editor()));
}

void TrackerWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (!isActiveWindow()) sync(scoreKeysLost(studio_.editor()));
    // The score dims while the window is not active.
    refreshScoreView();
}

// ---- the keyboard ----

bool TrackerWindow::scoreFocused() const { return focusWidget() == scoreView_; }

bool TrackerWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) {
        // A popup (a menu) takes the keyboard: the key-ups of held notes go to it.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == this) sync(scoreKeysLost(studio_.editor()));
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    // Each key once: at the widget it was sent to, not again on its way to the parents.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != this) target = focusWidget() ? focusWidget() : this;
    if (widget != target) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // An instrument control that was clicked keeps its own keys; Esc gives
    // the keyboard back to the score.
    if (target->property(controlKeysProperty).toBool()) {
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (type == QEvent::KeyPress) scoreView_->setFocus(Qt::OtherFocusReason);
            if (type == QEvent::ShortcutOverride) event->accept();
            return true;
        }
        if (controlKeyOf(*key)) return false;
    }
    // A lone Alt would move the focus into the menu bar, and the keys away from the score.
    if (key->key() == Qt::Key_Alt) {
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        (void)handleKey(key);
        return true;
    }
    if (type == QEvent::ShortcutOverride) return false;  // menu shortcuts come first
    return handleKey(key);
}

bool TrackerWindow::handleKey(QKeyEvent* event) {
    ScoreEditor& editor = studio_.editor();
    if (editor.state().textEditing) return false;  // the name box types
    const TranslatedKey t = keys_.translate(*event);
    if (t.altGr) return true;  // AltGr symbols never reach the score
    if (!t.valid) return false;
    if (event->type() == QEvent::KeyRelease) {
        const KeyOutcome out = scoreKeyUp(editor, t.input);
        sync(out.changes);
        return out.consumed;
    }
    const bool focused = scoreFocused();
    KeyOutcome out = scoreKeyDown(editor, t.input, focused);
    if (!out.consumed && focused) out = scoreScrollKey(editor, t.input);
    sync(out.changes);
    return out.consumed;
}

void TrackerWindow::clickScore(int x, int y) {
    ScoreEditor& e = studio_.editor();
    const ScoreEditorState& st = e.state();
    ScoreViewInput in;
    in.cursorRow = st.cursorRow;
    in.cursorScreenLine = st.cursorScreenLine;
    in.scoreLength = int(e.scoreLength());
    in.smallView = st.smallView;
    in.following = st.scoreFollow;
    in.playing = e.playing();
    const ScoreClick click = scoreClickAt(in, x, y);
    if (!click.moves) {
        refreshScoreView();  // the focus came, and with it the cursor box
        return;
    }
    // The screen line first, so that the row lands on the clicked line.
    EditorChanges c = changeRedraw | e.setScreenLine(click.screenLine);
    // While the score follows the playing player the player moves the row.
    if (click.setsScrollPosition) c |= e.scrollTo(click.row);
    if (click.setsColumn) c |= e.setCursorColumn(click.column);
    sync(c);
}

void TrackerWindow::wheelRows(int rows) {
    // One row a notch, as the cursor keys move it.
    sync(studio_.editor().scrollTo(studio_.editor().state().cursorRow + rows));
}

// ---- what a command changed ----

void TrackerWindow::sync(EditorChanges c) {
    // Every command may have added a step, or (a load) cleared them all.
    refreshUndoItems();
    // An undo may have put an instrument back without selecting another one.
    showInstrumentViews();
    if (c == 0) return;
    if (c & changeFocusScore) scoreView_->setFocus(Qt::OtherFocusReason);
    if (c & changeStopped)
        transport_->showPlayback(false, transport_->positionText(), transport_->lengthText());
    if (c & changePanel) {
        editorPanel_->showValues();
        refreshMenuChecks();
    }
    if (c & changeInstrument) {
        showInstrumentName();
        const QSignalBlocker block(instrumentScroll_);
        instrumentScroll_->setValue(studio_.editor().state().currentInstrument);
    }
    if (c & changeTitles) showTitles();
    refreshScoreView();
}

void TrackerWindow::showInstrumentViews() {
    instrumentList_->showList(options_.instrumentDim);
    panels_->showInstrument();
    if (tables_) tables_->showInstrument();
    if (statusLine_) statusLine_->refreshControl();
}

void TrackerWindow::showInstrumentEdit(InstrumentEditorChanges c) {
    refreshUndoItems();  // the edit's step is new
    if (c & instrumentChangeListLine) instrumentList_->showList(options_.instrumentDim);
    panels_->showInstrument();
    if (tables_) tables_->showInstrument();
    if (statusLine_) statusLine_->refreshControl();
}

void TrackerWindow::refreshScoreView() {
    ScoreViewInput in;
    in.layout = options_.layout;
    in.lineNumbers = options_.lineNumbers;
    in.dimLevel = options_.scoreDim;
    in.focused = isActiveWindow() && scoreFocused();
    Studio::TrackerViewRead read = studio_.trackerView(in);
    {
        // The scroll bar shows the cursor; setting it from here runs nothing.
        const QSignalBlocker block(scoreScroll_);
        scoreScroll_->setMaximum(read.scoreLength);
        scoreScroll_->setPageStep(read.barSize);
        scoreScroll_->setValue(studio_.editor().state().cursorRow);
    }
    scoreView_->showPicture(std::move(read.picture), read.muted);
    if (statusLine_) statusLine_->showScoreText(QString::fromStdString(studio_.cursorEffectText()));
}

// ---- the 20 ms tick ----

void TrackerWindow::showTick(const ChipSnapshot& snapshot, const QString& positionText, const QString& lengthText) {
    if (!isVisible()) return;
    takeMidiNotes();
    ScoreEditor& editor = studio_.editor();
    const bool playing = snapshot.playState == PlayState::Playing;
    EditorChanges c = 0;
    // Follow: the window's timer moves the cursor onto the playing row.
    if (studio_.followPlayRow()) c |= changeCursorRow | changeRedraw;
    // Follow moved the instrument: a slider drag on the one before ends as its own step.
    if (editor.instrumentFollow()) c |= studio_.instrumentEditor().takeFollowedInstrument();
    // The picture is built anew every tick (a playlist advance or a load may
    // have changed the rows); the view repaints only when it differs.
    sync(c | changeRedraw);
    transport_->showPlayback(playing, positionText, lengthText);
    editorPanel_->showValues();
    const std::array<int, 3> levels = channelMeters(snapshot.registers);
    for (int ch = 0; ch < 3; ++ch) meters_[size_t(ch)]->setLevel(levels[size_t(ch)]);
    analyzer_->showRegisters(snapshot.registers);
    tables_->tick();
    showTitles();
    // Also when the name changed under the same number (a load, the start-up tune taken away).
    showInstrumentName();
}

void TrackerWindow::setRemaining(bool remaining) { transport_->setRemaining(remaining); }

// ---- name boxes ----

void TrackerWindow::showTitles() {
    const Studio::ScoreTitles titles = studio_.scoreTitles();
    const std::array<const std::string*, 3> now{&titles.song, &titles.composer, &titles.converter};
    const std::array<const std::string*, 3> shown{&shownTitles_.song, &shownTitles_.composer, &shownTitles_.converter};
    for (int i = 0; i < 3; ++i) {
        // A box's own keys store as they go, so a title that differs came from
        // elsewhere (an undo, a load): it shows even in the box being typed into.
        if (titlesShown_ && *now[size_t(i)] == *shown[size_t(i)]) continue;
        // Shown whole: the box's own length limit would cut a 32-character title.
        nameBoxes_[size_t(i)]->setText(fromWindows1252(*now[size_t(i)]));
    }
    shownTitles_ = titles;
    titlesShown_ = true;
}

void TrackerWindow::storeTitle(int which, const QString& text) {
    Studio::ScoreTitles titles = studio_.scoreTitles();
    std::string& target = which == 0 ? titles.song : which == 1 ? titles.composer : titles.converter;
    target = toWindows1252(text, storedNameBytes);
    (void)studio_.editor().setTitles(titles.song, titles.composer, titles.converter);
    shownTitles_ = titles;
    refreshUndoItems();  // the box stays as typed: only the step is new
}

void TrackerWindow::showInstrumentName() {
    NameBox* box = nameBoxes_[3];
    if (box->hasFocus()) return;
    const QString name = fromWindows1252(studio_.editor().instrumentName());
    if (box->text() != name) box->setText(name);
}

void TrackerWindow::nameBoxFocus(NameBox* box, bool in) {
    if (in && box->index() == 3) nameBoxInstrument_ = studio_.editor().state().currentInstrument;
    // Taking the keys releases every held note: their key-ups go to the box.
    sync(studio_.editor().setTextEditing(in));
}

void TrackerWindow::nameBoxDone(NameBox* box, bool enter) {
    ScoreEditor& e = studio_.editor();
    if (box->index() == 3) {
        if (enter) {
            // Into the instrument that was current when the box took the keys
            // (instrument follow may have moved on meanwhile).
            const int now = e.state().currentInstrument;
            EditorChanges c = 0;
            if (now != nameBoxInstrument_) c |= e.selectInstrument(nameBoxInstrument_);
            c |= e.storeInstrumentName(toWindows1252(box->text(), storedNameBytes));
            if (now != nameBoxInstrument_) c |= e.selectInstrument(now);
            sync(c);
        }
        scoreView_->setFocus(Qt::OtherFocusReason);
        showInstrumentName();
        return;
    }
    scoreView_->setFocus(Qt::OtherFocusReason);
}

}  // namespace ym::gui
