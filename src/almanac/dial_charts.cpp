// The dial window's computed charts: "Transits for...", "Transits for now" and "Progressed
// chart for...". Each computes a chart file from the dial's natal chart, writes it in the
// natal chart's folder and loads it as a chart file chosen by hand is loaded, then lists the
// dial again so that the new bodies show at once.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "almanac/computed_charts.h"
#include "almanac/dialog_fields.h"
#include "almanac/sky.h"
#include "almanac/progressed_dialog.h"
#include "almanac/transits_dialog.h"
#include "dial/dial_window.h"
#include "ui/guard.h"
#include "ui/load_progress.h"

namespace {

QString shownName(const std::string& bytes) { return ui::showText(bytes); }

// The folder of the natal chart, with its separator.
std::string folderOf(const std::string& file) {
    return (QFileInfo(shownName(file)).absolutePath() + QStringLiteral("/")).toStdString();
}

ui::Lines readChart(QWidget* window, const std::string& name) {
    ui::Lines lines;
    ui::loadAnewWithProgress(window, lines, name);
    return lines;
}

}  // namespace

void TMDIChild::buildAlmanacMenus() {
    Progressedchartfor1 = new QAction(QStringLiteral("P&rogressed chart for..."), Ephemeris2);
    Progressedchartfor1->setStatusTip(
        QStringLiteral("Compute the progressed chart of the natal chart for a date and load it"));
    connect(Progressedchartfor1, &QAction::triggered, this,
            ui::guarded(platform_, [this] { Progressedchartfor1Click(); }));
    // Next to the loading of a progressed chart file.
    QAction* after = nullptr;
    const QList<QAction*> actions = Ephemeris2->actions();
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (actions[i]->text() == QStringLiteral("Load progressed chart data") && i + 1 < actions.size())
            after = actions[i + 1];
    Ephemeris2->insertAction(after, Progressedchartfor1);
}

std::optional<std::string> TMDIChild::askNatalChart() {
    if (!natalChart_.empty()) return natalChart_;
    ui::FileDialog dialog;
    dialog.title = "Select the natal chart of this dial";
    dialog.filter = "Chart Files|*.chf";
    dialog.defaultExt = "chf";
    const std::optional<std::string> chosen = platform_.openFile(dialog);
    if (chosen) setNatalChartFile(*chosen);
    return chosen;
}

void TMDIChild::writeAndLoadTransits(const ui::Lines& chart, const std::string& fileName) {
    const std::string name = folderOf(natalChart_) + fileName;
    chart.saveToFile(name);
    state_.TChart = dial::TTransit{};
    loadTransitChart(name);
    ProcessData(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
}

void TMDIChild::writeAndLoadProgressed(const ui::Lines& chart, const std::string& fileName) {
    const std::string name = folderOf(natalChart_) + fileName;
    chart.saveToFile(name);
    loadProgressedFile(name);
    ProcessData(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
}

void TMDIChild::Transitsfor1Click() {
    const std::optional<std::string> natal = askNatalChart();
    if (!natal) return;
    almanac::TransitsDialog dialog(platform_, almanac::chartPlace(readChart(this, *natal)), this);
    if (dialog.exec() != QDialog::Accepted || !dialog.computed()) return;
    const almanac::ComputedTransits& made = *dialog.computed();
    writeAndLoadTransits(made.chart, almanac::transitFileName(made.request));
    if (auto note = almanac::takeFallbackNote()) platform_.message(*note);
}

void TMDIChild::Transitsfornow1Click() {
    const std::optional<std::string> natal = askNatalChart();
    if (!natal) return;
    const std::optional<almanac::TransitRequest> now =
        almanac::transitsNowFor(readChart(this, *natal));
    // Without a place to stand on, the moment is asked for with the place.
    if (!now) {
        Transitsfor1Click();
        return;
    }
    const almanac::TransitRequest& request = *now;
    ui::Lines chart;
    try {
        chart = almanac::transitChart(request);
    } catch (const almanac::SkyError& e) {
        platform_.message(std::string(almanac::kOutsideEphemeris) + " (" + e.what() + ")");
        return;
    }
    writeAndLoadTransits(chart, almanac::transitFileName(request));
    if (auto note = almanac::takeFallbackNote()) platform_.message(*note);
}

void TMDIChild::Progressedchartfor1Click() {
    const std::optional<std::string> natal = askNatalChart();
    if (!natal) return;
    ui::Lines lines = readChart(this, *natal);
    // A chart the progressions cannot start from is said before any date is asked for.
    std::string problem;
    if (!almanac::isChart(lines))
        problem = "is not a chart file: it needs the eleven body lines (\"Sun : 15Ari23\") on "
                  "its lines 4 to 14.";
    else if (!almanac::chartMoment(lines))
        problem = "does not give its moment of birth: a chart made by \"New chart...\" says it "
                  "on its second line, as \"(1982-05-07 15:17 UT)\", and its place on the third.";
    if (!problem.empty()) {
        platform_.message("The natal chart " + *natal + " " + problem);
        return;
    }
    almanac::ProgressedDialog dialog(platform_, std::move(lines), *natal, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.computed()) return;
    const QFileInfo natalFile(shownName(*natal));
    writeAndLoadProgressed(dialog.computed()->chart,
                           almanac::progressedFileName(natalFile.completeBaseName().toStdString(),
                                                       dialog.method(), *dialog.target()));
    if (auto note = almanac::takeFallbackNote()) platform_.message(*note);
}
