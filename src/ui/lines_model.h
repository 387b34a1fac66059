// A list model over Lines, for the QListViews that show long result lists. A listing replaces
// all lines in one reset; the bytes stay as they were read, the view shows them decoded.
#pragma once

#include <QAbstractListModel>

#include "ui/lines.h"

namespace ui {

class LinesModel : public QAbstractListModel {
public:
    explicit LinesModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const Lines& lines() const { return lines_; }
    void setLines(Lines lines);          // one reset
    void add(std::string line);          // one row inserted at the end
    void clear();
    // Replaces the lines from a file by the rules of Lines::loadFromFile: on a file that cannot
    // be opened the model keeps its lines; on "Line too long" it shows the lines before it.
    void loadFromFile(const std::string& name);
    int count() const { return lines_.count(); }
    const std::string& at(long long i) const { return lines_.at(i); }

private:
    Lines lines_;
};

}  // namespace ui
