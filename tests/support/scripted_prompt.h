// A prompt for tests: answers from a script, then a default, and keeps every
// caption and text it was shown so the tests can check them word for word.
#pragma once

#include <string>
#include <vector>

#include "common/prompt.h"

namespace ym {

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
    // A Yes/No/Cancel question goes with the others into `questions`.
    Answer choose(const std::string& caption, const std::string& text) override {
        questions.push_back(text);
        captions.push_back(caption);
        if (choices.empty()) return Answer::Cancel;
        const Answer a = choices.front();
        choices.erase(choices.begin());
        return a;
    }
    std::vector<bool> answers;  // consumed first, then the default answer
    std::vector<Answer> choices;  // Yes/No/Cancel questions; Cancel once used up
    std::vector<std::string> questions, messages, captions;

private:
    bool answer_;
};

}  // namespace ym
