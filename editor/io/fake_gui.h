#pragma once
// A GUI backend for tests: records every notification and answers
// confirmations from a script. Installs itself for its lifetime.

#include <deque>
#include <string>
#include <vector>

#include "editor/io/gui.h"

namespace voxtrel::editor {

class FakeGui : public Gui {
public:
    FakeGui() { SetGui(this); }
    ~FakeGui() override { SetGui(nullptr); }
    FakeGui(const FakeGui&) = delete;
    FakeGui& operator=(const FakeGui&) = delete;

    void Notify(const std::string& text) override { notifications.push_back(text); }
    int Confirm(const std::string& text) override {
        confirmations.push_back(text);
        if (confirm_answers.empty()) return 1;
        const int answer = confirm_answers.front();
        confirm_answers.pop_front();
        return answer;
    }

    std::vector<std::string> notifications;   // every Notify text, in order
    std::vector<std::string> confirmations;   // every Confirm text, in order
    std::deque<int> confirm_answers;          // scripted answers; OK once empty
};

}  // namespace voxtrel::editor
