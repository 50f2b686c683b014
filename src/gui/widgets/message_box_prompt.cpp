#include "gui/widgets/message_box_prompt.h"

#include <QMessageBox>

namespace ym::gui {

namespace {

// After the answer the window the box belonged to has the keyboard again: a
// window manager may hand the activation to another of the program's
// windows, and the keys would go nowhere.
void giveKeysBack(QWidget* parent) {
    QWidget* owner = parent ? parent->window() : nullptr;
    if (owner && owner->isVisible() && owner->isEnabled()) owner->activateWindow();
}

}  // namespace

// Texts exactly as given, as plain text: a file name may hold '<'. Captions
// are the program's own ASCII; texts may carry a file name in the system's
// encoding.
bool MessageBoxPrompt::ask(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(caption.c_str()), QString::fromLocal8Bit(text.c_str()),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setTextFormat(Qt::PlainText);
    const bool yes = box.exec() == QMessageBox::Yes;
    giveKeysBack(parent_);
    return yes;
}

Answer MessageBoxPrompt::choose(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(caption.c_str()), QString::fromLocal8Bit(text.c_str()),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    return answer == QMessageBox::Yes ? Answer::Yes : answer == QMessageBox::No ? Answer::No : Answer::Cancel;
}

void MessageBoxPrompt::tell(const std::string& caption, const std::string& text, MessageIcon icon) {
    const QMessageBox::Icon qtIcon = icon == MessageIcon::Warning ? QMessageBox::Warning
                                     : icon == MessageIcon::Error ? QMessageBox::Critical
                                                                  : QMessageBox::Information;
    QMessageBox box(qtIcon, QString::fromLatin1(caption.c_str()), QString::fromLocal8Bit(text.c_str()),
                    QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    giveKeysBack(parent_);
}

}  // namespace ym::gui
