// "Loops and Fade": how many passes through the loop an export renders and
// how long it fades out after them.
#pragma once

#include <QDialog>

#include "audio/fade_out.h"

class QDoubleSpinBox;
class QSpinBox;

namespace ym {

class ExportEndingDialog : public QDialog {
public:
    ExportEndingDialog(QWidget* parent, LoopsAndFade ending);
    LoopsAndFade ending() const;
    QSpinBox* loopsBox = nullptr;       // 0: one pass, the export runs as before
    QDoubleSpinBox* fadeBox = nullptr;  // seconds; 0: no fade
};

}  // namespace ym
