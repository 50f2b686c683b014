// Questions and messages of the core shown as modal message boxes.
#pragma once

#include "common/prompt.h"

class QWidget;

namespace ym::gui {

class MessageBoxPrompt final : public Prompt {
public:
    explicit MessageBoxPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    bool ask(const std::string& caption, const std::string& text) override;
    void tell(const std::string& caption, const std::string& text, MessageIcon icon) override;
    // Enter saves (Yes), Esc and the close box call it off (Cancel).
    Answer choose(const std::string& caption, const std::string& text) override;

private:
    QWidget* parent_;
};

}  // namespace ym::gui
