/*
 * Fills a form from a LoopsAndFade and reads its two boxes back into a new one. The fade is edited
 * in seconds but kept in frames, so frameRate converts it both ways. ending() does not look at
 * whether OK or Cancel closed the dialog; that is left to the caller.
 */
#include "gui/player/export_ending_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

#include <cmath>

#include "engine/chip.h"

namespace ym {

ExportEndingDialog::ExportEndingDialog(QWidget* parent, LoopsAndFade ending) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Loops and Fade"));
    auto* form = new QFormLayout(this);
    loopsBox = new QSpinBox(this);
    loopsBox->setObjectName(QStringLiteral("loopsBox"));
    loopsBox->setRange(0, int(maxRenderLoops));
    loopsBox->setSpecialValueText(QStringLiteral("off"));
    loopsBox->setValue(int(ending.loops));
    form->addRow(QStringLiteral("Passes through the loop:"), loopsBox);
    fadeBox = new QDoubleSpinBox(this);
    fadeBox->setObjectName(QStringLiteral("fadeBox"));
    fadeBox->setRange(0, maxFadeSeconds);
    fadeBox->setDecimals(2);
    fadeBox->setSingleStep(0.5);
    fadeBox->setSuffix(QStringLiteral(" s"));
    fadeBox->setSpecialValueText(QStringLiteral("no fade"));
    // setValue() clamps to the range and rounds to the decimals in force, so both are set first.
    fadeBox->setValue(double(ending.fadeFrames) / frameRate);
    form->addRow(QStringLiteral("Then fade out over:"), fadeBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

LoopsAndFade ExportEndingDialog::ending() const {
    LoopsAndFade e;
    e.loops = uint32_t(loopsBox->value());
    // Rounded, because a product that lands just under a whole frame would lose that frame in a
    // plain cast.
    e.fadeFrames = uint32_t(std::lround(fadeBox->value() * frameRate));
    return e;
}

}  // namespace ym
