// The Help menus' reference windows: "Keys" (every key of the score editor,
// by group, from the editor's key tables) and "Effects" (the effect letters
// with their parameters). Each owner window keeps one of each, shown again
// when asked for.
#pragma once

#include <QDialog>
#include <vector>

#include "pictures/help_texts.h"

class QTreeWidget;

namespace ym::gui {

class ReferenceWindow : public QDialog {
    Q_OBJECT
public:
    ReferenceWindow(const QString& title, const QStringList& headers, const std::vector<ReferenceLine>& lines,
                    QWidget* parent);
    // Groups as top-level items, their lines as children (key, text).
    QTreeWidget* list() const { return list_; }

private:
    QTreeWidget* list_ = nullptr;
};

// Shows the owner's keys or effects window (made at the first call).
ReferenceWindow* showKeysWindow(QWidget* owner);
ReferenceWindow* showEffectsWindow(QWidget* owner);

}  // namespace ym::gui
