// The frame's side of the chart library: its window, and what the library asks of the dials and
// the formula window.
#include <QLabel>

#include "almanac/new_chart_dialog.h"
#include "dial/dial_window.h"
#include "frame/main_form.h"
#include "library/library_window.h"
#include "dial/file_names.h"
#include "ui/platform.h"
#include "ui/recent_files.h"
#include "witte/witte_window.h"

void TMainForm::ChartsItemClick() { openChartLibrary(); }

std::function<almanac::NewChartResult(const ui::Lines&)> TMainForm::chartKeeper() {
    return [this](const ui::Lines& chart) {
        library::ChartLibrary shelf(library::ChartLibraryWindow::folderOf(platform_));
        const std::string base = shelf.add(chart);
        if (chartLibrary_) chartLibrary_->reload();
        const std::string folder = shelf.folder() + "/";
        return almanac::NewChartResult{folder + base + ".chf", folder + base + ".mxf"};
    };
}

QWidget* TMainForm::openChartLibrary() {
    if (!chartLibrary_) {
        chartLibrary_ = new library::ChartLibraryWindow(platform_, *this, this);
        chartLibrary_->setAttribute(Qt::WA_DeleteOnClose);
        chartLibrary_->setWindowIcon(windowIcon());
    } else {
        // Charts made or changed elsewhere since.
        chartLibrary_->reload();
    }
    chartLibrary_->show();
    chartLibrary_->raise();
    chartLibrary_->activateWindow();
    return chartLibrary_;
}

void TMainForm::openDialOnChart(const std::string& midpointFile, const std::string& chartFile) {
    const int n = MDIChildCount();
    if (n > Dial) {
        platform_.message("No more Dials. Please!");
        return;
    }
    TMDIChild* dial = CreateMDIChild(QStringLiteral("Dial %1").arg(n + 1));
    dial->Label2->setText(ui::showText(midpointFile));
    dial->setCaption(ui::showText(midpointFile));
    dial->appendPad("Chart file is : " + chartFile);
    dial->appendPad("Midpoint data for :" + midpointFile);
    dial->loadMidpointFile(midpointFile, 0);
    dial->setNatalChartFile(chartFile);
    ui::RecentFiles::add(midpointFile);
}

void TMainForm::openRecent(const std::string& name) {
    if (dial::isChartFileName(name)) {
        TMDIChild* dial = activeDial();
        if (!dial) {
            platform_.message("Please open a dial first: a chart file becomes the active dial's "
                              "transit chart.");
            return;
        }
        dial->openFile(name);
        return;
    }
    const int n = MDIChildCount();
    if (n > Dial) {
        platform_.message("No more Dials. Please!");
        return;
    }
    CreateMDIChild(QStringLiteral("Dial %1").arg(n + 1))->openFile(name);
}

void TMainForm::loadTransitChart(const std::string& chartFile) {
    TMDIChild* dial = activeDial();
    if (!dial) {
        platform_.message("Please open a dial first: the transit chart is the active dial's.");
        return;
    }
    dial->appendPad(platform_.shortDate());
    dial->loadTransitChart(chartFile);
    ui::RecentFiles::add(chartFile);
}

void TMainForm::loadProgressedChart(const std::string& chartFile) {
    TMDIChild* dial = activeDial();
    if (!dial) {
        platform_.message("Please open a dial first: the progressed chart is the active dial's.");
        return;
    }
    dial->loadProgressedFile(chartFile);
}

void TMainForm::loadNatalChart(const std::string& chartFile) {
    Witte->loadNatalFile(chartFile);
    Witte->bringToFront();
}

library::ChartLibraryWindow* TMainForm::chartLibraryWindow() const { return chartLibrary_; }
