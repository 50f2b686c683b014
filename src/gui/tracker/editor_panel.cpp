/*
 * Builds the panel of score editor settings, one row per setting with either a lamp or a "-"/"+"
 * pair. A click goes to toggle() or step(), which runs one ScoreEditor operation, brings the panel
 * up to date through showValues() and then hands the changes to onChanges. Painting uses only the
 * texts cached in values_, so a change in the editor appears here after showValues() has run. The
 * order of Row ties the labels, the texts and the buttons together.
 */
#include "gui/tracker/editor_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/widgets/drawn_panel.h"
#include "gui/widgets/palette.h"

namespace ym::gui {

namespace {

constexpr int titleHeight = 17;
constexpr int firstRowTop = 19;
constexpr int rowHeight = 14;
constexpr int labelX = 8;
constexpr int valueX = 122;
constexpr int speedValueX = valueX - 2;  // "x  n" sits two pixels left of the others
constexpr int minusX = 168, plusX = 183, buttonSize = 13;

// Indexed by Row, as are the texts in showValues(); a new row needs its entry at the same place in
// both.
constexpr std::array<const char*, EditorPanel::rowCount> labels{
    "Score Edit", "Score Follow", "Instrument Follow", "Block", "Bar Size", "Key Jump", "Row Highlights",
    "Octave Nummer", "Sound Speed   50Hz", "Score Tempo       ",
};

// Relies on the order of Row: the rows up to Block are lamps, and the later ones get a button
// pair.
bool isToggle(EditorPanel::Row r) { return r <= EditorPanel::Row::Block; }
// Row 3 starts at 19 + 14 * 3 = 61.
int rowTop(int i) { return firstRowTop + rowHeight * i; }

}  // namespace

void StepButton::mousePressEvent(QMouseEvent* event) {
    // Recorded at the press, because clicked arrives only on release and carries no modifiers; the
    // key may be up by then.
    clickModifiers_ = event->modifiers();
    GlyphButton::mousePressEvent(event);
}

EditorPanel::EditorPanel(Studio& studio, QWidget* parent, QRect place) : QWidget(parent), studio_(studio) {
    setGeometry(place);
    panel_ = makePanel(this, QRect(QPoint(0, 0), place.size()), DrawnPanel::Bevel::Lowered);
    auto* title = makePanel(panel_, QRect(1, 1, place.width() - 2, titleHeight - 1), DrawnPanel::Bevel::Raised,
                            QStringLiteral("Editor functions"));
    title->setColour(QColor(0, 40, 0));
    panel_->setPaintHandler([this](QPainter& p) {
        p.setFont(smallFont());
        for (int i = 0; i < rowCount; ++i) {
            drawPanelText(p, QPoint(labelX, rowTop(i)), QString::fromLatin1(labels[size_t(i)]));
            const int x = Row(i) == Row::SoundSpeed ? speedValueX : valueX;
            drawPanelText(p, QPoint(x, rowTop(i)), values_[size_t(i)]);
        }
    });
    for (int i = 0; i < rowCount; ++i) {
        const Row row = Row(i);
        const int y = rowTop(i) + 1;
        if (isToggle(row)) {
            auto* b = new StepButton(GlyphButton::Glyph::Lamp, panel_);
            b->setGeometry(plusX, y, buttonSize, buttonSize - 1);
            b->setCheckable(true);
            connect(b, &QAbstractButton::clicked, this, [this, row] { toggle(row); });
            toggles_[size_t(i)] = b;
            continue;
        }
        auto* minus = new StepButton(GlyphButton::Glyph::Text, panel_);
        minus->setGlyphText(QStringLiteral("-"));
        minus->setGeometry(minusX, y, buttonSize, buttonSize - 1);
        auto* plus = new StepButton(GlyphButton::Glyph::Text, panel_);
        plus->setGlyphText(QStringLiteral("+"));
        plus->setGeometry(plusX, y, buttonSize, buttonSize - 1);
        connect(minus, &QAbstractButton::clicked, this, [this, row, minus] { step(row, -1, minus->clickModifiers()); });
        connect(plus, &QAbstractButton::clicked, this, [this, row, plus] { step(row, +1, plus->clickModifiers()); });
        minus_[size_t(i)] = minus;
        plus_[size_t(i)] = plus;
    }
    // Has to come after the loop, since showValues() uses the lamp buttons without checking that
    // they exist.
    showValues();
}

void EditorPanel::toggle(Row row) {
    ScoreEditor& e = studio_.editor();
    EditorChanges c = 0;
    switch (row) {
    case Row::ScoreEdit: c = e.toggleEditMode(); break;
    case Row::ScoreFollow: c = e.toggleScoreFollow(); break;
    case Row::InstrumentFollow: c = e.toggleInstrumentFollow(); break;
    case Row::Block: c = e.blockButton(); break;
    default: break;
    }
    // Runs even if the editor changed nothing, because the click has already flipped the lamp and
    // it must match the state again. It comes before the callback, so listeners find the panel up
    // to date.
    showValues();
    if (onChanges) onChanges(c);
}

// Direction is -1 or +1, so a Ctrl click on "-" changes the tempo by -10. Row highlights, octave
// and sound speed ignore Ctrl and move by one.
void EditorPanel::step(Row row, int direction, Qt::KeyboardModifiers modifiers) {
    ScoreEditor& e = studio_.editor();
    // Ctrl held on the click gives steps of 10 where the panel has them.
    const int coarse = modifiers.testFlag(Qt::ControlModifier) ? 10 : 1;
    EditorChanges c = 0;
    switch (row) {
    case Row::BarSize: c = e.changeBarSize(direction * coarse); break;
    case Row::KeyJump: c = e.changeKeyJump(direction * coarse); break;
    case Row::RowHighlights: c = e.changeRowHighlight(direction); break;
    case Row::Octave: c = e.changeOctave(direction); break;
    case Row::SoundSpeed: c = e.changeSoundSpeed(direction); break;
    case Row::Tempo: c = e.changeTempo(direction * coarse); break;
    default: break;
    }
    showValues();
    if (onChanges) onChanges(c);
}

// Reads the texts anew and repaints only when one differs from the cache, so calling it often is
// cheap.
void EditorPanel::showValues() {
    const ScoreEditor& e = studio_.editor();
    const std::array<std::string, rowCount> texts{
        e.editModeText(), e.scoreFollowText(), e.instrumentFollowText(), e.blockText(), e.barSizeText(),
        e.keyJumpText(),  e.rowHighlightText(), e.octaveText(),        e.soundSpeedText(), e.tempoText(),
    };
    bool changed = false;
    for (int i = 0; i < rowCount; ++i) {
        const QString t = QString::fromStdString(texts[size_t(i)]);
        if (t != values_[size_t(i)]) {
            values_[size_t(i)] = t;
            changed = true;
        }
    }
    const ScoreEditorState& st = e.state();
    // setChecked does not emit clicked, so setting the lamps here does not lead back into
    // toggle().
    toggles_[size_t(Row::ScoreEdit)]->setChecked(st.editMode);
    toggles_[size_t(Row::ScoreFollow)]->setChecked(st.scoreFollow);
    toggles_[size_t(Row::InstrumentFollow)]->setChecked(e.instrumentFollow());
    // The Block lamp is lit while a mark is being set or is set.
    toggles_[size_t(Row::Block)]->setChecked(st.markState != MarkState::None);
    if (changed) panel_->update();
}

}  // namespace ym::gui
