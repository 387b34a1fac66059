/*
 * Drives the dialogs the way a user would, by typing a town, a zone or a time and pressing keys or
 * OK, then compares the field texts, the label with the moment in UT, and the chart handed on. A
 * taken town fills latitude, longitude and zone, and these with date and time decide the UT
 * moment. The fixture gives each test its own settings and a keeper that stores the accepted chart
 * in memory. Refused input is checked through the messages collected by the platform object, which
 * are cleared before a click whose messages are counted.
 */
#include "almanac/place_fields.h"

#include <optional>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "almanac/new_chart_dialog.h"
#include "almanac/transits_dialog.h"
#include "support/settings.h"
#include "support/window_test.h"

namespace {

using almanac::NewChartDialog;

class PlaceFieldsTest : public testsupport::WindowTest {
protected:
    // Optional so that its lifetime can lie inside the base's: created after WindowTest::SetUp and
    // destroyed before WindowTest::TearDown.
    std::optional<testsupport::OwnSettings> settings_;
    void SetUp() override {
        WindowTest::SetUp();
        settings_.emplace(path("settings"));
    }
    void TearDown() override {
        settings_.reset();
        WindowTest::TearDown();
    }
    // A keeper that records the chart instead of a library.
    almanac::ChartKeeper keeper() {
        // Captures the fixture, so the dialog holding it must not outlive the test. Each accepted
        // OK replaces the previous chart, and the returned paths are just names: nothing is
        // written to them here.
        return [this](const ui::Lines& chart) {
            kept = chart;
            return almanac::NewChartResult{path("kept.chf"), path("kept.mxf")};
        };
    }
    // Leaves coordinates and zone to the caller. The time goes in as text to the minute, so
    // QTime(2, 30) is typed as "02:30".
    static void at(NewChartDialog& d, QDate date, QTime time) {
        d.NameEdit->setText(QStringLiteral("Someone"));
        d.DateEdit->setDate(almanac::Date{date.year(), date.month(), date.day()});
        d.TimeEdit->setText(time.toString(QStringLiteral("HH:mm")));
    }
    ui::Lines kept;
};

// The new user's chart: a town typed, no coordinate and no offset; the moment in UT is shown
// before OK and goes into the chart.
TEST_F(PlaceFieldsTest, ATownTypedFillsCoordinatesAndZone) {
    NewChartDialog d(platform_, nullptr, keeper());
    at(d, QDate(1950, 5, 1), QTime(11, 15));
    // Emptied first, so that the values checked below can come only from the town that is taken.
    d.LatitudeEdit->clear();
    d.LongitudeEdit->clear();
    d.ZoneEdit->clear();
    d.Place->PlaceEdit->clear();
    d.Place->PlaceEdit->setFocus();
    QTest::keyClicks(d.Place->PlaceEdit, QStringLiteral("Hamb"));
    // Stops the test on an empty list, since the next line reads its first element.
    ASSERT_FALSE(d.Place->matches().empty());
    EXPECT_EQ("Hamburg", d.Place->matches()[0].name);
    // Return takes the best match, and does not press OK.
    QTest::keyClick(d.Place->PlaceEdit, Qt::Key_Return);
    // Rejected is also the result of a dialog that has not finished yet, so this shows that Return
    // did not accept it.
    EXPECT_EQ(QDialog::Rejected, d.result());
    EXPECT_EQ(QStringLiteral("Hamburg, Germany"), d.Place->PlaceEdit->text());
    EXPECT_EQ(QStringLiteral("53.5507"), d.LatitudeEdit->text());
    EXPECT_EQ(QStringLiteral("9.9930"), d.LongitudeEdit->text());
    EXPECT_EQ(QStringLiteral("Europe/Berlin"), d.ZoneEdit->text());
    EXPECT_EQ(QStringLiteral("Computed for 1 May 1950, 11:15 at +01:00 CET Europe/Berlin "
                             "(1950-05-01 10:15 UT)"),
              d.UtLabel->text());
    d.OkClick();
    ASSERT_EQ(QDialog::Accepted, d.result());
    EXPECT_TRUE(platform_.saveAsked.empty());
    ASSERT_EQ(14u, kept.size());
    EXPECT_EQ("1 May 1950, 11:15 at +01:00 CET Europe/Berlin (1950-05-01 10:15 UT)", kept[1]);
    EXPECT_EQ("Place Hamburg, Germany, 53.5507 N, 9.9930 E; mean Node", kept[2]);
    // The place is remembered with the rest.
    NewChartDialog again(platform_);
    EXPECT_EQ(QStringLiteral("Hamburg, Germany"), again.Place->PlaceEdit->text());
    EXPECT_EQ(QStringLiteral("Europe/Berlin"), again.ZoneEdit->text());
}

// The keys as a window system delivers them: while the list of towns is open it takes the
// keyboard, so Return reaches the list first, not the field. New chart, and Transits for...
// run as the modal dialog it is.
TEST_F(PlaceFieldsTest, ReturnInTheOpenListOfTownsTakesTheTown) {
    auto typeAndTake = [](QLineEdit* place, bool markedWithDown) {
        place->clear();
        place->setFocus();
        QTest::keyClicks(place, QStringLiteral("Hamb"));
        // Looked up again for each key, because a key can open or close the list; with no popup
        // open the key goes to the field.
        auto keyTo = [&] {
            QWidget* popup = QApplication::activePopupWidget();
            return popup ? popup : static_cast<QWidget*>(place);
        };
        if (markedWithDown) QTest::keyClick(keyTo(), Qt::Key_Down);
        QTest::keyClick(keyTo(), Qt::Key_Return);
    };
    for (const bool markedWithDown : {false, true}) {
        NewChartDialog d(platform_, nullptr, keeper());
        // Shown without exec, so the test keeps control and isVisible can tell below whether
        // Return closed the dialog.
        d.show();
        typeAndTake(d.Place->PlaceEdit, markedWithDown);
        EXPECT_EQ(QStringLiteral("Hamburg, Germany"), d.Place->PlaceEdit->text()) << markedWithDown;
        EXPECT_EQ(QStringLiteral("53.5507"), d.LatitudeEdit->text()) << markedWithDown;
        EXPECT_EQ(QStringLiteral("Europe/Berlin"), d.ZoneEdit->text()) << markedWithDown;
        EXPECT_NE(QDialog::Accepted, d.result());
        EXPECT_TRUE(d.isVisible());

        almanac::TransitsDialog t(platform_, std::nullopt);
        bool stillOpen = false;
        // Queued before exec, which blocks; the timer fires once exec runs its event loop. The
        // reject at its end lets exec return, and visibility is read before it because reject
        // hides the dialog.
        QTimer::singleShot(0, [&] {
            typeAndTake(t.PlaceAndZone->PlaceEdit, markedWithDown);
            stillOpen = t.isVisible();
            t.reject();
        });
        t.exec();
        EXPECT_TRUE(stillOpen) << "Return took the town and did not press OK";
        EXPECT_EQ(QStringLiteral("Hamburg, Germany"), t.PlaceAndZone->PlaceEdit->text());
        EXPECT_EQ(QStringLiteral("53.5507"), t.LatitudeEdit->text());
        EXPECT_EQ(QStringLiteral("Europe/Berlin"), t.ZoneEdit->text());
    }
}

TEST_F(PlaceFieldsTest, SkippedAndRepeatedTimesAreAskedAbout) {
    // Offsets in minutes, before and after the clock change. On 31 March 02:30 is skipped between
    // +01:00 and +02:00; on 27 October it comes first at +02:00, then at +01:00.
    for (const auto& [date, offsets] : std::vector<std::pair<QDate, std::pair<int, int>>>{
             {QDate(2024, 3, 31), {60, 120}}, {QDate(2024, 10, 27), {120, 60}}}) {
        NewChartDialog d(platform_, nullptr, keeper());
        at(d, date, QTime(2, 30));
        d.ZoneEdit->setText(QStringLiteral("Europe/Berlin"));
        d.LatitudeEdit->setText(QStringLiteral("52.52"));
        d.LongitudeEdit->setText(QStringLiteral("13.405"));
        // The dialog is never shown, so isVisible would be false in any case; isHidden tells
        // whether the choice itself is hidden.
        EXPECT_FALSE(d.Place->OffsetChoice->isHidden());
        EXPECT_EQ(3, d.Place->OffsetChoice->count());
        platform_.messages.clear();
        d.OkClick();
        EXPECT_EQ(QDialog::Rejected, d.result());
        ASSERT_EQ(1u, platform_.messages.size());
        EXPECT_NE(std::string::npos, platform_.messages[0].find(
                                         date.month() == 3 ? "did not exist" : "happened twice"));
        EXPECT_NE(std::string::npos, platform_.messages[0].find("Please choose which offset"));
        // The later offset chosen.
        d.Place->OffsetChoice->setCurrentIndex(2);
        // Minutes become seconds for offsetText: 120 gives 7200 in March, 60 gives 3600 in
        // October.
        EXPECT_TRUE(d.UtLabel->text().contains(
            QString::fromStdString(almanac::offsetText(offsets.second * 60))));
        d.OkClick();
        ASSERT_EQ(QDialog::Accepted, d.result());
        EXPECT_NE(std::string::npos, kept[1].find("at " + almanac::offsetText(offsets.second * 60)));
    }
}

TEST_F(PlaceFieldsTest, ZoneFormsAndTheMeanTimeOfThePlace) {
    NewChartDialog d(platform_, nullptr, keeper());
    at(d, QDate(1880, 3, 1), QTime(11, 15));
    d.LatitudeEdit->setText(QStringLiteral("53.5507"));
    d.LongitudeEdit->setText(QStringLiteral("9.993"));
    d.ZoneEdit->setText(QStringLiteral("Europe/Berlin"));
    // The offset follows the place's longitude, not Berlin's: 9.993 degrees times 4 minutes is
    // 39.972 minutes, or 39 minutes 58 seconds.
    EXPECT_TRUE(d.UtLabel->text().startsWith(QStringLiteral(
        "Computed for 1 March 1880, 11:15 at +00:39:58 local mean time of the place "
        "Europe/Berlin")));
    EXPECT_TRUE(d.UtLabel->text().contains(QStringLiteral("4 minutes a degree")));

    d.ZoneEdit->setText(QStringLiteral("UT"));
    EXPECT_TRUE(d.UtLabel->text().startsWith(QStringLiteral("Computed for 1880-03-01 11:15 UT")))
        << d.UtLabel->text().toStdString();
    d.ZoneEdit->setText(QStringLiteral("+05:30"));
    // 11:15 less 5:30 is 05:45.
    EXPECT_TRUE(d.UtLabel->text().contains(QStringLiteral("05:45 UT")));

    d.ZoneEdit->setText(QStringLiteral("Mars/Olympus"));
    platform_.messages.clear();
    d.OkClick();
    EXPECT_EQ(QDialog::Rejected, d.result());
    EXPECT_EQ((std::vector<std::string>{
                  "The zone \"Mars/Olympus\" is neither a time zone such as Europe/Berlin nor an "
                  "offset from UT such as +01:00 or -05:30."}),
              platform_.messages);
    // The label carries the same text as the message, so the reason can be read in the dialog too.
    EXPECT_EQ(QStringLiteral("Computed for: not yet known. ") +
                  QString::fromStdString(platform_.messages[0]),
              d.UtLabel->text());
}

}  // namespace
