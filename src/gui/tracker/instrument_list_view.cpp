/*
 * Paints the instrument list from a picture that the studio computes and turns clicks on the names
 * into studio calls. showList fetches the picture, compares it with the one on show and schedules
 * a repaint of both panels only on a difference; paintNumbers and paintNames then read nothing but
 * that stored copy. A click does not repaint by itself: the change is reported through onChanges,
 * and the list follows at the next showList.
 */
#include "gui/tracker/instrument_list_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/widgets/drawn_panel.h"
#include "gui/widgets/palette.h"
#include "gui/widgets/text_codec.h"

namespace ym::gui {

namespace {

QColor colourOf(PanelRgb c) { return QColor(c.red, c.green, c.blue); }

// Text on a cell of its own background colour, (x, y) the top of its line.
void drawCell(QPainter& p, int x, int y, std::string_view text, PanelRgb background, PanelRgb ink) {
    const QString s = QString::fromLatin1(text.data(), qsizetype(text.size()));
    const QFontMetrics m = p.fontMetrics();
    // The cell is measured with the painter's current font, so the caller has to set the font
    // first.
    p.fillRect(QRect(x, y, m.horizontalAdvance(s), m.height()), colourOf(background));
    p.setPen(colourOf(ink));
    p.drawText(x, y + m.ascent(), s);
}

// Every field that the two paint methods read has to be compared here; one left out could change
// without a repaint.
bool sameLine(const InstrumentListLine& a, const InstrumentListLine& b) {
    return a.instrument == b.instrument && a.current == b.current && a.y == b.y && a.number == b.number.view() &&
           a.tag == b.tag.view() && a.name == b.name.view() && a.background == b.background && a.text == b.text &&
           a.nameBackground == b.nameBackground && a.nameText == b.nameText && a.silent == b.silent;
}

bool samePicture(const InstrumentListPicture& a, const InstrumentListPicture& b) {
    if (a.lineCount != b.lineCount) return false;
    for (int i = 0; i < a.lineCount; ++i)
        if (!sameLine(a.lines[size_t(i)], b.lines[size_t(i)])) return false;
    return true;
}

}  // namespace

// The inner panel of the names: it paints them and takes the clicks.
class InstrumentNamePanel : public QWidget {
public:
    InstrumentNamePanel(InstrumentListView* list, QWidget* parent) : QWidget(parent), list_(list) {
        // Qt no longer erases the background with this attribute, so paintEvent must fill the
        // whole rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.setFont(smallFont());
        list_->paintNames(p);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        // The y is relative to the names panel, the same origin that paintNames uses for a line's
        // y.
        const EditorChanges c = list_->studio_.clickInstrumentList(int(event->position().y()));
        if (c != 0 && list_->onChanges) list_->onChanges(c);
    }

private:
    InstrumentListView* list_;
};

InstrumentListView::InstrumentListView(Studio& studio, QWidget* parent, QRect place) : QWidget(parent), studio_(studio) {
    // The widget is not shown yet, so Qt holds the resize event back until after panel_ and
    // names_, which resizeEvent uses, have been made.
    setGeometry(place);
    panel_ = makePanel(this, QRect(QPoint(0, 0), place.size()), DrawnPanel::Bevel::Lowered);
    auto* title = makePanel(panel_, QRect(1, 1, place.width() - 2, 16), DrawnPanel::Bevel::Raised,
                            QStringLiteral("Instruments"));
    title->setColour(QColor(0, 40, 0));
    panel_->setPaintHandler([this](QPainter& p) {
        p.setFont(smallFont());
        paintNumbers(p);
    });
    names_ = new InstrumentNamePanel(this, panel_);
    names_->setGeometry(nameLeft, nameTop, nameWidth, nameHeight);
    // Comes last because showList updates both panels.
    showList(2);
}

void InstrumentListView::resizeEvent(QResizeEvent*) {
    panel_->resize(size());
    // Leaves 2 pixels below the names: a height of 100 gives 100 - 18 - 2 = 80, and a height under
    // 20 gives 0 rather than a negative size.
    names_->resize(nameWidth, std::max(0, std::min(nameHeight, height() - nameTop - 2)));
}

void InstrumentListView::showList(int dimLevel) {
    InstrumentListPicture now = studio_.instrumentList(dimLevel);
    // shown_ lets the first picture through even if it equals the empty initial one.
    if (shown_ && samePicture(now, picture_)) return;
    picture_ = now;
    shown_ = true;
    panel_->update();
    names_->update();
}

void InstrumentListView::paintNumbers(QPainter& p) const {
    for (int i = 0; i < picture_.lineCount; ++i) {
        const InstrumentListLine& l = picture_.lines[size_t(i)];
        // Line positions count from the top of the names panel, so a line at 0 is drawn at 18 on
        // the outer panel.
        const int y = l.y + nameTop;
        // The blanks colour the full cells first, also on lines without an instrument.
        drawCell(p, 4, y, instrumentListBlankNumber, l.background, l.text);
        drawCell(p, 162, y, instrumentListBlankTag, l.background, l.text);
        if (l.instrument == 0) continue;
        drawCell(p, 4, y, l.number.view(), l.background, l.text);
        drawCell(p, 18, y, instrumentListSeparator, l.background, l.text);
        drawCell(p, 162, y, l.tag.view(), l.background, l.text);
    }
}

void InstrumentListView::paintNames(QPainter& p) const {
    static const std::string blank(size_t(instrumentListBlankNameLength), ' ');
    for (int i = 0; i < picture_.lineCount; ++i) {
        const InstrumentListLine& l = picture_.lines[size_t(i)];
        drawCell(p, 0, l.y, blank, l.nameBackground, l.nameText);
        if (l.instrument == 0 || l.name.length == 0) continue;
        // The name's bytes are Windows-1252.
        const QString s = fromWindows1252(l.name.str());
        p.setPen(colourOf(l.nameText));
        p.drawText(0, l.y + p.fontMetrics().ascent(), s);
    }
    // A second pass, so that the marks go over names and blank cells that are already painted.
    for (int i = 0; i < picture_.lineCount; ++i) {
        const InstrumentListLine& l = picture_.lines[size_t(i)];
        if (l.instrument == 0 || !l.silent) continue;
        // Over the end of a long name, with a space before it to set it apart.
        const std::string mark = std::string(" ") + instrumentListSilentMark;
        // Aligned by its right edge: a mark 20 pixels wide starts 20 pixels left of it.
        const int x = instrumentListSilentMarkRight - p.fontMetrics().horizontalAdvance(QString::fromLatin1(mark));
        drawCell(p, x, l.y, mark, l.background, l.text);
    }
}

}  // namespace ym::gui
