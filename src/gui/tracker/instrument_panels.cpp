/*
 * Lays out the instrument editor's three panels and keeps them in step with the current
 * instrument. The build methods make the bound controls through add, which gives each one the
 * shared actions_ and records it in controls_. An edit comes back through actions_.onEdited, which
 * refreshes the panels and then tells the window. showInstrument takes one snapshot, hands its
 * record to every control and refreshes the cached typeLook_ and curve_, from which the paint
 * handlers draw. The handlers therefore never ask the studio for anything while painting.
 */
#include "gui/tracker/instrument_panels.h"

#include <QPainter>
#include <cstring>

#include "gui/widgets/drawn_panel.h"
#include "gui/widgets/palette.h"

namespace ym::gui {

namespace {

using C = InstrumentControl;

constexpr int titleHeight = 17;

QString textOf(std::string_view t) { return QString::fromLatin1(t.data(), qsizetype(t.size())); }

// Green (or dim) text on an opaque black cell, (x, y) the top of its line.
void drawText(QPainter& p, QPoint at, const QString& text, bool dim = false) {
    static const QBrush blackBrush(Qt::black);
    // Opaque mode makes Qt fill the text's own background, so a new value covers what lay under
    // it. The mode is set back at the end because the painter is shared with the caller's other
    // drawing.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(blackBrush);
    p.setPen(dim ? dimColour() : textColour());
    p.drawText(at.x(), at.y() + p.fontMetrics().ascent(), text);
    p.setBackgroundMode(Qt::TransparentMode);
}

DrawnPanel* titledPanel(QWidget* parent, QRect place, const char* caption) {
    auto* panel = makePanel(parent, place, DrawnPanel::Bevel::Lowered);
    // The title bar lies one pixel inside the border and is 16 high, so it covers rows 1 to 16 and
    // the content can start at titleHeight, 17.
    auto* title = makePanel(panel, QRect(1, 1, place.width() - 2, titleHeight - 1), DrawnPanel::Bevel::Raised,
                            QString::fromLatin1(caption));
    title->setColour(QColor(0, 40, 0));
    return panel;
}

QFont panelFont() {
    QFont f = smallFont();
    f.setPixelSize(10);
    return f;
}

// ---- the general panel's layout ----
// Six sliders under the title row, then five rows of switches and steppers.
constexpr int sliderTop = 32, sliderHeight = 40, sliderWidth = 16;
// One pixel below the slider's end: 32 + 40 + 1 = 73.
constexpr int sliderTextY = sliderTop + sliderHeight + 1;
struct SliderColumn {
    C control;
    int titleX;  // where its title starts on the title row
    int centre;
};
// The order matters to the paint handler: the first four columns take their titles from
// generalTitles by index, while columns 4 and 5 take theirs from typeLook_, as those change with
// the instrument.
constexpr std::array<SliderColumn, 6> generalSliders{{
    {C::instVolume, 4, 30},
    {C::transpose, 66, 84},
    {C::fineTune, 112, 136},
    {C::noiseFreq, 176, 198},
    {C::waveTranspose, 234, 258},
    {C::waveFineTune, waveFineTitleX, 318},
}};
constexpr std::array<const char*, 4> generalTitles{"Inst Volume", "T.Trans", "T.Finetune", "NoiseFreq"};
constexpr int rowTop = 86, rowPitch = 13;
// Row 0 is at 86 and row 4 at 86 + 4 * 13 = 138.
constexpr int rowY(int row) { return rowTop + row * rowPitch; }

// ---- the envelope panel's layout ----
constexpr QRect envelopeDisplayPlace(0, titleHeight, 177, 73);
constexpr int envTitleY = 91, envSliderTop = 104, envSliderHeight = 32, envValueY = 137, envSwitchY = 151;
constexpr std::array<C, 5> envelopeSliders{C::envStart, C::envAttack, C::envDecay, C::envSustain, C::envRelease};

}  // namespace

InstrumentPanels::InstrumentPanels(Studio& studio, QWidget* parent, const Places& places)
    : QObject(parent), studio_(studio), actions_(studio) {
    // Set before any control exists. The panels are refreshed first, so the window's callback runs
    // when the controls have already been given the edited record.
    actions_.onEdited = [this](InstrumentEditorChanges changes) {
        showInstrument();
        if (onEdited) onEdited(changes);
    };
    buildType(parent, places.type);
    buildGeneral(parent, places.general);
    buildEnvelope(parent, places.envelope);
    // Has to follow the three build calls, since it updates the panels and the envelope display
    // through their pointers.
    showInstrument();
}

template <class T, class... A>
T* InstrumentPanels::add(A&&... args) {
    T* c = new T(actions_, std::forward<A>(args)...);
    // A control missing from this list would get no values from showInstrument, have no text
    // painted and not be found by control().
    controls_.push_back(c);
    return c;
}

void InstrumentPanels::buildType(QWidget* parent, QRect place) {
    typePanel_ = makePanel(parent, place, DrawnPanel::Bevel::Lowered);
    typePanel_->setPaintHandler([this](QPainter& p) {
        p.setFont(panelFont());
        drawText(p, QPoint(4, 2), textOf(typeLook_.typeText.view()));
    });
}

void InstrumentPanels::buildGeneral(QWidget* parent, QRect place) {
    generalPanel_ = titledPanel(parent, place, "Instrument");
    QWidget* owner = generalPanel_;
    // The three type buttons sit at the right end of the panel's title bar.
    const int w = 28, h = 13, right = place.width() - 3;
    std::vector<QRect> rects;
    // The buttons are placed from the right in steps of 30: they start at right - 90, right - 60
    // and right - 30, and the last one ends 2 pixels before right.
    for (int i = 0; i < 3; ++i) rects.emplace_back(right - (3 - i) * (w + 2), 2, w, h);
    // The choice is registered under toneOn, the same id as the tone switch below, which is why
    // control() has to pass over it. Its two functions do the real work: one applies the type
    // picked, the other reads from the record which button is pressed.
    typeChoice_ = add<BoundChoice>(
        C::toneOn, owner, rects,
        std::vector<QString>{QStringLiteral("Std"), QStringLiteral("Syn"), QStringLiteral("Sam")},
        [](InstrumentEditor& e, int i) { return e.chooseType(i); },
        [](const InstrumentRecord& r) { return instrumentTypeLook(r).pressedType; });
    for (const SliderColumn& s : generalSliders) {
        // Centred on the column: a centre of 30 puts the 16 pixel wide slider at x 22.
        BoundSlider* b =
            add<BoundSlider>(s.control, owner, QRect(s.centre - sliderWidth / 2, sliderTop, sliderWidth, sliderHeight));
        // Naming this panel makes paintTexts draw the control's value here at textAt.
        b->textPanel = owner;
        b->textAt = QPoint(s.centre - 12, sliderTextY);
    }
    struct Placed {
        C control;
        QPoint button;  // the lamp or the "-" button
        QPoint text;
    };
    // Column 1: the switches and their ON/OFF; column 2: the "after" switches;
    // column 3: delays and lengths; column 4: key lock and restarts.
    const std::array<Placed, 6> toggles{{
        {C::toneOn, {42, rowY(0)}, {58, rowY(0)}},
        {C::noiseOn, {42, rowY(1)}, {58, rowY(1)}},
        {C::buzzerOn, {42, rowY(2)}, {58, rowY(2)}},
        {C::keyLock, {340, rowY(0)}, {0, 0}},
        {C::toneRestart, {340, rowY(1)}, {0, 0}},
        {C::waveRestart, {340, rowY(2)}, {0, 0}},
    }};
    for (const Placed& t : toggles) {
        BoundToggle* b = add<BoundToggle>(t.control, owner, t.button);
        // A text position of (0, 0) means that the switch has no text to paint, as with key lock
        // and the two restarts, so the panel is not set for them.
        if (t.text != QPoint(0, 0)) b->textPanel = owner;
        b->textAt = t.text;
    }
    const std::array<Placed, 2> afters{{
        {C::toneAfter, {122, rowY(0)}, {138, rowY(0)}},
        {C::noiseAfter, {122, rowY(1)}, {138, rowY(1)}},
    }};
    for (const Placed& t : afters) {
        BoundToggle* b = add<BoundToggle>(t.control, owner, t.button);
        b->textPanel = owner;
        b->textAt = t.text;
    }
    const std::array<Placed, 7> steppers{{
        {C::toneSwitchDelay, {176, rowY(0)}, {208, rowY(0)}},
        {C::noiseSwitchDelay, {176, rowY(1)}, {208, rowY(1)}},
        {C::buzzerLength, {94, rowY(2)}, {126, rowY(2)}},
        {C::waveNumber, {94, rowY(3)}, {126, rowY(3)}},
        {C::autoPortRate, {300, rowY(4)}, {332, rowY(4)}},
        {C::pulseWidth, {42, rowY(4)}, {74, rowY(4)}},
        {C::pwmSpeed, {160, rowY(4)}, {192, rowY(4)}},
    }};
    // In this table each value stands 32 pixels to the right of its "-" button, on the same row.
    for (const Placed& t : steppers) {
        BoundStepper* b = add<BoundStepper>(t.control, owner, t.button);
        b->textPanel = owner;
        b->textAt = t.text;
    }
    // Runs at paint time and reads typeLook_ as it is then, so the titles and labels follow the
    // instrument without rebuilding anything.
    generalPanel_->setPaintHandler([this](QPainter& p) {
        p.setFont(panelFont());
        for (size_t i = 0; i < generalTitles.size(); ++i)
            drawText(p, QPoint(generalSliders[i].titleX, 19), QString::fromLatin1(generalTitles[i]));
        drawText(p, QPoint(generalSliders[4].titleX, 19), textOf(typeLook_.waveTransposeTitle.view()));
        drawText(p, QPoint(generalSliders[5].titleX, 19), textOf(typeLook_.waveFineTitle.view()));
        for (int row = 0; row < int(switchRowCaptions.size()); ++row)
            for (int x : switchColumnCaptionX)
                drawText(p, QPoint(x, rowY(row)), QString::fromLatin1(switchRowCaptions[size_t(row)]));
        drawText(p, QPoint(4, rowY(2)), QStringLiteral("Buzzer "));
        drawText(p, QPoint(4, rowY(3)), textOf(typeLook_.waveLabel.view()).trimmed());
        // The last argument is dim, hence the negation: the two pulse labels are bright only when
        // the type look says so.
        drawText(p, QPoint(4, rowY(4)), QStringLiteral("PW"), !typeLook_.pulseLabelsBright);
        drawText(p, QPoint(110, rowY(4)), QStringLiteral("PWM Spd"), !typeLook_.pulseLabelsBright);
        drawText(p, QPoint(250, rowY(0)), QStringLiteral("Key Lock"));
        drawText(p, QPoint(250, rowY(1)), QStringLiteral("Tone Restart"));
        drawText(p, QPoint(250, rowY(2)), textOf(typeLook_.waveRestartLabel.view()).trimmed());
        drawText(p, QPoint(224, rowY(4)), QStringLiteral("Auto Port Rate"));
        paintTexts(p, generalPanel_);
    });
}

void InstrumentPanels::buildEnvelope(QWidget* parent, QRect place) {
    envelopePanel_ = titledPanel(parent, place, "Envelope");
    envelopeDisplay_ = makePanel(envelopePanel_, envelopeDisplayPlace, DrawnPanel::Bevel::Lowered);
    envelopeDisplay_->setPaintHandler([this](QPainter& p) {
        p.fillRect(QRect(3, 3, 172, 68), Qt::black);
        p.setPen(dimColour());
        // Nine horizontal lines, 8 pixels apart, from y 4 to y 68.
        for (int r = 0; r <= 8; ++r) p.drawLine(2, 4 + 8 * r, 174, 4 + 8 * r);
        for (int k = 1; 11 * k <= 174; ++k) p.drawLine(11 * k, 5, 11 * k, 68);  // the lines that fit
        p.setPen(QPen(curve_.dim ? dimColour() : textColour(), 1));
        // Starts at 1 because each step joins a point to the one before it; a curve of no points
        // or one point draws nothing.
        for (int i = 1; i < curve_.pointCount; ++i) {
            const PanelPoint a = curve_.points[size_t(i - 1)], b = curve_.points[size_t(i)];
            p.drawLine(a.x, a.y, b.x, b.y);
        }
    });
    QWidget* owner = envelopePanel_;
    for (size_t i = 0; i < envelopeSliders.size(); ++i) {
        const int x = envelopeValueX[i];
        BoundSlider* b =
            add<BoundSlider>(envelopeSliders[i], owner, QRect(x - 2, envSliderTop, sliderWidth, envSliderHeight));
        // The curve draws the value there (only the general panel paints its
        // controls' texts); the value entry opens over it.
        b->textPanel = owner;
        b->textAt = QPoint(x - 8, envValueY);
    }
    // Their values come from the curve, the slowdown's from its button.
    add<BoundToggle>(C::sustainHold, owner, QPoint(26, envSwitchY));
    // Gets no textPanel here, unlike the sliders above.
    add<BoundCycler>(C::envSlowdown, owner, QRect(60, envSwitchY, 28, 12));
    envelopePanel_->setPaintHandler([this](QPainter& p) {
        p.setFont(panelFont());
        // The five titles fit the panel's width only in the smaller lettering.
        QFont titles = panelFont();
        // Only the title line uses this size; the font is set back before the values are drawn.
        titles.setPixelSize(9);
        p.setFont(titles);
        drawText(p, QPoint(4, envTitleY), QString::fromLatin1(envelopeColumnTitles));
        p.setFont(panelFont());
        // Drawn at the same places as the sliders' textAt, so a value entry opens exactly over its
        // number. All the values dim together with the curve.
        for (size_t i = 0; i < curve_.values.size(); ++i)
            drawText(p, QPoint(envelopeValueX[i] - 8, envValueY), textOf(curve_.values[i].view()), curve_.dim);
        drawText(p, QPoint(4, envSwitchY), QStringLiteral("S.H"));
    });
}

void InstrumentPanels::paintTexts(QPainter& p, QWidget* panel) const {
    for (const BoundControl* c : controls_) {
        // The filter keeps out controls that belong to another panel, such as the envelope
        // sliders, and those without a text.
        if (c->textPanel != panel) continue;
        drawText(p, c->textAt, textOf(c->look().text.view()), c->look().dim);
    }
}

void InstrumentPanels::showInstrument() {
    const InstrumentEditor::Snapshot s = studio_.instrumentEditor().snapshot();
    // Done on every call, even for an unchanged record; the early return below saves only the
    // repainting and the derived looks.
    for (BoundControl* c : controls_) c->show(s.record);
    // Compares the raw bytes of the whole record, so a change in any field counts. anyShown_ is
    // needed for the first call, when a record of zeros would equal the initial shown_ and the
    // panels would never get their looks.
    if (anyShown_ && std::memcmp(&s.record, &shown_, sizeof shown_) == 0) return;
    shown_ = s.record;
    anyShown_ = true;
    typeLook_ = instrumentTypeLook(s.record);
    typePanel_->update();
    generalPanel_->update();
    // This only queues a repaint, so the handler runs later and finds the values of the curve
    // computed below.
    envelopePanel_->update();
    const EnvelopeKey key = envelopeKey(s.record);
    // The curve is computed again only when the envelope's key changes. The test for no points
    // forces the first computation even when the key equals its initial value.
    if (key != curveKey_ || curve_.pointCount == 0) {
        curveKey_ = key;
        curve_ = envelopeCurve(s.record);
        envelopeDisplay_->update();
    }
}

// The envelope display is left out because it is a child of the envelope panel.
std::vector<QWidget*> InstrumentPanels::panels() const { return {typePanel_, generalPanel_, envelopePanel_}; }

// Gives null when no control has this id. The type choice is skipped because it was added before
// the tone switch under the same id and would be found in its place.
BoundControl* InstrumentPanels::control(InstrumentControl c) const {
    for (BoundControl* b : controls_)
        if (b != typeChoice_ && b->control() == c) return b;
    return nullptr;
}
// This and the three below give null both for a missing control and for one of another kind, so a
// caller has to check the result.
BoundSlider* InstrumentPanels::slider(InstrumentControl c) const { return dynamic_cast<BoundSlider*>(control(c)); }
BoundStepper* InstrumentPanels::stepper(InstrumentControl c) const { return dynamic_cast<BoundStepper*>(control(c)); }
BoundToggle* InstrumentPanels::toggle(InstrumentControl c) const { return dynamic_cast<BoundToggle*>(control(c)); }
BoundCycler* InstrumentPanels::cycler(InstrumentControl c) const { return dynamic_cast<BoundCycler*>(control(c)); }

}  // namespace ym::gui
