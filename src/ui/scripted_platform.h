// The scripted back end of the platform: answers dialogs from queues and records everything
// that was asked, so that window tests run without a person in front of the screen.
#pragma once

#include <QImage>
#include <deque>
#include <vector>

#include "ui/platform.h"

namespace ui {

class ScriptedPlatform : public Platform {
public:
    struct PrintedLine {
        QString text;
        QString fontFamily;
        int pixelSize;  // -1 where the font was set in points
    };
    struct PrintedJob {
        std::vector<PrintedLine> lines;
        std::vector<QImage> pages;  // pictures, each drawn on an A4 page at 50 dpi
        bool finished = false;
    };

    // Answers, taken front first; an empty queue answers as a cancel.
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<bool> printAnswers;
    // An empty queue answers Discard, so that a test that is not about the question closes its
    // windows freely; every question is recorded all the same.
    std::deque<SaveChanges> saveChangesAnswers;
    // An empty queue answers No, and a cancel.
    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<std::string>> textAnswers;

    // What was asked.
    std::vector<FileDialog> openAsked;
    std::vector<FileDialog> saveAsked;
    int printAsked = 0;
    std::vector<std::string> messages;
    std::vector<std::string> saveChangesAsked;
    std::vector<std::string> yesNoAsked;
    std::vector<std::string> textAsked;  // the labels
    std::vector<std::string> errors;
    std::vector<PrintedJob> printed;

    std::string date = "22/12/2026";
    unsigned seed = 12345;

    std::optional<std::string> openFile(const FileDialog& dialog) override;
    std::optional<std::string> saveFile(const FileDialog& dialog) override;
    std::unique_ptr<PrintJob> print() override;
    void message(const std::string& text) override { messages.push_back(text); }
    SaveChanges askSaveChanges(const std::string& question) override;
    bool askYesNo(const std::string& question) override {
        yesNoAsked.push_back(question);
        if (yesNoAnswers.empty()) return false;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> askText(const std::string&, const std::string& label,
                                       const std::string&) override {
        textAsked.push_back(label);
        if (textAnswers.empty()) return std::nullopt;
        auto answer = textAnswers.front();
        textAnswers.pop_front();
        return answer;
    }
    void errorBox(const std::string& text) override { errors.push_back(text); }
    std::string shortDate() override { return date; }
    unsigned randomSeed() override { return seed; }
};

}  // namespace ui
