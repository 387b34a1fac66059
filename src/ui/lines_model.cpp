#include "ui/lines_model.h"

#include "ui/platform.h"

namespace ui {

int LinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : lines_.count();
}

QVariant LinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= lines_.count()) return {};
    if (role == Qt::DisplayRole) return showText(lines_[static_cast<std::size_t>(index.row())]);
    if (role == Qt::SizeHintRole && metrics_) {
        if (!uniformSize_) {
            const QString longest = showText(lines_[longest_]);
            uniformSize_ = QSize(metrics_->horizontalAdvance(longest) + 8, metrics_->height() + 2);
        }
        return *uniformSize_;
    }
    return {};
}

void LinesModel::noteLongest(std::size_t from) {
    uniformSize_.reset();
    if (from == 0) longest_ = 0;
    for (std::size_t i = from; i < lines_.size(); ++i) {
        if (lines_[i].size() > lines_[longest_].size()) longest_ = i;
    }
}

void LinesModel::setLines(Lines lines) {
    beginResetModel();
    lines_ = std::move(lines);
    noteLongest(0);
    endResetModel();
}

void LinesModel::add(std::string line) {
    const bool longer = !lines_.empty() && line.size() > lines_[longest_].size();
    beginInsertRows(QModelIndex(), lines_.count(), lines_.count());
    lines_.add(std::move(line));
    noteLongest(lines_.size() - 1);
    endInsertRows();
    // One row stands for the size of every row.
    if (longer) emit dataChanged(index(0), index(lines_.count() - 1), {Qt::SizeHintRole});
}

void LinesModel::clear() {
    if (lines_.empty()) return;
    beginResetModel();
    lines_.clear();
    longest_ = 0;
    uniformSize_.reset();
    endResetModel();
}

void LinesModel::loadFromFile(const std::string& name) {
    Lines loaded = lines_;
    try {
        loaded.loadFromFile(name);
    } catch (...) {
        if (loaded != lines_) setLines(std::move(loaded));
        throw;
    }
    setLines(std::move(loaded));
}

}  // namespace ui
