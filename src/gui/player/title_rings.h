// The main window's title panel: the program's name, maker and years. While
// a song plays, coloured rings grow from the middle behind the lettering,
// red from channel C's volume, green from B's, blue from A's, darkening as
// they grow; after playback stops they fade until all three are silent and
// the plain lettering comes back.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QWidget>
#include <vector>

#include "studio/studio.h"

namespace ym::gui {

class DrawnPanel;

class TitleRings : public QWidget {
public:
    // Sits at `place` on the main window's client area.
    TitleRings(QWidget* client, QRect place);

    // One tick: the rings from the snapshot's volumes and play state.
    void drawRings(const ChipSnapshot& snapshot);

    // For tests: the ring picture and whether the rings are still going.
    const QImage& image() const { return image_; }
    bool effectActive() const { return effectActive_; }

private:
    // A pixel of the lettering as captured once, laid over the rings.
    struct LetterPixel {
        int x, y;
        QRgb colour;  // 0x00RRGGBB
    };

    void drawLettering(QPainter& p) const;

    DrawnPanel* screen_ = nullptr;
    QImage image_;
    std::vector<LetterPixel> letterPixels_;
    bool effectActive_ = false;
    bool showsRings_ = false;
};

}  // namespace ym::gui
