// The windows' background picture, drawn in code behind their panels: black
// with faint green scan lines (main window, tracker), or a green glow fading
// into black behind finer ones (playlist).
#pragma once

#include <QWidget>

namespace ym::gui {

class ScanLineBackground : public QWidget {
public:
    enum class Look { ScanLines, Glow };
    explicit ScanLineBackground(QWidget* parent, Look look = Look::ScanLines) : QWidget(parent), look_(look) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

}  // namespace ym::gui
