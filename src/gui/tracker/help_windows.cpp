/*
 * Builds the two-column reference dialogs and hands out at most one of each kind per owner window.
 * A request goes through showWindow, which looks among the owner's direct children for a dialog
 * with the fixed object name, makes one on a miss, and then shows and raises it. The texts come
 * from static tables that are built at the first use and copied into tree items.
 */
#include "gui/tracker/help_windows.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ym::gui {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// The owner must not be null, as it is searched first. The lines come as a function, so that the
// table is asked for only when a dialog has to be made.
ReferenceWindow* showWindow(QWidget* owner, const char* name, const QString& title, const QStringList& headers,
                            const std::vector<ReferenceLine>& (*lines)()) {
    auto* w = owner->findChild<ReferenceWindow*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!w) {
        w = new ReferenceWindow(title, headers, lines(), owner);
        // Without this name the next call would find nothing and make a second dialog.
        w->setObjectName(QString::fromLatin1(name));
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

const std::vector<ReferenceLine>& keyLines() {
    static const std::vector<ReferenceLine> lines = scoreKeyReference();
    return lines;
}
const std::vector<ReferenceLine>& effectLines() {
    static const std::vector<ReferenceLine> lines = effectReference();
    return lines;
}

}  // namespace

ReferenceWindow::ReferenceWindow(const QString& title, const QStringList& headers,
                                 const std::vector<ReferenceLine>& lines, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("referenceList"));
    list_->setColumnCount(2);
    list_->setHeaderLabels(headers);
    list_->setRootIsDecorated(false);
    QTreeWidgetItem* group = nullptr;
    for (const ReferenceLine& line : lines) {
        // Only the latest group is compared, so the lines of a group must be adjacent: groups A,
        // A, B, A give three headings.
        if (!group || group->text(0) != text(line.group)) {
            group = new QTreeWidgetItem(list_, {text(line.group)});
            group->setFirstColumnSpanned(true);
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
        }
        new QTreeWidgetItem(group, {text(line.key), text(line.text)});
    }
    list_->expandAll();
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    resize(900, 600);
}

ReferenceWindow* showKeysWindow(QWidget* owner) {
    return showWindow(owner, "keysWindow", QStringLiteral("Keys"), {QStringLiteral("Key"), QStringLiteral("Does")},
                      keyLines);
}

ReferenceWindow* showEffectsWindow(QWidget* owner) {
    return showWindow(owner, "effectsWindow", QStringLiteral("Effects"),
                      {QStringLiteral("Effect"), QStringLiteral("Parameters")}, effectLines);
}

}  // namespace ym::gui
