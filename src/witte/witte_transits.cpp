// The formula window's computed transit charts: "Transits for..." and "Transits for now" write
// the chart of a moment beside the natal chart and load it as the transit chart, so that the
// "Hits by" lists use it.
#include <QFileInfo>

#include "almanac/computed_charts.h"
#include "almanac/dialog_fields.h"
#include "almanac/sky.h"
#include "almanac/transits_dialog.h"
#include "witte/witte_window.h"

namespace {

// The name of a file beside another.
std::string beside(const std::string& file, const std::string& name) {
    return (QFileInfo(ui::showText(file)).absolutePath() + QStringLiteral("/")).toStdString() +
           name;
}

}  // namespace

void TWitte::Transitsfor1Click() {
    // Without a natal chart there is no folder and no place: it is asked for first.
    if (TChart.empty()) Open1Click();
    if (TChart.empty()) return;
    almanac::TransitsDialog dialog(platform_, almanac::chartPlace(TChart), this);
    if (dialog.exec() != QDialog::Accepted || !dialog.computed()) return;
    const std::string name =
        beside(natalFileName_, almanac::transitFileName(dialog.computed()->request));
    dialog.computed()->chart.saveToFile(name);
    loadTransitChart(name);
    if (auto note = almanac::takeFallbackNote()) platform_.message(*note);
}

void TWitte::Transitsfornow1Click() {
    if (TChart.empty()) Open1Click();
    if (TChart.empty()) return;
    const std::optional<almanac::TransitRequest> now = almanac::transitsNowFor(TChart);
    if (!now) {
        Transitsfor1Click();
        return;
    }
    ui::Lines chart;
    try {
        chart = almanac::transitChart(*now);
    } catch (const almanac::SkyError& e) {
        platform_.message(std::string(almanac::kOutsideEphemeris) + " (" + e.what() + ")");
        return;
    }
    const std::string name = beside(natalFileName_, almanac::transitFileName(*now));
    chart.saveToFile(name);
    loadTransitChart(name);
    if (auto note = almanac::takeFallbackNote()) platform_.message(*note);
}
