// The tracker's instrument list: ten (or, in the small form, five) lines
// centred on the current instrument, numbers and type tags on the outer
// panel, names on the inner one. It paints the picture the instrument
// editor computes and hands clicks on the names to the editor; it keeps no
// selection of its own.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

#include "pictures/instrument_view.h"
#include "studio/studio.h"

namespace ym::gui {

class DrawnPanel;

class InstrumentListView : public QWidget {
public:
    static constexpr int nameLeft = 22, nameTop = 18, nameWidth = 142, nameHeight = 148;

    InstrumentListView(Studio& studio, QWidget* parent, QRect place);

    // What a click on a name changed, for the window to sync.
    std::function<void(EditorChanges)> onChanges;

    // Rebuilds the picture from the bank; repaints only when it differs.
    void showList(int dimLevel);

    QWidget* namePanel() const { return names_; }
    const InstrumentListPicture& picture() const { return picture_; }

protected:
    // The small form shows fewer lines in a shorter list.
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintNumbers(QPainter& p) const;
    void paintNames(QPainter& p) const;

    Studio& studio_;
    DrawnPanel* panel_ = nullptr;
    QWidget* names_ = nullptr;
    InstrumentListPicture picture_{};
    bool shown_ = false;
    friend class InstrumentNamePanel;
};

}  // namespace ym::gui
