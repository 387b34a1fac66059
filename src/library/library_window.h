// The chart library's window: the charts of the data folder's charts/ with their name, date,
// time and place, a search field that filters as the user types, and the commands on the
// chosen chart: a new dial on its midpoints, the active dial's transit or progressed chart, the
// formula window's natal chart, rename, delete, and import and export of the exchange format.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <optional>
#include <vector>

#include "library/library.h"
#include "ui/frame_seam.h"
#include "ui/platform.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace library {

// The rows the filter lets through, as a table of name, date, time and place.
class ChartListModel : public QAbstractTableModel {
public:
    explicit ChartListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void show(const ChartLibrary* library, std::vector<std::size_t> rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The library's position of a row.
    std::size_t chartAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }

private:
    const ChartLibrary* library_ = nullptr;
    std::vector<std::size_t> rows_;
};

class ChartLibraryWindow : public QWidget {
public:
    // The library of the platform's data folder.
    ChartLibraryWindow(ui::Platform& platform, ui::FrameSeam& frame, QWidget* parent = nullptr);

    // Reads the folder again, keeping the search text.
    void reload();
    // The library's folder: charts/ in the data folder.
    static std::string folderOf(const ui::Platform& platform);

    // --- handlers
    void SearchEditChange();
    void OpenDialClick();
    void TransitClick();
    void ProgressedClick();
    void NatalClick();
    void RenameClick();
    void DeleteClick();
    void ImportClick();
    void ExportClick();     // the chosen charts
    void ExportAllClick();  // the whole library

    ChartLibrary& chartLibrary() { return library_; }

    QLineEdit* SearchEdit = nullptr;
    QTreeView* ChartList = nullptr;
    ChartListModel* ChartItems = nullptr;
    QLabel* CountLabel = nullptr;
    QPushButton* OpenDialButton = nullptr;
    QPushButton* TransitButton = nullptr;
    QPushButton* ProgressedButton = nullptr;
    QPushButton* NatalButton = nullptr;
    QPushButton* RenameButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* ImportButton = nullptr;
    QPushButton* ExportButton = nullptr;
    QPushButton* ExportAllButton = nullptr;
    QPushButton* CloseButton = nullptr;

private:
    // The chart of the current row; none (with a word to the user) when no row is chosen.
    std::optional<std::size_t> current();
    void updateButtons();
    void exportCharts(const std::vector<ChartHeader>& headers);

    ui::Platform& platform_;
    ui::FrameSeam& frame_;
    ChartLibrary library_;
};

}  // namespace library
