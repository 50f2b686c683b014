/*
 * Builds four instrument panels (amplitude/wave, vibrato/arpeggio, noise bend, tone bend) and
 * keeps them in step with the instrument editor. Pointer, button and slider handlers call the
 * editor and pass its changes to actions_ or refresh directly. showInstrument() then takes a
 * snapshot, hands the record to the bound controls and repaints only what differs from the last
 * one shown. The amplitude and modulation panels hold the controls of two modes, shown or hidden
 * by group number. Labels and values are painted by the panels' own handlers, while tick() carries
 * fader movement forward between mouse events.
 */
#include "gui/tracker/table_panels.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "gui/widgets/controls.h"
#include "gui/widgets/drawn_panel.h"
#include "gui/tracker/editor_panel.h"
#include "gui/widgets/palette.h"

namespace ym::gui {

namespace {

using C = InstrumentControl;

// The title bar fills rows 1 to 16 of its panel, so content laid out from titleHeight starts right
// below it.
constexpr int titleHeight = 17;
constexpr int groupAlways = -1;
// The mode panels' groups: which mode shows a control.
constexpr int groupAmplitude = 0, groupWave = 1, groupVibrato = 2, groupArpeggio = 3;

// The length goes along with the pointer because a string_view need not end in a zero byte.
QString textOf(std::string_view t) { return QString::fromLatin1(t.data(), qsizetype(t.size())); }

QFont panelFont(int pixels = 10) {
    QFont f = smallFont();
    f.setPixelSize(pixels);
    return f;
}

// `at` is the top left corner of the text: the ascent is added because QPainter places text by its
// baseline. The opaque black ground wipes what lies behind the letters, such as the fader lines,
// and is switched off again for later drawing. The font is the caller's, so it has to be set
// before the call.
void drawText(QPainter& p, QPoint at, const QString& text, bool dim = false) {
    static const QBrush blackBrush(Qt::black);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(blackBrush);
    p.setPen(dim ? dimColour() : textColour());
    p.drawText(at.x(), at.y() + p.fontMetrics().ascent(), text);
    p.setBackgroundMode(Qt::TransparentMode);
}

// Returns the outer panel and writes the title bar, a child of it, through `title`, which must
// therefore point somewhere even when the caller has no use for the bar.
DrawnPanel* titledPanel(QWidget* parent, QRect place, const QString& caption, DrawnPanel** title) {
    auto* panel = makePanel(parent, place, DrawnPanel::Bevel::Lowered);
    *title = makePanel(panel, QRect(1, 1, place.width() - 2, titleHeight - 1), DrawnPanel::Bevel::Raised, caption);
    (*title)->setColour(QColor(0, 40, 0));
    return panel;
}

// The button has no behaviour yet: the caller connects it, and a checkable one gets its pressed
// state from showInstrument() or showModes().
StepButton* textButton(const QString& text, QWidget* parent, QRect place, bool checkable = false) {
    auto* b = new StepButton(GlyphButton::Glyph::Text, parent);
    b->setGlyphText(text);
    b->setGeometry(place);
    b->setCheckable(checkable);
    return b;
}

// A cycler's button as wide as its longest text (the S1 / S2 targets), so
// none is cut off; it keeps its place's left edge and height.
void fitCyclerTexts(BoundCycler* cycler) {
    // The texts are found by storing the binding's values one after another, from minValue to
    // maxValue, into a scratch record and asking for the text of each. The instrument itself is
    // not touched. The button only grows: with a widest text of 70 pixels, a 62 pixel button
    // becomes 76 wide, while one of 40 leaves it at 62.
    const ControlBinding& b = bindingOf(cycler->control());
    const QFontMetrics metrics(cycler->button()->font());
    int widest = 0;
    InstrumentRecord r{};
    for (int v = b.minValue; v <= b.maxValue; ++v) {
        storeFieldValue(r, b, v);
        widest = std::max(widest, metrics.horizontalAdvance(textOf(valueText(r, b).view()).trimmed()));
    }
    StepButton* button = cycler->button();
    button->resize(std::max(button->width(), widest + 6), button->height());
}


// ---- the amplitude / wave panel ----
constexpr QRect gridPlace(0, titleHeight, 177, 68);
// The rows follow one another without overlap: the grid ends at 17 + 68 = 85, where the length
// slider starts, and that ends at 96, just above lowerTop. Changing one height means moving the
// rest.
constexpr QRect ampLengthPlace(2, 85, 173, 11);
constexpr int lowerTop = 97;
// Both modes share the area from lowerTop down, with rows 13 pixels apart. Wave rows 0 to 4 start
// at 99, 112, 125, 138 and 151.
constexpr int waveRow(int row) { return lowerTop + 2 + 13 * row; }
// One heading line lies above the box, so its rows 0 to 3 start at 110, 123, 136 and 149.
constexpr int ampBoxRow(int row) { return lowerTop + 13 + 13 * row; }

// ---- the vibrato / arpeggio panel ----
constexpr QRect faderPlace(0, titleHeight, 360, 80);
// The faders end at 17 + 80 = 97, the length slider covers 98 to 107, and the first text row
// follows at 110.
constexpr QRect modLengthPlace(4, 98, 352, 10);
// Rows 0 to 3 start at 110, 122, 134 and 146.
constexpr int modRow(int row) { return 110 + 12 * row; }
constexpr int boxX = 190, rateX = 280, optionX = 118;

// ---- the bend panels ----
constexpr int bendSliderTop = 30, bendSliderHeight = 40, bendValueY = 71;
// The rows start under the slider values: the sliders end at 30 + 40 = 70, the values stand at 71,
// and rows 0 to 2 start at 86, 99 and 112.
constexpr int bendRow(int row) { return 86 + 13 * row; }
constexpr QSize small(13, 12);
// Slider, value and title of a column are all placed from this centre: 22, 59, 96 and so on, up to
// 244 for the seventh column of the tone bend.
constexpr int bendCentre(int column) { return 22 + 37 * column; }

// The bend panels' titles, each over its slider.
void drawColumnTitles(QPainter& p, std::initializer_list<const char*> titles) {
    // This font stays set on return, so the callers set their 9 pixel font again before they draw
    // anything else.
    p.setFont(panelFont(8));
    int column = 0;
    for (const char* t : titles) {
        const QString text = QString::fromLatin1(t);
        // Half the text's width is taken off to centre it: a title 30 pixels wide in the first
        // column starts at 22 - 15 = 7.
        drawText(p, QPoint(bendCentre(column++) - p.fontMetrics().horizontalAdvance(text) / 2, 18), text);
    }
}

// A bend panel's radio buttons: n boxes in a row from (x, y).
std::vector<QRect> bendRadios(int x, int y, int n) {
    // Boxes 13 wide every 15 pixels leave gaps of 2: three from x = 34 start at 34, 49 and 64 and
    // end at 77. The callers place the value text just past that end.
    std::vector<QRect> r;
    for (int i = 0; i < n; ++i) r.emplace_back(x + 15 * i, y, 13, 12);
    return r;
}
// The callable holds its own copy of the control's id, since it is used long after the build
// function has returned. The index it gets is the button's place in the row.
auto chooseControl(InstrumentControl c) {
    return [c](InstrumentEditor& e, int i) { return e.choose(c, i); };
}
// The counterpart of chooseControl(): it reads from a record which button of the row is to look
// pressed.
auto pressedButton(InstrumentControl c) {
    return [c](const InstrumentRecord& r) { return controlLook(r, c).position; };
}

}  // namespace

// ---------------------------------------------------------------- PointerPanel

PointerPanel::PointerPanel(QWidget* parent, QRect place) : QWidget(parent) {
    setGeometry(place);
    // Tracking makes moves arrive with no button held, which the grid's hover value needs. The
    // move handlers must therefore ask the editor themselves whether a stroke or jog is under way.
    setMouseTracking(true);
    // Tells Qt not to clear the widget first, which holds only as long as paintEvent() fills the
    // whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PointerPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // The callbacks are optional; an unset one is skipped, as the fader panel does without
    // onLeave.
    if (onPaint) onPaint(p);
}

void PointerPanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && onPress) onPress(e->position().toPoint());
}
void PointerPanel::mouseMoveEvent(QMouseEvent* e) {
    if (onMove) onMove(e->position().toPoint());
}
void PointerPanel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && onRelease) onRelease(e->position().toPoint());
}
void PointerPanel::leaveEvent(QEvent*) {
    if (onLeave) onLeave();
}

// ---------------------------------------------------------------- TablePanels

TablePanels::TablePanels(Studio& studio, QWidget* parent, const Places& places)
    : QObject(parent), studio_(studio), actions_(studio) {
    // An edit first refreshes these panels and then goes on to the owner, so the owner's handler
    // finds them up to date.
    actions_.onEdited = [this](InstrumentEditorChanges changes) {
        showInstrument();
        if (onEdited) onEdited(changes);
    };
    buildAmplitude(parent, places.amplitude);
    buildModulation(parent, places.modulation);
    buildNoiseBend(parent, places.noiseBend);
    buildToneBend(parent, places.toneBend);
    // Collects the distinct panels that carry value texts, one entry per panel however many
    // controls write on it. This has to follow the four build calls, which fill members_, and come
    // before the first showInstrument(), which compares the hashes.
    for (const Member& m : members_) {
        QWidget* panel = m.control->textPanel;
        if (!panel) continue;
        if (std::none_of(textHashes_.begin(), textHashes_.end(), [panel](const auto& t) { return t.first == panel; }))
            textHashes_.push_back({panel, 0});
    }
    showInstrument();
}

template <class T, class... A>
T* TablePanels::add(int group, A&&... args) {
    // Bound controls have to be made here: showInstrument(), showModes() and paintTexts() reach
    // them only through members_. The group decides in which mode the control is seen.
    T* c = new T(actions_, std::forward<A>(args)...);
    members_.push_back({c, group});
    return c;
}

// ---- amplitude table and synth wave ----

void TablePanels::buildAmplitude(QWidget* parent, QRect place) {
    ampPanel_ = titledPanel(parent, place, textOf(ampPanelTitle(AmpPanelMode::amplitude).view()), &ampTitle_);
    // The two 12 pixel mode buttons are placed from the right edge, 14 pixels apart, so they keep
    // their place whatever the panel's width.
    const int right = place.width() - 3;
    ampModeButton_ = textButton(QStringLiteral("A"), ampTitle_, QRect(right - 28, 2, 12, 12), true);
    waveModeButton_ = textButton(QStringLiteral("W"), ampTitle_, QRect(right - 14, 2, 12, 12), true);
    ampModeGroup_.addButton(ampModeButton_);
    ampModeGroup_.addButton(waveModeButton_);
    // Changing this panel's mode is only a matter of view: nothing is passed to actions_, and
    // showInstrument() alone brings up the other controls and curve.
    connect(ampModeButton_, &QAbstractButton::clicked, this, [this] {
        studio_.instrumentEditor().setAmpPanelMode(AmpPanelMode::amplitude);
        showInstrument();
    });
    connect(waveModeButton_, &QAbstractButton::clicked, this, [this] {
        studio_.instrumentEditor().setAmpPanelMode(AmpPanelMode::wave);
        showInstrument();
    });

    grid_ = new PointerPanel(ampPanel_, gridPlace);
    grid_->onPaint = [this](QPainter& p) { paintGrid(p); };
    grid_->onPress = [this](QPoint at) {
        // A press only starts the stroke and shows it; the changes are handed to actions_ once, at
        // the release.
        studio_.instrumentEditor().gridPress(at.x(), at.y());
        showInstrument();
    };
    grid_->onMove = [this](QPoint at) {
        InstrumentEditor& e = studio_.instrumentEditor();
        // The comparison has to come before gridMouse_ is overwritten. Dividing a QPoint rounds to
        // the nearest whole number, so a move from x = 3 to 5 stays in block 1 and repaints
        // nothing, while x = 6 gives 1.5, rounds to 2 and repaints. The first move after entering
        // repaints in either case.
        const bool moved = !mouseInGrid_ || at / 4 != gridMouse_ / 4;
        mouseInGrid_ = true;
        gridMouse_ = at;
        if (e.stroking()) {
            e.gridMove(at.x(), at.y());
            showInstrument();
        }
        // The hover value follows the mouse.
        if (moved) grid_->update();
    };
    grid_->onRelease = [this](QPoint) { actions_.done(studio_.instrumentEditor().gridRelease()); };
    grid_->onLeave = [this] {
        mouseInGrid_ = false;
        grid_->update();
    };

    ampLength_ = makeTrackBar(Qt::Horizontal, 1, 16, ampPanel_);
    ampLength_->setGeometry(ampLengthPlace);
    // setStyleSheet() replaces the whole sheet, so the track bar's own rules are put in front of
    // the added one, which darkens the handle while the slider is disabled.
    ampLength_->setStyleSheet(ampLength_->styleSheet() +
                              QStringLiteral("QSlider::handle:horizontal:disabled { background: rgb(0,85,0); }"));
    // A drag of the length is one step, as every slider's; the wheel does nothing.
    bindInstrumentSlider(ampLength_, actions_, this,
                         [this](int n) { return studio_.instrumentEditor().setAmpLength(n); });
    // Keys take their own way into the editor, keyAmpLength(), rather than setting the slider's
    // value.
    bindControlKeys({ampLength_}, actions_,
                    [this](ControlKey k) { return studio_.instrumentEditor().keyAmpLength(k); });

    // The amplitude mode's lower part: three sliders and the "Add To Speed" box.
    struct SliderAt {
        C control;
        int x;
    };
    // The x positions match the heading painted over the sliders. A slider covers 109 to 148 and
    // its value stands at 150, one row below.
    const std::array<SliderAt, 3> sliders{{{C::ampDelay, 112}, {C::ampTimes, 136}, {C::ampSpeed, 160}}};
    for (const SliderAt& s : sliders) {
        BoundSlider* b = add<BoundSlider>(groupAmplitude, s.control, ampPanel_, QRect(s.x - 6, lowerTop + 12, 14, 40));
        b->textPanel = ampPanel_;
        b->textAt = QPoint(s.x - 10, lowerTop + 53);
    }
    struct StepperAt {
        C control;
        int row;
    };
    // The row numbers must agree with the labels in the paint handler below: Delay, Times, Speed
    // and Rate stand for these four in this order.
    const std::array<StepperAt, 4> steppers{
        {{C::ampS2Delay, 0}, {C::ampS2Count, 1}, {C::ampS2Interval, 2}, {C::ampS2SpeedAdd, 3}}};
    for (const StepperAt& s : steppers) {
        BoundStepper* b = add<BoundStepper>(groupAmplitude, s.control, ampPanel_, QPoint(38, ampBoxRow(s.row)));
        b->textPanel = ampPanel_;
        b->textAt = QPoint(66, ampBoxRow(s.row));
    }

    // The wave mode's lower part: generators, switches and the scroll.
    const std::array<WaveGenerator, 4> kinds{WaveGenerator::sine, WaveGenerator::square, WaveGenerator::ramp,
                                             WaveGenerator::triangle};
    for (size_t i = 0; i < kinds.size(); ++i) {
        StepButton* b = textButton(QString(), ampPanel_, QRect(QPoint(75, waveRow(int(i))), small));
        // A copy for the click handler: the array is gone by the time the button is pressed.
        const WaveGenerator kind = kinds[i];
        connect(b, &QAbstractButton::clicked, this, [this, kind] {
            actions_.done(studio_.instrumentEditor().generate(kind));
            showInstrument();  // Merge comes up after a generator
        });
        generators_[i] = b;
        // These plain buttons have no BoundControl, so showModes() would not find them in
        // members_; modeWidgets_ is their list.
        modeWidgets_.push_back({b, groupWave});
    }
    invert_ = textButton(QString(), ampPanel_, QRect(QPoint(75, waveRow(4)), small), true);
    merge_ = textButton(QString(), ampPanel_, QRect(QPoint(163, waveRow(0)), small), true);
    mirrorX_ = textButton(QString(), ampPanel_, QRect(QPoint(163, waveRow(1)), small), true);
    mirrorXY_ = textButton(QString(), ampPanel_, QRect(QPoint(163, waveRow(2)), small), true);
    scrollBack_ = textButton(QStringLiteral("<"), ampPanel_, QRect(QPoint(148, waveRow(4)), small));
    scrollOn_ = textButton(QStringLiteral(">"), ampPanel_, QRect(QPoint(161, waveRow(4)), small));
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(invert_), static_cast<QWidget*>(merge_), static_cast<QWidget*>(mirrorX_),
                       static_cast<QWidget*>(mirrorXY_), static_cast<QWidget*>(scrollBack_),
                       static_cast<QWidget*>(scrollOn_)})
        modeWidgets_.push_back({w, groupWave});
    // A checkable button flips its own look when clicked, but the editor's state decides:
    // showInstrument() sets merge, invert and both mirror buttons from it afterwards. That way
    // switching one mirror on also releases the other.
    connect(merge_, &QAbstractButton::clicked, this, [this] {
        studio_.instrumentEditor().toggleMerge();
        showInstrument();
    });
    connect(invert_, &QAbstractButton::clicked, this, [this] {
        studio_.instrumentEditor().toggleInvert();
        showInstrument();
    });
    connect(mirrorX_, &QAbstractButton::clicked, this, [this] {
        studio_.instrumentEditor().toggleMirror(WaveMirror::x);
        showInstrument();
    });
    connect(mirrorXY_, &QAbstractButton::clicked, this, [this] {
        studio_.instrumentEditor().toggleMirror(WaveMirror::xy);
        showInstrument();
    });
    // Unlike the switches above, a scroll step returns changes, which go through actions_ one
    // click at a time.
    connect(scrollBack_, &QAbstractButton::clicked, this,
            [this] { actions_.done(studio_.instrumentEditor().scrollWave(-1)); });
    connect(scrollOn_, &QAbstractButton::clicked, this,
            [this] { actions_.done(studio_.instrumentEditor().scrollWave(+1)); });

    ampPanel_->setPaintHandler([this](QPainter& p) {
        p.setFont(panelFont(9));
        // The mode is asked for at paint time, so one handler serves both and follows the editor
        // after an update().
        const bool wave = studio_.instrumentEditor().ampPanelMode() == AmpPanelMode::wave;
        if (wave) {
            const std::array<const char*, 4> names{"Sinus Curve", "Square Wave", "Ramp", "Triangle"};
            for (size_t i = 0; i < names.size(); ++i) drawText(p, QPoint(6, waveRow(int(i))), QString::fromLatin1(names[i]));
            drawText(p, QPoint(6, waveRow(4)), QStringLiteral("Invert"));
            drawText(p, QPoint(163 - 74, waveRow(0)), QStringLiteral("Merge"));
            drawText(p, QPoint(163 - 74, waveRow(1)), QStringLiteral("Mirror X axe"));
            drawText(p, QPoint(163 - 74, waveRow(2)), QStringLiteral("Mirror X-Y axe"));
            drawText(p, QPoint(148 - 60, waveRow(4)), QStringLiteral("Scroll"));
            // Skipping paintTexts() loses nothing here, since the bound controls on this panel all
            // belong to the amplitude group.
            return;
        }
        // The box's labels follow the curve's colour (dim while the buzzer holds them).
        const bool dim = curve_.dim;
        drawText(p, QPoint(4, lowerTop), QStringLiteral("Add To Speed"), dim);
        const std::array<const char*, 4> rows{"Delay", "Times", "Speed", "Rate "};
        for (size_t i = 0; i < rows.size(); ++i) drawText(p, QPoint(6, ampBoxRow(int(i))), QString::fromLatin1(rows[i]), dim);
        p.setFont(panelFont(8));
        drawText(p, QPoint(98, lowerTop), QStringLiteral(" Del  Times Speed"));
        // Back to 9 pixels after the smaller heading, because paintTexts() draws in whatever font
        // is set.
        p.setFont(panelFont(9));
        paintTexts(p, ampPanel_);
    });
}

void TablePanels::paintGrid(QPainter& p) {
    // Drawn at (2, 2) as the off-screen picture is copied there.
    p.translate(2, 2);
    p.setPen(dimColour());
    // Level lines lie at y = 6, 14 and so on to 62; the column lines below run the full height.
    for (int r = 1; r <= 8; ++r) p.drawLine(0, 8 * r - 2, 172, 8 * r - 2);
    for (int k = 0; gridColumnWidth * k <= 172; ++k) p.drawLine(gridColumnWidth * k, 0, gridColumnWidth * k, 63);
    p.setPen(curve_.dim ? dimColour() : textColour());
    // Each table entry is a horizontal stroke one column wide, and a larger level lies lower on
    // the screen. The first stroke starts 2 pixels in, clear of the left edge, and the sixteenth
    // ends 9 pixels into its column.
    for (int i = 0; i < curve_.length; ++i) {
        const int y = gridLevelHeight * curve_.levels[size_t(i)] + 2;
        const int x0 = i == 0 ? 2 : gridColumnWidth * i;
        const int x1 = i == 15 ? gridColumnWidth * 15 + 9 : gridColumnWidth * (i + 1);
        p.drawLine(x0, y, x1, y);
    }
    if (curve_.endMark) p.drawLine(gridColumnWidth * curve_.length, 0, gridColumnWidth * curve_.length, 63);
    // Undone before the hover text, because the mouse point and the place gridHover() returns are
    // the widget's own coordinates.
    p.translate(-2, -2);
    if (mouseInGrid_) {
        // Reads the record last shown, the one the curve was made from, so number and curve agree.
        const GridHover h = gridHover(shown_.record, gridMouse_.x(), gridMouse_.y());
        if (h.shown) {
            p.setFont(panelFont(9));
            p.setPen(QColor(255, 255, 0));
            p.drawText(h.x, h.y + p.fontMetrics().ascent(), textOf(h.text.view()));
        }
    }
}

// ---- vibrato and arpeggio ----

void TablePanels::buildModulation(QWidget* parent, QRect place) {
    modPanel_ = titledPanel(parent, place, QString::fromLatin1(modPanelTexts(ModTableMode::vibrato).title), &modTitle_);
    const int right = place.width() - 3;
    vibModeButton_ = textButton(QStringLiteral("V"), modTitle_, QRect(right - 28, 2, 12, 12), true);
    arpModeButton_ = textButton(QStringLiteral("A"), modTitle_, QRect(right - 14, 2, 12, 12), true);
    modModeGroup_.addButton(vibModeButton_);
    modModeGroup_.addButton(arpModeButton_);
    // Unlike the amplitude panel's mode, this switch returns changes for actions_.
    // showInstrument() follows regardless of what they are. The two click handlers below hold
    // copies of this callable, as the local one ends with the function.
    const auto setMode = [this](ModTableMode m) {
        actions_.done(studio_.instrumentEditor().setModTableMode(m));
        showInstrument();
    };
    connect(vibModeButton_, &QAbstractButton::clicked, this, [setMode] { setMode(ModTableMode::vibrato); });
    connect(arpModeButton_, &QAbstractButton::clicked, this, [setMode] { setMode(ModTableMode::arpeggio); });

    faders_ = new PointerPanel(modPanel_, faderPlace);
    faders_->onPaint = [this](QPainter& p) { paintFaders(p); };
    faders_->onPress = [this](QPoint at) {
        // The press may move a knob at once, so the knobs are noted as shown and repainted here
        // without waiting for the next tick.
        actions_.done(studio_.instrumentEditor().faderPress(at.x(), at.y()));
        shownKnobs_ = studio_.instrumentEditor().knobs();
        faders_->update();
    };
    faders_->onMove = [this](QPoint at) {
        InstrumentEditor& e = studio_.instrumentEditor();
        // Moves also come while the pointer merely passes over; only a jog begun by a press
        // counts.
        if (!e.jogging()) return;
        e.faderMove(at.x(), at.y());
        // Only the knobs are refreshed here. The values under them follow from tick(), which calls
        // showInstrument() while a jog is on.
        if (e.knobs() != shownKnobs_) {
            shownKnobs_ = e.knobs();
            faders_->update();
        }
    };
    faders_->onRelease = [this](QPoint) { actions_.done(studio_.instrumentEditor().faderRelease()); };

    // The upper limit of 16 is only a start: showInstrument() sets it to the size of the current
    // mode's table.
    modLength_ = makeTrackBar(Qt::Horizontal, 1, 16, modPanel_);
    modLength_->setGeometry(modLengthPlace);
    bindInstrumentSlider(modLength_, actions_, this,
                         [this](int n) { return studio_.instrumentEditor().setModTableLength(n); });
    bindControlKeys({modLength_}, actions_,
                    [this](ControlKey k) { return studio_.instrumentEditor().keyModTableLength(k); });

    // Each mode has its own set of bound controls at the same places.
    for (ModTableMode mode : {ModTableMode::vibrato, ModTableMode::arpeggio}) {
        const int group = mode == ModTableMode::vibrato ? groupVibrato : groupArpeggio;
        const std::array<ModField, 3> sliders{ModField::delay, ModField::times, ModField::speed};
        for (size_t i = 0; i < sliders.size(); ++i) {
            // Taken without a test, so both modes must have these three fields, as well as the
            // target and option used further down. Only the box fields may be absent.
            const C c = *modControl(mode, sliders[i]);
            BoundSlider* b =
                add<BoundSlider>(group, c, modPanel_, QRect(72, modRow(int(i)) + 1, 100, 10), Qt::Horizontal);
            b->textPanel = modPanel_;
            b->textAt = QPoint(36, modRow(int(i)));
        }
        struct BoxRow {
            ModField field;
            QPoint at;
        };
        const std::array<BoxRow, 5> box{{{ModField::s2Delay, {boxX + 32, modRow(1)}},
                                         {ModField::s2Count, {boxX + 32, modRow(2)}},
                                         {ModField::s2Interval, {boxX + 32, modRow(3)}},
                                         {ModField::s2SpeedAdd, {rateX + 27, modRow(1)}},
                                         {ModField::depthAdd, {rateX + 27, modRow(2)}}}};
        for (const BoxRow& r : box) {
            const std::optional<C> c = modControl(mode, r.field);
            // A mode without this field gets no stepper; the painter leaves out the matching label
            // by depthAddShown.
            if (!c) continue;
            BoundStepper* b = add<BoundStepper>(group, *c, modPanel_, r.at);
            b->textPanel = modPanel_;
            b->textAt = r.at + QPoint(31, 0);
        }
        // The target sits on the title bar, left of the title.
        fitCyclerTexts(add<BoundCycler>(group, *modControl(mode, ModField::target), modTitle_, QRect(3, 2, 62, 12)));
        BoundToggle* option =
            add<BoundToggle>(group, *modControl(mode, ModField::option), modPanel_, QPoint(optionX, modRow(3)));
        option->textPanel = modPanel_;
        option->textAt = QPoint(optionX + 16, modRow(3));
    }

    // The labels are fetched for the mode in force at paint time, while paintTexts() picks the
    // values of the same mode by group.
    modPanel_->setPaintHandler([this](QPainter& p) {
        p.setFont(panelFont(9));
        const ModTableMode mode = studio_.instrumentEditor().modTableMode();
        const ModPanelTexts t = modPanelTexts(mode);
        drawText(p, QPoint(4, modRow(0)), QStringLiteral("Delay"));
        drawText(p, QPoint(4, modRow(1)), QStringLiteral("Times"));
        drawText(p, QPoint(4, modRow(2)), QStringLiteral("Speed"));
        drawText(p, QPoint(boxX, modRow(0)), QString::fromLatin1(t.boxTitle).trimmed());
        drawText(p, QPoint(boxX, modRow(1)), QStringLiteral("Delay"));
        drawText(p, QPoint(boxX, modRow(2)), QStringLiteral("Times"));
        drawText(p, QPoint(boxX, modRow(3)), QStringLiteral("Speed"));
        drawText(p, QPoint(rateX, modRow(1)), mode == ModTableMode::vibrato ? QStringLiteral("Srate") : QStringLiteral("Rate"));
        if (t.depthAddShown) drawText(p, QPoint(rateX, modRow(2)), QStringLiteral("Drate"));
        drawText(p, QPoint(4, modRow(3)), QString::fromLatin1(t.optionLabel).trimmed());
        paintTexts(p, modPanel_);
    });
}

void TablePanels::paintFaders(QPainter& p) {
    const ModTableMode mode = studio_.instrumentEditor().modTableMode();
    const ModTableShape shape = modTableShape(mode);
    // Held to the table's size, so a longer length in the record can't brighten columns the table
    // lacks.
    const int length = std::min(modTableLength(shown_.record, mode), shape.size);
    const int brightEnd = faderPitch * length + 4;
    // Eleven lines from y = 7 to 67, bright over the columns in use and dim for the rest. A length
    // of 0 gives brightEnd = 4, so the bright part is left out and the whole line is dim.
    for (int k = 0; k <= 10; ++k) {
        const int y = 7 + 6 * k;
        p.setPen(textColour());
        if (brightEnd > 4) p.drawLine(4, y, brightEnd, y);
        p.setPen(dimColour());
        p.drawLine(brightEnd, y, 356, y);
    }
    p.setFont(panelFont(9));
    for (int i = 0; i < 16; ++i) {
        const FaderColumnLook look = faderColumnLook(shown_.record, mode, i);
        // The values stand below the lowest line, at y = 68, and the opaque ground of drawText()
        // keeps them readable.
        drawText(p, QPoint(faderPitch * i + 4, 68), textOf(look.text.view()), !look.bright);
    }
    // Knob heights come from the editor, not from the record, so they can change without the
    // instrument changing; hence the separate shownKnobs_ comparison.
    const std::array<int, 16>& knobs = studio_.instrumentEditor().knobs();
    for (int i = 0; i < 16; ++i) {
        const int left = faderPitch * i + 6, right = faderPitch * i + 26, y = knobs[size_t(i)];
        // The knob is drawn around its centre y: for y = 37 the body covers rows 34 to 40, with a
        // light edge at 33 and shadow lines at 40 and 41. This QRect constructor includes both
        // corners, so the first knob spans x = 6 to 25, 20 pixels.
        p.fillRect(QRect(QPoint(left, y - 3), QPoint(right - 1, y + 3)), QColor(204, 204, 0));
        p.setPen(QColor(255, 255, 0));
        p.drawLine(left, y - 4, right - 1, y - 4);
        p.setPen(QColor(170, 153, 0));
        p.drawLine(left, y + 3, right - 1, y + 3);
        p.setPen(QColor(136, 102, 0));
        p.drawLine(left, y + 4, right - 1, y + 4);
    }
}

// ---- noise bend ----

// A bend panel's row of sliders, one per column, each with its value under it.
void TablePanels::addBendSliders(DrawnPanel* panel, std::span<const C> sliders) {
    // The index is the column, so the order of `sliders` must match the titles the panel's paint
    // handler gives to drawColumnTitles(). The group is groupAlways, as the bend panels have no
    // modes.
    for (size_t i = 0; i < sliders.size(); ++i) {
        const int centre = bendCentre(int(i));
        BoundSlider* b =
            add<BoundSlider>(groupAlways, sliders[i], panel, QRect(centre - 7, bendSliderTop, 14, bendSliderHeight));
        b->textPanel = panel;
        b->textAt = QPoint(centre - 10, bendValueY);
    }
}

void TablePanels::buildNoiseBend(QWidget* parent, QRect place) {
    // The caption stays the same here, so the title bar's pointer is needed only for the call and
    // not kept.
    DrawnPanel* title = nullptr;
    noisePanel_ = titledPanel(parent, place, QStringLiteral("Noise Bend"), &title);
    const std::array<C, 5> sliders{C::nbendDelay, C::nbendTimes, C::nbendRate, C::nbendSpeed, C::nbendDepth};
    addBendSliders(noisePanel_, sliders);
    // The control's id is given three times: for the binding, for the click and for reading the
    // pressed button. They must name the same control, or the row would show one field and edit
    // another. Three boxes from 34 end at 77, which leaves the text free to start at 82.
    BoundChoice* mode = add<BoundChoice>(groupAlways, C::nbendMode, noisePanel_, bendRadios(34, bendRow(0), 3),
                                         std::vector<QString>{QStringLiteral("S"), QStringLiteral("O"), QStringLiteral("T")},
                                         chooseControl(C::nbendMode), pressedButton(C::nbendMode));
    mode->textPanel = noisePanel_;
    mode->textAt = QPoint(82, bendRow(0));
    BoundChoice* way = add<BoundChoice>(groupAlways, C::nbendWay, noisePanel_, bendRadios(40, bendRow(1), 2),
                                        std::vector<QString>{QStringLiteral("D"), QStringLiteral("U")},
                                        chooseControl(C::nbendWay), pressedButton(C::nbendWay));
    way->textPanel = noisePanel_;
    way->textAt = QPoint(72, bendRow(1));
    BoundStepper* add2 = add<BoundStepper>(groupAlways, C::nbendAdd2Freq, noisePanel_, QPoint(72, bendRow(2)));
    add2->textPanel = noisePanel_;
    add2->textAt = QPoint(102, bendRow(2));
    noisePanel_->setPaintHandler([this](QPainter& p) {
        p.setFont(panelFont(9));
        drawColumnTitles(p, {"Delay", "Times", "Rate", "Speed", "Depth"});
        // drawColumnTitles() has left its 8 pixel font behind.
        p.setFont(panelFont(9));
        drawText(p, QPoint(4, bendRow(0)), QStringLiteral("Mode"));
        drawText(p, QPoint(4, bendRow(1)), QStringLiteral("Way  :"));
        drawText(p, QPoint(4, bendRow(2)), QStringLiteral("Add2 Freq  :"));
        paintTexts(p, noisePanel_);
    });
}

// ---- tone bend ----

void TablePanels::buildToneBend(QWidget* parent, QRect place) {
    DrawnPanel* title = nullptr;
    tonePanel_ = titledPanel(parent, place, QStringLiteral("Tone Bend"), &title);
    const std::array<C, 7> sliders{C::tbendDelay, C::tbendTimes, C::tbendRate, C::tbendSpeed,
                                   C::tbendDepth, C::tbendRDelay, C::tbendAdd2Freq};
    // Seven columns here, with centres from 22 to 244, which stay left of the drift box at 272.
    addBendSliders(tonePanel_, sliders);
    BoundChoice* mode = add<BoundChoice>(
        groupAlways, C::tbendMode, tonePanel_, bendRadios(34, bendRow(0), 4),
        std::vector<QString>{QStringLiteral("S"), QStringLiteral("O"), QStringLiteral("T"), QStringLiteral("I")},
        chooseControl(C::tbendMode), pressedButton(C::tbendMode));
    // Four radio boxes from 34 end at 92, so this text starts further right than the noise bend's.
    mode->textPanel = tonePanel_;
    mode->textAt = QPoint(96, bendRow(0));
    BoundChoice* way = add<BoundChoice>(groupAlways, C::tbendWay, tonePanel_, bendRadios(40, bendRow(1), 2),
                                        std::vector<QString>{QStringLiteral("D"), QStringLiteral("U")},
                                        chooseControl(C::tbendWay), pressedButton(C::tbendWay));
    way->textPanel = tonePanel_;
    way->textAt = QPoint(72, bendRow(1));
    BoundToggle* bound = add<BoundToggle>(groupAlways, C::tbendBound, tonePanel_, QPoint(154, bendRow(1)));
    bound->textPanel = tonePanel_;
    bound->textAt = QPoint(170, bendRow(1));
    BoundToggle* sync = add<BoundToggle>(groupAlways, C::tbendAmpSync, tonePanel_, QPoint(60, bendRow(2)));
    sync->textPanel = tonePanel_;
    sync->textAt = QPoint(76, bendRow(2));
    BoundChoice* add2 = add<BoundChoice>(groupAlways, C::tbendAdd2FreqMode, tonePanel_, bendRadios(160, bendRow(2), 3),
                                         std::vector<QString>{QStringLiteral("0"), QStringLiteral("+"), QStringLiteral("-")},
                                         chooseControl(C::tbendAdd2FreqMode), pressedButton(C::tbendAdd2FreqMode));
    add2->textPanel = tonePanel_;
    add2->textAt = QPoint(206, bendRow(2));
    // No textPanel is set, because a cycler carries its text on its own button. From x = 190 the
    // button can grow to 82 pixels before it meets the drift box.
    fitCyclerTexts(add<BoundCycler>(groupAlways, C::tbendTarget, tonePanel_, QRect(190, bendRow(0), 62, 11)));

    // The drift box: eight rows of "-"/"+".
    constexpr int driftX = 272;
    // Starts one pixel below the title bar and ends 2 pixels short of the panel's right and bottom
    // edges. The box is a panel of its own, so its value texts have their own hash and are
    // repainted apart from the rest of the tone bend.
    auto* box = makePanel(tonePanel_, QRect(driftX, titleHeight + 1, place.width() - driftX - 2, place.height() - titleHeight - 3),
                          DrawnPanel::Bevel::Lowered);
    struct Drift {
        C control;
        const char* parameter;
        const char* what;
    };
    // The entries go in pairs, delay before rate, and the painter relies on it: it writes the
    // parameter's name only on even rows.
    const std::array<Drift, 8> drifts{{{C::tbendRDelayDriftDelay, "R Delay", ": Delay"},
                                       {C::tbendRDelayDrift, "R Delay", ": Rate"},
                                       {C::tbendDepthDriftDelay, "Depth", ": Delay"},
                                       {C::tbendDepthDrift, "Depth", ": Rate"},
                                       {C::tbendRateDriftDelay, "Rate", ": Delay"},
                                       {C::tbendRateDrift, "Rate", ": Rate"},
                                       {C::tbendAdd2FreqDriftDelay, "Add2freq", ": Delay"},
                                       {C::tbendAdd2FreqDrift, "Add2freq", ": Rate"}}};
    for (size_t i = 0; i < drifts.size(); ++i) {
        // Eight rows from 13 to 97, below the "Add To" line; the paint handler repeats this
        // formula to set its labels beside the steppers.
        const int y = 13 + 12 * int(i);
        BoundStepper* b = add<BoundStepper>(groupAlways, drifts[i].control, box, QPoint(86, y));
        b->textPanel = box;
        b->textAt = QPoint(116, y);
    }
    // The handler takes a copy of the drift table, as it runs long after this function's local one
    // is gone. The name pointers in it stay valid because they point to string literals.
    box->setPaintHandler([this, box, drifts](QPainter& p) {
        p.setFont(panelFont(9));
        drawText(p, QPoint(4, 1), QStringLiteral("Add To"));
        for (size_t i = 0; i < drifts.size(); ++i) {
            const int y = 13 + 12 * int(i);
            if (i % 2 == 0) drawText(p, QPoint(4, y), QString::fromLatin1(drifts[i].parameter));
            drawText(p, QPoint(44, y), QString::fromLatin1(drifts[i].what));
        }
        paintTexts(p, box);
    });
    tonePanel_->setPaintHandler([this](QPainter& p) {
        p.setFont(panelFont(9));
        drawColumnTitles(p, {"Delay", "Times", "Rate", "Speed", "Depth", "R Delay", "Add2Freq"});
        p.setFont(panelFont(9));
        drawText(p, QPoint(4, bendRow(0)), QStringLiteral("Mode"));
        drawText(p, QPoint(4, bendRow(1)), QStringLiteral("Way  :"));
        drawText(p, QPoint(110, bendRow(1)), QStringLiteral("Bound : "));
        drawText(p, QPoint(4, bendRow(2)), QStringLiteral("Amp Sync : "));
        drawText(p, QPoint(110, bendRow(2)), QStringLiteral("Add2freq : "));
        paintTexts(p, tonePanel_);
    });
}

// ---- showing ----

bool TablePanels::groupShown(int group) const {
    // Asks the editor directly rather than the modes last shown, so a paint that comes before
    // showModes() still picks the right texts. Groups without a case, groupAlways among them,
    // count as shown.
    const InstrumentEditor& e = studio_.instrumentEditor();
    switch (group) {
    case groupAmplitude: return e.ampPanelMode() == AmpPanelMode::amplitude;
    case groupWave: return e.ampPanelMode() == AmpPanelMode::wave;
    case groupVibrato: return e.modTableMode() == ModTableMode::vibrato;
    case groupArpeggio: return e.modTableMode() == ModTableMode::arpeggio;
    default: return true;
    }
}

void TablePanels::paintTexts(QPainter& p, QWidget* panel) const {
    for (const Member& m : members_) {
        // Without the group test the vibrato and arpeggio values, which share the same places,
        // would be written over each other.
        if (m.control->textPanel != panel || !groupShown(m.group)) continue;
        drawText(p, m.control->textAt, textOf(m.control->look().text.view()), m.control->look().dim);
    }
}

void TablePanels::showModes() {
    InstrumentEditor& e = studio_.instrumentEditor();
    const AmpPanelMode amp = e.ampPanelMode();
    const ModTableMode mod = e.modTableMode();
    // Returns early when the modes are those already shown; modesShown_ makes the first call go
    // through even if the editor's modes equal the initial values.
    if (modesShown_ && amp == shownAmpMode_ && mod == shownModMode_) return;
    modesShown_ = true;
    shownAmpMode_ = amp;
    shownModMode_ = mod;
    const auto setShown = [](QWidget* w, bool on) {
        // isVisibleTo() tells whether the widget would be seen if its parent were. isVisible()
        // would be false for everything while the window is still closed, and the comparison would
        // then be wrong.
        if (w->isVisibleTo(w->parentWidget()) != on) w->setVisible(on);
    };
    for (const auto& [w, group] : modeWidgets_) setShown(w, groupShown(group));
    for (const Member& m : members_) {
        // Radio rows have no branch below because they occur only in groupAlways. A BoundChoice
        // given a mode group would need one, or its buttons would stay up in both modes.
        if (m.group == groupAlways) continue;
        const bool on = groupShown(m.group);
        if (auto* s = dynamic_cast<BoundSlider*>(m.control)) setShown(s->slider(), on);
        if (auto* s = dynamic_cast<BoundStepper*>(m.control)) {
            setShown(s->minusButton(), on);
            setShown(s->plusButton(), on);
        }
        if (auto* s = dynamic_cast<BoundToggle*>(m.control)) setShown(s->button(), on);
        if (auto* s = dynamic_cast<BoundCycler*>(m.control)) setShown(s->button(), on);
    }
    ampTitle_->setCaption(textOf(ampPanelTitle(amp).view()));
    modTitle_->setCaption(QString::fromLatin1(modPanelTexts(mod).title));
    {
        // The buttons only follow the editor here, so their signals are held back until the end of
        // the block.
        const QSignalBlocker a(ampModeButton_), w(waveModeButton_), v(vibModeButton_), r(arpModeButton_);
        ampModeButton_->setChecked(amp == AmpPanelMode::amplitude);
        waveModeButton_->setChecked(amp == AmpPanelMode::wave);
        vibModeButton_->setChecked(mod == ModTableMode::vibrato);
        arpModeButton_->setChecked(mod == ModTableMode::arpeggio);
    }
    ampPanel_->update();
    modPanel_->update();
    grid_->update();
    faders_->update();
}

void TablePanels::showInstrument() {
    InstrumentEditor& e = studio_.instrumentEditor();
    const InstrumentEditor::Snapshot s = e.snapshot();
    // Comes before the early return and before the hashes, which read the looks the controls have
    // after show().
    for (const Member& m : members_) m.control->show(s.record);
    {
        // Set before the early return as well: merge, invert and mirror are asked of the editor
        // and are not part of the snapshot comparison, so they may change while record and wave
        // stay equal.
        const QSignalBlocker a(merge_), b(invert_), c(mirrorX_), d(mirrorXY_);
        merge_->setChecked(e.mergeDown());
        invert_->setChecked(e.invertDown());
        mirrorX_->setChecked(e.mirror() == WaveMirror::x);
        mirrorXY_->setChecked(e.mirror() == WaveMirror::xy);
    }
    // Has to be worked out before showModes(), which overwrites the shown modes and would make
    // this come out false.
    const bool modesChanged = !modesShown_ || e.ampPanelMode() != shownAmpMode_ || e.modTableMode() != shownModMode_;
    showModes();
    // The instrument's number is compared too, so moving to another one with identical bytes still
    // counts as a change. The record is compared byte by byte over its full size.
    const bool same = anyShown_ && s.instrument == shown_.instrument &&
                      std::memcmp(&s.record, &shown_.record, sizeof s.record) == 0 && s.wave == shown_.wave;
    if (same && !modesChanged) return;
    // Taken before shown_ is replaced, since afterwards the two waves would be equal.
    const bool waveChanged = !anyShown_ || s.wave != shown_.wave;
    shown_ = s;
    anyShown_ = true;

    const AmpPanelMode amp = e.ampPanelMode();
    // The curve depends on the mode as well as on record and wave. A change elsewhere in the
    // record gives an equal curve and so costs no grid repaint.
    const TableCurve curve = tableCurve(s.record, s.wave, amp);
    const bool curveChanged = modesChanged || waveChanged || curve.levels != curve_.levels ||
                              curve.length != curve_.length || curve.endMark != curve_.endMark || curve.dim != curve_.dim;
    curve_ = curve;
    // A slider in the user's hand is left alone, so a refresh caused by its own drag can't pull
    // the handle away.
    if (!ampLength_->isSliderDown()) {
        const QSignalBlocker block(ampLength_);
        // In wave mode the slider keeps its old value and is merely disabled. With signals
        // blocked, setting the value is not taken for an edit.
        ampLength_->setValue(amp == AmpPanelMode::amplitude ? ampTableLength(s.record) : ampLength_->value());
        const bool on = amp == AmpPanelMode::amplitude && !buzzerIsOn(s.record);
        if (ampLength_->isEnabled() != on) {
            ampLength_->setEnabled(on);
            // The handle's colour comes from the style sheet's state.
            ampLength_->style()->unpolish(ampLength_);
            ampLength_->style()->polish(ampLength_);
        }
    }
    const ModTableMode mod = e.modTableMode();
    if (!modLength_->isSliderDown()) {
        const ModTableShape shape = modTableShape(mod);
        // The blocker must stand before setRange() too: when the new table is shorter than the
        // current value, QSlider clamps the value and would signal that as a change.
        const QSignalBlocker block(modLength_);
        modLength_->setRange(1, shape.size);
        modLength_->setValue(std::min(modTableLength(s.record, mod), shape.size));
    }
    // Only what changed is repainted: a jog changes one fader's text many times a second.
    if (curveChanged) grid_->update();
    const ModTableShape shape = modTableShape(mod);
    const uint8_t* table = s.record.bytes() + shape.offset;
    // Only the current mode's table is compared, shape.size bytes of it, so shownTable_ must have
    // room for the larger of the two. A mode change repaints even if both tables hold the same
    // bytes.
    if (modesChanged || std::memcmp(table, shownTable_.data(), size_t(shape.size)) != 0) {
        std::memcpy(shownTable_.data(), table, size_t(shape.size));
        faders_->update();
    }
    for (auto& [panel, hash] : textHashes_) {
        // An FNV-1a hash over the value texts drawn on one panel. The dim flag follows each text
        // and also parts it from the next: "1", "23" and "12", "3" give different byte rows.
        // Controls of the hidden mode are mixed in as well, which can at most cause a needless
        // repaint.
        uint32_t h = 2166136261u;
        const auto mix = [&h](uint8_t b) { h = (h ^ b) * 16777619u; };
        for (const Member& m : members_) {
            if (m.control->textPanel != panel) continue;
            for (char ch : m.control->look().text.view()) mix(uint8_t(ch));
            mix(uint8_t(m.control->look().dim));
        }
        // The amplitude panel's fixed labels take their colour from the curve, so its dim flag has
        // to count as part of the panel's text.
        if (panel == ampPanel_) mix(uint8_t(curve_.dim));
        if (!modesChanged && h == hash) continue;
        // Stored after a mode change too, so the next comparison starts from what is now being
        // painted.
        hash = h;
        panel->update();
    }
}

void TablePanels::tick() {
    InstrumentEditor& e = studio_.instrumentEditor();
    // Meant to be called repeatedly by the owner: each call lets the editor advance its faders and
    // passes the changes on like an edit. During a jog showInstrument() then brings the values up
    // to date.
    actions_.done(e.faderTick());
    if (e.jogging()) showInstrument();
    // Stands outside the jog test, so knobs that moved for another reason, such as a new
    // instrument, are redrawn on the next tick.
    if (e.knobs() != shownKnobs_) {
        shownKnobs_ = e.knobs();
        faders_->update();
    }
}

// ---- for tests ----

BoundControl* TablePanels::control(InstrumentControl c) const {
    // Returns the first control bound to `c`, or null if there is none. The two table length
    // sliders are not made by add(), so they can't be found here.
    for (const Member& m : members_)
        if (m.control->control() == c) return m.control;
    return nullptr;
}

bool TablePanels::controlShown(InstrumentControl c) const {
    // False means either that the control's mode is not the current one or that no such control
    // exists.
    for (const Member& m : members_)
        if (m.control->control() == c) return groupShown(m.group);
    return false;
}

// The four outer panels only; the drift box is a child of the tone bend panel and is not listed.
std::vector<QWidget*> TablePanels::panels() const { return {ampPanel_, modPanel_, noisePanel_, tonePanel_}; }

}  // namespace ym::gui
