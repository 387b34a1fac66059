#include "ui/lines_model.h"

#include "ui/platform.h"

namespace ui {

int LinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : lines_.count();
}

QVariant LinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= lines_.count()) return {};
    if (role == Qt::DisplayRole) return showText(lines_[static_cast<std::size_t>(index.row())]);
    return {};
}

void LinesModel::setLines(Lines lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

void LinesModel::add(std::string line) {
    beginInsertRows(QModelIndex(), lines_.count(), lines_.count());
    lines_.add(std::move(line));
    endInsertRows();
}

void LinesModel::clear() {
    if (lines_.empty()) return;
    beginResetModel();
    lines_.clear();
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
