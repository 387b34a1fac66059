// The computed charts through the windows: "Transits for now", "Transits for..." and
// "Progressed chart for..." leave the dial as opening the written file by hand does; the dial's
// natal chart, asked for once where it is not known; bad natal charts and dates; the formula
// window's transits; the note on a stale n.chf and today's chart at start.
#include <optional>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <functional>

#include "almanac/chart_writer.h"
#include "almanac/computed_charts.h"
#include "almanac/place_fields.h"
#include "almanac/progressed_dialog.h"
#include "almanac/transits_dialog.h"
#include "dial/midpoint_writer.h"
#include "support/settings.h"
#include "support/window_test.h"
#include "witte/witte_window.h"

namespace {

using almanac::ProgressedDialog;
using almanac::TransitsDialog;

// Acts on the modal dialog of type D as soon as it shows; act must close it.
template <class D>
void onModal(std::function<void(D&)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog of the kind expected";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        act(*dialog);
    });
}

almanac::Date today() {
    const QDate d = QDate::currentDate();
    return {d.year(), d.month(), d.day()};
}

// What a dial shows of its transit and progressed charts and of its listing.
struct Seen {
    std::vector<std::string> transit, progressed;
    bool chartSelected = false, progressedSelected = false;
    std::string trFile;
    QString label6, edit5, padFromLoad;
    double degree = 0;
    int points = 0;
    std::vector<std::string> results;
    friend bool operator==(const Seen&, const Seen&) = default;
};

class DialChartsTest : public testsupport::WindowTest {
protected:
    std::optional<testsupport::OwnSettings> settings_;
    void SetUp() override {
        WindowTest::SetUp();
        settings_.emplace(path("settings"));
        QSettings().clear();
        const ui::Lines natal = almanac::chartFile(request());
        natal.saveToFile(path("mary.chf"));
        dial::writeMidpoints(natal).saveToFile(path("mary.mxf"));
        dial::writeMidpoints(natal).saveToFile(path("transit.mxf"));
        natal.saveToFile(path("zeva/n.chf"));
    }
    void TearDown() override {
        WindowTest::TearDown();
        settings_.reset();
    }

    static almanac::ChartRequest request() {
        almanac::ChartRequest r;
        r.name = "Mary";
        r.date = {1982, 5, 7};
        r.minuteOfDay = 11 * 60 + 17;
        r.zoneMinutes = -240;
        r.latitude = 42.6167;
        r.longitude = -75.3333;
        return r;
    }

    // A dial on mary.mxf, with mary.chf beside it, at 100 degrees.
    TMDIChild* maryDial() {
        TMDIChild* d = newDial();
        platform_.openAnswers.push_back(path("mary.mxf"));
        d->Open1Click();
        d->setScrollBarPosition(100);
        return d;
    }

    Seen seen(TMDIChild* d, const std::string& padFrom) {
        const dial::DialState& s = state();
        Seen v;
        v.transit = s.TChart.items();
        v.progressed = s.TPChart.items();
        v.chartSelected = s.ChFileSelected;
        v.progressedSelected = s.PChFileSelected;
        v.trFile = s.trFile;
        v.label6 = d->Label6->text();
        v.edit5 = d->Edit5->text();
        const QString pad = d->Memo1->toPlainText();
        v.padFromLoad = pad.mid(pad.lastIndexOf(QString::fromStdString(padFrom)));
        v.degree = s.Midp.degree;
        v.points = s.Npoint;
        v.results = d->ListBox1Items->lines().items();
        return v;
    }

    static std::vector<std::string> fileLines(const std::string& name) {
        ui::Lines lines;
        lines.loadFromFile(name);
        return lines.items();
    }
};

TEST_F(DialChartsTest, TheDialKnowsTheChartBesideItsMidpointFile) {
    TMDIChild* d = maryDial();
    EXPECT_EQ(path("mary.chf"), d->natalChartFile());
    EXPECT_EQ(QString::fromStdString(path("mary.chf")), d->Edit6->text());
    EXPECT_EQ(QStringLiteral("Natal chart"), d->Label13->text());
    // A midpoint file without a chart beside it: none known.
    dial::writeMidpoints(almanac::chartFile(request())).saveToFile(path("other.mxf"));
    platform_.openAnswers.push_back(path("other.mxf"));
    d->Open1Click();
    EXPECT_EQ("", d->natalChartFile());
    EXPECT_TRUE(d->Edit6->text().isEmpty());
}

// "Transits for now" writes the chart beside the natal chart and leaves the dial exactly as
// opening that file as the transit chart and listing again does.
TEST_F(DialChartsTest, TransitsForNowLoadAsTheFileOpenedByHand) {
    TMDIChild* d = maryDial();
    d->Transitsfornow1Click();
    ASSERT_TRUE(platform_.errors.empty()) << platform_.errors.front();
    const std::string written = state().trFile;
    EXPECT_EQ(path(""), QFileInfo(QString::fromStdString(written)).absolutePath().toStdString() + "/");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(written)).fileName().startsWith("transits-"));
    EXPECT_EQ(fileLines(written), state().TChart.items());
    // At the natal place, this computer's zone and the present minute.
    const auto moment = almanac::chartMoment(state().TChart);
    ASSERT_TRUE(moment);
    EXPECT_NEAR(42.6167, moment->latitude, 1e-9);
    const double nowJd = 2440587.5 + QDateTime::currentSecsSinceEpoch() / 86400.0;
    EXPECT_NEAR(nowJd, moment->jdUt, 2.0 / 1440);
    EXPECT_TRUE(platform_.openAsked.size() == 1) << "the natal chart was known";
    const Seen computed = seen(d, "Transit file is : ");
    EXPECT_NE(std::string::npos, d->Memo1->toPlainText().toStdString().find(
                                     "Transit file is : " + written));
    // The transit bodies are in the listing at once.
    EXPECT_NE(computed.results, std::vector<std::string>{});

    frame_.reset();
    TMDIChild* byHand = maryDial();
    platform_.openAnswers.push_back(written);
    byHand->Open1Click();
    byHand->ProcessData(state().Midp.degree, state().Midp.hn, state().Npoint);
    EXPECT_EQ(computed, seen(byHand, "Transit file is : "));
}

TEST_F(DialChartsTest, ProgressedChartForLoadsAsTheFileLoadedByHand) {
    TMDIChild* d = maryDial();
    onModal<ProgressedDialog>([](ProgressedDialog& dialog) {
        EXPECT_EQ(today(), dialog.DateEdit->date());
        EXPECT_TRUE(dialog.SecondaryButton->isChecked());
        dialog.SolarArcButton->setChecked(true);
        dialog.DateEdit->lineEdit()->setText(QStringLiteral("2026-12-25"));
        dialog.OkClick();
    });
    d->Progressedchartfor1Click();
    ASSERT_TRUE(platform_.messages.empty()) << platform_.messages.front();
    const std::string written = path("mary-solar-arc-2026-12-25.prg");
    EXPECT_EQ(QString::fromStdString(written), d->Edit5->text());
    EXPECT_EQ(fileLines(written), state().TPChart.items());
    ui::Lines natal;
    natal.loadFromFile(path("mary.chf"));
    EXPECT_EQ(almanac::progressedChart(natal, "Mary", almanac::Progression::SolarArc,
                                       {2026, 12, 25})
                  .chart.items(),
              state().TPChart.items());
    const Seen computed = seen(d, "Progressed file is : ");

    frame_.reset();
    TMDIChild* byHand = maryDial();
    platform_.openAnswers.push_back(written);
    byHand->Loadprogressedchartdata1Click();
    byHand->ProcessData(state().Midp.degree, state().Midp.hn, state().Npoint);
    EXPECT_EQ(computed, seen(byHand, "Progressed file is : "));

    // The method chosen is offered again.
    onModal<ProgressedDialog>([](ProgressedDialog& dialog) {
        EXPECT_TRUE(dialog.SolarArcButton->isChecked());
        dialog.reject();
    });
    byHand->Progressedchartfor1Click();
}

// Where the dial does not know its natal chart it asks once, and keeps the answer.
TEST_F(DialChartsTest, TheNatalChartIsAskedForOnce) {
    dial::writeMidpoints(almanac::chartFile(request())).saveToFile(path("alone.mxf"));
    TMDIChild* d = newDial();
    platform_.openAnswers.push_back(path("alone.mxf"));
    d->Open1Click();
    ASSERT_EQ("", d->natalChartFile());
    d->Transitsfornow1Click();  // cancelled: nothing happens
    EXPECT_EQ("n.chf", state().trFile);
    platform_.openAnswers.push_back(path("mary.chf"));
    d->Transitsfornow1Click();
    EXPECT_EQ(path("mary.chf"), d->natalChartFile());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(state().trFile)).fileName().startsWith("transits-"));
    const std::size_t asked = platform_.openAsked.size();
    d->Transitsfornow1Click();
    EXPECT_EQ(asked, platform_.openAsked.size());
    EXPECT_EQ("Select the natal chart of this dial", platform_.openAsked.back().title);
}

TEST_F(DialChartsTest, BadNatalChartsAndDatesLoadNothing) {
    TMDIChild* d = maryDial();
    const dial::DialState before = state();
    // A hand-made chart gives no moment of birth; a file that is no chart at all.
    ui::Lines handMade = almanac::chartFile(request());
    std::vector<std::string> items = handMade.items();
    items[1] = "born in the morning";
    ui::Lines(items).saveToFile(path("hand.chf"));
    testsupport::writeFile(path("notes.chf"), "just notes\r\n");
    for (const char* name : {"hand.chf", "notes.chf"}) {
        d->setNatalChartFile(path(name));
        platform_.messages.clear();
        d->Progressedchartfor1Click();
        ASSERT_EQ(1u, platform_.messages.size()) << name;
        EXPECT_NE(std::string::npos, platform_.messages[0].find(path(name))) << platform_.messages[0];
        EXPECT_FALSE(state().PChFileSelected);
    }
    // A date before the birth is said, and the dialog stays open for another.
    d->setNatalChartFile(path("mary.chf"));
    platform_.messages.clear();
    onModal<ProgressedDialog>([this](ProgressedDialog& dialog) {
        dialog.DateEdit->lineEdit()->setText(QStringLiteral("1980-01-01"));
        dialog.OkClick();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(1u, platform_.messages.size());
        EXPECT_NE(std::string::npos, platform_.messages[0].find("before the birth"));
        // A date that does not exist is refused as typed.
        dialog.DateEdit->lineEdit()->setText(QStringLiteral("2026-02-31"));
        dialog.OkClick();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(2u, platform_.messages.size());
        EXPECT_NE(std::string::npos, platform_.messages[1].find("does not exist"))
            << platform_.messages[1];
        dialog.reject();
    });
    d->Progressedchartfor1Click();
    EXPECT_FALSE(state().PChFileSelected);
    EXPECT_TRUE(state().TPChart.empty());
    EXPECT_EQ(before.trFile, state().trFile);
    // A natal chart that cannot be read is the platform's error.
    d->setNatalChartFile(path("gone.chf"));
    EXPECT_THROW(d->Transitsfornow1Click(), ui::Error);
    EXPECT_EQ(before.trFile, state().trFile);
}

// The frame's "Transits for..." with its dialog: the natal place to start with, the moment
// typed, a wrong zone said; the place is remembered for the next time.
TEST_F(DialChartsTest, TransitsForThroughTheDialog) {
    maryDial();
    onModal<TransitsDialog>([this](TransitsDialog& dialog) {
        EXPECT_EQ(today(), dialog.DateEdit->date());
        EXPECT_EQ(QStringLiteral("42.6167"), dialog.LatitudeEdit->text());
        EXPECT_EQ(QStringLiteral("-75.3333"), dialog.LongitudeEdit->text());
        dialog.DateEdit->lineEdit()->setText(QStringLiteral("2026-12-25"));
        dialog.TimeEdit->setText(QStringLiteral("14:23"));
        dialog.ZoneEdit->setText(QStringLiteral("+15"));
        dialog.OkClick();
        ASSERT_EQ(1u, platform_.messages.size());
        EXPECT_NE(std::string::npos, platform_.messages[0].find("zone"));
        dialog.ZoneEdit->setText(QStringLiteral("+01:00"));
        dialog.LatitudeEdit->setText(QStringLiteral("52N31"));
        dialog.LongitudeEdit->setText(QStringLiteral("13.405"));
        dialog.OkClick();
    });
    frame().TransitsForItem->trigger();
    EXPECT_EQ(path("transits-2026-12-25-1423.chf"), state().trFile);
    EXPECT_EQ(almanac::transitChart({{2026, 12, 25}, 14 * 60 + 23, 60, 52 + 31 / 60.0, 13.405})
                  .items(),
              state().TChart.items());
    onModal<TransitsDialog>([](TransitsDialog& dialog) {
        EXPECT_EQ(QStringLiteral("52.5167"), dialog.LatitudeEdit->text());
        dialog.reject();
    });
    frame().TransitsForItem->trigger();
    EXPECT_EQ(path("transits-2026-12-25-1423.chf"), state().trFile);
}

// The place and zone as New chart takes them: a town of the atlas gives the coordinates and
// the zone, whose offset follows the moment; an hour the clocks skipped is asked
// about; the town is remembered by name for the next time.
TEST_F(DialChartsTest, TransitsForATownOfTheAtlas) {
    maryDial();
    onModal<TransitsDialog>([this](TransitsDialog& dialog) {
        dialog.DateEdit->lineEdit()->setText(QStringLiteral("2026-03-29"));
        dialog.TimeEdit->setText(QStringLiteral("02:30"));
        // The shared place fields (their type-ahead is tested with New chart): the town
        // chosen from the list.
        QLineEdit* place = dialog.PlaceAndZone->PlaceEdit;
        const auto found = almanac::townAtlas().search("Hamburg", 1);
        ASSERT_FALSE(found.empty());
        dialog.PlaceAndZone->choosePlace(found.front());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QStringLiteral("Hamburg, Germany"), place->text());
        EXPECT_EQ(QStringLiteral("53.5507"), dialog.LatitudeEdit->text());
        EXPECT_EQ(QStringLiteral("Europe/Berlin"), dialog.ZoneEdit->text());
        // 02:30 did not exist that night: asked, not guessed.
        EXPECT_FALSE(dialog.PlaceAndZone->OffsetChoice->isHidden());
        dialog.OkClick();
        ASSERT_EQ(1u, platform_.messages.size());
        EXPECT_NE(std::string::npos, platform_.messages[0].find("choose which offset"))
            << platform_.messages[0];
        EXPECT_TRUE(dialog.isVisible());
        dialog.PlaceAndZone->OffsetChoice->setCurrentIndex(2);  // after the change
        EXPECT_TRUE(dialog.UtLabel->text().contains(QStringLiteral("(2026-03-29 00:30 UT)")))
            << dialog.UtLabel->text().toStdString();
        dialog.OkClick();
    });
    frame().TransitsForItem->trigger();
    EXPECT_EQ(path("transits-2026-03-29-0230.chf"), state().trFile);
    ASSERT_EQ(14u, state().TChart.size());
    EXPECT_NE(std::string::npos, state().TChart[1].find("(2026-03-29 00:30 UT)")) << state().TChart[1];
    EXPECT_NE(std::string::npos, state().TChart[2].find("Hamburg, Germany")) << state().TChart[2];
    onModal<TransitsDialog>([](TransitsDialog& dialog) {
        EXPECT_EQ(QStringLiteral("Hamburg, Germany"), dialog.PlaceAndZone->PlaceEdit->text());
        EXPECT_EQ(QStringLiteral("9.9930"), dialog.LongitudeEdit->text());
        dialog.reject();
    });
    frame().TransitsForItem->trigger();
}

// The formula window's transit chart, computed for its natal chart.
TEST_F(DialChartsTest, TheFormulaWindowTakesComputedTransits) {
    TWitte& w = *frame().Witte;
    platform_.openAnswers.push_back(path("mary.chf"));
    w.OpenBtnClick();
    w.Transitsfornow1Click();
    const QString written = w.Label4->text();
    EXPECT_TRUE(QFileInfo(written).fileName().startsWith("transits-"));
    EXPECT_EQ(fileLines(written.toStdString()), w.TTran.items());
    const int before = w.Memo1->document()->blockCount();
    w.AllPlanets1Click();
    EXPECT_GT(w.Memo1->document()->blockCount(), before);
}

TEST_F(DialChartsTest, TheFirstDialSaysOnceThatNChfIsOld) {
    ui::Lines old = almanac::chartFile(request());
    old.saveToFile(path("zeva/n.chf"));
    TMDIChild* first = newDial();
    EXPECT_TRUE(first->Memo1->toPlainText().contains(
        QStringLiteral("n.chf is the chart of 1982-05-07, not of today")));
    TMDIChild* second = newDial();
    EXPECT_FALSE(second->Memo1->toPlainText().contains(QStringLiteral("n.chf is the chart")));
    // A chart of today says nothing.
    frame_.reset();
    almanac::transitChart(almanac::transitsNow({10, 10})).saveToFile(path("zeva/n.chf"));
    EXPECT_FALSE(newDial()->Memo1->toPlainText().contains(QStringLiteral("n.chf is the chart")));
}

// With the setting on, the transits of the start are written beside n.chf and read in its
// place; n.chf stays as it was.
TEST_F(DialChartsTest, TodaysTransitChartAtStart) {
    const std::vector<std::string> own = fileLines(path("zeva/n.chf"));
    almanac::saveStartChartSetting({true, path("zeva/today.chf"), {52.52, 13.405}});
    TMDIChild* d = maryDial();
    EXPECT_EQ(own, fileLines(path("zeva/n.chf")));
    const auto moment = almanac::chartMoment(state().TChart);
    ASSERT_TRUE(moment);
    EXPECT_NEAR(52.52, moment->latitude, 1e-9);
    EXPECT_EQ(fileLines(path("zeva/today.chf")), state().TChart.items());
    EXPECT_EQ("n.chf", state().trFile);
    EXPECT_FALSE(d->Memo1->toPlainText().contains(QStringLiteral("n.chf is the chart")));
    EXPECT_TRUE(frame().StartChartItem->isChecked());

    // The setting's dialog: turned off, n.chf is read again.
    onModal<almanac::StartChartDialog>([](almanac::StartChartDialog& dialog) {
        EXPECT_TRUE(dialog.EnabledBox->isChecked());
        EXPECT_EQ(QStringLiteral("52.5200"), dialog.LatitudeEdit->text());
        dialog.EnabledBox->setChecked(false);
        dialog.OkClick();
    });
    frame().StartChartItem->trigger();
    EXPECT_FALSE(frame().StartChartItem->isChecked());
    platform_.openAnswers.push_back(path("mary.mxf"));
    d->Open1Click();
    EXPECT_EQ(own, state().TChart.items());
}

}  // namespace
