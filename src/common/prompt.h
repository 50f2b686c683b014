// Questions and message boxes, kept behind an interface so the core runs
// without a window toolkit and the exact texts can be checked in tests.
#pragma once

#include <string>
#include <vector>

namespace ym {

enum class MessageIcon { Information, Warning, Error, Confirmation };

class Prompt {
public:
    virtual ~Prompt() = default;
    // A Yes/No question; true means Yes.
    virtual bool ask(const std::string& caption, const std::string& text) = 0;
    // A message with an OK button.
    virtual void tell(const std::string& caption, const std::string& text, MessageIcon icon) = 0;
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

// Answers every question the same way and records what was said.
class ScriptedPrompt : public Prompt {
public:
    explicit ScriptedPrompt(bool answer = true) : answer_(answer) {}
    bool ask(const std::string& caption, const std::string& text) override {
        questions.push_back(text);
        captions.push_back(caption);
        if (!answers.empty()) {
            bool a = answers.front();
            answers.erase(answers.begin());
            return a;
        }
        return answer_;
    }
    void tell(const std::string& caption, const std::string& text, MessageIcon) override {
        captions.push_back(caption);
        messages.push_back(text);
    }
    std::vector<bool> answers;  // consumed first, then the default answer
    std::vector<std::string> questions, messages, captions;

private:
    bool answer_;
};

}  // namespace ym
