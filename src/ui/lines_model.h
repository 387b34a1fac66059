// A list model over Lines, for the QListViews that show long result lists. A listing replaces
// all lines in one reset; the bytes stay as they were read, the view shows them decoded.
#pragma once

#include <QAbstractListModel>
#include <QFontMetrics>
#include <optional>
#include <string>
#include <unordered_map>

#include "ui/lines.h"

class QWidget;

namespace ui {

class LinesModel : public QAbstractListModel {
public:
    explicit LinesModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const Lines& lines() const { return lines_; }
    void setLines(Lines lines);          // one reset
    // The same, giving back the lines shown until now, so that a caller that lists again and
    // again may write the next listing into their room.
    Lines replaceLines(Lines lines);
    void clear();
    // Replaces the lines from a file by the rules of Lines::loadFromFile: on a file that cannot
    // be opened the model keeps its lines; on "Line too long" it shows the lines before it.
    // A grouping, when given, is that of Lines::loadFromFile; the progress dialog of a long
    // read belongs to parent (by default the active window).
    void loadFromFile(const std::string& name, const Grouping* grouping = nullptr,
                      QWidget* parent = nullptr);
    int count() const { return lines_.count(); }
    std::string_view at(long long i) const { return lines_.at(i); }

    // For a view with uniform item sizes, which sizes every row like one sample row: every row
    // then reports the size of the longest line in this font, so that the view scrolls
    // sideways as far as the longest line reaches.
    void setUniformFont(const QFont& font) {
        metrics_.emplace(font);
        measured_.clear();
    }

private:
    void noteLongest();

    Lines lines_;
    std::size_t longest_ = 0;
    std::optional<QFontMetrics> metrics_;
    mutable std::optional<QSize> uniformSize_;
    // The sizes of the longest lines of the last lists, measured once each: a list refilled
    // on every step of a dial mostly has one of a few lines as its longest.
    mutable std::unordered_map<std::string, QSize> measured_;
};

}  // namespace ui
