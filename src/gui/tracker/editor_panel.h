// The tracker's "Editor functions" panel: the edit, follow and block
// toggles and the -/+ pairs of bar size, key jump, row highlights, octave,
// sound speed and tempo, each a call into the score editor (speed and tempo
// through the studio's score commands). The value texts are the editor's;
// the window's tick hands them over with showValues().
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "gui/widgets/controls.h"
#include "studio/studio.h"

namespace ym::gui {

class DrawnPanel;

// A panel button that remembers the modifiers of the click that pressed it
// (Ctrl gives steps of 10): a click carries its own modifiers, whatever the
// last key event had.
class StepButton : public GlyphButton {
public:
    StepButton(Glyph glyph, QWidget* parent) : GlyphButton(glyph, parent) {}
    Qt::KeyboardModifiers clickModifiers() const { return clickModifiers_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Qt::KeyboardModifiers clickModifiers_;
};

class EditorPanel : public QWidget {
public:
    enum class Row { ScoreEdit, ScoreFollow, InstrumentFollow, Block, BarSize, KeyJump, RowHighlights, Octave,
                     SoundSpeed, Tempo };
    static constexpr int rowCount = 10;

    EditorPanel(Studio& studio, QWidget* parent, QRect place);

    // What a button changed, for the window to sync.
    std::function<void(EditorChanges)> onChanges;

    // The value texts and the toggles' states from the editor.
    void showValues();

    StepButton* toggleButton(Row row) const { return toggles_[size_t(row)]; }
    StepButton* minusButton(Row row) const { return minus_[size_t(row)]; }
    StepButton* plusButton(Row row) const { return plus_[size_t(row)]; }
    QString valueText(Row row) const { return values_[size_t(row)]; }

private:
    void step(Row row, int direction, Qt::KeyboardModifiers modifiers);
    void toggle(Row row);

    Studio& studio_;
    DrawnPanel* panel_ = nullptr;
    std::array<StepButton*, rowCount> toggles_{};
    std::array<StepButton*, rowCount> minus_{};
    std::array<StepButton*, rowCount> plus_{};
    std::array<QString, rowCount> values_;
};

}  // namespace ym::gui
