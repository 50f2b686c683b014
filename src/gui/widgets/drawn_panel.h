// The owner-drawn panel every display draws on: a plain panel (colour,
// bevel, caption) that then hands its painter to the owner's handler, so
// the owner's drawing lies on top of the panel's own.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class QPainter;

namespace ym::gui {

class DrawnPanel : public QFrame {
public:
    enum class Bevel { None, Raised, Lowered };
    using PaintHandler = std::function<void(QPainter&)>;

    explicit DrawnPanel(QWidget* parent = nullptr);

    void setPaintHandler(PaintHandler handler) { handler_ = std::move(handler); }
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }
    void setBevel(Bevel bevel);
    Bevel bevel() const { return bevel_; }
    void setCaption(const QString& caption, Qt::Alignment alignment = Qt::AlignCenter);
    QString caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintHandler handler_;
    QColor colour_;
    Bevel bevel_ = Bevel::None;
    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
};

// Green text on an opaque black cell at (x, y), the top of the text's line:
// a value written over the one before it leaves nothing of the old text.
void drawPanelText(QPainter& p, QPoint at, const QString& text);

// A panel placed at fixed pixels on its parent, as every window lays them out.
DrawnPanel* makePanel(QWidget* parent, QRect geometry, DrawnPanel::Bevel bevel = DrawnPanel::Bevel::None,
                     const QString& caption = {}, Qt::Alignment alignment = Qt::AlignCenter);

}  // namespace ym::gui
