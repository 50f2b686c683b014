// Questions and message boxes, kept behind an interface so the core runs
// without a window toolkit and the exact texts can be checked in tests.
#pragma once

#include <string>
#include <vector>

namespace ym {

enum class MessageIcon { Information, Warning, Error, Confirmation };

// The answers of a question that can also be called off.
enum class Answer { Yes, No, Cancel };

class Prompt {
public:
    virtual ~Prompt() = default;
    // A Yes/No question; true means Yes.
    virtual bool ask(const std::string& caption, const std::string& text) = 0;
    // A message with an OK button.
    virtual void tell(const std::string& caption, const std::string& text, MessageIcon icon) = 0;
    // A Yes/No/Cancel question (Cancel: leave everything as it was). A prompt
    // that cannot offer it answers Cancel: its Yes or No would save or drop
    // the user's work on nobody's word.
    virtual Answer choose(const std::string& caption, const std::string& text) {
        (void)caption;
        (void)text;
        return Answer::Cancel;
    }
};

// For programs with nobody to ask (the command line, generators): every
// question is answered Yes, and what was said is kept for the caller to show.
class AnswerYesPrompt : public Prompt {
public:
    bool ask(const std::string&, const std::string& text) override {
        questions.push_back(text);
        return true;
    }
    void tell(const std::string&, const std::string& text, MessageIcon) override { messages.push_back(text); }
    std::vector<std::string> questions, messages;
};

// What a step told, kept to be shown later on the window side (a load that
// runs ahead of its install, or one the audio thread must not wait for).
class HeldMessages final : public Prompt {
public:
    // Questions have no one to answer them here: No.
    bool ask(const std::string&, const std::string&) override { return false; }
    void tell(const std::string& caption, const std::string& text, MessageIcon icon) override {
        held_.push_back({caption, text, icon});
    }
    bool empty() const { return held_.empty(); }
    // Tells `target` everything held, in order, and forgets it.
    void replayTo(Prompt& target) {
        for (const Held& h : held_) target.tell(h.caption, h.text, h.icon);
        held_.clear();
    }

private:
    struct Held {
        std::string caption, text;
        MessageIcon icon;
    };
    std::vector<Held> held_;
};

}  // namespace ym
