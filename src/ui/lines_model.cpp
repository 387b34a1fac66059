#include "ui/lines_model.h"

#include <QApplication>

#include "ui/load_progress.h"
#include "ui/platform.h"

namespace ui {

namespace {
constexpr std::size_t kMeasuredLines = 64;
}  // namespace

int LinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : lines_.count();
}

QVariant LinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= lines_.count()) return {};
    if (role == Qt::DisplayRole) return showText(lines_[static_cast<std::size_t>(index.row())]);
    if (role == Qt::SizeHintRole && metrics_) {
        if (!uniformSize_) {
            const std::string_view line = lines_[longest_];
            const auto known = measured_.find(std::string(line));
            if (known != measured_.end()) {
                uniformSize_ = known->second;
            } else {
                const QString longest = showText(line);
                uniformSize_ = QSize(metrics_->horizontalAdvance(longest) + 8, metrics_->height() + 2);
                if (measured_.size() >= kMeasuredLines) measured_.clear();
                measured_.emplace(line, *uniformSize_);
            }
        }
        return *uniformSize_;
    }
    return {};
}

void LinesModel::noteLongest() {
    uniformSize_.reset();
    longest_ = lines_.longest();
}

void LinesModel::setLines(Lines lines) {
    beginResetModel();
    lines_ = std::move(lines);
    noteLongest();
    endResetModel();
}

Lines LinesModel::replaceLines(Lines lines) {
    beginResetModel();
    std::swap(lines_, lines);
    noteLongest();
    endResetModel();
    return lines;
}

void LinesModel::clear() {
    if (lines_.empty()) return;
    beginResetModel();
    lines_.clear();
    noteLongest();
    endResetModel();
}

void LinesModel::loadFromFile(const std::string& name, const Grouping* grouping, QWidget* parent) {
    // Lines keeps its lines when the file cannot be opened and holds the lines read before a
    // line too long, which is what the view shows on either way out; a cancelled load leaves
    // the model untouched. The view keeps painting the old lines while a large file is read.
    Lines loaded = lines_;
    try {
        loadWithProgress(parent ? parent : QApplication::activeWindow(), loaded, name, grouping);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        setLines(std::move(loaded));
        throw;
    }
    setLines(std::move(loaded));
}

}  // namespace ui
