// The instrument editor's table panels: the amplitude table / synth wave
// grid with its generators, the vibrato / arpeggio faders with their jog,
// and the noise bend and tone bend panels. The grid and the faders draw what
// the editor model says and send each mouse event to it; the fields are
// bound controls. A grid stroke, a slider drag and a jog are one undo step
// each, kept by the editor.
#pragma once

#include <QButtonGroup>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "editing/instrument_tables.h"
#include "gui/tracker/bound_controls.h"
#include "studio/studio.h"

class QSlider;

namespace ym::gui {

class DrawnPanel;
class StepButton;

// A drawn panel that hands its mouse to its owner (the grid and the faders).
class PointerPanel : public QWidget {
public:
    using Paint = std::function<void(QPainter&)>;
    using Mouse = std::function<void(QPoint)>;
    explicit PointerPanel(QWidget* parent, QRect place);
    Paint onPaint;
    Mouse onPress, onMove, onRelease;
    std::function<void()> onLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class TablePanels : public QObject {
public:
    struct Places {
        QRect amplitude, modulation, noiseBend, toneBend;
    };
    TablePanels(Studio& studio, QWidget* parent, const Places& places);

    // After each kept edit, with what it changed.
    std::function<void(InstrumentEditorChanges)> onEdited;

    // Shows the current instrument from one locked read; writes nothing.
    void showInstrument();
    // The window's 20 ms tick: a jog step, or the knobs spring back.
    void tick();

    std::vector<QWidget*> panels() const;

    // ---- for tests and screenshots ----
    PointerPanel* grid() const { return grid_; }
    PointerPanel* faders() const { return faders_; }
    QSlider* ampLengthSlider() const { return ampLength_; }
    QSlider* modLengthSlider() const { return modLength_; }
    StepButton* ampModeButton(AmpPanelMode m) const { return m == AmpPanelMode::wave ? waveModeButton_ : ampModeButton_; }
    StepButton* modModeButton(ModTableMode m) const { return m == ModTableMode::arpeggio ? arpModeButton_ : vibModeButton_; }
    StepButton* generatorButton(WaveGenerator g) const { return generators_[size_t(g)]; }
    StepButton* mergeButton() const { return merge_; }
    StepButton* invertButton() const { return invert_; }
    StepButton* mirrorButton(WaveMirror m) const { return m == WaveMirror::xy ? mirrorXY_ : mirrorX_; }
    // direction -1: towards the start, +1: towards the end
    StepButton* scrollButton(int direction) const { return direction < 0 ? scrollBack_ : scrollOn_; }
    BoundControl* control(InstrumentControl c) const;
    BoundChoice* choice(InstrumentControl c) const { return dynamic_cast<BoundChoice*>(control(c)); }
    BoundCycler* cycler(InstrumentControl c) const { return dynamic_cast<BoundCycler*>(control(c)); }
    BoundStepper* stepper(InstrumentControl c) const { return dynamic_cast<BoundStepper*>(control(c)); }
    BoundToggle* toggle(InstrumentControl c) const { return dynamic_cast<BoundToggle*>(control(c)); }
    BoundSlider* slider(InstrumentControl c) const { return dynamic_cast<BoundSlider*>(control(c)); }
    // Whether a control's widgets are shown (the mode panels show one mode's set).
    bool controlShown(InstrumentControl c) const;

private:
    struct Member {
        BoundControl* control;
        int group;  // which mode shows it (groupAlways for the bend panels)
    };
    void buildAmplitude(QWidget* parent, QRect place);
    void buildModulation(QWidget* parent, QRect place);
    void buildNoiseBend(QWidget* parent, QRect place);
    void buildToneBend(QWidget* parent, QRect place);
    void addBendSliders(DrawnPanel* panel, std::span<const InstrumentControl> sliders);
    template <class T, class... A>
    T* add(int group, A&&... args);
    void paintGrid(QPainter& p);
    void paintFaders(QPainter& p);
    void paintTexts(QPainter& p, QWidget* panel) const;
    void showModes();
    bool groupShown(int group) const;

    Studio& studio_;
    InstrumentActions actions_;
    std::vector<Member> members_;
    std::vector<std::pair<QWidget*, int>> modeWidgets_;  // widgets shown in one group only

    DrawnPanel* ampPanel_ = nullptr;
    DrawnPanel* ampTitle_ = nullptr;
    PointerPanel* grid_ = nullptr;
    QSlider* ampLength_ = nullptr;
    StepButton* ampModeButton_ = nullptr;
    StepButton* waveModeButton_ = nullptr;
    QButtonGroup ampModeGroup_;  // exactly one mode is down: a click on it keeps it down
    std::array<StepButton*, 4> generators_{};
    StepButton* merge_ = nullptr;
    StepButton* invert_ = nullptr;
    StepButton* mirrorX_ = nullptr;
    StepButton* mirrorXY_ = nullptr;
    StepButton* scrollBack_ = nullptr;
    StepButton* scrollOn_ = nullptr;

    DrawnPanel* modPanel_ = nullptr;
    DrawnPanel* modTitle_ = nullptr;
    PointerPanel* faders_ = nullptr;
    QSlider* modLength_ = nullptr;
    StepButton* vibModeButton_ = nullptr;
    StepButton* arpModeButton_ = nullptr;
    QButtonGroup modModeGroup_;

    DrawnPanel* noisePanel_ = nullptr;
    DrawnPanel* tonePanel_ = nullptr;

    InstrumentEditor::Snapshot shown_{};
    bool anyShown_ = false;
    AmpPanelMode shownAmpMode_ = AmpPanelMode::amplitude;
    ModTableMode shownModMode_ = ModTableMode::vibrato;
    bool modesShown_ = false;
    TableCurve curve_;
    bool mouseInGrid_ = false;
    QPoint gridMouse_;
    std::array<int, 16> shownKnobs_{};
    std::array<uint8_t, 16> shownTable_{};
    // The panels that write value texts, with a hash of what they last showed.
    std::vector<std::pair<QWidget*, uint32_t>> textHashes_;
};

}  // namespace ym::gui
