// The instrument editor's type selector, general panel and envelope panel,
// built from bound controls at their places in the tracker window. The
// window's tick hands them the editor's snapshot; a user action goes through
// the bound control into the editor, which keeps its undo step.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

#include "gui/tracker/bound_controls.h"
#include "pictures/instrument_view.h"
#include "studio/studio.h"

namespace ym::gui {

class DrawnPanel;

class InstrumentPanels : public QObject {
public:
    struct Places {
        QRect type, general, envelope;
    };
    InstrumentPanels(Studio& studio, QWidget* parent, const Places& places);

    // After each kept edit, with what it changed (the window shows the list and the Edit menu).
    std::function<void(InstrumentEditorChanges)> onEdited;

    // Shows the current instrument from one locked read; writes nothing.
    void showInstrument();

    BoundControl* control(InstrumentControl c) const;
    BoundSlider* slider(InstrumentControl c) const;
    BoundStepper* stepper(InstrumentControl c) const;
    BoundToggle* toggle(InstrumentControl c) const;
    BoundCycler* cycler(InstrumentControl c) const;
    BoundChoice* typeChoice() const { return typeChoice_; }
    std::vector<QWidget*> panels() const;

private:
    void buildType(QWidget* parent, QRect place);
    void buildGeneral(QWidget* parent, QRect place);
    void buildEnvelope(QWidget* parent, QRect place);
    template <class T, class... A>
    T* add(A&&... args);
    void paintTexts(QPainter& p, QWidget* panel) const;

    Studio& studio_;
    InstrumentActions actions_;
    std::vector<BoundControl*> controls_;
    BoundChoice* typeChoice_ = nullptr;
    DrawnPanel* typePanel_ = nullptr;
    DrawnPanel* generalPanel_ = nullptr;
    DrawnPanel* envelopePanel_ = nullptr;
    DrawnPanel* envelopeDisplay_ = nullptr;
    InstrumentRecord shown_{};
    bool anyShown_ = false;
    InstrumentTypeLook typeLook_;
    EnvelopeCurve curve_;
    EnvelopeKey curveKey_{};
};

}  // namespace ym::gui
