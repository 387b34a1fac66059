// The frame's commands on computed transits: "Transits for..." and "Transits for now" (also the
// "Now" button) for the active dial, the setting that computes today's transit chart at start,
// and the note of the first dial when n.chf is not of today.
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "almanac/computed_charts.h"
#include "almanac/dialog_fields.h"
#include "almanac/sky.h"
#include "almanac/transits_dialog.h"
#include "dial/dial_window.h"
#include "frame/main_form.h"
#include "ui/guard.h"
#include "ui/speed_bar.h"

void TMainForm::createTransitItems() {
    auto item = [this](const QString& caption, const QString& hint, void (TMainForm::*handler)()) {
        auto* action = new QAction(caption, File1);
        ui::applyHint(action, hint);
        connect(action, &QAction::triggered, this,
                ui::guarded(platform_, [this, handler] { (this->*handler)(); }));
        File1->insertAction(FileCloseItem, action);
        return action;
    };
    TransitsForItem = item(QStringLiteral("&Transits for..."),
                           QStringLiteral("Compute the transits of a moment and place for the "
                                          "active dial"),
                           &TMainForm::TransitsForItemClick);
    TransitsNowItem = item(QStringLiteral("Transits for n&ow"),
                           QStringLiteral("Compute the transits of this moment for the active dial"),
                           &TMainForm::TransitsNowItemClick);
    StartChartItem = item(QStringLiteral("Today's transit chart at &start..."),
                          QStringLiteral("Compute today's transit chart when the program starts"),
                          &TMainForm::StartChartItemClick);
    StartChartItem->setCheckable(true);
    StartChartItem->setChecked(almanac::startChartSetting().enabled);
    File1->insertSeparator(FileCloseItem);

    SpeedButton10 = addSpeedButton(QStringLiteral("Now"),
                                   QStringLiteral("Transits for now: this moment's chart as the "
                                                  "dial's transit chart"),
                                   &TMainForm::SpeedButton10Click);
    // Beside "Tr", which names the transit file.
    auto* bar = static_cast<QHBoxLayout*>(SpeedPanel->layout());
    bar->removeWidget(SpeedButton10);
    bar->insertWidget(bar->indexOf(SpeedButton2) + 1, SpeedButton10);
}

void TMainForm::TransitsForItemClick() {
    if (TMDIChild* dial = activeDial()) dial->Transitsfor1Click();
}

void TMainForm::TransitsNowItemClick() {
    if (TMDIChild* dial = activeDial()) dial->Transitsfornow1Click();
}

void TMainForm::StartChartItemClick() {
    // Qt turns the mark over before it reports the choice; the setting alone sets it.
    almanac::StartChartDialog dialog(platform_, platform_.dataDir(), this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const bool enabled = almanac::startChartSetting().enabled;
    StartChartItem->setChecked(enabled);
    if (!accepted) return;
    // The setting holds from now on, not only from the next start.
    if (enabled)
        computeStartChart();
    else
        platform_.setDataFileStandIn("n.chf", "");
}

void TMainForm::computeStartChart() {
    const almanac::StartChartSetting setting = almanac::startChartSetting();
    if (!setting.enabled) return;
    const almanac::TransitRequest now = almanac::transitsNow(setting.place);
    ui::Lines chart;
    try {
        chart = almanac::transitChart(now);
    } catch (const almanac::SkyError& e) {
        platform_.message(std::string(almanac::kOutsideEphemeris) + " (" + e.what() + ")");
        return;
    }
    chart.saveToFile(setting.file);
    // Another file than n.chf is read in its place; n.chf itself was written over.
    const QString own = QFileInfo(ui::showText(platform_.dataFile("n.chf"))).absoluteFilePath();
    if (QFileInfo(ui::showText(setting.file)).absoluteFilePath() != own)
        platform_.setDataFileStandIn("n.chf", setting.file);
}

void TMainForm::noteStaleTransitChart(TMDIChild* dial) {
    if (staleChartNoted_) return;
    staleChartNoted_ = true;
    const std::string name = platform_.dataFile("n.chf");
    const QFileInfo file(ui::showText(name));
    if (!file.isFile()) return;
    // The chart's own moment where its header gives one, else the day it was written.
    QDate day = file.lastModified().date();
    ui::Lines lines;
    try {
        lines.loadFromFile(name);
    } catch (const ui::Error&) {
        return;
    }
    if (const auto moment = almanac::chartMoment(lines)) {
        const auto seconds = static_cast<qint64>((moment->jdUt - 2440587.5) * 86400.0);
        day = QDateTime::fromSecsSinceEpoch(seconds).date();
    }
    if (!day.isValid() || day >= QDate::currentDate()) return;
    dial->appendPad("n.chf is the chart of " + day.toString(Qt::ISODate).toStdString() +
                    ", not of today: \"Transits for now\" (the Dial menu or the Now button) "
                    "loads this moment's transits, and \"Today's transit chart at start...\" "
                    "computes them whenever the program starts.");
}
