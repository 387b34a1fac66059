/*
 * Shows a chart library as a searchable table and runs the commands on its charts. The library
 * holds the charts, while the table model holds only a list of positions into it, so the filter
 * can narrow the view without copying a chart. Row numbers are turned into library positions by
 * the model before a handler touches the library. Those positions go stale as soon as the
 * library's list changes, so the handlers that change it run the filter again afterwards, which
 * also refreshes the count and the buttons. Opening and loading charts is passed on to the frame
 * as file paths, and dialogs and messages go through the platform.
 */
#include "library/library_window.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "almanac/atlas.h"
#include "library/aaf.h"
#include "ui/error.h"
#include "ui/guard.h"

namespace library {

namespace {

// The problems of an import or export, at most a screenful of them.
std::string problemList(const std::vector<AafProblem>& problems) {
    std::string text;
    // With 23 problems, 20 are written out and the last line reads "... and 3 more"; with exactly
    // 20 that line is left out.
    const std::size_t shown = std::min<std::size_t>(problems.size(), 20);
    for (std::size_t i = 0; i < shown; ++i) {
        const AafProblem& p = problems[i];
        // Each entry starts with its own line break, so the callers can put the result straight
        // after the colon of their heading.
        text += "\n";
        // A line number of 0 stands for no line and leaves the prefix out.
        if (p.line) text += "line " + std::to_string(p.line) + ": ";
        text += p.entry + " - " + p.reason;
    }
    if (problems.size() > shown)
        text += "\n... and " + std::to_string(problems.size() - shown) + " more";
    return text;
}

}  // namespace

// ---------------------------------------------------------------- the list

void ChartListModel::show(const ChartLibrary* library, std::vector<std::size_t> rows) {
    // The reset makes the view drop its current row and selection, which refer to the old rows.
    // The model keeps a bare pointer, so the library must outlive its use here, and the rows must
    // be positions in the library's list as it stands now.
    beginResetModel();
    library_ = library;
    rows_ = std::move(rows);
    endResetModel();
}

int ChartListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell of the table, and cells have no children. Without the 0 the tree
    // view would find the same rows again beneath each row.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ChartListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant ChartListModel::data(const QModelIndex& index, int role) const {
    // Only the row is checked against the filtered rows; the position found there is used on the
    // library's list unchecked. That is why the rows have to be renewed whenever that list
    // changes.
    if (role != Qt::DisplayRole || !library_ || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= rows_.size())
        return {};
    const ChartHeader& h = library_->charts()[rows_[static_cast<std::size_t>(index.row())]].header;
    switch (index.column()) {
        case 0: return ui::showText(h.name);
        case 1: return ui::showText(headerDate(h));
        case 2: return ui::showText(headerTime(h));
        // The last column prefers the place's name and falls back on the raw place field where the
        // name is empty.
        default: return ui::showText(h.placeName.empty() ? h.place : h.placeName);
    }
}

QVariant ChartListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles stand in the column order of data(), and their number matches columnCount(); a
    // new column has to be added in all three places.
    static const char* const titles[] = {"Name", "Date", "Time", "Place"};
    return section >= 0 && section < 4 ? QString::fromLatin1(titles[section]) : QVariant();
}

// ---------------------------------------------------------------- the window

std::string ChartLibraryWindow::folderOf(const ui::Platform& platform) {
    return platform.dataFile("charts");
}

ChartLibraryWindow::ChartLibraryWindow(ui::Platform& platform, ui::FrameSeam& frame,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), platform_(platform), frame_(frame),
      library_(folderOf(platform)) {
    setWindowTitle(QStringLiteral("Charts"));
    SearchEdit = new QLineEdit(this);
    SearchEdit->setPlaceholderText(QStringLiteral("Search names, dates and places"));
    SearchEdit->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"), this);
    // The buddy makes the label's Alt+S put the cursor in the search field. The letters marked in
    // the button captions are all different from it and from each other, which is why Delete uses
    // its l: the d belongs to the dial.
    searchLabel->setBuddy(SearchEdit);

    ChartItems = new ChartListModel(this);
    ChartList = new QTreeView(this);
    ChartList->setModel(ChartItems);
    ChartList->setRootIsDecorated(false);
    ChartList->setUniformRowHeights(true);
    // Several rows can be chosen for deleting and exporting; the other chart commands take the
    // current row alone.
    ChartList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ChartList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ChartList->setAllColumnsShowFocus(true);
    ChartList->header()->setStretchLastSection(true);
    CountLabel = new QLabel(this);

    // Builds a command button whose click runs a member function inside ui::guarded. The handler
    // is captured by value because the click comes long after this call has returned.
    auto button = [this](const QString& caption, const QString& hint, void (ChartLibraryWindow::*handler)()) {
        auto* b = new QPushButton(caption, this);
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this,
                ui::guarded(platform_, [this, handler] { (this->*handler)(); }));
        return b;
    };
    OpenDialButton = button(QStringLiteral("Open in new &dial"),
                            QStringLiteral("A new dial on the chart's midpoints"),
                            &ChartLibraryWindow::OpenDialClick);
    TransitButton = button(QStringLiteral("As &transit chart"),
                           QStringLiteral("The active dial's transit chart"),
                           &ChartLibraryWindow::TransitClick);
    ProgressedButton = button(QStringLiteral("As &progressed chart"),
                              QStringLiteral("The active dial's progressed chart"),
                              &ChartLibraryWindow::ProgressedClick);
    NatalButton = button(QStringLiteral("As &natal chart of the formulae"),
                         QStringLiteral("The formula window's natal chart"),
                         &ChartLibraryWindow::NatalClick);
    RenameButton = button(QStringLiteral("&Rename..."), QStringLiteral("Give the chart a new name"),
                          &ChartLibraryWindow::RenameClick);
    DeleteButton = button(QStringLiteral("De&lete..."),
                          QStringLiteral("Move the chosen charts to the trash"),
                          &ChartLibraryWindow::DeleteClick);
    ImportButton = button(QStringLiteral("&Import..."),
                          QStringLiteral("Add the charts of an exchange file (AAF)"),
                          &ChartLibraryWindow::ImportClick);
    ExportButton = button(QStringLiteral("&Export..."),
                          QStringLiteral("Write the chosen charts as an exchange file (AAF)"),
                          &ChartLibraryWindow::ExportClick);
    ExportAllButton = button(QStringLiteral("Export &all..."),
                             QStringLiteral("Write the whole library as an exchange file (AAF)"),
                             &ChartLibraryWindow::ExportAllClick);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

    auto* search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(SearchEdit, 1);
    auto* commands = new QVBoxLayout;
    for (QPushButton* b : {OpenDialButton, TransitButton, ProgressedButton, NatalButton})
        commands->addWidget(b);
    commands->addSpacing(12);
    for (QPushButton* b : {RenameButton, DeleteButton}) commands->addWidget(b);
    commands->addSpacing(12);
    for (QPushButton* b : {ImportButton, ExportButton, ExportAllButton}) commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(CloseButton);
    auto* body = new QHBoxLayout;
    auto* listSide = new QVBoxLayout;
    listSide->addLayout(search);
    listSide->addWidget(ChartList, 1);
    listSide->addWidget(CountLabel);
    body->addLayout(listSide, 1);
    body->addLayout(commands);
    setLayout(body);
    resize(760, 460);

    connect(SearchEdit, &QLineEdit::textChanged, this,
            ui::guarded(platform_, [this] { SearchEditChange(); }));
    connect(ChartList, &QTreeView::activated, this,
            ui::guarded(platform_, [this] { OpenDialClick(); }));
    // The selection model is made by setModel(), so this connection has to come after it; setting
    // another model later would leave it tied to the old one.
    connect(ChartList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateButtons(); });
    // Delete removes, Ctrl+F searches, Escape closes (Ctrl+W stays the formula window's key).
    auto* del = new QShortcut(QKeySequence::Delete, ChartList);
    // The key counts only while the list itself has the focus, so Delete in the search field still
    // deletes text and no charts.
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, ui::guarded(platform_, [this] { DeleteClick(); }));
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        SearchEdit->setFocus();
        SearchEdit->selectAll();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Comes last because it fills the list, the count label and the button states, all of which
    // must exist by now.
    reload();
}

void ChartLibraryWindow::reload() {
    library_.reload();
    // The search text is still in its field, so the same filter is applied to the list just read.
    SearchEditChange();
}

void ChartLibraryWindow::SearchEditChange() {
    std::vector<std::size_t> rows = library_.filter(ui::fromShown(SearchEdit->text()));
    const std::size_t shown = rows.size();
    // The number of rows was taken before this line because the vector is moved away here.
    ChartItems->show(&library_, std::move(rows));
    CountLabel->setText(QStringLiteral("%1 of %2 charts in %3")
                            .arg(shown)
                            .arg(library_.charts().size())
                            .arg(QDir::toNativeSeparators(ui::showText(library_.folder()))));
    // The reset left no current row, so the first match becomes the chosen one and Enter in the
    // list can open it at once. With no match there is none, and current() returns nothing.
    if (shown) ChartList->setCurrentIndex(ChartItems->index(0, 0));
    // Called directly because a selection model that is reset sends no selectionChanged, so an
    // empty result would otherwise leave the buttons enabled.
    updateButtons();
}

void ChartLibraryWindow::updateButtons() {
    // Asks for the current row, not the selection: Delete and Export fall back on the current row
    // when nothing is selected.
    const bool chosen = ChartList->currentIndex().isValid();
    for (QPushButton* b : {OpenDialButton, TransitButton, ProgressedButton, NatalButton,
                           RenameButton, DeleteButton, ExportButton})
        b->setEnabled(chosen);
    // Depends on the whole library and not on the filter, so it stays enabled when a search finds
    // nothing.
    ExportAllButton->setEnabled(!library_.charts().empty());
}

std::optional<std::size_t> ChartLibraryWindow::current() {
    const QModelIndex index = ChartList->currentIndex();
    if (!index.isValid()) return std::nullopt;
    // Turns the row of the filtered table into a position in the library: if the filter let
    // through positions 3 and 7, row 1 gives 7.
    return ChartItems->chartAt(index.row());
}

void ChartLibraryWindow::OpenDialClick() {
    if (auto at = current()) {
        const LibraryChart& chart = library_.charts()[*at];
        // A new dial needs both files, the midpoint data first and the chart second; the three
        // commands below pass the chart file alone.
        frame_.openDialOnChart(library_.midpointPath(chart), library_.chartPath(chart));
    }
}

void ChartLibraryWindow::TransitClick() {
    if (auto at = current()) frame_.loadTransitChart(library_.chartPath(library_.charts()[*at]));
}

void ChartLibraryWindow::ProgressedClick() {
    if (auto at = current()) frame_.loadProgressedChart(library_.chartPath(library_.charts()[*at]));
}

void ChartLibraryWindow::NatalClick() {
    if (auto at = current()) frame_.loadNatalChart(library_.chartPath(library_.charts()[*at]));
}

void ChartLibraryWindow::RenameClick() {
    const auto at = current();
    if (!at) return;
    // A copy, since the list it comes from changes in the rename while the text is still needed
    // for the question and the comparison.
    const std::string old = library_.charts()[*at].header.name;
    const auto name = platform_.askText("Rename Chart", "New name of the chart:", old);
    // A cancelled question and an unchanged name both end here, before any file is touched.
    if (!name || *name == old) return;
    library_.rename(*at, *name);
    // Brings the rows in line with the changed list before they are searched below. It also
    // chooses the first row, which remains chosen if the new name no longer matches the search
    // text.
    SearchEditChange();
    // The renamed chart stays the chosen one where the filter still shows it.
    for (int row = 0; row < ChartItems->rowCount(); ++row)
        if (library_.charts()[ChartItems->chartAt(row)].header.name == *name) {
            ChartList->setCurrentIndex(ChartItems->index(row, 0));
            break;
        }
}

void ChartLibraryWindow::DeleteClick() {
    // A set keeps each position once and in ascending order, so the charts are deleted in list
    // order, whatever order they were selected in.
    std::set<std::size_t> chosen;
    for (const QModelIndex& index : ChartList->selectionModel()->selectedRows())
        chosen.insert(ChartItems->chartAt(index.row()));
    if (chosen.empty()) {
        if (auto at = current()) chosen.insert(*at);
    }
    if (chosen.empty()) return;
    const std::string question =
        chosen.size() == 1
            ? "Delete the chart \"" + library_.charts()[*chosen.begin()].header.name +
                  "\" and its midpoint data?"
            : "Delete these " + std::to_string(chosen.size()) + " charts and their midpoint data?";
    if (!platform_.askYesNo(question)) return;
    // The charts are remembered by base name because a position holds only until the list changes.
    // For positions 2 and 5, once the first chart is out of the list the second stands at 4.
    std::vector<std::string> bases;
    for (std::size_t at : chosen) bases.push_back(library_.charts()[at].base);
    const auto toTrash = [](const std::string& path) {
        // The answer false tells remove() that the file was not moved to the trash, and it then
        // deletes the file instead.
        return QFile::moveToTrash(ui::showText(path));
    };
    for (const std::string& base : bases) {
        const auto& charts = library_.charts();
        // Looked up afresh for every chart, in the list as the previous removal left it; a base
        // name no longer found is skipped.
        const auto it = std::find_if(charts.begin(), charts.end(),
                                     [&](const LibraryChart& c) { return c.base == base; });
        if (it == charts.end()) continue;
        try {
            library_.remove(static_cast<std::size_t>(it - charts.begin()), toTrash);
        } catch (...) {
            // Charts before the failing one are already gone, so the rows are renewed before the
            // error travels on. The charts after it are not tried.
            SearchEditChange();
            throw;
        }
    }
    SearchEditChange();
}

void ChartLibraryWindow::ImportClick() {
    ui::FileDialog dialog;
    dialog.title = "Import Charts";
    dialog.filter = "Exchange files (AAF)|*.aaf|All files|*";
    dialog.defaultExt = "aaf";
    const auto chosen = platform_.openFile(dialog);
    if (!chosen) return;
    const AafCharts read = readAaf(readExchangeFile(*chosen), almanac::townAtlas());
    // The charts that could be read are added even when other entries had problems; those are
    // listed in the message. An error raised here ends the import before the message is shown.
    addAll(library_, read.charts);
    SearchEditChange();
    std::string summary = "Imported " + std::to_string(read.charts.size()) +
                          (read.charts.size() == 1 ? " chart" : " charts") + " from " + *chosen +
                          ".";
    if (!read.problems.empty())
        summary += "\n\nNot imported (" + std::to_string(read.problems.size()) +
                   "):" + problemList(read.problems);
    platform_.message(summary);
}

void ChartLibraryWindow::ExportClick() {
    std::vector<ChartHeader> headers;
    // The headers are copied, so the export works on its own list. Only header data goes into the
    // exchange file; the charts' own files are not opened here.
    for (const QModelIndex& index : ChartList->selectionModel()->selectedRows())
        headers.push_back(library_.charts()[ChartItems->chartAt(index.row())].header);
    if (headers.empty())
        if (auto at = current()) headers.push_back(library_.charts()[*at].header);
    exportCharts(headers);
}

void ChartLibraryWindow::ExportAllClick() {
    std::vector<ChartHeader> headers;
    // Takes the library's list directly, so charts hidden by the search text are exported too.
    for (const LibraryChart& chart : library_.charts()) headers.push_back(chart.header);
    exportCharts(headers);
}

void ChartLibraryWindow::exportCharts(const std::vector<ChartHeader>& headers) {
    if (headers.empty()) return;
    ui::FileDialog dialog;
    dialog.title = "Export Charts";
    dialog.filter = "Exchange files (AAF)|*.aaf";
    dialog.defaultExt = "aaf";
    // A single chart named Hamburg proposes "Hamburg.aaf"; several charts share the fixed name.
    dialog.initialName = headers.size() == 1 ? safeFileBase(headers[0].name) + ".aaf" : "charts.aaf";
    const auto chosen = platform_.saveFile(dialog);
    if (!chosen) return;
    const AafText written = writeAaf(headers);
    ui::Lines lines = ui::Lines::parse(written.text);
    lines.saveToFile(*chosen);
    // The count comes from the writer and not from the number of headers, since some charts may
    // have been turned down; those follow with their reasons.
    std::string summary = "Exported " + std::to_string(written.written) +
                          (written.written == 1 ? " chart" : " charts") + " to " + *chosen + ".";
    if (!written.problems.empty())
        summary += "\n\nNot exported (" + std::to_string(written.problems.size()) +
                   "):" + problemList(written.problems);
    platform_.message(summary);
}

}  // namespace library
