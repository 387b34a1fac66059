#include "ui/scripted_platform.h"

#include <QPainter>

namespace ui {

namespace {

template <class Queue>
auto takeFront(Queue& queue) -> typename Queue::value_type {
    if (queue.empty()) return {};
    auto answer = queue.front();
    queue.pop_front();
    return answer;
}

class ScriptedJob : public PrintJob {
public:
    explicit ScriptedJob(ScriptedPlatform::PrintedJob& job) : job_(job) {}
    void setFont(const QFont& font) override { font_ = font; }
    void writeLine(const QString& line) override {
        job_.lines.push_back({line, font_.family(), font_.pixelSize()});
    }
    void drawPage(const std::function<void(QPainter&, const QRectF&)>& draw) override {
        QImage page(413, 585, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        QPainter painter(&page);
        draw(painter, QRectF(0, 0, page.width(), page.height()));
        painter.end();
        job_.pages.push_back(page);
    }
    void finish() override { job_.finished = true; }

private:
    ScriptedPlatform::PrintedJob& job_;
    QFont font_{QStringLiteral("Default")};
};

}  // namespace

std::optional<std::string> ScriptedPlatform::openFile(const FileDialog& dialog) {
    openAsked.push_back(dialog);
    return takeFront(openAnswers);
}

std::optional<std::string> ScriptedPlatform::saveFile(const FileDialog& dialog) {
    saveAsked.push_back(dialog);
    return takeFront(saveAnswers);
}

Platform::SaveChanges ScriptedPlatform::askSaveChanges(const std::string& question) {
    saveChangesAsked.push_back(question);
    if (saveChangesAnswers.empty()) return SaveChanges::Discard;
    const SaveChanges answer = saveChangesAnswers.front();
    saveChangesAnswers.pop_front();
    return answer;
}

std::unique_ptr<PrintJob> ScriptedPlatform::print() {
    ++printAsked;
    if (!takeFront(printAnswers)) return nullptr;
    printed.emplace_back();
    return std::make_unique<ScriptedJob>(printed.back());
}

}  // namespace ui
